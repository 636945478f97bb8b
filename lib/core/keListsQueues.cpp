/*
 * Implements stacks and queues on TCustomSortedList: plain versions that hold caller pointers, and
 * versions that own heap copies of strings or string lists. The owning versions free an item only
 * when the base list reports lnDeleted, while Pop extracts the item and hands it to the caller.
 * String items are length-prefixed blocks built by NewText, read by TextOf and released by
 * FreeText. TMethodList stores heap copies of TMethod, refuses null code and duplicates, and
 * CallAll walks a snapshot, looking each reference up again in the live list.
 */
#include "keListsQueues.h"

#include <algorithm>
#include <cstring>

#include "WriteRoom.h"
#include "keUtilsValues.h"

namespace {

// A string item: the length, then the bytes and a terminating zero; the item
// points at the bytes. The empty string is the null item.
constexpr size_t TextHeader = sizeof(size_t);

// The block holds the length, the bytes and a zero, and the pointer returned skips the length. For
// "ab" with an 8-byte size_t the block is 11 bytes, and Block + 8 is returned.
void* NewText(const std::string& S) {
  if (S.empty()) return nullptr;
  const size_t Len = S.size();
  auto* Block = new char[TextHeader + Len + 1];
  TWriteRoom Room;
  Room.Make(Block, TextHeader + Len + 1);
  Room.Check(Block, TextHeader);
  std::memcpy(Block, &Len, TextHeader);
  Room.Check(Block + TextHeader, Len + 1);
  std::memcpy(Block + TextHeader, S.data(), Len);
  Block[TextHeader + Len] = '\0';
  return Block + TextHeader;
}

std::string TextOf(const void* Item) {
  if (!Item) return std::string();
  const char* P = static_cast<const char*>(Item);
  size_t Len;
  // The length comes from the header rather than from a zero search, so texts with embedded zero
  // bytes come back whole.
  std::memcpy(&Len, P - TextHeader, TextHeader);
  return std::string(P, Len);
}

void FreeText(void* Item) {
  // delete[] must get the block start that new[] returned, which lies TextHeader bytes before the
  // item.
  if (Item) delete[] (static_cast<char*>(Item) - TextHeader);
}

// Takes over a popped text item: its text, after which the copy is freed.
std::string TakeText(void* Item) {
  // The guard frees the item when the function returns, after TextOf has copied the text. A null
  // item, the empty string, needs no freeing.
  std::unique_ptr<void, void (*)(void*)> Guard(Item, FreeText);
  return TextOf(Item);
}

// Pushes a new text item of S through Push; the item is freed again when Push raises.
template <class F>
int32_t PushText(const std::string& S, F&& Push) {
  void* Item = NewText(S);
  try {
    // Until Push succeeds the list does not own Item, so a throwing Push would otherwise leak it.
    return Push(Item);
  } catch (...) {
    FreeText(Item);
    throw;
  }
}

int32_t PushList(TCustomSortedList& List, const TStringList* Strings) {
  // The copy stays guarded while Assign and Add run, so an exception frees it. After Add the list
  // owns it, and ItemNotify deletes it on lnDeleted.
  auto Copy = std::make_unique<TStringList>();
  if (Strings) Copy->Assign(*Strings);
  const int32_t Index = List.Add(Copy.get());
  Copy.release();
  return Index;
}

bool AnyListHolds(const TCustomSortedList& List, const std::string& S) {
  // Scanning from the last index asks a stack from its top and a queue from its tail.
  for (int32_t I = List.Count() - 1; I >= 0; --I)
    if (static_cast<TStringList*>(List.GetItem(I))->IndexOf(S) >= 0) return true;
  return false;
}

}  // namespace

// --- TStack, TQueue ------------------------------------------------------------------

void* TStack::Pop() { return FCount > 0 ? ExtractAt(FCount - 1) : nullptr; }

void* TStack::PeekAt(int32_t Depth) const {
  // Depth 0 is the top. With Count 3, Depth 2 reads index 0.
  if (Depth >= FCount) return nullptr;
  return GetItem(FCount - 1 - Depth);  // a negative Depth lands above the top
}

int32_t TStack::PopTo(int32_t NewCount) {
  // With Count 5 and NewCount -2, NewCount becomes 0 and 5 is returned. Each Delete reports
  // lnDeleted, so owning subclasses free what is removed.
  if (NewCount >= FCount) return 0;
  NewCount = std::max(NewCount, 0);
  const int32_t Removed = FCount - NewCount;
  while (FCount > NewCount) Delete(FCount - 1);
  return Removed;
}

void* TQueue::Pop() { return FCount > 0 ? ExtractAt(0) : nullptr; }

void* TQueue::PeekAt(int32_t Index) const { return Index >= FCount ? nullptr : GetItem(Index); }

// --- String stacks and queues --------------------------------------------------------

int32_t TStringStack::Push(const std::string& S) {
  return PushText(S, [this](void* Item) { return TStack::Push(Item); });
}

std::string TStringStack::Pop() { return TakeText(TStack::Pop()); }
std::string TStringStack::Peek() const { return TextOf(TStack::Peek()); }
std::string TStringStack::PeekAt(int32_t Depth) const { return TextOf(TStack::PeekAt(Depth)); }

void TStringStack::ItemNotify(void* Item, TListNotification Action) {
  // Only deletions free a text. Extracted items, as Pop returns them, are freed by TakeText
  // instead.
  if (Action == lnDeleted) FreeText(Item);
}

