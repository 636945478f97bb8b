// keHDocUtils, tag attributes: the attributes of one tag as the markup
// tokenizer read them, with lookups that ignore the letter case of the name
// and typed getters that give a default for a missing or unreadable value.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "WriteRoom.h"
#include "keHDocUtilsBase.h"
#include "keStringsBuffers.h"

// One attribute: the name as written (UTF-8), its lookup key (a..z raised to
// A..Z, other bytes unchanged) and the value without its enclosing quotes.
struct TTagAttribute {
  std::string Name;
  std::string UpperName;
  std::u16string Value;
};
using PTagAttribute = TTagAttribute*;

// The attributes read by ParseAttributes (keHDocUtilsScan).
using TSimpleTagAttributes = std::vector<TTagAttribute>;

// The lookup key of an attribute name: a..z raised to A..Z.
[[nodiscard]] std::string AttributeKey(std::string_view Name);

// The attributes of a tag in the order written; duplicates stay, lookups
// find the first. The list owns its records; a record pointer stays valid
// until the list changes.
//
// A list the tokenizer makes holds its attributes packed in one block of
// memory with the list itself, or, in a document's arena when the tokenizer
// has one, just before the list, its names (with their entries) and the
// places of its values maybe those of an earlier list of the arena (such a
// list must not outlive its document, nor the arena be given back while the
// tokenizer runs). Lookups, getters and NameAt/ValueAt read the packed form;
// the first record asked for (GetItem) or change makes ordinary records of
// all of them. (So even a const list changes form: a list is read by one
// thread at a time.)
class TTagAttributeList : public THDocArenaObject {
 public:
  TTagAttributeList() = default;
  TTagAttributeList(const TTagAttributeList& Source) { Assign(Source); }
  TTagAttributeList& operator=(const TTagAttributeList& Source) {
    Assign(Source);
    return *this;
  }

  [[nodiscard]] int32_t Count() const {
    return FPacked ? FPackedCount : FStore ? static_cast<int32_t>(FStore->Items.size()) : 0;
  }
  [[nodiscard]] bool IsEmpty() const { return Count() == 0; }
  // The written name / the value of the attribute at Index (0..Count-1,
  // unchecked), without making a record.
  [[nodiscard]] std::string_view NameAt(int32_t Index) const {
    if (!FPacked) return FStore->Items[static_cast<size_t>(Index)].Name;
    const TEntry& E = FPacked[Index];
    return {reinterpret_cast<const char*>(FPacked) + E.Name, E.NameLen};
  }
  [[nodiscard]] std::u16string_view ValueAt(int32_t Index) const {
    if (!FPacked) return FStore->Items[static_cast<size_t>(Index)].Value;
    // (Where it starts and where the next one does, read at once.)
    uint64_t Places;
    std::memcpy(&Places, FValueAt + Index, sizeof Places);
    const auto At = static_cast<uint32_t>(Places);
    return {reinterpret_cast<const char16_t*>(FBase) + At, static_cast<uint32_t>(Places >> 32) - At};
  }
  // The lookup key of the attribute at Index (unchecked).
  [[nodiscard]] std::string KeyAt(int32_t Index) const;

  // The name of an attribute of the packed form (UTF-8): where it stands,
  // in bytes from the first of the entries, and its length. The values
  // (UTF-16, 2-byte aligned) follow each other; where each starts, in units
  // from the first, is given for every attribute and the end of the last.
  struct TEntry {
    int32_t Name;
    uint32_t NameLen;
  };

