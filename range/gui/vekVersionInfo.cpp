/*
 * Keeps a pointer to the running program's version strings and builds the window caption and the
 * about-box texts from it. Until SetVersionInfo installs a pointer, or after it installs null,
 * GetVersionInfo hands out a static instance whose fields are all empty strings.
 */
#include "vekVersionInfo.h"

namespace {

constexpr TVersionInfo EmptyVersionInfo{};
const TVersionInfo* CurrentVersionInfo = nullptr;

}  // namespace

const TVersionInfo* SetVersionInfo(const TVersionInfo* Info) {
  const TVersionInfo* Previous = CurrentVersionInfo;
  CurrentVersionInfo = Info;
  return Previous;
}

const TVersionInfo& GetVersionInfo() {
  return CurrentVersionInfo ? *CurrentVersionInfo : EmptyVersionInfo;
}

void GetApplicationTitle(std::string& Title) {
  const TVersionInfo& V = GetVersionInfo();
  Title = std::string(V.FileDescription) + " v" + V.ProductVersion;
}

void GetVersionInfoTexts(std::string& Title, std::string& Version, std::string& Copyright) {
  const TVersionInfo& V = GetVersionInfo();
  Title = V.FileDescription;
  Version = std::string("Version ") + V.ProductVersion;
  Copyright = std::string(V.LegalCopyright) + ", " + V.Comments + " " + V.CompanyName;
}
