// keUDO, arrays: TUDOArray, the ordered container of data objects (the value
// of a JSON array), over its owning element list TUDODataList.
//
// An array owns its elements. A null element is allowed where it is stored
// directly (SetItem, PutArray, PutObject, Insert of the list) and reads as
// null (UDOTypeOf). Index errors are the list's EListError "List index (%d)
// out of bounds", and leave the array as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "keListsBase.h"
#include "keListsMatrix.h"
#include "keUDOData.h"

class TUDOObject;

// The element storage of an array: a pointer list that frees an element when
// it is deleted (not when it is extracted).
class TUDODataList : public TCustomSortedList {
 public:
  ~TUDODataList() override { Clear(); }
  [[nodiscard]] TUDOData* Items(int32_t Index) const { return static_cast<TUDOData*>(GetItem(Index)); }

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};

// Called for each element with the caller's Data; setting Continue to false
// ends the walk.
using TUDOArrayIterator = std::function<void(TUDOData* Item, void* Data, bool& Continue)>;
// Orders two elements: negative, 0 or positive as A sorts before, with or after B.
using TUDOArrayCompare = std::function<int32_t(const TUDOData* A, const TUDOData* B)>;

// Its typed getters raise "Cannot convert data from array value", its
// setters "Cannot convert data to array value".
class TUDOArray : public TUDONoScalar<serrcannotconvertfromarray, serrcannotconverttoarray> {
 public:
  TUDOArray() = default;
  // The elements in order through VarRecToUDO ("Array"). Every data object
  // in Items passes into the array's care, also when the constructor raises;
  // giving the same object twice raises the Add message.
  explicit TUDOArray(TVarRecList Items);
  ~TUDOArray() override { FList.Clear(); }

