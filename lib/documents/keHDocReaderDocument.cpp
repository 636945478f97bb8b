/*
 * Builds a flat list of items (tags, text runs and comments) from markup that the tokenizer reads,
 * each with its nesting level and the open tag it lies in, and lets callers walk, search, edit and
 * write that list. Load clears the document and runs the tokenizer, whose OnTag, OnText and
 * OnComment handlers append items; it then closes every tag still open by adding close items
 * before AfterLoad runs. A stack of open tags gives each new item its parent, and a close tag also
 * closes every tag opened after its nearest same-named open tag. Navigation keeps a current index
 * and item together with FLevel, all set only through SetPosition.
 */
#include "keHDocReaderDocument.h"

#include <algorithm>
#include <unordered_set>

#include "keHDocUtilsEntities.h"
#include "keListsBase.h"
#include "keStringsTextFiles.h"

namespace {

// Stacks deeper than this count their names, for close tags without partner.
constexpr size_t CountNamesFrom = 64;

}  // namespace

// --- Items ------------------------------------------------------------------------------

int32_t THDocItem::Index() const {
  if (Owner == nullptr) return -1;
  const int32_t N = Owner->Count();
  // The hint that Append stores stays right until items before this one are erased or moved. After
  // that the linear scan finds the real place and stores it as the new hint, so only the first
  // lookup after an edit pays for the scan.
  if (FIndexHint >= 0 && FIndexHint < N && Owner->FItems[static_cast<size_t>(FIndexHint)].get() == this)
    return FIndexHint;
  for (int32_t I = 0; I < N; ++I)
    if (Owner->FItems[static_cast<size_t>(I)].get() == this) return FIndexHint = I;
  return -1;
}

// An empty AName matches any name. Single tags (ttSingle) are neither open nor close here.
bool THDocItemTag::IsOpen(std::string_view AName) const { return TagType == ttOpen && (AName.empty() || AName == Name); }
bool THDocItemTag::IsClose(std::string_view AName) const {
  return TagType == ttClose && (AName.empty() || AName == Name);
}

// The list is created on first use, so tags read without attributes carry no list until a caller
// asks for one.
TTagAttributeList& THDocItemTag::GetAttributes() {
  if (!Attributes) Attributes = std::make_unique<TTagAttributeList>();
  return *Attributes;
}

// Without a list the call reports no value and leaves Value empty, not unchanged.
bool THDocItemTag::TryGetValue(std::string_view AName, std::u16string& Value) const {
  if (!Attributes) {
    Value.clear();
    return false;
  }
  return Attributes->TryGetRawValue(AName, Value);
}

int32_t THDocItemTag::OpenTagIndex(int32_t I) const {
  if (Owner == nullptr) return -1;
  return Owner->IndexOfOpenTag(I < 0 ? Index() : I);
}

int32_t THDocItemTag::CloseTagIndex(int32_t I) const {
  if (Owner == nullptr) return -1;
  return Owner->IndexOfCloseTag(I < 0 ? Index() : I);
}

// --- The document ---------------------------------------------------------------------

