// keStrings, character buffers: growable text builders whose unit is the byte
// (TAnsiCharBuffer) or the UTF-16 code unit (TWideCharBuffer). Text is
// appended, prepended, inserted, deleted, trimmed and collapsed in place and
// taken out as a string of either kind. The storage grows by a quarter of the
// need (at least MinDelta units) beyond the need.
//
// Positions are 1-based. Derived classes and other writers may append by
// calling EnsureCapacity(Count + N), storing up to N units from Data[Count]
// on (checked against RoomAfterText(N)) and adding their number to Count;
// text handed out earlier never changes when the buffer does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Classes.h"
#include "WriteRoom.h"
#include "keCharSets.h"

// Blanks of TWideCharBuffer: TAB, LF, VT, FF, CR, space, 133 and 160.
inline constexpr TSetOfChar BlankCharsWide{std::string_view("\t\n\v\f\r \x85\xA0", 8)};
// Blanks within a line of TWideCharBuffer: TAB, space and 160.
inline constexpr TSetOfChar BlankCharsInLine{std::string_view("\t \xA0", 3)};

// The logic shared by both buffers, over the unit type C (char or char16_t).
// Text of the other unit kind is converted unit by unit through the system
// code page: a UTF-16 unit that does not convert to exactly one byte becomes
// "?".
template <class C>
class TCustomCharBuffer {
 public:
  using TText = std::basic_string<C>;

  // The least number of spare units added when the storage grows.
  int32_t MinDelta;
  // The spare units added by the last enlargement.
  int32_t Delta;
  // The storage: its length is the capacity; only the first Count units are text.
  TText Data;
  // The number of units of text.
  int32_t Count;

  // Storage of InitialSize units, empty text.
  TCustomCharBuffer(int32_t InitialSize, int32_t AMinDelta);
  virtual ~TCustomCharBuffer() = default;
  // Empties the text; the storage stays.
  virtual void Clear();

  // Empties the text, then appends Source's text when Source is given.
  void Assign(const TCustomCharBuffer* Source);
  // Appends Source's text.
  void AddCharBuffer(const TCustomCharBuffer& Source);
  // Grows the storage when it is not larger than Needed: to Needed + Delta
  // units, Delta being the larger of Needed div 4 and MinDelta.
  void EnsureCapacity(int32_t Needed);
  // The storage length.
  int32_t Capacity() const { return static_cast<int32_t>(Data.size()); }
  // The room of a pass that writes up to N units through a pointer from
  // Data[Index] on (from the end of the text on), made once EnsureCapacity
  // grew the storage for them: N units, but none past the storage, so that a
  // pass that writes more than it asked for, or storage grown too little,
  // fails the pass's checks (lib/rtl/WriteRoom.h).
  TWriteRoom RoomAt(int32_t Index, int32_t N) const {
    TWriteRoom Room;
    if constexpr (TWriteRoom::Checked) {
      const int64_t Left = static_cast<int64_t>(Data.size()) - Index;
      const int64_t Units = N < Left ? N : Left > 0 ? Left : 0;
      Room.Make(Data.data() + Index, static_cast<size_t>(Units) * sizeof(C));
    }
    return Room;
  }
  TWriteRoom RoomAfterText(int32_t N) const { return RoomAt(Count, N); }
  // Drops the spare capacity.
  void Pack();
  // Sets the text length to N; units that the storage first has to be grown
  // for are zero.
  void SetCount(int32_t N);

  // --- Appending ---

  // Appends one unit (converted when of the other kind).
  void AddChar(char Ch);
  void AddChar(char16_t Ch);
  // Appends N copies of Ch; nothing when N <= 0.
  void AddChars(int32_t N, C Ch);
  // Appends one LF.
  void AddLineBreak();
  // Appends N units of the buffer's own kind.
  void AddBuffer(const C* P, int32_t N);
  // Appends a text: a whole string, a slice (S, Index, N) or N units at an
  // address (a negative N: up to the first zero unit). A slice takes nothing
  // when N <= 0 or Index is outside 1..length(S); otherwise N is cut to what
  // S holds from Index on.
  void Add(const std::u16string& S);
  void Add(const std::u16string& S, int32_t Index, int32_t N);
  void Add(const char16_t* P, int32_t N);
  void Add(const std::string& S);
  void Add(const std::string& S, int32_t Index, int32_t N);
  void Add(const char* P, int32_t N);
  // Appends a text and then an LF (the LF also when the text is empty).
  void AddLine(const std::u16string& S);
  void AddLine(const std::u16string& S, int32_t Index, int32_t N);
  void AddLine(const std::string& S);
  void AddLine(const std::string& S, int32_t Index, int32_t N);
  // Appends a non-empty text, after an LF when the text so far is not empty and
  // does not end with CR or LF; an empty text changes nothing.
  void AddOnNewLine(const std::u16string& S);
  void AddOnNewLine(const std::u16string& S, int32_t Index, int32_t N);
  void AddOnNewLine(const std::string& S);
  void AddOnNewLine(const std::string& S, int32_t Index, int32_t N);
  // Appends Name=Value as AddOnNewLine does; nothing when Value is empty.
  void AddNameValue(const std::string& Name, const std::string& Value);

