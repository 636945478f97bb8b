// Shared by the package manager's tests: zip archives made by the test run,
// hostile entries included, and the files below a folder.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace hvntest {

struct TZipEntry {
  std::string Name;
  std::string Data;
  // Unix file type and mode of the entry (S_IFLNK | 0777: a link to Data); 0: a plain file.
  uint32_t UnixMode = 0;
};

// Writes the archive File with the entries, names stored as given.
inline void MakeZip(const std::string& File, const std::vector<TZipEntry>& Entries) {
  int Error = 0;
  zip_t* Z = zip_open(File.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
  if (!Z) throw std::runtime_error("zip_open failed");
  for (const TZipEntry& E : Entries) {
    // libzip frees the copy when done with it (an empty entry needs none).
    void* Copy = E.Data.empty() ? nullptr : std::malloc(E.Data.size());
    if (Copy) std::memcpy(Copy, E.Data.data(), E.Data.size());
    zip_source_t* Source = zip_source_buffer(Z, Copy, E.Data.size(), Copy ? 1 : 0);
    const zip_int64_t Index = zip_file_add(Z, E.Name.c_str(), Source, ZIP_FL_ENC_UTF_8);
    if (Index < 0) throw std::runtime_error("zip_file_add failed: " + E.Name);
    if (E.UnixMode) zip_file_set_external_attributes(Z, Index, 0, ZIP_OPSYS_UNIX, E.UnixMode << 16);
  }
  if (zip_close(Z) != 0) throw std::runtime_error("zip_close failed");
}

// An archive without entries (libzip writes none).
inline std::string EmptyZipBytes() { return std::string("PK\x05\x06", 4) + std::string(18, '\0'); }

// The paths below Dir (links not followed), "/" after folders, sorted.
inline std::vector<std::string> FilesBelow(const std::string& Dir) {
  std::vector<std::string> R;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Dir))
    R.push_back(E.path().lexically_relative(Dir).string() + (E.is_directory() && !E.is_symlink() ? "/" : ""));
  std::sort(R.begin(), R.end());
  return R;
}

}  // namespace hvntest
