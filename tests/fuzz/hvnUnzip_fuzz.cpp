// Fuzz target of the package archive unpacking: the input is a zip archive.
// Whatever it holds, nothing is written outside the target folder, nothing
// in it is a link or a special file, and the bytes written stay within the
// limit.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzMaxInput.h"
#include "hvnPackageFiles.h"

namespace fs = std::filesystem;

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// A private folder for the runs, made once.
const std::string& Root() {
  static const std::string Dir = [] {
    const char* Tmp = std::getenv("TMPDIR");
    std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/hvnUnzip_fuzz.XXXXXX";
    Check(mkdtemp(Template.data()) != nullptr);
    return Template;
  }();
  return Dir;
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  const std::string Archive = Root() + "/package.zip";
  const std::string Folder = Root() + "/unpacked";
  {
    std::ofstream Out(Archive, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    Check(Out.good());
  }
  Check(::mkdir(Folder.c_str(), 0700) == 0);
  TUnzipLimits Limits;
  Limits.MaxEntries = 64;
  Limits.MaxSize = 1 << 20;
  (void)UnzipPackage(Archive, Folder, Limits);

  // Beside the folder nothing new; inside it only folders and files.
  size_t Beside = 0;
  for (const auto& E : fs::directory_iterator(Root())) {
    (void)E;
    ++Beside;
  }
  Check(Beside == 2);
  uintmax_t Bytes = 0;
  for (const auto& E : fs::recursive_directory_iterator(Folder)) {
    const fs::file_status St = E.symlink_status();
    Check(fs::is_directory(St) || fs::is_regular_file(St));
    if (fs::is_regular_file(St)) Bytes += E.file_size();
  }
  Check(Bytes <= static_cast<uintmax_t>(Limits.MaxSize));
  fs::remove_all(Folder);
  return 0;
}
