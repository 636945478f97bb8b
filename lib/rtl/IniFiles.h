// IniFiles: the run-time layer's INI files. TMemIniFile reads the whole file
// when it is created, serves reads and writes from memory and writes the
// file back on UpdateFile; TIniFile writes the file back after every change.
//
// The content is kept as the lines of the file: comments (lines starting
// with ';' or '#'), blank lines, section headers ("[Name]") and keys
// ("Name=Value") stay where they are and as they were written, so a file
// read and written back changes only where values were written. Section and
// key names are compared without letter case (ASCII, Latin-1 and Cyrillic
// letters) and without surrounding blanks; values are read without
// surrounding blanks. When a section or key occurs twice, reads and writes
// use the first; DeleteKey and EraseSection remove every occurrence.
//
// Files are UTF-8 (a leading byte-order mark is kept), with LF or CR LF line
// ends (a file that used CR LF is written back with CR LF). The write-back
// replaces the file in one step: the text goes to a new file in the same
// folder, which then takes the file's place, so a failure never leaves a
// half-written file. Failures to read or write raise EInOutError with the
// system's error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "StringList.h"
#include "SysUtils.h"

class TMemIniFile {
 public:
  // Binds the object to AFileName and loads the file when it exists (an
  // empty name binds no file). A file that exists but cannot be read raises
  // EInOutError.
  explicit TMemIniFile(const std::string& AFileName);
  virtual ~TMemIniFile() = default;
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }

  // --- Values ---
  // The value of Ident in Section, or Default when there is none.
  [[nodiscard]] std::string ReadString(std::string_view Section, std::string_view Ident,
                                       std::string_view Default) const;
  // Sets the value of Ident in Section, adding the key (and the section) when
  // missing. Names and values are single lines: a line break in any of them,
  // an empty key name, a key name holding '=' or starting with '[', ';' or
  // '#' raises EArgumentException and changes nothing.
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
  // A decimal (or "$"/"0x" hexadecimal) value; Default when absent or not a number.
  [[nodiscard]] int32_t ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const;
  void WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value);
  // A number (true unless 0) or true/yes/on, false/no/off in any letter case;
  // Default when absent or anything else. Written as 1 or 0.
  [[nodiscard]] bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

  // --- Sections and keys ---
  [[nodiscard]] bool SectionExists(std::string_view Section) const;
  [[nodiscard]] bool ValueExists(std::string_view Section, std::string_view Ident) const;
  // Strings := the key names of Section in file order.
  void ReadSection(std::string_view Section, TStringList& Strings) const;
  // Strings := the section names in file order, each once.
  void ReadSections(TStringList& Strings) const;
  // Strings := the "Name=Value" pairs of Section in file order.
  void ReadSectionValues(std::string_view Section, TStringList& Strings) const;
  // Removes the section with its header and every line in it.
  void EraseSection(std::string_view Section);
  // Removes the key's lines from the section.
  void DeleteKey(std::string_view Section, std::string_view Ident);
  // Removes the whole content.
  void Clear();

  // The number (from 1) of the first content line that is no INI line -
  // neither blank, a comment, a section header nor a key - or that holds a
  // zero byte (what a damaged file shows); 0 when every line reads.
  [[nodiscard]] int32_t FirstDamagedLine() const;

  // --- The whole content ---
  // List := the content lines as they stand.
  void GetStrings(TStringList& List) const;
  // Replaces the whole content by List's lines.
  void SetStrings(const TStringList& List);
  // Binds the object to another file; with Reload the content is read from
  // it (emptied when it does not exist), otherwise it stays and will be
  // written there.
  void Rename(const std::string& AFileName, bool Reload);

  // Writes the content to the file (nothing when no file is bound). Raises
  // EInOutError with the system's error code when it cannot.
  virtual void UpdateFile();

 protected:
  // True when the content differs from what was last read from or written to the file.
  bool Modified() const { return FModified; }
  // Runs after every change of the content.
  virtual void Changed();

 private:
  enum class TLineKind : uint8_t { Blank, Comment, Section, Key, Other };
  struct TLine {
    std::string Raw;
    TLineKind Kind = TLineKind::Other;
    std::string Name;   // section or key name, trimmed
    std::string Value;  // key value, trimmed
  };

  std::string FFileName;
  std::vector<TLine> FLines;
  std::string FLineBreak = "\n";
  bool FHasBOM = false;
  bool FModified = false;

  static TLine ParseLine(std::string Raw);
  void LoadFromFile();
  // The index of the header of the first section named Section (from From on), or -1.
  int32_t FindSection(std::string_view Section, size_t From = 0) const;
  // The index past the last line of the section whose header is at Header.
  size_t SectionEnd(size_t Header) const;
  // The index of the first line of Ident in any section named Section, or -1.
  int32_t FindKey(std::string_view Section, std::string_view Ident) const;
  // Calls F(index) for each key line of every section named Section.
  template <class F>
  void ForEachKey(std::string_view Section, F&& Fn) const;
};

// An INI file that writes the file back after every change.
class TIniFile : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;

 protected:
  void Changed() override;
};