int32_t TStringQueue::Push(const std::string& S) {
  return PushText(S, [this](void* Item) { return TQueue::Push(Item); });
}

std::string TStringQueue::Pop() { return TakeText(TQueue::Pop()); }
std::string TStringQueue::PeekAt(int32_t Index) const { return TextOf(TQueue::PeekAt(Index)); }

void TStringQueue::ItemNotify(void* Item, TListNotification Action) {
  if (Action == lnDeleted) FreeText(Item);
}

// --- String-list stacks and queues ---------------------------------------------------

int32_t TStringListStack::Push(const TStringList* Strings) { return PushList(*this, Strings); }

std::unique_ptr<TStringList> TStringListStack::Pop() {
  // The extracted list now belongs to the returned pointer. The list no longer frees it.
  return std::unique_ptr<TStringList>(static_cast<TStringList*>(TStack::Pop()));
}

TStringList* TStringListStack::Peek() const { return static_cast<TStringList*>(TStack::Peek()); }

TStringList* TStringListStack::PeekAt(int32_t Depth) const {
  return static_cast<TStringList*>(TStack::PeekAt(Depth));
}

bool TStringListStack::ContainsString(const std::string& S) const { return AnyListHolds(*this, S); }

void TStringListStack::ItemNotify(void* Item, TListNotification Action) {
  // Covers Delete, PopTo and the Clear in the destructor.
  if (Action == lnDeleted) delete static_cast<TStringList*>(Item);
}

int32_t TStringListQueue::Push(const TStringList* Strings) { return PushList(*this, Strings); }

std::unique_ptr<TStringList> TStringListQueue::Pop() {
  return std::unique_ptr<TStringList>(static_cast<TStringList*>(TQueue::Pop()));
}

TStringList* TStringListQueue::PeekAt(int32_t Index) const {
  return static_cast<TStringList*>(TQueue::PeekAt(Index));
}

bool TStringListQueue::ContainsString(const std::string& S) const { return AnyListHolds(*this, S); }

void TStringListQueue::ItemNotify(void* Item, TListNotification Action) {
  if (Action == lnDeleted) delete static_cast<TStringList*>(Item);
}

// --- TMethodList ------------------------------------------------------------------------

TMethod TMethodList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return GetItemUnchecked(Index);
}

int32_t TMethodList::Add(const TMethod& Method) {
  // The duplicate check runs before anything is allocated. A reference with null code is never
  // stored.
  if (!Method.Code || IndexOf(Method) >= 0) return -1;
  auto Copy = std::make_unique<TMethod>(Method);
  const int32_t Index = TCustomSortedList::Add(Copy.get());
  // The copy is released only once the base list reports a real index. Otherwise the guard frees
  // it.
  if (Index >= 0) Copy.release();
  return Index;
}

void TMethodList::AddList(const TMethodList& Source) {
  // Add skips null code and references already listed, so duplicates in Source are dropped.
  for (int32_t I = 0; I < Source.Count(); ++I) Add(Source.GetItemUnchecked(I));
}

int32_t TMethodList::IndexOf(const TMethod& Method) {
  // Compare reads a TMethod pointer through ValuePtr, which is how the sorted lookup hands &Method
  // to it.
  if (FSorted) return TCustomSortedList::IndexOf(&Method);
  for (int32_t I = FCount - 1; I >= 0; --I)
    if (GetItemUnchecked(I) == Method) return I;
  return -1;
}

int32_t TMethodList::Remove(const TMethod& Method) {
  const int32_t Index = IndexOf(Method);
  if (Index >= 0) Delete(Index);
  return Index;
}

int32_t TMethodList::Compare(int32_t Index, const void* ValuePtr) {
  const TMethod& Item = *static_cast<const TMethod*>(ItemAt(Index));
  const TMethod* Value;
  std::memcpy(&Value, ValuePtr, sizeof Value);
  const int32_t C = ComparePointers(reinterpret_cast<const void*>(Item.Code),
                                    reinterpret_cast<const void*>(Value->Code));
  // Data decides only when the two Code values are equal.
  return C != 0 ? C : ComparePointers(Item.Data, Value->Data);
}

void TMethodList::CallMethod(int32_t Index, void* Sender) {
  // GetItem checks Index, so a stale index raises instead of calling through garbage.
  TNotifyMethod::FromMethod(GetItem(Index))(Sender);
}

void TMethodList::CallAll(void* Sender) {
  // The loop runs over a copy, so handlers may add or remove references without disturbing it.
  // References added during the round are not called.
  TMethodList Snapshot;
  Snapshot.SetSorted(FSorted);
  Snapshot.AddList(*this);
  for (int32_t I = 0; I < Snapshot.Count(); ++I) {
    // The live index is looked up again because removals shift indices. A reference removed
    // earlier in the round is missing and is skipped.
    const int32_t Index = IndexOf(Snapshot.GetItemUnchecked(I));
    // FStop is cleared before each call, so only a StopCalls made during that handler ends the
    // round.
    FStop = false;
    if (Index >= 0) CallMethod(Index, Sender);
    if (FStop) break;
  }
}

void TMethodList::ItemNotify(void* Item, TListNotification Action) {
  // Only the list's own TMethod copy is freed. The object in Data is left alone.
  if (Action == lnDeleted) delete static_cast<TMethod*>(Item);
}
