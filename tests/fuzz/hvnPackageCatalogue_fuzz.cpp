// Fuzz target of the package manager's catalogue reader: the input is the
// server's answer. It is read or refused with a message, never both; every
// package listed has a name that may name a file, and its description no
// backslash-n pair left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzMaxInput.h"
#include "hvnPackageFiles.h"
#include "keConvEncodingConvert.h"

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  const std::string Body(reinterpret_cast<const char*>(Data), Size);
  std::vector<TPackageInfo> Packages;
  const std::string Failure = ReadPackageCatalogue(Body, Packages);
  if (!Failure.empty() && !Packages.empty()) std::abort();
  for (const TPackageInfo& P : Packages) {
    if (!IsValidPackageName(DecodeUtf8(P.Name))) std::abort();
    if (P.Info.find("\\n") != std::string::npos) std::abort();
    TPackageServer Server;
    Server.URL = "https://packages.example";
    if (Server.ArchiveURL(P.Name).find('/', Server.URL.size() + 10) != std::string::npos) std::abort();
  }
  return 0;
}
