// keStrings, text streams and files: reading whole texts from a stream or a
// file (byte-order mark of UTF-32, UTF-16 or UTF-8, else detection of the
// content and conversion from a code page or a named charset) as a UTF-16
// string, a UTF-8 byte string or a byte string in a code page; writing texts
// as UTF-8 or UTF-16LE with or without a mark; saving a stream to a file and
// reading one name=value line from a file.
//
// Readers return a count (see each reader) or -1 with an empty text on any
// failure, and never raise. Streams of 2 GiB or more are not read (-1).
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"

class TStringStreamHelper;

// Transcoders: methods of TStringStreamHelper converting between UTF-16 (or a
// byte string) and the helper's code page or charset.
using TTranscoderWideToAnsi = void (TStringStreamHelper::*)(std::string& S,
                                                            const std::u16string& W);
using TTranscoderAnsiToWide = void (TStringStreamHelper::*)(std::u16string& W,
                                                            const std::string& A);
using TTranscoderAnsiToUTF8 = void (TStringStreamHelper::*)(std::string& S,
                                                            const std::string& A);

// Binds the text readers and writers to one borrowed stream.
class TStringStreamHelper {
 public:
  // The stream read or written; borrowed, never freed here.
  TStream* Stream;
  // The writers' encoding: UTF-8 when true, UTF-16LE when false.
  bool Utf8;
  // The charset the charset transcoders convert from or to.
  std::string Charset;
  // The code page the code-page transcoders convert from or to (0: their
  // default); 65001 also makes the UTF-16 reader take mark-less content as UTF-8.
  int32_t CodePage;

  TStringStreamHelper(TStream& AStream, bool AUtf8);

  // Stores the code page or charset, then reads the rest of the stream as UTF-16.
  int32_t ReadText(std::u16string& S, int32_t ACodePage);
  int32_t ReadText(std::u16string& S, const std::string& ACharset);
  // Stores the code page or charset, then reads the rest of the stream as UTF-8.
  int32_t ReadUtf8Text(std::string& S, int32_t ACodePage);
  int32_t ReadUtf8Text(std::string& S, const std::string& ACharset);
  // Stores the code page or charset, then reads the rest of the stream as text
  // in that code page or charset.
  int32_t ReadAnsiText(std::string& S, int32_t ACodePage);
  int32_t ReadAnsiText(std::string& S, const std::string& ACharset);

  // Writes S (nothing when it is empty) as UTF-8 when Utf8, else as UTF-16LE,
  // with the matching mark first when WriteBOM.
  void WriteText(const std::u16string& S, bool WriteBOM);
  // Writes the bytes of S (nothing when it is empty), after EF BB BF when Utf8.
  void WriteText(const std::string& S);
  // The stream's seek (Origin 0: from the start, 1: from the position, 2:
  // from the end); the new position, or -1.
  int32_t Seek(int32_t Offset, uint16_t Origin);
  // Copies the whole stream into a new (or emptied) file; false for an empty
  // name or a file that cannot be created. A failing copy raises.
  bool SaveToFile(const std::string& FileName);

  // The transcoders by CodePage.
  void WideToCodePage(std::string& S, const std::u16string& W);
  void CodePageToWide(std::u16string& W, const std::string& A);
  void CodePageToUtf8(std::string& S, const std::string& A);
  // The transcoders by Charset.
  void WideToCharset(std::string& S, const std::u16string& W);
  void CharsetToWide(std::u16string& W, const std::string& A);
  void CharsetToUtf8(std::string& S, const std::string& A);

  // The three readers, each with the transcoder it converts through.
  int32_t ReadWide(std::u16string& S, TTranscoderAnsiToWide Transcoder);
  int32_t ReadUtf8(std::string& S, TTranscoderAnsiToUTF8 Transcoder);
  int32_t ReadAnsi(std::string& S, TTranscoderWideToAnsi Transcoder);

  // Length-prefixed records (keStringsLenStrings has them and their layouts).
  // Writes a byte record of S.
  void WriteLenString(const std::string& S);
  // Writes S after its mark: EF BB BF, byte count and UTF-8 when Utf8, else
  // FF FE, unit count and UTF-16LE (also for an empty S).
  void WriteLenString(const std::u16string& S);
  // Reads a byte record.
  bool ReadLenString(std::string& S);
  std::string ReadLenString();
  // Reads a marked UTF-8 or UTF-16 record, or else a byte record converted
  // from the system code page.
  bool ReadLenString(std::u16string& S);
  std::u16string ReadLenStringWide();
};

// --- Reading from streams (from the current position to the end) ---

