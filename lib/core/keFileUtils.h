// keFileUtils: tests, temporary names, copies, path expansion and lookups,
// file facts and links for single files; folder walks with a handler per
// entry, and deletion, emptying, copying and moving of whole folder trees.
//
// Paths are UTF-8 byte strings with "/" separators; the Wide forms take UTF-16
// and do exactly what their byte-string twins do. Nothing here raises on a
// missing or unreadable file: failures come back as False, -1 or "".
//
// The folder-tree operations never follow a symbolic link into a folder: a
// link inside a tree is removed, or copied, as a link. Folder walks report a
// link as what it points to and do not enter a folder twice on one path, so a
// link cycle cannot make them run without end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DateUtils.h"

// --- Tests ---

// The name exists (following links) and is not a folder.
bool FileExistsAnsi(const std::string& FileName);
bool FileExistsWide(const std::u16string& FileName);
// The calling user may read the file.
bool FileIsReadableAnsi(const std::string& FileName);
bool FileIsReadableWide(const std::u16string& FileName);
// The calling user may execute the file (or search the folder).
bool FileIsExecutableAnsi(const std::string& FileName);
bool FileIsExecutableWide(const std::u16string& FileName);
// The name (following links) is a folder.
bool DirExistsAnsi(const std::string& DirName);
bool DirExistsWide(const std::u16string& DirName);
// True when a temporary file can be created in Dir and deleted again.
bool DirTempProbeAnsi(const std::string& Dir);
bool DirTempProbeWide(const std::u16string& Dir);

// --- Temporary names and file handles ---

// The first free name Dir + Prefix + "%.5d.tmp" (Dir empty: the temporary
// folder; Prefix empty: "TMP"). The file is not created: callers that create
// files use CreateTempFile instead, which cannot race with another process.
std::string MakeTempFileName(const std::string& Dir, const std::string& Prefix);
std::string MakeTempFileNameInTemp(const std::string& Prefix);
// TEMP, TMP or TMPDIR (the first one set), else "/tmp/"; always ends in "/".
std::string GetTempDirectory(bool Global);
// Creates a new file Dir + Prefix + random part + Suffix exclusively with mode
// 0600 (Dir empty: the temporary folder) and returns its open handle, or -1.
// FileName receives the name.
int CreateTempFile(const std::string& Dir, const std::string& Prefix, const std::string& Suffix,
                   std::string& FileName);
// Creates a private folder (mode 0700) Dir + Prefix + random part and returns
// its name, or "" on failure.
std::string CreateTempDirectory(const std::string& Dir, const std::string& Prefix);

// Opens a file with the fm* mode bits of the run-time layer; -1 on failure.
int FileOpenWide(const std::u16string& FileName, uint32_t Mode);
// Creates or truncates a file for reading and writing (mode 0666 before the
// umask, or Rights); -1 on failure.
int FileCreateWide(const std::u16string& FileName);
int FileCreateWide(const std::u16string& FileName, uint32_t Rights);
// Copies Source to Dest block by block (Dest created or truncated). False when
// FailIfExists and Dest exists, when either cannot be opened, when both name
// the same file, or when a read or write fails.
bool CopyFileAnsi(const std::string& Source, const std::string& Dest, bool FailIfExists);
bool CopyFileWide(const std::u16string& Source, const std::u16string& Dest, bool FailIfExists);

// --- Paths ---

// False for "" and for paths starting with "$", "/" or "~".
bool IsRelativePath(std::string_view Path);
// The name after the last "/" without its last extension.
std::string ExtractFileNameOnly(const std::string& FileName);
// The name after the last "/" without Ext when FileName ends with Ext; else FileName.
std::string ExtractNameWithoutExt(const std::string& FileName, const std::string& Ext);
// "/a/b/" for "/a/b/c" and "/a/b/c/"; a relative path gets "/.." appended.
std::string GetParentDir(const std::string& Path);
// FileName made absolute against the folder of BaseFileName (or the current
// folder when that folder cannot be entered).
std::string ExpandRelativeToFile(const std::string& BaseFileName, const std::string& FileName);
// FileName made absolute against Dir, which is itself taken relative to the
// folder of BaseFileName; an empty or absolute FileName is returned as it is.
std::string ExpandRelativePath(const std::string& BaseFileName, const std::string& Dir,
                               const std::string& FileName);
// The first existing file among: beside BaseFileName, in Dir (relative to
// BaseFileName's folder), in the current folder; "" when none exists.
std::string FindFileNear(const std::string& BaseFileName, const std::string& Dir,
                         const std::string& FileName);
// As FindFileNear, for folders.
std::string FindDirNear(const std::string& BaseFileName, const std::string& Dir,
                        const std::string& DirName);
