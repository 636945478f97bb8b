// keStrings, named-values stream: TNamedValuesStreamHelper keeps named binary
// values in a borrowed stream, the "SVN#" store - the four bytes 53 56 4E 23,
// then one record per value, back to back:
//   NameLen (32-bit signed, > 0), the name in UTF-16LE (NameLen bytes),
//   DataSize (32-bit signed, >= 0), the value's bytes (DataSize bytes),
// all integers little-endian. Records are appended and never rewritten; a
// name occurs once (letter case ignored). An index in memory maps each name
// to its value's size and position.
//
// The store is outside data: Load walks it forward only and within the
// stream, and stops with Valid false at the first record that does not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "StringList.h"
#include "keListsNumbers.h"

class TNamedValuesStreamHelper {
 public:
  // The store; borrowed, never freed here.
  TStream* Stream = nullptr;
  // One name per record (sorted, letter case ignored); each line's object is
  // the record number.
  TStringList Names;
  // DataSize and the stream position of the data of record i, at index i.
  TIntList Sizes{iltInt32};
  TIntList Positions{iltInt64};
  // True after Reset, and after a Load that found the signature and only
  // well-formed records.
  bool Valid = false;

  TNamedValuesStreamHelper();
  virtual ~TNamedValuesStreamHelper() = default;
  TNamedValuesStreamHelper(const TNamedValuesStreamHelper&) = delete;
  TNamedValuesStreamHelper& operator=(const TNamedValuesStreamHelper&) = delete;

  // --- The store ---
  // Binds another stream (Clear first); the index is not read.
  void SetStream(TStream* AStream);
  // Empties the index.
  void Clear();
  // Turns the stream into an empty store: only the signature remains.
  void Reset();
  // Rebuilds the index from the stream.
  void Load();

  // --- Queries (Index: a position in the sorted Names) ---
  [[nodiscard]] int32_t Count() const { return Names.Count(); }
  [[nodiscard]] std::string NameAt(int32_t Index) const { return Names[Index]; }
  [[nodiscard]] int32_t SizeAt(int32_t Index) const;
  // The name's position in Names, or -1.
  [[nodiscard]] int32_t IndexOf(const std::string& Name) const { return Names.IndexOf(Name); }
  // The same, found by a walk of Names in place of the binary search.
  [[nodiscard]] int32_t IndexOfName(const std::string& Name) const;
  [[nodiscard]] bool Exists(const std::string& Name) const { return IndexOfName(Name) >= 0; }
  // False when absent (Size and Position untouched).
  bool FindValue(const std::string& Name, int32_t& Size, int64_t& Position) const;
  // DataSize, or -1 when absent.
  [[nodiscard]] int32_t ValueSize(const std::string& Name) const;
  // List := a copy of Names (names and record numbers).
  void GetNames(TStringList& List) const;

  // --- Writing: the number of data bytes written, or -1 (and nothing
  // written) for an empty or present name, a negative size, no data or no
  // stream. A failed write raises and leaves the store as it was. ---
  int32_t WriteValue(const std::string& Name, const void* Data, int32_t Size);
  // Writes Size bytes from Data + Offset.
  int32_t WriteValue(const std::string& Name, const void* Data, int32_t Offset, int32_t Size);
  // The bytes of S / the UTF-16LE units of S.
  int32_t WriteString(const std::string& Name, const std::string& S);
  int32_t WriteString(const std::string& Name, const std::u16string& S);
  // The value's bytes, little-endian.
  int32_t Write(const std::string& Name, uint8_t Value);
  int32_t Write(const std::string& Name, int8_t Value);
  int32_t Write(const std::string& Name, bool Value);
  int32_t Write(const std::string& Name, char Value);
  int32_t Write(const std::string& Name, uint16_t Value);
  int32_t Write(const std::string& Name, int16_t Value);
  int32_t Write(const std::string& Name, char16_t Value);
  int32_t Write(const std::string& Name, int32_t Value);
  int32_t Write(const std::string& Name, uint32_t Value);
  int32_t Write(const std::string& Name, int64_t Value);
  int32_t Write(const std::string& Name, uint64_t Value);
  int32_t Write(const std::string& Name, float Value);
  int32_t Write(const std::string& Name, double Value);