  // --- Inserting (Pos must name an existing unit: 1 <= Pos <= Count) ---

  // Inserts one unit; true when Pos is valid.
  bool InsertChar(int32_t Pos, char Ch);
  bool InsertChar(int32_t Pos, char16_t Ch);
  // Inserts N units of the buffer's own kind; nothing when Pos is invalid.
  void InsertBuffer(int32_t Pos, const C* P, int32_t N);
  // Inserts a text; true when Pos is valid (slices: and the slice takes something).
  bool Insert(int32_t Pos, const std::u16string& S);
  bool Insert(int32_t Pos, const std::u16string& S, int32_t Index, int32_t N);
  bool Insert(int32_t Pos, const char16_t* P, int32_t N);
  bool Insert(int32_t Pos, const std::string& S);
  bool Insert(int32_t Pos, const std::string& S, int32_t Index, int32_t N);
  bool Insert(int32_t Pos, const char* P, int32_t N);
  // Inserts a text followed by an LF (the LF also for an empty whole string;
  // nothing for a slice that takes nothing); true when something was inserted.
  bool InsertLine(int32_t Pos, const std::u16string& S);
  bool InsertLine(int32_t Pos, const std::u16string& S, int32_t Index, int32_t N);
  bool InsertLine(int32_t Pos, const std::string& S);
  bool InsertLine(int32_t Pos, const std::string& S, int32_t Index, int32_t N);
  // Insert at position 1 (so an empty buffer stays empty).
  bool Prepend(char Ch);
  bool Prepend(const std::string& S);
  bool Prepend(const std::u16string& S);
  bool Prepend(const char* P, int32_t N);
  // InsertLine at position 1.
  void PrependLine(const std::string& S);
  void PrependLine(const std::u16string& S);

  // --- Deleting and trimming ---

  // Deletes N units from Index on (cut at the end of the text); false, with
  // nothing changed, unless 1 <= Index <= Count and N >= 1.
  bool Delete(int32_t Index, int32_t N);
  // Delete(1, N).
  bool DeleteFirst(int32_t N);
  // Drops the last N units (all when N > Count); false when N <= 0.
  bool DeleteLast(int32_t N);
  // Removes the leading / trailing / leading and trailing units in Chars.
  void TrimLeft(const TSetOfChar& Chars);
  void TrimRight(const TSetOfChar& Chars);
  void Trim(const TSetOfChar& Chars);
  // Turns every run of blanks into one space, in place: a run at the start of
  // the text (with KeepLineBreaks also at the start of a line) is dropped when
  // TrimLineStarts, a run after other text when DropInnerRuns. With
  // KeepLineBreaks CR and LF are kept; without, they are blanks.
  void CollapseWhitespace(bool TrimLineStarts, bool DropInnerRuns, bool KeepLineBreaks);

  // --- Queries ---

  bool IsEmpty() const { return Count == 0; }
  // The last unit; 0 when the buffer is empty.
  C LastChar() const { return Count > 0 ? Data[Count - 1] : C(0); }
  // True when the buffer is empty or ends with a zero unit, LF or CR.
  bool AtLineStart() const;
  // True when every unit is 0, TAB, LF, VT, FF, CR, space, 133 or 160 (see
  // the unit notes of TAnsiCharBuffer); true for an empty buffer.
  bool IsBlank() const;
  // The number of units that IsBlank does not count as blank.
  int32_t CountNonBlank() const;
  // The number of runs of non-blank units (blanks as in CollapseWhitespace
  // without KeepLineBreaks).
  int32_t CountWords() const;
  // Count when WholeBuffer; otherwise the units before the first zero unit
  // (at most Count).
  int32_t TextLength(bool WholeBuffer) const;

  // --- Getters (the text is the first TextLength(WholeBuffer) units) ---

  void GetText(TText& S, bool WholeBuffer) const;
  // The last min(N, length) units of the text; empty when N <= 0.
  void GetLastChars(TText& S, int32_t N, bool WholeBuffer) const;