  // Collects the attributes of one tag for a packed list: each name is added
  // with its value appended to Value() just before (or after, before the next
  // name); Make gives the list and empties the packer for the next tag.
  class TPacker {
   public:
    // Where the value of the next attribute is appended.
    [[nodiscard]] TWideCharBuffer& Values() { return FValues; }
    // Ends an attribute: Name and the value appended since the last one.
    void Add(std::string_view Name) {
      if (FCount == FEntries.size()) FEntries.resize(FEntries.size() * 2 + 16);
      if (FNamesLen + Name.size() > FNames.size()) FNames.resize((FNamesLen + Name.size()) * 2 + 256);
      char* const Names = FNames.data();
      TWriteRoom Room;
      Room.Make(Names, FNames.size());
      Room.Check(Names + FNamesLen, Name.size());
      if (!Name.empty()) std::memcpy(Names + FNamesLen, Name.data(), Name.size());
      FEntries[FCount++] = {static_cast<uint32_t>(FNamesLen), static_cast<uint32_t>(Name.size()),
                            static_cast<uint32_t>(FValues.Count)};
      FNamesLen += Name.size();
      FValueEnd = FValues.Count;
    }
    // Where the value appended since the last attribute starts in Values().
    [[nodiscard]] int32_t ValueStart() const { return FValueEnd; }
    // Drops the value appended since the last attribute.
    void DropValue() { FValues.Count = FValueEnd; }
    [[nodiscard]] bool Empty() const { return FCount == 0; }
    // The list of the attributes added (in Arena, else on the heap); null
    // when there are none. The packer is empty afterwards.
    [[nodiscard]] std::unique_ptr<TTagAttributeList> Make(THDocArena* Arena);

   private:
    friend class TTagAttributeList;
    // The bytes of the packed form, written to Dest, and their number.
    [[nodiscard]] size_t PackedSize() const;
    void Pack(char* Dest) const;
    void Reset();
    // The first FCount entries and FNamesLen bytes of names are the tag's
    // (the storage is kept from tag to tag): where each name stands in the
    // names, its length and where its value ends in the values.
    struct TAdded {
      uint32_t Name, NameLen, ValueEnd;
    };
    std::vector<TAdded> FEntries;
    size_t FCount = 0;
    std::vector<char> FNames;
    size_t FNamesLen = 0;
    TWideCharBuffer FValues{256, 256};
    int32_t FValueEnd = 0;
  };

  // A list of the Count attributes written in packed form at Data: Size
  // bytes, their values first, from EntriesAt on (4-byte aligned) their
  // entries, whose names stand in the bytes too, and from ValueAtAt on the
  // Count + 1 places of the values. With an Arena the bytes are its own
  // already (taken at its tip) and stay where they are; without one the list
  // copies them into its heap block.
  [[nodiscard]] static std::unique_ptr<TTagAttributeList> MakeWritten(const char* Data, size_t Size, size_t EntriesAt,
                                                                      size_t ValueAtAt, int32_t Count,
                                                                      THDocArena* Arena);
  // A list in Arena of the Count attributes whose Entries (with the names
  // they point to), the Count + 1 places of the values (ValueAt) and the
  // values stand in the arena already, the entries and the places maybe
  // those of another list of the arena: a tag that repeats the names (and
  // the lengths of the values) of another shares them.
  [[nodiscard]] static std::unique_ptr<TTagAttributeList> MakeShared(const char* Values, const TEntry* Entries,
                                                                     const uint32_t* ValueAt, int32_t Count,
                                                                     THDocArena& Arena);

  // The list takes the attributes of Packer (which is emptied) in place of
  // its own, in storage of its own that it keeps for the next time (a
  // tokenizer uses a list that a handler left it again).
  void Refill(TPacker& Packer);

  // --- Adding and copying ---

  // Appends Name and Value with the key computed from Name; returns the index.
  int32_t Add(std::string_view Name, std::u16string Value);
  // Appends a record with the three fields as given.
  int32_t Add(std::string Name, std::string UpperName, std::u16string Value);
  // Appends a copy of Rec.
  int32_t AddCopy(const TTagAttribute& Rec);
  // Appends Rec, which the list takes over.
  int32_t Add(std::unique_ptr<TTagAttribute> Rec);
  // Appends the first N records of Source, moved out of it (N is cut to
  // what Source holds); the list's storage is sized once.
  void MoveFrom(std::vector<TTagAttribute>& Source, size_t N);
  // Empties the list, then appends copies of Source's records in order.
  void Assign(const TTagAttributeList& Source);
  // The record at Index; raises EListError "List index (%d) out of bounds"
  // outside 0..Count-1.
  [[nodiscard]] PTagAttribute GetItem(int32_t Index);
  [[nodiscard]] const TTagAttribute* GetItem(int32_t Index) const;
  // Removes the record at Index (index checked as GetItem).
  void Delete(int32_t Index);
  void Clear() {
    FPacked = nullptr;
    if (FStore) FStore->Items.clear();
  }