THDocument::THDocument() {
  FParser.Arena = &FArena;
  FParser.Options = {poAllowComments, poAllowCDATA, poAllowConditions, poHandlerFrees};
  FParser.SkipBlankText = true;  // the text handler drops them
  FParser.OnTag = [this](THTextParser&, const std::string& Name, TTagType Type,
                         std::unique_ptr<TTagAttributeList>& Attributes) { HandleTag(Name, Type, Attributes); };
  FParser.OnText = [this](THTextParser&, std::unique_ptr<THTextData>& Text) {
    // The parser's data is left to it, which empties it for the next run
    // (its storage as large as the longest run so far): the item takes a
    // copy in the arena, its storage as large as its text.
    if (Text->IsBlank()) return;
    // The copy is placed in the document's arena. FreeItems later ends it with an explicit
    // destructor call and the arena's operator delete.
    std::unique_ptr<THTextData> Copy(new (FArena) THTextData(*Text, THTextData::TFitted{}));
    auto Item = NewItem<THDocItemText>(std::move(Copy));
    Item->Level = FLevel;
    // The parent is the innermost tag open at this point; items at the top level get nullptr.
    Item->Parent = FTagStack.empty() ? nullptr : FTagStack.back();
    Append(std::move(Item));
  };
  FParser.OnComment = [this](THTextParser&, const char16_t* P, int32_t Len) {
    // The comment's characters are copied out of the tokenizer's buffer, because P is only valid
    // during the call.
    auto Item = NewItem<THDocItemComment>(std::u16string(P, static_cast<size_t>(Len)));
    Item->Level = FLevel;
    Item->Parent = FTagStack.empty() ? nullptr : FTagStack.back();
    Append(std::move(Item));
  };
  // Conditional sections are entered (a literal FALSE excepted) and their
  // tags make no items; CDATA arrives as pre-formatted text.
  FParser.OnCondition = [](THTextParser&, const std::string&, const std::u16string&, bool, bool&, bool&,
                           std::string&) {};
  FParser.OnCDATA = [](THTextParser&, const char16_t*, int32_t, bool) {};
}

THDocument::~THDocument() { FreeItems(); }

void THDocument::FreeItems() {
  // The items lie in the arena in the order of the list: each is asked for
  // a while before its destructor, which would otherwise wait for it (both
  // lines it may lie on: a tag's name and list stand in its second), and
  // destroyed as the class its type names (the classes are final).
  constexpr size_t Ahead = 48, ListsAhead = 24;
  const size_t N = FItems.size();
  for (size_t I = 0; I < N; ++I) {
    if (I + Ahead < N) {
      const char* const Next = reinterpret_cast<const char*>(FItems[I + Ahead].get());
      __builtin_prefetch(Next);
      __builtin_prefetch(Next + 64);
    }
    if (I + ListsAhead < N) {
      const THDocItem* Next = FItems[I + ListsAhead].get();
      if (Next->ItemType == ditTag)
        if (const TTagAttributeList* L = static_cast<const THDocItemTag*>(Next)->Attributes.get())
          __builtin_prefetch(reinterpret_cast<const char*>(L) - 8);
    }
    // The pointer is released so that the unique_ptr does not delete it. The item is destroyed
    // explicitly and its storage is given back through the arena's operator delete.
    THDocItem* const Item = FItems[I].release();
    switch (Item->ItemType) {
      case ditTag:
        static_cast<THDocItemTag*>(Item)->~THDocItemTag();
        break;
      case ditText:
        static_cast<THDocItemText*>(Item)->~THDocItemText();
        break;
      case ditComment:
        static_cast<THDocItemComment*>(Item)->~THDocItemComment();
        break;
    }
    THDocArenaObject::operator delete(Item);
  }
  FItems.clear();
}

void THDocument::Clear() {
  // Items live in the arena, so they are destroyed before the arena is released. The position is
  // reset to none and the state to dsEmpty.
  FreeItems();
  FArena.Release();
  FTagStack.clear();
  FOpenNames.clear();
  FCountNames = false;
  FLevel = 0;
  FIndex = -1;
  FCurrent = nullptr;
  FState = dsEmpty;
  FOpenAtEnd = 0;
}

void THDocument::Append(std::unique_ptr<THDocItem> Item) {
  Item->Owner = this;
  // The hint is the index the item takes once it is pushed.
  Item->FIndexHint = Count();
  FItems.push_back(std::move(Item));
}

// --- Loading ----------------------------------------------------------------------------

void THDocument::Load(const std::function<void()>& Parse) {
  // Clear runs first, so a failing load starts from an empty document. If Parse throws, the items
  // read so far stay, the stack and name counts are reset, the state still becomes dsCompleted,
  // and the exception propagates.
  Clear();
  FState = dsLoading;
  try {
    Parse();
    // This is the number of tags left open when the input ended, counted before CloseTop empties
    // the stack.
    FOpenAtEnd = static_cast<int32_t>(FTagStack.size());
    while (!FTagStack.empty()) CloseTop();
    FOpenNames.clear();
    FCountNames = false;
    AfterLoad();
  } catch (...) {
    FTagStack.clear();
    FOpenNames.clear();
    FCountNames = false;
    FState = dsCompleted;
    throw;
  }
  FState = dsCompleted;
}