 protected:
  // Appends N units of either kind, converting them.
  template <class S>
  void AppendUnits(const S* P, int32_t N);
  // Inserts N units of either kind at Pos, followed by an LF when WithLineBreak;
  // false when Pos is invalid.
  template <class S>
  bool InsertUnits(int32_t Pos, const S* P, int32_t N, bool WithLineBreak = false);
  // The line-break rule of AddOnNewLine: an LF unless the buffer is empty or
  // ends with CR or LF.
  void BreakLineIfNeeded();
  // The blank sets of the unit kind.
  static const TSetOfChar& BlankSet();
  static const TSetOfChar& BlankInLineSet();
  static bool IsBlankUnit(C Ch);
  // True when P points into the storage.
  bool InStorage(const C* P) const;
};

// Growable UTF-16 text builder.
class TWideCharBuffer : public TCustomCharBuffer<char16_t> {
 public:
  using TCustomCharBuffer::TCustomCharBuffer;
  using TCustomCharBuffer::AddChars;
  using TCustomCharBuffer::Prepend;

  // N copies of the byte Ch converted once.
  void AddChars(int32_t N, char Ch);
  // Appends N bytes, each converted on its own.
  void AddAnsiBuffer(const char* P, int32_t N);
  // Inserts N bytes, each converted on its own; nothing when Pos is invalid.
  void InsertAnsiBuffer(int32_t Pos, const char* P, int32_t N);
  // Appends Name=Value as AddOnNewLine does; nothing when Value is empty.
  void AddNameValue(const std::u16string& Name, const std::u16string& Value);
  using TCustomCharBuffer::AddNameValue;
  bool Prepend(char16_t Ch);
  bool Prepend(const char16_t* P, int32_t N);

  // The UTF-8 forms: the text decoded from UTF-8 first.
  void AddUtf8(const std::string& S);
  void AddLineUtf8(const std::string& S);
  void AddOnNewLineUtf8(const std::string& S);
  void AddNameValueUtf8(const std::string& Name, const std::string& Value);
  bool InsertUtf8(int32_t Pos, const std::string& S);
  bool InsertLineUtf8(int32_t Pos, const std::string& S);
  bool PrependUtf8(const std::string& S);
  void PrependLineUtf8(const std::string& S);

  // The text as UTF-16 (as GetText).
  void GetTextWide(std::u16string& S, bool WholeBuffer) const { GetText(S, WholeBuffer); }
  // The text encoded as UTF-8 by the library's encoder.
  void GetTextAnsi(std::string& S, bool WholeBuffer) const;
  // As GetTextAnsi.
  void GetTextStr(std::string& S, bool WholeBuffer) const { GetTextAnsi(S, WholeBuffer); }
  // The text encoded as UTF-8 by the platform's conversion.
  void GetTextUtf8(std::string& S, bool WholeBuffer) const;
  // GetLastChars encoded as UTF-8.
  void GetLastCharsAnsi(std::string& S, int32_t N, bool WholeBuffer) const;
  // GetLastChars converted to the system code page.
  void GetLastCharsCodePage(std::string& S, int32_t N, bool WholeBuffer) const;

  // Writes the whole text as WriteTextToStream does.
  void SaveToStream(TStream& Stream, bool AsUtf8, bool WriteBOM) const;
  // Writes the whole text to a new (or emptied) file with a mark, as
  // SaveTextToFile does.
  bool SaveToFile(const std::string& FileName, bool AsUtf8) const;
};

// Growable byte-text builder. Under the UTF-8 system code page the bytes 133
// and 160 are parts of characters, never blanks on their own, so its blank
// sets hold only the 7-bit blanks (and IsBlank also the zero byte).
class TAnsiCharBuffer : public TCustomCharBuffer<char> {
 public:
  using TCustomCharBuffer::TCustomCharBuffer;

  // Appends N UTF-16 units, each converted on its own.
  void AddWideBuffer(const char16_t* P, int32_t N);
  // Inserts N UTF-16 units, each converted on its own; nothing when Pos is invalid.
  void InsertWideBuffer(int32_t Pos, const char16_t* P, int32_t N);

  // The converted forms: the UTF-16 text converted as a whole to the system
  // code page first (so one character may give several bytes).
  void AddConverted(const std::u16string& S);
  void AddOnNewLineConverted(const std::u16string& S);
  void AddNameValueConverted(const std::u16string& Name, const std::u16string& Value);
  bool InsertConverted(int32_t Pos, const std::u16string& S);
  bool InsertLineConverted(int32_t Pos, const std::u16string& S);

  // As GetText.
  void GetTextStr(std::string& S, bool WholeBuffer) const { GetText(S, WholeBuffer); }

  // Writes the whole text as WriteAnsiTextToStream does.
  void SaveToStream(TStream& Stream, bool WriteBOM) const;
  // Writes the whole text to a new (or emptied) file as SaveAnsiTextToFile does.
  bool SaveToFile(const std::string& FileName, bool WriteBOM) const;
};

extern template class TCustomCharBuffer<char>;
extern template class TCustomCharBuffer<char16_t>;
