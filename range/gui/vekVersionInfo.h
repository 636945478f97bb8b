// vekVersionInfo: the version information of the running window program and
// the texts made from it: the application title that begins every main
// window's caption, and the title, version and copyright lines of the about
// box and the session set-up dialog.
//
// Each program's values come from the build (range/gui/vekVersionInfo.cmake:
// vek_program_version_info installs them before main runs); a program built
// without them has empty values.
#pragma once

#include <string>

// The string values of a program's version information.
struct TVersionInfo {
  const char* FileDescription = "";
  const char* ProductVersion = "";
  const char* LegalCopyright = "";  // the licence name
  const char* Comments = "";        // the copyright years
  const char* CompanyName = "";
};

// Installs the running program's values (Info must outlive its use;
// nullptr: empty values again); returns the values installed before.
const TVersionInfo* SetVersionInfo(const TVersionInfo* Info);
// The running program's values.
[[nodiscard]] const TVersionInfo& GetVersionInfo();

// Title := FileDescription + " v" + ProductVersion.
void GetApplicationTitle(std::string& Title);
// Title := FileDescription; Version := "Version " + ProductVersion;
// Copyright := LegalCopyright + ", " + Comments + " " + CompanyName.
void GetVersionInfoTexts(std::string& Title, std::string& Version, std::string& Copyright);