void THDocument::LoadFromText(const std::u16string& Text) {
  Load([&] { FParser.ParseText(Text); });
}

void THDocument::LoadFromString(const std::string& Data, const std::string& DefaultEncoding) {
  // ParseBytes may read ASCII or UTF-8 input in place instead of decoding it into a separate
  // UTF-16 text.
  Load([&] { FParser.ParseBytes(Data, DefaultEncoding); });
}

void THDocument::LoadFromStream(TStream& Stream, const std::string& DefaultEncoding) {
  // Only the bytes from the stream's current position to its end are read.
  Load([&] { FParser.ParseBytes(THTextParser::ReadStream(Stream), DefaultEncoding); });
}

bool THDocument::LoadFromFile(const std::string& FileName, const std::string& DefaultEncoding) {
  // Clear runs first, so a file that cannot be opened leaves an empty document and returns false.
  // Stream and input/output errors during the load also give false; any other exception
  // propagates.
  Clear();
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
  } catch (const Exception&) {
    return false;
  }
  try {
    LoadFromStream(*File, DefaultEncoding);
  } catch (const EStreamError&) {
    return false;
  } catch (const EInOutError&) {
    return false;
  }
  return true;
}

void THDocument::PushTag(THDocItemTag* Tag) {
  FTagStack.push_back(Tag);
  // Once counting is on, it stays on until the load ends or Clear runs.
  if (FCountNames) {
    ++FOpenNames[Tag->Name];
  } else if (FTagStack.size() > CountNamesFrom) {
    FCountNames = true;
    for (const THDocItemTag* T : FTagStack) ++FOpenNames[T->Name];
  }
}

void THDocument::PopTag() {
  const THDocItemTag* Tag = FTagStack.back();
  FTagStack.pop_back();
  if (!FCountNames) return;
  const auto It = FOpenNames.find(Tag->Name);
  // A name is erased when its count reaches zero, so a name found in FOpenNames is always open
  // somewhere on the stack.
  if (It != FOpenNames.end() && --It->second == 0) FOpenNames.erase(It);
}

// Closes the innermost open tag with an added close item.
void THDocument::CloseTop() {
  // The added close item gets the open tag as its parent and the open tag's own level, which is
  // one less than the level of its children.
  THDocItemTag* Open = FTagStack.back();
  PopTag();
  --FLevel;
  auto Close = NewItem<THDocItemTag>(Open->Name, ttClose);
  Close->Parent = Open;
  Close->Level = FLevel;
  THDocItemTag* Added = Close.get();
  Append(std::move(Close));
  CloseTagAdded(Added, Count() - 1);
}

void THDocument::HandleTag(const std::string& Name, TTagType Type, std::unique_ptr<TTagAttributeList>& Attributes) {
  THDocItemTag* Parent = FTagStack.empty() ? nullptr : FTagStack.back();
  if (Type == ttClose) {
    // The nearest open tag of the same name; none: the close tag is dropped.
    if (FCountNames && FOpenNames.find(Name) == FOpenNames.end()) return;
    const auto Match =
        std::find_if(FTagStack.rbegin(), FTagStack.rend(), [&](const THDocItemTag* T) { return T->Name == Name; });
    if (Match == FTagStack.rend()) return;
    THDocItemTag* const Open = *Match;
    while (FTagStack.back() != Open) CloseTop();
    PopTag();
    --FLevel;
    // The close item then takes the open tag as its parent and the open tag's level, the same as
    // an item made by CloseTop.
    Parent = Open;
  }
  auto Tag = NewItem<THDocItemTag>(Name, Type);
  Tag->Level = FLevel;
  Tag->Parent = Parent;
  Tag->Attributes = std::move(Attributes);
  THDocItemTag* const Item = Tag.get();
  Append(std::move(Tag));
  // Only open tags are pushed and raise the level. Single tags become items without changing the
  // stack.
  if (Type == ttOpen) {
    PushTag(Item);
    ++FLevel;
  } else if (Type == ttClose) {
    CloseTagAdded(Item, Count() - 1);
  }
}

