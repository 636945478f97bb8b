// keLists, fast name list: TFastList maps names of 1 to 255 bytes to 32-bit
// values through a character trie, with or without ASCII letter case, so a
// lookup costs one array step per character whatever the number of names.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The values of the names that end at one trie node, one slot per last
// character; a slot knows whether it holds a value, so 0 is a value too.
class TFastListValues {
 public:
  struct TSlot {
    int32_t Value = 0;
    bool Present = false;
  };

  // Lowest and highest character that has a slot (255 and 0 while none has).
  int32_t MinChar() const { return FMinChar; }
  int32_t MaxChar() const { return FMaxChar; }
  // Slot i belongs to character MinChar() + i.
  const std::vector<TSlot>& Slots() const { return FSlots; }

  // Removes every slot.
  void Clear();
  // Grows the slot range to cover Lo..Hi (clipped to 0..255), keeping every
  // slot at its character.
  void EnsureRange(int32_t Lo, int32_t Hi);
  // Stores Value in the slot of Ch unless that slot already holds a value;
  // true when it was stored.
  bool SetValueSlot(unsigned char Ch, int32_t Value);
  // The value in the slot of Ch; false when there is none.
  bool GetValue(unsigned char Ch, int32_t& Value) const;
  // 8 bytes per slot.
  int64_t ChildrenSize() const { return 8 * static_cast<int64_t>(FSlots.size()); }

 private:
  int32_t FMinChar = 255;
  int32_t FMaxChar = 0;
  std::vector<TSlot> FSlots;
};

// A trie node: one child slot per character between MinChar() and MaxChar(),
// and the values of the names whose last character follows this node.
class TFastListItem {
 public:
  TFastListItem() = default;
  TFastListItem(const TFastListItem&) = delete;
  TFastListItem& operator=(const TFastListItem&) = delete;
  TFastListItem(TFastListItem&&) = default;
  TFastListItem& operator=(TFastListItem&&) = default;

  // Lowest and highest character that has a slot (255 and 0 while none has).
  int32_t MinChar() const { return FMinChar; }
  int32_t MaxChar() const { return FMaxChar; }
  // Slot i holds the child for character MinChar() + i, or null.
  const std::vector<std::unique_ptr<TFastListItem>>& Children() const { return FChildren; }
  // The values node, null until a value is first stored here.
  const TFastListValues* Values() const { return FValues.get(); }

  // Frees every child, removes every slot and empties the values node.
  void Clear();
  // The child of Ch, or null.
  TFastListItem* GetChild(unsigned char Ch) const;
  // Grows the slot range to cover Lo..Hi (clipped to 0..255), keeping every
  // child at its character.
  void EnsureRange(int32_t Lo, int32_t Hi);
  // The child of Ch, created when missing.
  TFastListItem* AddChar(unsigned char Ch);
  // As AddChar(Ch), and stores Value for the name ending with Ch here unless
  // one is stored already (the first value stays).
  TFastListItem* AddChar(unsigned char Ch, int32_t Value);
  // 8 bytes per child slot.
  int64_t ChildrenSize() const { return 8 * static_cast<int64_t>(FChildren.size()); }

 private:
  int32_t FMinChar = 255;
  int32_t FMaxChar = 0;
  std::vector<std::unique_ptr<TFastListItem>> FChildren;
  std::unique_ptr<TFastListValues> FValues;
};

// Maps names (1 to 255 bytes) to 32-bit values carried in pointer-sized
// slots. Unless CaseSensitive, the ASCII letters a to z of every name are
// upper-cased on add and on find. Every stored value is combined with Key
// and restored unchanged on find; with a Key of 0 the value 0 cannot be
// stored.
class TFastList {
 public:
  TFastList(bool CaseSensitive, int32_t Key);
  virtual ~TFastList() = default;

  // Adds Name with Value (cut to its low 32 bits). False, with nothing
  // changed, for an empty name, one longer than 255 bytes, or the value 0
  // under Key 0; true otherwise, also when Name already had a value (the
  // first value stays).
  bool Add(std::string_view Name, void* Value);
  // The value of Name, widened with sign; false (and Value null) when Name
  // has none.
  bool Find(std::string_view Name, void*& Value) const;
  // 8 bytes for every child slot and every value slot of the trie.
  int32_t MemorySize() const;

  TFastListItem& Root() { return FRoot; }
  const TFastListItem& Root() const { return FRoot; }
  bool CaseSensitive() const { return FCaseSensitive; }
  int32_t Key() const { return FKey; }

 private:
  unsigned char Normalized(char C) const;

  TFastListItem FRoot;
  bool FCaseSensitive;
  int32_t FKey;
};
