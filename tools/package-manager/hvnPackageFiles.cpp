/*
 * Supports fetching and unpacking exercise packages. Server settings come from the configuration's
 * packages section, package names are checked, and the JSON catalogue becomes name/info pairs.
 * Each package gets a freshly created private temporary folder, and its zip archive is extracted
 * below that folder within limits on entry count and total bytes. Extraction opens each path part
 * relative to a directory descriptor with O_NOFOLLOW and creates files with O_EXCL, so nothing is
 * written over an existing file. PackageStatsText formats the import counters.
 */
#include "hvnPackageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "IniFiles.h"
#include "SysUtils.h"
#include "keFileUtils.h"
#include "keConvEncodingConvert.h"
#include "keHttpClient.h"
#include "keUDO.h"
#include "keUDO_JSON.h"

// --- Settings -------------------------------------------------------------------

std::string TPackageServer::CatalogueURL() const { return URL + "/packages_info.php"; }

// The name is percent-encoded so it forms one path segment between the packages folder and the
// .zip suffix.
std::string TPackageServer::ArchiveURL(const std::string& Name) const {
  return URL + "/packages/" + URLEncodeComponent(Name) + ".zip";
}

// A missing configuration file gives the default settings.
TPackageServer ReadPackageServer(const std::string& ConfigFile) {
  TPackageServer S;
  if (!FileExistsAnsi(ConfigFile)) return S;
  const TMemIniFile Ini(ConfigFile);
  S.URL = Ini.ReadString(SConfigSectionPackages, "URL", "");
  while (!S.URL.empty() && S.URL.back() == '/') S.URL.pop_back();
  S.CAFile = Ini.ReadString(SConfigSectionPackages, "CAFile", "");
  // A relative CAFile is resolved against the configuration file's location.
  if (!S.CAFile.empty()) S.CAFile = ExpandRelativeToFile(ConfigFile, S.CAFile);
  // The current timeouts serve as the defaults for any value not set.
  S.Timeouts = ReadHttpTimeouts(Ini, SConfigSectionPackages, S.Timeouts);
  return S;
}

// --- Names ---------------------------------------------------------------------------

bool IsValidPackageName(std::u16string_view Name) {
  // Rejects empty names, any "..", both slashes, control characters below 0x20 and the range 0x7F
  // to 0x9F, so a name cannot climb or split a folder or file path built from it.
  if (Name.empty() || Name.find(u"..") != std::u16string_view::npos) return false;
  for (const char16_t C : Name)
    if (C == u'/' || C == u'\\' || C < 0x20 || (C >= 0x7F && C <= 0x9F)) return false;
  return true;
}

// --- The catalogue ----------------------------------------------------------------

std::string ReadPackageCatalogue(const std::string& Body, std::vector<TPackageInfo>& Packages) {
  // Cleared first, so any error return leaves an empty list.
  Packages.clear();
  std::unique_ptr<TUDOData> Data;
  try {
    Data = TUDOImportJSON().ImportUtf8(Body);
  } catch (const EUDO& E) {
    return "Помилка при імпортуванні інформації про пакунки:\r\n" + E.Message();
  }
  if (UDOTypeOf(Data.get()) != udotObject) return "Інформація про пакунки має недопустимий формат";
  TUDOArray* Array = nullptr;
  if (!static_cast<TUDOObject*>(Data.get())->TryGetArray(u"packages", Array)) return "Відсутній об'єкт \"packages\"";
  for (int32_t I = 0; I < Array->Count(); ++I) {
    const TUDOData* Item = Array->GetItem(I);
    // Items that are not objects, and items with a rejected name, are passed over without an
    // error.
    if (UDOTypeOf(Item) != udotObject) continue;
    const auto* Object = static_cast<const TUDOObject*>(Item);
    const std::u16string Name = Object->GetString(u"name", u"");
    if (!IsValidPackageName(Name)) continue;
    std::string Info = EncodeUtf8(Object->GetString(u"info", u""));
    // Turns literal backslash-n pairs into newlines; P then steps past the inserted newline so
    // scanning continues after it.
    for (size_t P = 0; (P = Info.find("\\n", P)) != std::string::npos; ++P) Info.replace(P, 2, "\n");
    Packages.push_back({EncodeUtf8(Name), std::move(Info)});
  }
  // An empty string means success; any other return is the error text.
  return "";
}