  // --- Reading ---
  // Reads min(DataSize, BufSize) bytes into Buffer and returns their number;
  // when absent Buffer gets BufSize zero bytes and the result is -1.
  int32_t ReadValue(const std::string& Name, void* Buffer, int32_t BufSize);
  // Reads up to Count bytes into Bytes from Offset on (Count cut to what
  // Bytes holds there).
  int32_t ReadValue(const std::string& Name, std::vector<uint8_t>& Bytes, int32_t Offset, int32_t Count);
  // S := the value's bytes / its UTF-16LE units (an odd last byte ignored);
  // absent: S empty and -1.
  int32_t ReadString(const std::string& Name, std::string& S);
  int32_t ReadString(const std::string& Name, std::u16string& S);
  [[nodiscard]] std::string ReadString(const std::string& Name);
  [[nodiscard]] std::u16string ReadStringWide(const std::string& Name);
  // ReadValue into Value with the kind's size: a shorter stored value fills
  // only its low bytes; absent: Value is 0 (false) and the result -1.
  int32_t Read(const std::string& Name, uint8_t& Value);
  int32_t Read(const std::string& Name, int8_t& Value);
  int32_t Read(const std::string& Name, bool& Value);
  int32_t Read(const std::string& Name, char& Value);
  int32_t Read(const std::string& Name, uint16_t& Value);
  int32_t Read(const std::string& Name, int16_t& Value);
  int32_t Read(const std::string& Name, char16_t& Value);
  int32_t Read(const std::string& Name, int32_t& Value);
  int32_t Read(const std::string& Name, uint32_t& Value);
  int32_t Read(const std::string& Name, int64_t& Value);
  int32_t Read(const std::string& Name, uint64_t& Value);
  int32_t Read(const std::string& Name, float& Value);
  int32_t Read(const std::string& Name, double& Value);
  // The value read, 0 (false) when absent.
  [[nodiscard]] uint8_t ReadByte(const std::string& Name);
  [[nodiscard]] int8_t ReadShortInt(const std::string& Name);
  [[nodiscard]] bool ReadBoolean(const std::string& Name);
  [[nodiscard]] char ReadChar(const std::string& Name);
  [[nodiscard]] uint16_t ReadWord(const std::string& Name);
  [[nodiscard]] int16_t ReadSmallInt(const std::string& Name);
  [[nodiscard]] char16_t ReadWideChar(const std::string& Name);
  // By the stored size: 1, 2, 4 or 8 bytes, sign-extended (ReadUInt: zero-
  // extended); any other size or an absent name gives 0.
  [[nodiscard]] int64_t ReadInt(const std::string& Name);
  [[nodiscard]] uint64_t ReadUInt(const std::string& Name);
  // A stored size of 4: a 32-bit float; 8: a 64-bit float; otherwise 0.
  [[nodiscard]] long double ReadFloat(const std::string& Name);

 private:
  // Appends record number r to the index.
  void AddEntry(const std::string& Name, int32_t Size, int64_t Position);
  // The record number of Name, or -1.
  [[nodiscard]] int32_t RecordOf(const std::string& Name) const;
  // The little-endian bytes of an unsigned value.
  template <class U>
  int32_t WriteLE(const std::string& Name, U Value);
  // Reads up to sizeof(U) bytes into the low bytes of Value (0 when absent).
  template <class U>
  int32_t ReadLE(const std::string& Name, U& Value);
  // The value of Name read by its stored size (Signed: sign-extended).
  int64_t ReadBySize(const std::string& Name, bool Signed);
};