// The UTF-16 reader; the count is described with the reader.
int32_t LoadTextFromStream(TStream& Stream, std::u16string& S, int32_t CodePage);
int32_t LoadTextFromStream(TStream& Stream, std::u16string& S, const std::string& Charset);
std::u16string LoadTextFromStream(TStream& Stream, int32_t CodePage);
std::u16string LoadTextFromStream(TStream& Stream, const std::string& Charset);
// The UTF-8 reader.
int32_t LoadUtf8TextFromStream(TStream& Stream, std::string& S, int32_t CodePage);
int32_t LoadUtf8TextFromStream(TStream& Stream, std::string& S, const std::string& Charset);
std::string LoadUtf8TextFromStream(TStream& Stream, int32_t CodePage);
std::string LoadUtf8TextFromStream(TStream& Stream, const std::string& Charset);
// The code-page reader.
int32_t LoadAnsiTextFromStream(TStream& Stream, std::string& S, int32_t CodePage);
int32_t LoadAnsiTextFromStream(TStream& Stream, std::string& S, const std::string& Charset);
std::string LoadAnsiTextFromStream(TStream& Stream, int32_t CodePage);
std::string LoadAnsiTextFromStream(TStream& Stream, const std::string& Charset);
// The UTF-16 reader, its text then encoded as UTF-8; the count is the UTF-16 reader's.
int32_t LoadTextFromStreamAsUtf8(TStream& Stream, std::string& S, int32_t CodePage);
int32_t LoadTextFromStreamAsUtf8(TStream& Stream, std::string& S, const std::string& Charset);
std::string LoadTextFromStreamAsUtf8(TStream& Stream, int32_t CodePage);
std::string LoadTextFromStreamAsUtf8(TStream& Stream, const std::string& Charset);

// --- Reading from files (opened read-only, others may read and write; a
// file that cannot be opened gives -1 and an empty text, and so does anything
// but a regular file: a FIFO, a device, a folder, a /proc file) ---

int32_t LoadTextFromFile(const std::string& FileName, std::u16string& S, int32_t CodePage);
int32_t LoadTextFromFile(const std::string& FileName, std::u16string& S,
                         const std::string& Charset);
std::u16string LoadTextFromFile(const std::string& FileName, int32_t CodePage);
std::u16string LoadTextFromFile(const std::string& FileName, const std::string& Charset);
int32_t LoadUtf8TextFromFile(const std::string& FileName, std::string& S, int32_t CodePage);
int32_t LoadUtf8TextFromFile(const std::string& FileName, std::string& S,
                             const std::string& Charset);
std::string LoadUtf8TextFromFile(const std::string& FileName, int32_t CodePage);
std::string LoadUtf8TextFromFile(const std::string& FileName, const std::string& Charset);
int32_t LoadAnsiTextFromFile(const std::string& FileName, std::string& S, int32_t CodePage);
int32_t LoadAnsiTextFromFile(const std::string& FileName, std::string& S,
                             const std::string& Charset);
std::string LoadAnsiTextFromFile(const std::string& FileName, int32_t CodePage);
std::string LoadAnsiTextFromFile(const std::string& FileName, const std::string& Charset);
int32_t LoadTextFromFileAsUtf8(const std::string& FileName, std::string& S, int32_t CodePage);
int32_t LoadTextFromFileAsUtf8(const std::string& FileName, std::string& S,
                               const std::string& Charset);
std::string LoadTextFromFileAsUtf8(const std::string& FileName, int32_t CodePage);
std::string LoadTextFromFileAsUtf8(const std::string& FileName, const std::string& Charset);

// --- Writing ---

// Writes Count UTF-16 units at P (nothing at all when Count is 0 or less): as
// UTF-8 after EF BB BF when AsUtf8, else as UTF-16LE after FF FE; the mark
// only when WriteBOM. Stream errors raise.
void WriteTextToStream(TStream& Stream, const char16_t* P, int32_t Count, bool AsUtf8,
                       bool WriteBOM);
void WriteTextToStream(TStream& Stream, const std::u16string& S, bool AsUtf8, bool WriteBOM);
// The same for a byte string in the system code page, converted to UTF-16 first.
void WriteTextToStream(TStream& Stream, const std::string& S, bool AsUtf8, bool WriteBOM);
// Creates (or empties) the file and writes the text with a mark; false only
// for an empty file name, other failures raise.
bool SaveTextToFile(const std::string& FileName, const char16_t* P, int32_t Count, bool AsUtf8);
bool SaveTextToFile(const std::string& FileName, const std::u16string& S, bool AsUtf8);
bool SaveTextToFile(const std::string& FileName, const std::string& S, bool AsUtf8);
// Writes the bytes of S (nothing when it is empty), after EF BB BF when WriteBOM.
void WriteAnsiTextToStream(TStream& Stream, const std::string& S, bool WriteBOM);
// Creates (or empties) the file and writes S as WriteAnsiTextToStream does;
// false only for an empty file name, other failures raise.
bool SaveAnsiTextToFile(const std::string& FileName, const std::string& S, bool WriteBOM);
// Copies the whole of Stream into a file (TStringStreamHelper::SaveToFile).
bool SaveStreamToFile(TStream& Stream, const std::string& FileName);

// Value := the text after the first "=" of the first line of the file whose
// name part equals Name ignoring ASCII letter case. False for a missing file or
// name; a file that exists but cannot be read raises.
bool ReadNameValueFromFile(const std::string& FileName, const std::string& Name,
                           std::string& Value);
