/*
 * Builds the character trie behind TFastList. GrowRange widens a node's slot vector to cover a
 * character range, keeping every existing slot at its character. Add walks or creates one child
 * node per character except the last, then stores the value, combined with Key by XOR, in the
 * final node's values node under the last character. Find walks the same path with GetChild,
 * stopping at the first missing child, and applies the XOR again. MemorySize visits every node
 * with an explicit stack.
 */
#include "keListsFast.h"

#include <algorithm>
#include <limits>

#include "keUtilsBits.h"

namespace {

// Add rejects longer names, so no trie path is deeper than 255 characters.
constexpr size_t MaxNameLength = 255;

// Grows Slots so that they cover Lo..Hi, each existing slot staying at its
// character: the shared range rule of child and value slots.
template <class T>
void GrowRange(std::vector<T>& Slots, int32_t& MinChar, int32_t& MaxChar, int32_t Lo, int32_t Hi) {
  Lo = std::clamp(Lo, 0, 255);
  Hi = std::clamp(Hi, 0, 255);
  if (Lo > Hi) return;
  // While Slots is empty, MinChar and MaxChar only hold their empty markers, so they must not
  // widen the range.
  if (!Slots.empty()) {
    Lo = std::min(Lo, MinChar);
    Hi = std::max(Hi, MaxChar);
    // The range already covers Lo..Hi, so nothing is reallocated.
    if (Lo == MinChar && Hi == MaxChar) return;
  }
  std::vector<T> Grown(static_cast<size_t>(Hi - Lo + 1));
  // Example: slots cover 67..69 and 65 is added, so Lo=65, Hi=69; the new vector has 5 slots and
  // the old three move to offset 67-65=2.
  if (!Slots.empty()) std::move(Slots.begin(), Slots.end(), Grown.begin() + (MinChar - Lo));
  Slots = std::move(Grown);
  MinChar = Lo;
  MaxChar = Hi;
}

}  // namespace

void TFastListValues::Clear() {
  FSlots.clear();
  FMinChar = 255;
  FMaxChar = 0;
}

void TFastListValues::EnsureRange(int32_t Lo, int32_t Hi) { GrowRange(FSlots, FMinChar, FMaxChar, Lo, Hi); }

bool TFastListValues::SetValueSlot(unsigned char Ch, int32_t Value) {
  EnsureRange(Ch, Ch);
  TSlot& Slot = FSlots[Ch - FMinChar];
  // The first value for a name stays; AddChar ignores this false result.
  if (Slot.Present) return false;
  Slot.Value = Value;
  Slot.Present = true;
  return true;
}

bool TFastListValues::GetValue(unsigned char Ch, int32_t& Value) const {
  if (FSlots.empty() || Ch < FMinChar || Ch > FMaxChar) return false;
  const TSlot& Slot = FSlots[Ch - FMinChar];
  if (!Slot.Present) return false;
  Value = Slot.Value;
  return true;
}

void TFastListItem::Clear() {
  FChildren.clear();
  FMinChar = 255;
  FMaxChar = 0;
  if (FValues) FValues->Clear();
}

TFastListItem* TFastListItem::GetChild(unsigned char Ch) const {
  if (FChildren.empty() || Ch < FMinChar || Ch > FMaxChar) return nullptr;
  return FChildren[Ch - FMinChar].get();
}

void TFastListItem::EnsureRange(int32_t Lo, int32_t Hi) { GrowRange(FChildren, FMinChar, FMaxChar, Lo, Hi); }

TFastListItem* TFastListItem::AddChar(unsigned char Ch) {
  EnsureRange(Ch, Ch);
  std::unique_ptr<TFastListItem>& Child = FChildren[Ch - FMinChar];
  // Children are created lazily, so slots between used characters stay null.
  if (!Child) Child = std::make_unique<TFastListItem>();
  return Child.get();
}

TFastListItem* TFastListItem::AddChar(unsigned char Ch, int32_t Value) {
  TFastListItem* Child = AddChar(Ch);
  if (!FValues) FValues = std::make_unique<TFastListValues>();
  FValues->SetValueSlot(Ch, Value);
  return Child;
}

TFastList::TFastList(bool CaseSensitive, int32_t Key) : FCaseSensitive(CaseSensitive), FKey(Key) {}

unsigned char TFastList::Normalized(char C) const {
  const auto B = static_cast<unsigned char>(C);
  // Only bytes 'a'..'z' change, so 'q' becomes 'Q' and bytes above 127 pass through unchanged.
  return !FCaseSensitive && B >= 'a' && B <= 'z' ? static_cast<unsigned char>(B - 'a' + 'A') : B;
}

bool TFastList::Add(std::string_view Name, void* Value) {
  if (Name.empty() || Name.size() > MaxNameLength) return false;
  const int32_t V = PointerToInt(Value);
  if (V == 0 && FKey == 0) return false;
  TFastListItem* Node = &FRoot;
  // The last character is not a path step here. For "AB", the root gets child 'A', and node A gets
  // child 'B' plus the value slot for 'B'.
  for (size_t I = 0; I + 1 < Name.size(); ++I) Node = Node->AddChar(Normalized(Name[I]));
  // The key is undone exactly on find, whatever bits the value shares with it.
  Node->AddChar(Normalized(Name.back()), V ^ FKey);
  return true;
}

bool TFastList::Find(std::string_view Name, void*& Value) const {
  // Value is cleared first, so every false return leaves it null.
  Value = nullptr;
  if (Name.empty()) return false;
  const TFastListItem* Node = &FRoot;
  for (size_t I = 0; I + 1 < Name.size(); ++I) {
    Node = Node->GetChild(Normalized(Name[I]));
    if (Node == nullptr) return false;
  }
  int32_t Stored;
  // A node that never stored a value has no values node at all.
  if (Node->Values() == nullptr || !Node->Values()->GetValue(Normalized(Name.back()), Stored)) return false;
  Value = IntToPointer(Stored ^ FKey);
  return true;
}

int32_t TFastList::MemorySize() const {
  int64_t Size = 0;
  // An explicit stack keeps the walk iterative, whatever the depth; the root's own slots count
  // too.
  std::vector<const TFastListItem*> Pending{&FRoot};
  while (!Pending.empty()) {
    const TFastListItem* Node = Pending.back();
    Pending.pop_back();
    Size += Node->ChildrenSize();
    if (Node->Values()) Size += Node->Values()->ChildrenSize();
    for (const auto& Child : Node->Children())
      if (Child) Pending.push_back(Child.get());
  }
  // The 64-bit total is capped at the int32 maximum, not wrapped.
  return static_cast<int32_t>(std::min<int64_t>(Size, std::numeric_limits<int32_t>::max()));
}