// --- Navigation -------------------------------------------------------------------------

THDocItem* THDocument::SetPosition(int32_t I) {
  // An index out of range clears the position and sets FLevel to -1.
  if (I < 0 || I >= Count()) {
    FIndex = -1;
    FCurrent = nullptr;
    FLevel = -1;
  } else {
    FIndex = I;
    FCurrent = FItems[static_cast<size_t>(I)].get();
    FLevel = FCurrent->Level;
  }
  return FCurrent;
}

THDocItem* THDocument::GoTo(int32_t I) { return SetPosition(I); }

// Without a current item the position stays cleared, so Next does not restart at the first item.
// Stepping past the last item also clears it.
THDocItem* THDocument::Next() { return SetPosition(FCurrent == nullptr || FIndex < 0 ? -1 : FIndex + 1); }

THDocItem* THDocument::Prev() { return SetPosition(FCurrent == nullptr || FIndex < 0 ? -1 : FIndex - 1); }

namespace {

THDocItemTag* AsTag(THDocItem* Item) {
  return Item != nullptr && Item->ItemType == ditTag ? static_cast<THDocItemTag*>(Item) : nullptr;
}

}  // namespace

// The walk leaves the position on the tag it returns, or clears the position when there is none.
// For tosOpen, single tags count as open.
THDocItemTag* THDocument::NextTag(THDocTagOpeningState Filter) {
  while (THDocItem* Item = Next()) {
    const THDocItemTag* T = AsTag(Item);
    if (T == nullptr) continue;
    const bool Open = T->TagType == ttOpen || T->TagType == ttSingle;
    if (Filter == tosAny || (Filter == tosOpen && Open) || (Filter == tosClose && T->TagType == ttClose))
      return AsTag(Item);
  }
  return nullptr;
}

THDocItemTag* THDocument::PrevTag(THDocTagOpeningState Filter) {
  while (THDocItem* Item = Prev()) {
    const THDocItemTag* T = AsTag(Item);
    if (T == nullptr) continue;
    // Unlike NextTag, tosOpen here takes only ttOpen tags, and tosClose takes every other tag,
    // single ones included.
    const bool Open = T->TagType == ttOpen;
    if (Filter == tosAny || (Filter == tosOpen && Open) || (Filter == tosClose && !Open)) return AsTag(Item);
  }
  return nullptr;
}

THDocItemTag* THDocument::FindNextTag(std::string_view Name, TTagType TagType) {
  // The search starts after the current item. When nothing matches, the position ends cleared.
  while (THDocItem* Item = Next())
    if (THDocItemTag* T = AsTag(Item); T != nullptr && T->TagType == TagType && T->Name == Name) return T;
  return nullptr;
}

THDocItemTag* THDocument::FindPrevTag(std::string_view Name, TTagType TagType) {
  while (THDocItem* Item = Prev())
    if (THDocItemTag* T = AsTag(Item); T != nullptr && T->TagType == TagType && T->Name == Name) return T;
  return nullptr;
}

bool THDocument::TryFindNextTag(std::string_view Name, TTagType TagType, THDocItemTag*& Item) {
  return (Item = FindNextTag(Name, TagType)) != nullptr;
}

bool THDocument::TryFindPrevTag(std::string_view Name, TTagType TagType, THDocItemTag*& Item) {
  return (Item = FindPrevTag(Name, TagType)) != nullptr;
}

THDocItemText* THDocument::NextText() {
  while (THDocItem* Item = Next())
    if (Item->ItemType == ditText) return static_cast<THDocItemText*>(Item);
  return nullptr;
}

