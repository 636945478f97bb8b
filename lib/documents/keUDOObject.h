// keUDO, objects: TUDOObject, the data object with named members (the value
// of a JSON object), and its typed member getters and setters.
//
// Members keep insertion order; names are unique and case-sensitive; the
// object owns every member's value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "keUDOArray.h"
#include "keUDOData.h"
#include "keUDONames.h"

// Called for each member with the caller's Data; setting Continue to false
// ends the walk.
using TUDOObjectIterator =
    std::function<void(const std::u16string& Name, TUDOData* Item, void* Data, bool& Continue)>;

// Its typed getters raise "Cannot convert data from object value", its
// setters "Cannot convert data to object value".
class TUDOObject : public TUDONoScalar<serrcannotconvertfromobject, serrcannotconverttoobject> {
 public:
  TUDOObject() = default;
  // Name, value pairs: each name a char or a non-empty UTF-8 text (const
  // char*, std::string), each value through VarRecToUDO ("Object"); a
  // repeated name replaces the earlier value. An odd count raises
  // "TUDOObject must be constructed with name,value pairs", a bad name
  // "TUDOObject constructor element name at pos %d is not a string" (1-based).
  // Every data object in Items passes into the object's care, also when the
  // constructor raises.
  explicit TUDOObject(TVarRecList Items);
  ~TUDOObject() override { FMembers.Clear(); }

  // Leading separators are skipped; a name in single or double quotes (a
  // doubled quote stands for one) or running up to the next separator, "["
  // or the end (a backslash takes the next character into the name, and
  // backslash-separator stands for the separator) selects the member whose
  // FindPath continues with the rest. An empty name finds the object itself;
  // an unknown one finds nothing (NotFound: the path from the name on).
  TUDOData* FindPath(std::u16string_view Path, std::u16string& NotFound, char16_t Separator) override;
  using TUDOData::FindPath;

  // The value at Position.
  TUDOData* GetItem(int32_t Position) const override { return FMembers.Data(Position); }
  // Frees the old value at Position and stores Value.
  void SetItem(int32_t Position, TUDOData* Value) override { FMembers.SetData(Position, Value); }
  int32_t Count() const override { return FMembers.Count(); }
  TUDOType DataType() const override { return udotObject; }
  std::unique_ptr<TUDOData> CreateNew() const override;
  // Deletes every member.
  void Clear() override { FMembers.Clear(); }
  // A new object of this class with the same names in order, each value cloned.
  std::unique_ptr<TUDOData> Clone() const override;

  [[nodiscard]] TUDONameDataList& Members() { return FMembers; }
  [[nodiscard]] const TUDONameDataList& Members() const { return FMembers; }
  [[nodiscard]] const std::u16string& Names(int32_t Position) const { return FMembers.Names(Position); }

  // The value of the member; a missing one raises "Unknown object member: "%s"".
  [[nodiscard]] TUDOData* Member(std::u16string_view Name) const;
  // Replaces the value (the old one freed unless it is Value) or adds the member.
  void SetMember(std::u16string_view Name, TUDOData* Value) { FMembers.SetData(Name, Value); }
  // DataType of Member(Name) (raises for a missing member).
  [[nodiscard]] TUDOType Types(std::u16string_view Name) const { return UDOTypeOf(Member(Name)); }
  void Iterate(const TUDOObjectIterator& Iterator, void* Data);

  // The member list's Add; a Value that was not added (only a null one) is
  // freed when FreeIfRejected.
  int32_t Add(std::u16string_view Name, TUDOData* Value, bool FreeIfRejected);
  template <class T>
  int32_t Add(std::u16string_view Name, std::unique_ptr<T>&& Value) {
    const int32_t Position = Add(Name, static_cast<TUDOData*>(Value.get()), false);
    if (Position >= 0) Value.release();
    return Position;
  }
  // Adds (or replaces the value of an existing member with) a new value: null;
  // a UTF-8 byte string; a UTF-16 string; a Boolean; a 32- or 64-bit integer;
  // a float (a Single rounded to six decimals). The position.
  int32_t Add(std::u16string_view Name);
  int32_t Add(std::u16string_view Name, std::string_view Value);
  int32_t Add(std::u16string_view Name, const char* Value);
  int32_t Add(std::u16string_view Name, std::u16string Value);
  int32_t Add(std::u16string_view Name, const char16_t* Value);
  int32_t Add(std::u16string_view Name, bool Value);
  int32_t Add(std::u16string_view Name, int32_t Value);
  int32_t Add(std::u16string_view Name, int64_t Value);
  int32_t Add(std::u16string_view Name, long double Value);
  int32_t Add(std::u16string_view Name, double Value);
  int32_t Add(std::u16string_view Name, float Value);

  [[nodiscard]] int32_t IndexOfName(std::u16string_view Name) const { return FMembers.IndexOfName(Name); }
  [[nodiscard]] int32_t IndexOf(const TUDOData* Value) const { return FMembers.IndexOfData(Value); }
  // The value, or null when there is no such member (or, in the typed forms,
  // when its type is not DataType or not in Types).
  [[nodiscard]] TUDOData* Find(std::u16string_view Name) const { return FMembers.FindData(Name); }
  [[nodiscard]] TUDOData* Find(std::u16string_view Name, TUDOType DataType) const;
  [[nodiscard]] TUDOData* Find(std::u16string_view Name, TUDOTypeSet Types) const;
  // True and the value when the member exists, else False and null.
  bool Find(std::u16string_view Name, TUDOData*& Value) const;

