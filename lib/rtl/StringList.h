// TStringList: the run-time layer's list of byte strings with an object per
// line, name=value access, text, comma and delimited forms, sorting with a
// duplicates policy, and loading from and saving to streams and files.
//
// Case-insensitive comparison (the default, CaseSensitive false) folds ASCII
// letters only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"

class TStringList {
 public:
  enum TDuplicatesPolicy { dupIgnore, dupAccept, dupError };

  TStringList() = default;
  virtual ~TStringList() = default;

  // --- Lines ---
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // The line at Index; raises EListError "List index (%d) out of bounds".
  const std::string& Get(int32_t Index) const;
  const std::string& operator[](int32_t Index) const { return Get(Index); }
  // Replaces the line at Index (not allowed on a sorted list).
  void Put(int32_t Index, const std::string& S);
  void* GetObject(int32_t Index) const;
  void PutObject(int32_t Index, void* AObject);

  // Appends (or, when sorted, inserts in order) and returns the index; -1 when
  // a sorted list ignores a duplicate. dupError raises EListError
  // "String list does not allow duplicates".
  int32_t Add(const std::string& S);
  int32_t AddObject(const std::string& S, void* AObject);
  void Insert(int32_t Index, const std::string& S);
  void InsertObject(int32_t Index, const std::string& S, void* AObject);
  void Delete(int32_t Index);
  void Clear();
  void Exchange(int32_t A, int32_t B);
  void Move(int32_t CurIndex, int32_t NewIndex);
  void AddStrings(const TStringList& Source);
  void Assign(const TStringList& Source);
  bool Equals(const TStringList& Other) const;

  // First index of S (binary search when sorted), or -1.
  int32_t IndexOf(std::string_view S) const;
  int32_t IndexOfObject(const void* AObject) const;
  // Binary search of a sorted list: the index of S or where it would go.
  bool Find(std::string_view S, int32_t& Index) const;

  // --- Names and values ---
  char NameValueSeparator = '=';
  // The part before the first separator ("" when there is none).
  std::string Names(int32_t Index) const;
  std::string ValueFromIndex(int32_t Index) const;
  int32_t IndexOfName(std::string_view Name) const;
  // The value of the first line named Name, or "".
  std::string Values(std::string_view Name) const;
  // Replaces the line named Name by Name=Value, or appends it; an empty value
  // removes the line (as the platform's Values property does).
  void SetValue(std::string_view Name, std::string_view Value);

  // --- Text forms ---
  std::string LineBreak = "\n";
  // The lines, each followed by LineBreak.
  std::string Text() const;
  // Splits at LF, CR LF or CR; a last line without a line end counts.
  void SetText(std::string_view S);
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;
  // Lines joined by Delimiter; a line holding a blank, the delimiter or the
  // quote character (or empty) is quoted with doubled inner quotes.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view S);
  // DelimitedText with "," and '"'.
  std::string CommaText() const;
  void SetCommaText(std::string_view S);

  // --- Order ---
  bool CaseSensitive = false;
  TDuplicatesPolicy Duplicates = dupIgnore;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int32_t, int32_t)>& Compare);
  // Compares two lines as the list does (by CaseSensitive).
  int CompareStrings(std::string_view A, std::string_view B) const;

  // --- Persistence (UTF-8 bytes, lines as SetText reads them) ---
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

 private:
  struct Item {
    std::string S;
    void* Obj = nullptr;
  };
  std::vector<Item> FItems;
  bool FSorted = false;
  void CheckIndex(int32_t Index, bool AllowEnd = false) const;
  int32_t InsertSorted(const std::string& S, void* AObject);
};