THDocItemText* THDocument::PrevText() {
  while (THDocItem* Item = Prev())
    if (Item->ItemType == ditText) return static_cast<THDocItemText*>(Item);
  return nullptr;
}

bool THDocument::TryNextText(THDocItemText*& Item) { return (Item = NextText()) != nullptr; }
bool THDocument::TryPrevText(THDocItemText*& Item) { return (Item = PrevText()) != nullptr; }

THDocItem* THDocument::NextChildTag() {
  THDocItemTag* Open = AsTag(FCurrent);
  if (Open == nullptr || Open->TagType != ttOpen) return nullptr;
  // For example, in <a></a><b>, the next open tag after a is b, whose parent is not a, so the
  // result is a cleared position.
  if (FIndex >= Count() - 1) return SetPosition(-1);
  THDocItemTag* Child = NextTag(tosOpen);
  if (Child != nullptr && Child->Parent == Open) return Child;
  return SetPosition(-1);
}

THDocItem* THDocument::NextSibling() {
  if (FCurrent == nullptr) return SetPosition(-1);
  const int32_t Level = FCurrent->Level;
  const THDocItemTag* Parent = FCurrent->Parent;
  for (int32_t I = FIndex + 1; I < Count(); ++I) {
    const THDocItem* Item = FItems[static_cast<size_t>(I)].get();
    // The parent's close item has the parent's level, which is lower than its children's, so the
    // scan stops at the end of the parent element.
    if (Item->Level < Level) break;
    if (Item->Level == Level && Item->Parent == Parent) return SetPosition(I);
  }
  return SetPosition(-1);
}

bool THDocument::CurrentIsOpenTag(std::string_view Name) const {
  const THDocItemTag* T = AsTag(FCurrent);
  return T != nullptr && T->IsOpen(Name);
}

bool THDocument::CurrentIsCloseTag(std::string_view Name) const {
  const THDocItemTag* T = AsTag(FCurrent);
  return T != nullptr && T->IsClose(Name);
}

bool THDocument::GoToElementText(THDocItem*& Item) {
  if (Item == nullptr || Item->Owner != this) return false;
  THDocItem* At = GoTo(Item->Index());
  while (At != nullptr && At->ItemType == ditComment) At = Next();
  if (At == nullptr) return false;
  if (At->ItemType == ditText) {
    Item = At;
    return true;
  }
  const THDocItemTag* Tag = AsTag(At);
  // From a close tag, the search restarts at its open tag.
  if (Tag->TagType == ttClose) {
    At = GoTo(IndexOfOpenTag(At));
    if (At == nullptr) return false;
    Tag = AsTag(At);
  }
  const std::string Name = Tag->Name;
  while (THDocItem* N = Next()) {
    if (N->ItemType == ditText) {
      Item = N;
      return true;
    }
    // The search gives up at the first close tag with the element's name, even if that tag belongs
    // to a nested element of the same name.
    if (const THDocItemTag* T = AsTag(N); T != nullptr && T->IsClose(Name)) return false;
  }
  return false;
}

// --- Elements ---------------------------------------------------------------------------

int32_t THDocument::IndexOfOpenTag(int32_t I) const {
  const THDocItemTag* T = AsTag(GetItem(I));
  if (T == nullptr || T->TagType != ttClose || T->Parent == nullptr) return I;
  for (int32_t J = I - 1; J >= 0; --J)
    if (FItems[static_cast<size_t>(J)].get() == T->Parent) return J;
  return -1;
}

int32_t THDocument::IndexOfOpenTag(const THDocItem* Item) const {
  return Item == nullptr || Item->Owner != this ? -1 : IndexOfOpenTag(Item->Index());
}

int32_t THDocument::IndexOfCloseTag(int32_t I) const {
  const THDocItemTag* T = AsTag(GetItem(I));
  if (T == nullptr || T->TagType != ttOpen) return I;
  for (int32_t J = I + 1; J < Count(); ++J) {
    const THDocItemTag* C = AsTag(FItems[static_cast<size_t>(J)].get());
    if (C != nullptr && C->TagType == ttClose && C->Parent == T && C->Name == T->Name) return J;
  }
  return -1;
}

