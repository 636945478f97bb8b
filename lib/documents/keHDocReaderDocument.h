// keHDocReader, document: THDocument reads a markup document into a flat
// list of items in document order - tags, texts and comments - and offers a
// cursor over it with forward and backward searches. Each item knows its
// nesting level and its parent tag; close tags stay items of their own, so
// that readers walk a document as a sequence (find the open tag EXERCISE,
// then take the next text) rather than as a tree.
//
// Tag names are upper case (ASCII letters); searches compare names exactly,
// so callers pass upper-case names. A document that is not well formed is
// taken as far as it goes: tags left open are closed at the end, a close tag
// closes every tag opened after its matching open tag, and a close tag with
// no matching open tag is dropped.
//
// Positioning operations set Index, Current and Level and return Current;
// position -1 is no item, Level -1. Items live until the document is
// cleared or they are deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Classes.h"
#include "keHDocReaderParser.h"
#include "keListsBase.h"

enum THDocItemType : uint8_t { ditTag, ditText, ditComment };
// The filter of the tag searches.
enum THDocTagOpeningState : uint8_t { tosOpen, tosClose, tosAny };
enum THDocState : uint8_t { dsEmpty, dsLoading, dsCompleted };

class THDocument;
class THDocItemTag;

// Items of a loaded document live in the document's arena (THDocArenaObject).
class THDocItem : public THDocArenaObject {
 public:
  virtual ~THDocItem() = default;
  THDocItem(const THDocItem&) = delete;
  THDocItem& operator=(const THDocItem&) = delete;

  // (The fields in an order that leaves no gaps: the type last, so that a
  // derived class's small fields follow it.)
  THDocument* Owner = nullptr;
  THDocItemTag* Parent = nullptr;
  // Nesting depth, 0 for top-level items.
  int32_t Level = 0;

 private:
  friend class THDocument;
  mutable int32_t FIndexHint = -1;

 public:
  const THDocItemType ItemType;

  // The item's index in its Owner, -1 without one.
  [[nodiscard]] int32_t Index() const;

 protected:
  explicit THDocItem(THDocItemType Type) : ItemType(Type) {}
};

class THDocItemTag final : public THDocItem {
 public:
  THDocItemTag(std::string_view AName, TTagType AType) : THDocItem(ditTag), TagType(AType), Name(AName) {}

  TTagType TagType;
  // UTF-8, upper case.
  std::string Name;
  // Null when the tag has no attributes. A list read from a document is
  // the document's: it may be changed or freed, but not outlive it.
  std::unique_ptr<TTagAttributeList> Attributes;

  // TagType is ttOpen (ttClose) and Name is empty or equal.
  [[nodiscard]] bool IsOpen(std::string_view AName = {}) const;
  [[nodiscard]] bool IsClose(std::string_view AName = {}) const;
  // The attribute list, created empty when there is none.
  TTagAttributeList& GetAttributes();
  // The raw value of the named attribute; false without attributes.
  [[nodiscard]] bool TryGetValue(std::string_view AName, std::u16string& Value) const;
  // IndexOfOpenTag / IndexOfCloseTag of the owner for item I (this item's
  // own index when I is negative); -1 without an owner.
  [[nodiscard]] int32_t OpenTagIndex(int32_t I = -1) const;
  [[nodiscard]] int32_t CloseTagIndex(int32_t I = -1) const;
};

class THDocItemText final : public THDocItem {
 public:
  explicit THDocItemText(std::unique_ptr<THTextData> Data) : THDocItem(ditText), TextData(std::move(Data)) {}
  // The data of a text read from a document is the document's (in its
  // arena): it may be changed or freed, but not outlive it.
  std::unique_ptr<THTextData> TextData;
};

class THDocItemComment final : public THDocItem {
 public:
  explicit THDocItemComment(std::u16string Body) : THDocItem(ditComment), Text(std::move(Body)) {}
  // The body without "<!--" and "-->".
  std::u16string Text;
};

class THDocument {
 public:
  THDocument();
  virtual ~THDocument();
  THDocument(const THDocument&) = delete;
  THDocument& operator=(const THDocument&) = delete;

