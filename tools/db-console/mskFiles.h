// mskFiles: the console tool's file input and output - a reader of text
// lines that streams a file of any size, and the names of export files.
// (Exports are written in one step through TFileReplacer, FileReplace.h; the
// files of one folder as the saves of one TReplaceFolder.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a regular file line by line. A line ends at LF, CR LF or a lone CR;
// Terminator receives what ended it ("" for the last line of a file without
// a final line end). Raises EInOutError when the file cannot be opened or
// read, and for anything that is not a regular file.
class TLineReader {
 public:
  explicit TLineReader(const std::string& FileName);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  // The next line without its line end; false at the end of the file.
  bool ReadLine(std::string& Line, std::string& Terminator);

 private:
  bool Fill();

  std::string FFileName;
  int FHandle = -1;
  std::string FBuffer;
  std::size_t FPos = 0;
  // Where the next LF from FPos on stands in FBuffer (FBuffer.size(): none
  // in it); npos when not looked for since the last Fill.
  std::size_t FNextLf = std::string::npos;
  bool FEof = false;
};

// The name of an export file: Id in at least three digits, then each of
// Parts after "_" ("x" for an empty part or "*"), then "_", Caption and
// ".xml". Characters that cannot stand in a file name on the common file
// systems (control characters and " * / : < > ? \ |) become "_" in every
// part, and the name is cut at a UTF-8 character boundary before ".xml" to at
// most MaxBytes bytes.
[[nodiscard]] std::string ExportFileName(int64_t Id, const std::vector<std::string>& Parts,
                                         std::string_view Caption, std::size_t MaxBytes);
// The longest file name the file system of Dir allows (255 when unknown).
[[nodiscard]] std::size_t MaxFileNameBytes(const std::string& Dir);
// Dir with a trailing "/".
[[nodiscard]] std::string WithTrailingSlash(const std::string& Dir);