int32_t THDocument::IndexOfCloseTag(const THDocItem* Item) const {
  return Item == nullptr || Item->Owner != this ? -1 : IndexOfCloseTag(Item->Index());
}

bool THDocument::GoToPartner(THDocItem*& Item, TTagType From) {
  const THDocItemTag* T = AsTag(Item);
  // Item must be a tag of type From that belongs to this document. On success, both Item and the
  // position move to the partner tag.
  if (T == nullptr || T->TagType != From || T->Owner != this) return false;
  const int32_t I = From == ttClose ? IndexOfOpenTag(Item) : IndexOfCloseTag(Item);
  if (I < 0) return false;
  Item = GoTo(I);
  return true;
}

bool THDocument::GoToOpenTag(THDocItem*& Item) { return GoToPartner(Item, ttClose); }
bool THDocument::GoToCloseTag(THDocItem*& Item) { return GoToPartner(Item, ttOpen); }

void THDocument::Delete(int32_t I) {
  (void)GetItem(I);
  EraseRange(I, I);
}

int32_t THDocument::DeleteElement(int32_t I) {
  // An open tag is removed together with everything up to its close item; any other item is
  // removed alone. The count of removed items is returned.
  int32_t Last = IndexOfCloseTag(I);
  if (Last < I) Last = I;
  return EraseRange(I, Last);
}

// First and Last are inclusive. Levels of the remaining items are not changed, and index hints go
// stale, so Index rescans until they are stored again.
int32_t THDocument::EraseRange(int32_t First, int32_t Last) {
  const auto B = FItems.begin() + First, E = FItems.begin() + Last + 1;
  std::unordered_set<const THDocItem*> Gone;
  for (auto It = B; It != E; ++It) Gone.insert(It->get());
  // Items left behind whose parent goes take the nearest ancestor that stays.
  for (auto& Item : FItems) {
    if (Gone.count(Item.get()) != 0) continue;
    while (Item->Parent != nullptr && Gone.count(Item->Parent) != 0) Item->Parent = Item->Parent->Parent;
  }
  const bool CurrentGone = Gone.count(FCurrent) != 0;
  FItems.erase(B, E);
  // A current item that was removed gives way to the item now at the same index, or to a cleared
  // position past the end.
  if (CurrentGone) SetPosition(FIndex);
  return Last - First + 1;
}

int32_t THDocument::MoveElement(int32_t From, int32_t& To) {
  (void)GetItem(From);
  // The target must come before From (0 <= To < From); otherwise IndexError is raised.
  if (To < 0 || To >= From) TCustomList::IndexError(To);
  int32_t Last = IndexOfCloseTag(From);
  if (Last < From) Last = From;
  THDocItem* const Moved = FItems[static_cast<size_t>(From)].get();
  const THDocItem* const Target = FItems[static_cast<size_t>(To)].get();
  // For example, moving an element at level 2 before a target at level 0 gives a shift of -2 for
  // each moved item.
  const int32_t Shift = Target->Level - Moved->Level;
  // Only the moved element's own item is given a new parent; the items inside it keep theirs.
  Moved->Parent = Target->Parent;
  for (int32_t I = From; I <= Last; ++I) FItems[static_cast<size_t>(I)]->Level += Shift;
  std::rotate(FItems.begin() + To, FItems.begin() + From, FItems.begin() + Last + 1);
  const int32_t N = Last - From + 1;
  // After the rotation, To is advanced by the moved count so that it again points at the target
  // item.
  To += N;
  if (FCurrent != nullptr) FIndex = FCurrent->Index();
  return N;
}