  // --- The item list ---

  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Item I; raises EListError "List index (%d) out of bounds" outside 0..Count-1.
  [[nodiscard]] THDocItem* GetItem(int32_t I) const {
    if (I < 0 || I >= Count()) TCustomList::IndexError(I);
    return FItems[static_cast<size_t>(I)].get();
  }
  // Frees item I alone (index checked as GetItem). The position is not
  // adjusted, except that a deleted current item gives way to the item now
  // at Index; items whose parent it was take its parent.
  void Delete(int32_t I);
  // Frees every item, empties the tag stack; Level 0, position -1, State
  // dsEmpty (the bookmark stays).
  virtual void Clear();

  [[nodiscard]] THTextParserOptions Options() const { return FParser.Options; }
  void SetOptions(THTextParserOptions Value) { FParser.Options = Value; }
  [[nodiscard]] THTextParser& Parser() { return FParser; }

  // --- Loading (Clear first; tags left open are closed at the end) ---

  // Parses Text (nothing for an empty one).
  void LoadFromText(const std::u16string& Text);
  // Decodes Data (a byte-order mark, else its content, else the charset it
  // names or DefaultEncoding), then parses it.
  void LoadFromString(const std::string& Data, const std::string& DefaultEncoding);
  // The rest of Stream, decoded and parsed as LoadFromString does.
  void LoadFromStream(TStream& Stream, const std::string& DefaultEncoding);
  // The file, loaded as LoadFromStream does; false, with the document
  // empty, when it cannot be opened or read.
  bool LoadFromFile(const std::string& FileName, const std::string& DefaultEncoding);

  // --- State ---

  [[nodiscard]] THDocState State() const { return FState; }
  // The number of tags the last load's text left open, which the load closed
  // at its end: a document cut short (or ended early by a zero character)
  // leaves at least its root element open; 0 after Clear.
  [[nodiscard]] int32_t OpenAtEnd() const { return FOpenAtEnd; }
  [[nodiscard]] int32_t Index() const { return FIndex; }
  [[nodiscard]] THDocItem* Current() const { return FCurrent; }
  // The building depth while loading; the current item's Level after positioning.
  [[nodiscard]] int32_t Level() const { return FLevel; }
  [[nodiscard]] int32_t Bookmark() const { return FBookmark; }

  // --- Navigation ---

  // Item I, or position -1 when I is outside 0..Count-1.
  THDocItem* GoTo(int32_t I);
  THDocItem* First() { return GoTo(0); }
  THDocItem* Last() { return GoTo(Count() - 1); }
  // The following / preceding item; position -1 past either end or without
  // a current item (no wrap).
  THDocItem* Next();
  THDocItem* Prev();
  // Next until a tag matches: tosOpen an open or single tag, tosClose a
  // close tag, tosAny any tag.
  THDocItemTag* NextTag(THDocTagOpeningState Filter);
  // Prev until a tag matches: tosOpen an open tag, tosClose any tag that is
  // not open, tosAny any tag.
  THDocItemTag* PrevTag(THDocTagOpeningState Filter);
  // Next / Prev until a tag of exactly this Name and TagType.
  THDocItemTag* FindNextTag(std::string_view Name, TTagType TagType);
  THDocItemTag* FindPrevTag(std::string_view Name, TTagType TagType);
  [[nodiscard]] bool TryFindNextTag(std::string_view Name, TTagType TagType, THDocItemTag*& Item);
  [[nodiscard]] bool TryFindPrevTag(std::string_view Name, TTagType TagType, THDocItemTag*& Item);
  // Next / Prev until a text item.
  THDocItemText* NextText();
  THDocItemText* PrevText();
  [[nodiscard]] bool TryNextText(THDocItemText*& Item);
  [[nodiscard]] bool TryPrevText(THDocItemText*& Item);
  // From a current open tag that is not the last item: its next child tag
  // (NextTag(tosOpen) when that tag's parent is the former current item),
  // else position -1. Null, position unchanged, when Current is no open tag.
  THDocItem* NextChildTag();
  // From the current item past the items nested in it: the next item of
  // the same Level and Parent; position -1 when the parent's content ends
  // first.
  THDocItem* NextSibling();
  // True when Index is -1 or Index >= Count-1.
  [[nodiscard]] bool AtEnd() const { return FIndex < 0 || FIndex >= Count() - 1; }
  void SavePosition() { FBookmark = FIndex; }
  THDocItem* RestorePosition() { return GoTo(FBookmark); }
  void ClearBookmark() { FBookmark = -1; }
  // A current open (close) tag whose Name equals Name when Name is not empty.
  [[nodiscard]] bool CurrentIsOpenTag(std::string_view Name = {}) const;
  [[nodiscard]] bool CurrentIsCloseTag(std::string_view Name = {}) const;
  // From Item, past comments: a text item answers at once; from a tag (a
  // close tag replaced by its open tag) the first text before the close tag
  // of the same name. Positions on what it finds; false at that close tag
  // or the end.
  bool GoToElementText(THDocItem*& Item);