// --- Folders -------------------------------------------------------------------------

std::string CreatePackageFolder(const std::string& Name) {
  const std::string Temp = GetTempDirectory(false);
  std::error_code Ignored;
  // Errors are ignored here; a missing directory surfaces as a mkdir failure below.
  std::filesystem::create_directories(Temp, Ignored);
  // A name taken by anyone else (also a link) is passed over.
  constexpr int32_t MaxTries = 10000;
  for (int32_t I = 0; I < MaxTries; ++I) {
    // For example, Name base tries base_0, base_1 and so on; mkdir fails with EEXIST on any
    // existing entry, links included, so the returned folder is one this call created with mode
    // 0700.
    const std::string Folder = Temp + Name + "_" + std::to_string(I);
    if (::mkdir(Folder.c_str(), 0700) == 0) return Folder;
    if (errno != EEXIST)
      throw EInOutError(Format("Cannot create the folder \"%s\": %s", Folder, SysErrorMessage(errno)), errno);
  }
  // Reached only after 10000 names were all taken.
  throw EInOutError(Format("No free folder name for the package \"%s\" in %s", Name, Temp));
}

// --- Unpacking ---------------------------------------------------------------------

namespace {

// Owns one descriptor and closes it at scope exit; copying is deleted so it is never closed twice.
struct TFd {
  int Fd = -1;
  explicit TFd(int F) : Fd(F) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

// The parts of an entry's path to write; false for a name that must not be
// written (empty, absolute, or with a ".." part, "\" counting as a separator
// too). Dir tells a folder entry (a trailing "/").
bool EntryParts(const std::string& Name, std::vector<std::string>& Parts, bool& Dir) {
  // Example: "a/./b\..\c" splits into a, . and b\..\c, and the last part holds ".." between
  // backslashes, so it is false. "dir/" gives Dir true and Parts {dir}, and "a//b" gives {a, b}.
  Parts.clear();
  if (Name.empty() || Name[0] == '/' || Name[0] == '\\') return false;
  Dir = Name.back() == '/';
  size_t Start = 0;
  while (Start <= Name.size()) {
    size_t End = Name.find('/', Start);
    if (End == std::string::npos) End = Name.size();
    const std::string Part = Name.substr(Start, End - Start);
    Start = End + 1;
    if (Part.empty() || Part == ".") continue;
    size_t P = 0;
    while (P <= Part.size()) {
      size_t Q = Part.find('\\', P);
      if (Q == std::string::npos) Q = Part.size();
      if (Part.compare(P, Q - P, "..") == 0) return false;
      P = Q + 1;
    }
    Parts.push_back(Part);
  }
  // A name made only of dots and slashes leaves no parts and is refused.
  return !Parts.empty();
}

// The entry is stored as a link or another special file (Unix archives).
bool IsSpecialEntry(zip_t* Zip, zip_uint64_t Index) {
  zip_uint8_t OpSys = 0;
  zip_uint32_t Attr = 0;
  // Attributes that cannot be read count as special, so the entry is skipped.
  if (zip_file_get_external_attributes(Zip, Index, 0, &OpSys, &Attr) != 0) return true;
  if (OpSys != ZIP_OPSYS_UNIX) return false;
  // For Unix archives the upper 16 bits hold the file mode; a type of 0 (none recorded) is treated
  // as a plain file.
  const mode_t Type = (Attr >> 16) & S_IFMT;
  return Type != 0 && Type != S_IFREG && Type != S_IFDIR;
}

// Opens (making it when missing) the folder Parts[0..Count) below Root, never
// through a link; -1 when a part is no folder.
int OpenFolder(int Root, const std::vector<std::string>& Parts, size_t Count) {
  // A duplicate, so the loop's closes never touch the caller's Root.
  int Cur = ::dup(Root);
  for (size_t I = 0; I < Count && Cur >= 0; ++I) {
    // EEXIST is accepted here; whether the part is a real folder is decided by openat with
    // O_DIRECTORY and O_NOFOLLOW, which fails on a link or a file and ends the loop with -1.
    if (::mkdirat(Cur, Parts[I].c_str(), 0700) != 0 && errno != EEXIST) {
      ::close(Cur);
      return -1;
    }
    const int Next = ::openat(Cur, Parts[I].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(Cur);
    Cur = Next;
  }
  return Cur;
}

// Retries after EINTR and continues after partial writes; a zero-byte write or any other error
// gives false.
bool WriteAll(int Fd, const char* P, int64_t N) {
  while (N > 0) {
    const ssize_t W = ::write(Fd, P, static_cast<size_t>(N));
    if (W < 0 && errno == EINTR) continue;
    if (W <= 0) return false;
    P += W;
    N -= W;
  }
  return true;
}

enum TEntryResult { erWritten, erSkipped, erFailed };

// Writes entry Index into its file below Root; Total counts every byte written.
TEntryResult UnpackEntry(zip_t* Zip, zip_uint64_t Index, int Root, const TUnzipLimits& Limits, int64_t& Total) {
  const char* Name = zip_get_name(Zip, Index, ZIP_FL_ENC_GUESS);
  if (!Name) return erFailed;
  std::vector<std::string> Parts;
  bool Dir = false;
  // Rejected names and special entries are skipped, not failed, so one of them does not end the
  // whole unpack.
  if (!EntryParts(Name, Parts, Dir) || IsSpecialEntry(Zip, Index)) return erSkipped;
  if (Dir) {
    const TFd Folder(OpenFolder(Root, Parts, Parts.size()));
    return Folder.Fd >= 0 ? erWritten : erSkipped;
  }
  zip_stat_t St;
  zip_stat_init(&St);
  if (zip_stat_index(Zip, Index, 0, &St) != 0) return erFailed;
  // A declared size is checked against the remaining budget before anything is written. For
  // example, with MaxSize 100 MB and 90 MB already written, a 20 MB entry fails.
  if ((St.valid & ZIP_STAT_SIZE) && St.size > static_cast<zip_uint64_t>(Limits.MaxSize - Total)) return erFailed;

  const TFd Folder(OpenFolder(Root, Parts, Parts.size() - 1));
  // A parent that is not a folder, or a file that already exists (O_EXCL), skips the entry.
  if (Folder.Fd < 0) return erSkipped;
  const TFd Out(::openat(Folder.Fd, Parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (Out.Fd < 0) return erSkipped;
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> In(zip_fopen_index(Zip, Index, 0), zip_fclose);
  if (!In) return erFailed;
  std::vector<char> Buffer(64 * 1024);
  for (;;) {
    const zip_int64_t N = zip_fread(In.get(), Buffer.data(), Buffer.size());
    if (N < 0) return erFailed;
    if (N == 0) return erWritten;
    // Counts bytes actually read, so an entry whose declared size is wrong is still held to the
    // limit.
    Total += N;
    if (Total > Limits.MaxSize || !WriteAll(Out.Fd, Buffer.data(), N)) return erFailed;
  }
}

}  // namespace

bool UnzipPackage(const std::string& ArchiveFile, const std::string& Folder, const TUnzipLimits& Limits) {
  int Error = 0;
  // zip_discard closes the archive without writing anything back.
  const std::unique_ptr<zip_t, void (*)(zip_t*)> Zip(zip_open(ArchiveFile.c_str(), ZIP_RDONLY, &Error), zip_discard);
  if (!Zip) return false;
  const zip_int64_t Count = zip_get_num_entries(Zip.get(), 0);
  // An empty archive, or one with more entries than allowed, fails before anything is written.
  if (Count <= 0 || Count > Limits.MaxEntries) return false;
  const TFd Root(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (Root.Fd < 0) return false;
  int64_t Total = 0;
  for (zip_int64_t I = 0; I < Count; ++I)
    if (UnpackEntry(Zip.get(), static_cast<zip_uint64_t>(I), Root.Fd, Limits, Total) == erFailed) return false;
  return true;
}

// --- Counters ----------------------------------------------------------------------

std::string PackageStatsText(const TPackageStats& Stats) {
  // The skipped count is derived as Total minus Imported minus Errors; for example, 10, 7 and 1
  // report 2 skipped.
  return "\nВсього вправ в пакунку: " + std::to_string(Stats.Total) +
         "\nОпрацьовано вправ: " + std::to_string(Stats.Imported) +
         "\nПропущено вправ: " + std::to_string(Stats.Total - Stats.Imported - Stats.Errors) +
         "\nВправ з помилками: " + std::to_string(Stats.Errors);
}