bool THDocument::HasChild(bool Text) const {
  const THDocItemTag* Open = AsTag(FCurrent);
  if (Open == nullptr || Open->TagType != ttOpen) return false;
  for (int32_t I = FIndex + 1; I < Count(); ++I) {
    const THDocItem* Item = FItems[static_cast<size_t>(I)].get();
    // The scan ends at the first item not deeper than the open tag, which at the latest is its own
    // close item at the same level.
    if (Item->Level <= Open->Level) return false;
    const THDocItemTag* T = AsTag(const_cast<THDocItem*>(Item));
    const bool Wanted = Text ? Item->ItemType == ditText : T != nullptr && (T->TagType == ttOpen || T->TagType == ttSingle);
    // The first wanted item decides the result: it counts only if it is a direct child.
    if (Wanted) return Item->Parent == Open;
  }
  return false;
}

bool THDocument::CurrentHasChildTag() const { return HasChild(false); }
bool THDocument::CurrentHasText() const { return HasChild(true); }

// --- Output -------------------------------------------------------------------------------

void THDocument::WriteTo(TWideCharBuffer& Buffer) const {
  for (const auto& Item : FItems) {
    // Each item is indented by two spaces per level and ends with CR LF.
    Buffer.AddChars(2 * Item->Level, u' ');
    switch (Item->ItemType) {
      case ditTag: {
        const auto& T = static_cast<const THDocItemTag&>(*Item);
        Buffer.AddChar(u'<');
        if (T.TagType == ttClose) Buffer.AddChar(u'/');
        Buffer.AddUtf8(T.Name);
        if (T.Attributes) {
          for (int32_t I = 0; I < T.Attributes->Count(); ++I) {
            const std::u16string_view Value = T.Attributes->ValueAt(I);
            Buffer.AddChar(u' ');
            Buffer.AddUtf8(T.Attributes->KeyAt(I));
            // An attribute with an empty value is written as its key alone, without "=".
            if (Value.empty()) continue;
            // "&", '"' and line breaks as references, so that reading the
            // text again gives the same value.
            Buffer.Add(u"=\"");
            const char16_t* P = Value.data();
            const char16_t* const E = P + Value.size();
            for (const char16_t* Run = P;; ++P) {
              // Runs of characters that need no reference are copied in one piece. For example,
              // a"b is written as a&quot;b.
              if (P < E && *P != u'&' && *P != u'"' && *P != 13 && *P != 10) continue;
              Buffer.AddBuffer(Run, static_cast<int32_t>(P - Run));
              if (P == E) break;
              Buffer.Add(*P == u'&' ? u"&amp;" : *P == u'"' ? u"&quot;" : *P == 13 ? u"&#13;" : u"&#10;");
              Run = P + 1;
            }
            Buffer.AddChar(u'"');
          }
        }
        if (T.TagType == ttSingle) Buffer.AddChar(u'/');
        Buffer.AddChar(u'>');
        break;
      }
      case ditText: {
        const auto& T = static_cast<const THDocItemText&>(*Item);
        if (T.TextData && T.TextData->Count > 0) T.TextData->WriteEncoded(Buffer);
        break;
      }
      case ditComment:
        Buffer.Add(u"<!--");
        // Comment text is written exactly as it is stored.
        Buffer.Add(static_cast<const THDocItemComment&>(*Item).Text);
        Buffer.Add(u"-->");
        break;
    }
    Buffer.Add(u"\r\n");
  }
}

std::u16string THDocument::GetText() const {
  return BufferedText<std::u16string>(1024, [this](TWideCharBuffer& B) { WriteTo(B); });
}

std::string THDocument::GetTextUTF8() const {
  return BufferedText<std::string>(1024, [this](TWideCharBuffer& B) { WriteTo(B); });
}

void THDocument::SaveToStream(TStream& Stream, bool AsUTF8) const { WriteTextToStream(Stream, GetText(), AsUTF8, true); }

bool THDocument::SaveToFile(const std::string& FileName, bool AsUTF8) const {
  // An empty file name gives false without writing anything.
  if (FileName.empty()) return false;
  return SaveTextToFile(FileName, GetText(), AsUTF8);
}

// Without an OnText handler, the document makes no text items, only tags and comments.
THDocumentTagsOnly::THDocumentTagsOnly() { Parser().OnText = nullptr; }