  // --- Elements ---

  // For a close tag with a Parent: the index of that open tag (-1 when it
  // is gone); for any other item I itself.
  [[nodiscard]] int32_t IndexOfOpenTag(int32_t I) const;
  [[nodiscard]] int32_t IndexOfOpenTag(const THDocItem* Item) const;
  // For an open tag: the index of its matching close tag (the first
  // following close tag whose Parent it is and whose Name equals), -1 when
  // there is none; for any other item I itself.
  [[nodiscard]] int32_t IndexOfCloseTag(int32_t I) const;
  [[nodiscard]] int32_t IndexOfCloseTag(const THDocItem* Item) const;
  // From a close (open) tag: positions on its open (close) tag and returns
  // it in Item; false for another kind of item or a missing partner.
  bool GoToOpenTag(THDocItem*& Item);
  bool GoToCloseTag(THDocItem*& Item);
  // Deletes item I and, for an open tag, everything up to its matching
  // close tag; returns the number deleted. The position is not adjusted,
  // but for a deleted current item (as Delete); items left whose parent was
  // deleted take the nearest ancestor that stays.
  int32_t DeleteElement(int32_t I);
  // Moves item From (an open tag with everything up to its matching close
  // tag) to the earlier index To, taking the Level and Parent of the item at
  // To (inner items shifted by the same number of levels); To advances past
  // the moved items, whose number is returned. Raises the list index error
  // unless 0 <= To < From < Count.
  int32_t MoveElement(int32_t From, int32_t& To);
  // A current open tag that holds a child tag / text directly.
  [[nodiscard]] bool CurrentHasChildTag() const;
  [[nodiscard]] bool CurrentHasText() const;

  // --- Output: one item per line (CR LF), two spaces per Level ---

  void WriteTo(TWideCharBuffer& Buffer) const;
  [[nodiscard]] std::u16string GetText() const;
  [[nodiscard]] std::string GetTextUTF8() const;
  // EF BB BF and UTF-8, or FF FE and UTF-16LE.
  void SaveToStream(TStream& Stream, bool AsUTF8) const;
  // False for an empty FileName; file errors raise.
  bool SaveToFile(const std::string& FileName, bool AsUTF8) const;

 protected:
  // Called for each close tag appended, also those added to close open tags.
  virtual void CloseTagAdded(THDocItemTag* Item, int32_t Index) {}
  // Called at the end of each load.
  virtual void AfterLoad() {}

 private:
  friend class THDocItem;
  void Load(const std::function<void()>& Parse);
  void FreeItems();
  void Append(std::unique_ptr<THDocItem> Item);
  // A new item made in the arena.
  template <class T, class... A>
  std::unique_ptr<T> NewItem(A&&... Args) {
    return std::unique_ptr<T>(new (FArena) T(std::forward<A>(Args)...));
  }
  void HandleTag(const std::string& Name, TTagType Type, std::unique_ptr<TTagAttributeList>& Attributes);
  void CloseTop();
  void PushTag(THDocItemTag* Tag);
  void PopTag();
  THDocItem* SetPosition(int32_t I);
  int32_t EraseRange(int32_t First, int32_t Last);
  bool GoToPartner(THDocItem*& Item, TTagType From);
  bool HasChild(bool Text) const;

  // The memory of the items and attribute lists of the loads (before the
  // items, so that it outlives them).
  THDocArena FArena;
  std::vector<std::unique_ptr<THDocItem>> FItems;
  THTextParser FParser;
  // The open tags while loading, and (for deep documents) how many of each
  // name they hold, so that a close tag with no open partner costs nothing.
  std::vector<THDocItemTag*> FTagStack;
  std::unordered_map<std::string_view, int32_t> FOpenNames;
  bool FCountNames = false;
  int32_t FBookmark = -1;
  int32_t FLevel = 0;
  int32_t FIndex = -1;
  THDocItem* FCurrent = nullptr;
  THDocState FState = dsEmpty;
  int32_t FOpenAtEnd = 0;
};

// A document of tags and comments only: text runs are passed over.
class THDocumentTagsOnly : public THDocument {
 public:
  THDocumentTagsOnly();
};
