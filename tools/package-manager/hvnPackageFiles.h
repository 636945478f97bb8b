// hvnPackageFiles: what the package window does outside its window - the
// package server's settings, the reading of its catalogue and the check of
// the package names in it, the private folder a package is unpacked into,
// the unpacking of a package archive, and the installation's counters as
// text.
//
// The package server publishes its catalogue at <URL>/packages_info.php
// and the archive of the package N at <URL>/packages/N.zip (N
// percent-encoded). Its settings are section Packages of the shared
// configuration file: URL (the https base address), CAFile (a PEM file of
// the certificates to trust in place of the system's; relative to the
// configuration file's folder) and the time-outs ConnectTimeout, IOTimeout
// and TransferTimeout in milliseconds (ReadHttpTimeouts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keHttpClient.h"

inline constexpr std::string_view SConfigSectionPackages = "Packages";

struct TPackageServer {
  // The base address, without a trailing "/".
  std::string URL;
  // "" = the system's certificates.
  std::string CAFile;
  // The requests' time-outs: 5 s to connect, 5 s without a byte, 2 min for
  // a whole request (a large archive).
  THttpTimeouts Timeouts;

  [[nodiscard]] std::string CatalogueURL() const;
  // The archive of package Name.
  [[nodiscard]] std::string ArchiveURL(const std::string& Name) const;
};

// The settings of section Packages of ConfigFile (a missing file or key
// gives empty values and the default time-outs).
[[nodiscard]] TPackageServer ReadPackageServer(const std::string& ConfigFile);

// A package name from the server that may name a file and a folder: not
// empty, without "/", "\", "..", NUL or control characters.
[[nodiscard]] bool IsValidPackageName(std::u16string_view Name);

// A package of the catalogue: its name, and its description with every
// backslash-n pair made a line feed.
struct TPackageInfo {
  std::string Name;
  std::string Info;
};

// Reads the catalogue Body (JSON in UTF-8: an object whose member `packages`
// is an array of objects with the string members `name` and `info`) into
// Packages, in array order, leaving out elements that are no objects and
// those whose name IsValidPackageName refuses. Returns "" when it could be
// read, else the message that says why: "Помилка при імпортуванні
// інформації про пакунки:" CR LF and the syntax error, "Інформація про
// пакунки має недопустимий формат" (no JSON object) or "Відсутній об'єкт
// \"packages\"" (no such array); Packages is then empty.
[[nodiscard]] std::string ReadPackageCatalogue(const std::string& Body, std::vector<TPackageInfo>& Packages);

// Creates the folder for unpacking package Name: the temporary folder, Name,
// "_" and the first number from 0 whose name is free, with mode 0700 (only a
// folder this call made is taken). Raises EInOutError when none can be made.
[[nodiscard]] std::string CreatePackageFolder(const std::string& Name);

// Bounds of unpacking: the number of entries and the bytes written in all.
struct TUnzipLimits {
  int64_t MaxEntries = 10000;
  int64_t MaxSize = int64_t(256) << 20;
};

// Unpacks every entry of the zip archive ArchiveFile into Folder with its
// path. Entries that are absolute, hold a ".." part, or are links or other
// special files, and entries whose place is taken, are skipped; nothing is
// written outside Folder, and a link is never followed. True when the
// archive had at least one entry and was unpacked within Limits; False for
// an archive that cannot be read, has no entry, or exceeds a limit.
[[nodiscard]] bool UnzipPackage(const std::string& ArchiveFile, const std::string& Folder,
                                const TUnzipLimits& Limits = {});

// The counters of one installation.
struct TPackageStats {
  int32_t Total = 0;
  int32_t Imported = 0;
  int32_t Errors = 0;
};

// LF "Всього вправ в пакунку: " total, LF "Опрацьовано вправ: " imported, LF
// "Пропущено вправ: " the rest, LF "Вправ з помилками: " errors.
[[nodiscard]] std::string PackageStatsText(const TPackageStats& Stats);