// The file in the current folder or in one of the ":"-separated folders of
// SearchPath, as an absolute name; "" when none exists.
std::string FindFileInPath(const std::string& FileName, const std::string& SearchPath);
// Equal once both end in "/" (case-sensitive).
bool SamePath(const std::string& PathA, const std::string& PathB);

// --- File facts and links ---

// Size of the file (following links); -1 for none or a folder.
int64_t FileSizeOf(const std::string& FileName);
// Size := FileSizeOf(FileName); True when it is 0 or more.
[[nodiscard]] bool TryGetFileSize(const std::string& FileName, int64_t& Size);
// Modification time in local time, to the second; False (DateTime untouched)
// for a missing name or a folder.
bool GetFileDateTime(const std::string& FileName, TDateTime& DateTime);
// A hard link LinkName to ExistingName.
bool CreateHardLink(const std::string& LinkName, const std::string& ExistingName);
// The name itself is a symbolic link.
bool IsSymlink(const std::string& FileName);
// The name reached by following links (at most 12 reads); "" on failure.
std::string ResolveSymlinks(const std::string& FileName);
// The first line of a text file without its line end; False for a missing,
// unreadable or empty file.
bool ReadFirstLine(const std::string& FileName, std::string& Line);

// --- Folder walks ---

enum TScanDirectoryResult { sdrOk = 0, sdrNotFound = 1, sdrError = 2 };

// Attribute bits of a directory entry.
inline constexpr uint32_t faReadOnly = 0x01;
inline constexpr uint32_t faHidden = 0x02;
inline constexpr uint32_t faDirectory = 0x10;
inline constexpr uint32_t faSymLink = 0x400;

// One directory entry as the search reports it (a link as what it points to).
struct TRawbyteSearchRec {
  std::string Name;   // without folder
  int64_t Size = 0;
  uint32_t Attr = 0;  // fa* bits
  int64_t Time = 0;   // modification time, seconds since 1970 (UTC)
  uint32_t Mode = 0;  // Unix mode bits
};

// Receives the entry's folder path followed by its name; False marks it failed.
using TScanHandler = std::function<bool(const std::string& FullName, const TRawbyteSearchRec& SearchRec)>;
using TScanObjectHandler = TScanHandler;

// A folder walk whose settings are those of the last Scan call.
class TScanDirectory {
 public:
  std::string Mask;
  bool Recursive = false;
  bool StopOnError = false;
  bool DirectoriesOnly = false;
  TScanObjectHandler Handler;

  // Hands each matching entry of Path (and its sub-folders when Recursive) to
  // Handler; sdrError when the search or a handler call failed.
  TScanDirectoryResult Scan(const std::string& Path, const std::string& Mask, bool Recursive,
                            bool StopOnError, bool DirectoriesOnly, TScanObjectHandler Handler);
  // The files of one folder (Path ends in "/").
  TScanDirectoryResult ScanFiles(const std::string& Path);
  // The sub-folders of one folder (Path ends in "/").
  TScanDirectoryResult ScanSubdirectories(const std::string& Path);

 private:
  std::vector<std::pair<uint64_t, uint64_t>> FOpen;  // folders on the current path
};

// The same walk with a plain function as handler.
TScanDirectoryResult ScanDirectory(const std::string& Path, const std::string& Mask, bool Recursive,
                                   bool StopOnError, bool DirectoriesOnly, TScanHandler Handler);

// --- Folder trees (paths with or without a trailing "/") ---

// Deletes the files matching Mask in Dir and below it.
bool DeleteFiles(const std::string& Dir, const std::string& Mask);
// Deletes Dir with everything in it; True when Dir is no folder.
bool DeleteDirectoryTree(const std::string& Dir);
// Empties Dir of files and folders (creating it when missing and asked to).
bool ClearDirectory(const std::string& Dir, bool CreateIfMissing);
// Removes the (empty) sub-folders of Dir bottom-up, and Dir too when RemoveSelf.
bool RemoveSubdirectories(const std::string& Dir, bool RemoveSelf);
// Copies the tree Source into Dest (created one level when missing).
bool CopyDirTree(const std::string& Source, const std::string& Dest);
// Renames Source to Dest, or copies and then deletes Source when Dest is an
// existing folder or lies on another drive or file system.
bool MoveDirTree(const std::string& Source, const std::string& Dest);
// Dir has at least one sub-folder.
bool DirHasSubdirs(const std::string& Dir);
bool AnyDirHasSubdirs(const std::vector<std::string>& Dirs);

// True when Name matches Mask ("*" any run, "?" one character, case-sensitive).
bool MatchesMask(std::string_view Name, std::string_view Mask);