  // A path that starts with "[index]" continues in that element with the
  // rest after the "]"; an index that is no number or outside 0..Count-1
  // finds nothing (NotFound: Path up to and including the "]", or the whole
  // Path without one). Any other non-empty path finds nothing.
  TUDOData* FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator) override;
  using TUDOData::FindPath;

  TUDOData* GetItem(int32_t Index) const override { return FList.Items(Index); }
  // Index = Count appends; any other index frees the old element and stores Value.
  void SetItem(int32_t Index, TUDOData* Value) override;
  int32_t Count() const override { return FList.Count(); }
  TUDOType DataType() const override { return udotArray; }
  std::unique_ptr<TUDOData> CreateNew() const override;
  // Frees every element.
  void Clear() override { FList.Clear(); }
  // A new array of this class with a clone of every element in order.
  std::unique_ptr<TUDOData> Clone() const override;

  [[nodiscard]] TUDOData* operator[](int32_t Index) const { return GetItem(Index); }
  // The element storage.
  [[nodiscard]] TUDODataList& List() { return FList; }

  // DataType of the element at Index.
  [[nodiscard]] TUDOType Types(int32_t Index) const { return UDOTypeOf(GetItem(Index)); }
  // Position of that very object; -1 when absent.
  [[nodiscard]] int32_t IndexOf(const TUDOData* Item) const;
  void Iterate(const TUDOArrayIterator& Iterator, void* Data);
  // The first element from StartIndex on that is an object whose member Name
  // has the type of Value and equals it (floats exactly); null when none is.
  // An object element without the member raises "Unknown object member: "%s"".
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, std::u16string_view Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, const char16_t* Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, bool Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, int32_t Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, int64_t Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, long double Value, int32_t StartIndex) const;
  [[nodiscard]] TUDOObject* FindObject(std::u16string_view Name, double Value, int32_t StartIndex) const;

  // Appends a new value and returns its position: null; a UTF-8 byte string;
  // a UTF-16 string; a Boolean; a 32- or 64-bit integer; a float (a Single
  // rounded to six decimals).
  int32_t Add();
  int32_t Add(std::string_view Value);
  int32_t Add(const char* Value);
  int32_t Add(std::u16string Value);
  int32_t Add(const char16_t* Value);
  int32_t Add(bool Value);
  int32_t Add(int32_t Value);
  int32_t Add(int64_t Value);
  int32_t Add(long double Value);
  int32_t Add(double Value);
  int32_t Add(float Value);
  // Appends Item, which the array takes over. The very same object already
  // an element raises "Adding the same array|object|data to an array twice is
  // not allowed"; the caller then keeps it.
  int32_t Add(TUDOData* Item);
  template <class T>
  int32_t Add(std::unique_ptr<T>&& Item) {
    const int32_t Index = Add(static_cast<TUDOData*>(Item.get()));
    Item.release();
    return Index;
  }

  // The same kinds inserted at Index (0..Count).
  void Insert(int32_t Index);
  void Insert(int32_t Index, std::string_view Value);
  void Insert(int32_t Index, const char* Value);
  void Insert(int32_t Index, std::u16string Value);
  void Insert(int32_t Index, const char16_t* Value);
  void Insert(int32_t Index, bool Value);
  void Insert(int32_t Index, int32_t Value);
  void Insert(int32_t Index, int64_t Value);
  void Insert(int32_t Index, long double Value);
  void Insert(int32_t Index, double Value);
  void Insert(int32_t Index, float Value);
  void Insert(int32_t Index, TUDOData* Item);
  template <class T>
  void Insert(int32_t Index, std::unique_ptr<T>&& Item) {
    Insert(Index, static_cast<TUDOData*>(Item.get()));
    Item.release();
  }

  // Removes Item without freeing it (null when absent); the caller owns it.
  [[nodiscard]] std::unique_ptr<TUDOData> Extract(TUDOData* Item);
  [[nodiscard]] std::unique_ptr<TUDOData> Extract(int32_t Index);
  // Removes and frees.
  void Delete(int32_t Index) { FList.Delete(Index); }
  // Removes and frees Item; its former position, or -1.
  int32_t Remove(TUDOData* Item);
  void Exchange(int32_t Index1, int32_t Index2) { FList.Exchange(Index1, Index2); }
  void Move(int32_t CurIndex, int32_t NewIndex) { FList.Move(CurIndex, NewIndex); }
  void Sort(const TUDOArrayCompare& Compare);

  // Replaces the element at Index by a value of NewType made from it (null,
  // the text, Boolean, integer, Int64 or float of the old value, an empty
  // array or object); nothing when the type is already NewType or NewType is
  // udotUnknown. A conversion error raises before anything is replaced.
  void ConvertItem(int32_t Index, TUDOType NewType);
  void PutNull(int32_t Index) { ConvertItem(Index, udotNull); }
  // An element of the type takes Value through its typed setter; any other is
  // replaced by a new value of the type.
  void PutString(int32_t Index, const std::u16string& Value);
  void PutBoolean(int32_t Index, bool Value);
  void PutInteger(int32_t Index, int32_t Value);
  void PutInt64(int32_t Index, int64_t Value);
  void PutFloat(int32_t Index, long double Value);
  void PutFloat(int32_t Index, float Value);
  // Frees the element at Index and stores Value (whatever the old type).
  void PutArray(int32_t Index, TUDOArray* Value) { SetItemAt(Index, Value); }
  void PutObject(int32_t Index, TUDOObject* Value);

 private:
  // Stores Value over the element at Index (0..Count-1), freeing the old one.
  void SetItemAt(int32_t Index, TUDOData* Value);
  // Raises the Add message when Item is already an element.
  void CheckNotElement(const TUDOData* Item) const;
  template <class Match>
  TUDOObject* FindObjectWith(std::u16string_view Name, int32_t StartIndex, Match&& Matches) const;
  template <class V>
  void PutValue(int32_t Index, const V& Value);

  mutable TUDODataList FList;
};

// A matrix whose cells are data objects; it adds only typed reads. Cells are
// made and released by the matrix's item events, the matrix frees nothing.
class TUDOMatrix : public TMatrix {
 public:
  // The cell at Index ("List index (%d) out of bounds" outside the cells).
  [[nodiscard]] TUDOData* Items(int32_t Index) const { return static_cast<TUDOData*>(GetItem(Index)); }
  // The cell (Col, Row), checked as TMatrix::GetCell.
  [[nodiscard]] TUDOData* Cells(int32_t Col, int32_t Row) const { return static_cast<TUDOData*>(GetCell(Col, Row)); }
};

// A new array of Items (TUDOArray(Items)).
[[nodiscard]] std::unique_ptr<TUDOArray> CreateUDOArray(TVarRecList Items);

// A value of NewType made from Old (null reads as TUDONull): TUDONull, the
// text, Boolean, integer, Int64 or float of Old, an empty array or object;
// null when nothing is to change (NewType is udotUnknown or Old's own type).
// Conversion errors of Old pass on.
[[nodiscard]] std::unique_ptr<TUDOData> ConvertUDO(const TUDOData* Old, TUDOType NewType);