  // True and the member's value object when the member exists with exactly
  // that type; else False with Value untouched.
  [[nodiscard]] bool TryGetString(std::u16string_view Name, TUDOString*& Value) const;
  [[nodiscard]] bool TryGetBoolean(std::u16string_view Name, TUDOBoolean*& Value) const;
  [[nodiscard]] bool TryGetInteger(std::u16string_view Name, TUDOInteger*& Value) const;
  [[nodiscard]] bool TryGetInt64(std::u16string_view Name, TUDOInt64*& Value) const;
  [[nodiscard]] bool TryGetFloat(std::u16string_view Name, TUDOFloat*& Value) const;
  [[nodiscard]] bool TryGetArray(std::u16string_view Name, TUDOArray*& Value) const;
  [[nodiscard]] bool TryGetObject(std::u16string_view Name, TUDOObject*& Value) const;

  // AsVariant of the member; the Null variant when it is missing.
  [[nodiscard]] Variant GetVariant(std::u16string_view Name) const;
  // The value of a member of the type; Default when it is missing or of
  // another type. GetInteger also takes an Int64 member (cut to 32 bits)
  // when AcceptInt64, GetInt64 an integer member when AcceptInteger, GetFloat
  // integer and Int64 members when AcceptIntegers.
  [[nodiscard]] std::u16string GetString(std::u16string_view Name, const std::u16string& Default) const;
  [[nodiscard]] bool GetBoolean(std::u16string_view Name, bool Default) const;
  [[nodiscard]] int32_t GetInteger(std::u16string_view Name, int32_t Default, bool AcceptInt64) const;
  [[nodiscard]] int64_t GetInt64(std::u16string_view Name, int64_t Default, bool AcceptInteger) const;
  [[nodiscard]] long double GetFloat(std::u16string_view Name, long double Default, bool AcceptIntegers) const;
  [[nodiscard]] TUDOArray* GetArray(std::u16string_view Name, TUDOArray* Default) const;
  [[nodiscard]] TUDOObject* GetObject(std::u16string_view Name, TUDOObject* Default) const;

  // A missing member is added; one of the type takes Value through its
  // setter; one of another type is replaced when Force, else left alone
  // (False). The numeric forms set a member of any numeric type (integer,
  // Int64, float) through its own setter without Force, keeping its type.
  bool SetString(std::u16string_view Name, const std::u16string& Value, bool Force);
  bool SetBoolean(std::u16string_view Name, bool Value, bool Force);
  bool SetInteger(std::u16string_view Name, int32_t Value, bool Force);
  bool SetInt64(std::u16string_view Name, int64_t Value, bool Force);
  bool SetFloat(std::u16string_view Name, long double Value, bool Force);
  bool SetFloat(std::u16string_view Name, float Value, bool Force);
  // A missing member gets Value; an existing one of the same type (or of any
  // type with Force) has its value freed and replaced by Value; otherwise
  // False and the caller keeps Value.
  bool SetArray(std::u16string_view Name, TUDOArray* Value, bool Force);
  bool SetObject(std::u16string_view Name, TUDOObject* Value, bool Force);

  // Deletes the member at Position, freeing its value.
  void Delete(int32_t Position) { FMembers.Delete(Position); }
  // Deletes the member of that name, or the one holding that very value;
  // nothing when absent.
  void Remove(std::u16string_view Name) { FMembers.Remove(Name); }
  void Remove(const TUDOData* Value);
  // Removes the member and hands its value to the caller (null for a missing name).
  [[nodiscard]] std::unique_ptr<TUDOData> Extract(int32_t Position) { return FMembers.Extract(Position); }
  [[nodiscard]] std::unique_ptr<TUDOData> Extract(std::u16string_view Name);

  // As TUDOArray::ConvertItem for the member (raises for a missing member).
  void ConvertMember(std::u16string_view Name, TUDOType NewType);
  void PutNull(std::u16string_view Name) { ConvertMember(Name, udotNull); }
  // The member must exist (else "Unknown object member: "%s""): one of the
  // type takes Value through its setter, one of another type is replaced.
  void PutString(std::u16string_view Name, const std::u16string& Value);
  void PutBoolean(std::u16string_view Name, bool Value);
  void PutInteger(std::u16string_view Name, int32_t Value);
  void PutInt64(std::u16string_view Name, int64_t Value);
  void PutFloat(std::u16string_view Name, long double Value);
  void PutFloat(std::u16string_view Name, float Value);
  // The member must exist; its old value is freed and Value stored.
  void PutArray(std::u16string_view Name, TUDOArray* Value);
  void PutObject(std::u16string_view Name, TUDOObject* Value);

 private:
  // The position of the member; raises "Unknown object member: "%s"".
  int32_t MemberPosition(std::u16string_view Name) const;
  template <class V>
  void PutValue(std::u16string_view Name, const V& Value);
  template <class V>
  bool SetScalar(std::u16string_view Name, const V& Value, bool Force, bool AnyNumber);
  bool SetContainer(std::u16string_view Name, TUDOData* Value, TUDOType Type, bool Force);

  TUDONameDataList FMembers;
};

// A new object of Items (TUDOObject(Items)).
[[nodiscard]] std::unique_ptr<TUDOObject> CreateUDOObject(TVarRecList Items);