  // --- Lookup (the letter case of Name does not matter) ---

  // The first record whose key equals Name raised; -1 when none.
  [[nodiscard]] int32_t IndexOfName(std::string_view Name) const;
  // The first record whose written name equals Name, ASCII letter case
  // ignored; -1 when none.
  [[nodiscard]] int32_t IndexOfWrittenName(std::string_view Name) const;
  [[nodiscard]] bool HasName(std::string_view Name) const { return IndexOfName(Name) >= 0; }
  // The stored value at Index; false (and an empty value) outside 0..Count-1.
  bool GetValueAt(int32_t Index, std::u16string& Value) const;
  // The stored value of the named attribute; false (and empty) when absent.
  [[nodiscard]] bool TryGetRawValue(std::string_view Name, std::u16string& Value) const;

  // --- Typed getters (an absent attribute counts as empty text) ---

  // The value with one more pair of enclosing quotes taken off (DequoteAutoWide).
  [[nodiscard]] std::u16string GetValue(std::string_view Name) const;
  // GetValue in the system code page / encoded as UTF-8.
  [[nodiscard]] std::string GetValueAnsi(std::string_view Name) const;
  [[nodiscard]] std::string GetValueUTF8(std::string_view Name) const;
  // The first unit of GetValue; U+0000 when empty.
  [[nodiscard]] char16_t GetValueChar(std::string_view Name) const;
  // Whole-text numbers: leading blanks, a sign, decimal digits or hexadecimal
  // ones after "$" or "0x"; floats with "." and an optional exponent.
  [[nodiscard]] bool TryGetInteger(std::string_view Name, int32_t& V) const;
  [[nodiscard]] int32_t GetInteger(std::string_view Name, int32_t Default) const;
  [[nodiscard]] bool TryGetInt64(std::string_view Name, int64_t& V) const;
  [[nodiscard]] int64_t GetInt64(std::string_view Name, int64_t Default) const;
  [[nodiscard]] bool TryGetFloat(std::string_view Name, double& V) const;
  [[nodiscard]] double GetFloat(std::string_view Name, double Default) const;
  // "True"/"False" in any case, or a number (true when not zero).
  [[nodiscard]] bool TryGetBoolean(std::string_view Name, bool& V) const;
  // Default for an absent or empty value, else IsTrueText of the value.
  [[nodiscard]] bool GetBoolean(std::string_view Name, bool Default) const;

  // --- Text output: " KEY=value" per attribute (no quotes, no escaping;
  // "=value" only for a non-empty value) ---

  void WriteTo(TWideCharBuffer& Buffer) const;
  [[nodiscard]] std::u16string GetText() const;
  [[nodiscard]] std::string GetTextUTF8() const;
  // The text after EF BB BF as UTF-8, or after FF FE as UTF-16LE.
  void SaveToStream(TStream& Stream, bool AsUTF8) const;

 private:
  // Turns the packed attributes into records (a const list too: the
  // attributes are what it holds, in another form).
  void Unpack() const;
  // Takes the Count attributes packed at Data (TPacker::Pack).
  void SetPacked(const char* Data, int32_t Count);

  // What the list holds, in the first of these forms that is set: the
  // packed attributes (FPacked: FPackedCount entries, their names counted
  // from the first entry and their values from FBase, the places of those in
  // FValueAt; in the list's own block, in the store's bytes or in the arena,
  // there maybe shared with other lists); records (the store's). The store
  // is made when it is first needed, so that a list read from a document is
  // small.
  mutable const TEntry* FPacked = nullptr;
  const uint32_t* FValueAt = nullptr;
  const char* FBase = nullptr;
  int32_t FPackedCount = 0;
  struct TStore {
    std::vector<char> Owned;
    std::vector<TTagAttribute> Items;
  };
  mutable std::unique_ptr<TStore> FStore;
  TStore& Store() const {
    if (!FStore) FStore = std::make_unique<TStore>();
    return *FStore;
  }
  std::vector<TTagAttribute>& Records() const { return Store().Items; }
};
