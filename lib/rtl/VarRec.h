// TVarRec: one element of an open array of values of mixed kinds, the kind
// tag and the value. A list of them (TVarRecList) is how a routine takes a
// row of values whose kinds the caller chooses: {1, u"text", true, 2.5}.
//
// The kind follows from the C++ type of the value: 32-bit and smaller signed
// integers give vtInteger, 64-bit signed (and 32-bit unsigned) integers
// vtInt64, 64-bit unsigned vtQWord, floats vtExtended, byte strings
// vtAnsiString, UTF-16 strings vtUnicodeString, a zero-terminated byte text
// vtPChar, a zero-terminated UTF-16 text vtPWideChar, any other pointer
// vtPointer, a pointer to an object of a class vtObject, a variant
// vtVariant. The kinds without a C++ type of their own are made by the named
// constructors (ShortStr, Object, Class, Interface, WideStr, OfVariant).
// Texts given by pointer and variants are borrowed: they must outlive the
// element; text values and views are copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "NumConv.h"

class Variant;

// The kinds, numbered as the platform numbers them.
enum TVarRecKind : uint8_t {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,
  vtExtended = 3,
  vtString = 4,  // short byte string
  vtPointer = 5,
  vtPChar = 6,
  vtObject = 7,
  vtClass = 8,
  vtWideChar = 9,
  vtPWideChar = 10,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtVariant = 13,
  vtInterface = 14,
  vtWideString = 15,
  vtInt64 = 16,
  vtQWord = 17,
  vtUnicodeString = 18,
};

struct TVarRec {
  TVarRecKind VType;
  int64_t VInt = 0;            // vtInteger, vtInt64, vtQWord (its bits), vtBoolean, vtChar, vtWideChar
  long double VExtended = 0;   // vtExtended
  Currency VCurrency;          // vtCurrency
  std::string VStr;            // vtString, vtAnsiString
  std::u16string VWStr;        // vtWideString, vtUnicodeString
  const void* VPtr = nullptr;  // vtPointer, vtPChar, vtPWideChar, vtObject, vtClass, vtVariant, vtInterface

  TVarRec(int V) : VType(vtInteger), VInt(V) {}
  TVarRec(long V) : VType(vtInt64), VInt(V) {}
  TVarRec(long long V) : VType(vtInt64), VInt(V) {}
  TVarRec(unsigned V) : VType(vtInt64), VInt(V) {}
  TVarRec(unsigned long V) : VType(vtQWord), VInt(static_cast<int64_t>(V)) {}
  TVarRec(unsigned long long V) : VType(vtQWord), VInt(static_cast<int64_t>(V)) {}
  TVarRec(bool V) : VType(vtBoolean), VInt(V ? 1 : 0) {}
  TVarRec(char V) : VType(vtChar), VInt(static_cast<unsigned char>(V)) {}
  TVarRec(char16_t V) : VType(vtWideChar), VInt(V) {}
  TVarRec(float V) : VType(vtExtended), VExtended(V) {}
  TVarRec(double V) : VType(vtExtended), VExtended(V) {}
  TVarRec(long double V) : VType(vtExtended), VExtended(V) {}
  TVarRec(Currency V) : VType(vtCurrency), VCurrency(V) {}
  TVarRec(std::string V) : VType(vtAnsiString), VStr(std::move(V)) {}
  TVarRec(std::string_view V) : VType(vtAnsiString), VStr(V) {}
  TVarRec(std::u16string V) : VType(vtUnicodeString), VWStr(std::move(V)) {}
  TVarRec(std::u16string_view V) : VType(vtUnicodeString), VWStr(V) {}
  TVarRec(const char* V) : VType(vtPChar), VPtr(V) {}
  TVarRec(const char16_t* V) : VType(vtPWideChar), VPtr(V) {}
  TVarRec(const void* V) : VType(vtPointer), VPtr(V) {}
  TVarRec(std::nullptr_t) : VType(vtPointer) {}
  TVarRec(const Variant& V) : VType(vtVariant), VPtr(&V) {}
  template <class T, std::enable_if_t<std::is_class_v<T>, int> = 0>
  TVarRec(T* V) : VType(vtObject), VPtr(V) {}

  static TVarRec ShortStr(std::string V) { return Make(vtString, std::move(V)); }
  static TVarRec WideStr(std::u16string V) {
    TVarRec R(std::move(V));
    R.VType = vtWideString;
    return R;
  }
  static TVarRec Object(const void* V) { return Make(vtObject, V); }
  static TVarRec Class(const void* V) { return Make(vtClass, V); }
  static TVarRec Interface(const void* V) { return Make(vtInterface, V); }
  static TVarRec OfVariant(const Variant& V) { return Make(vtVariant, &V); }

  // The object of vtObject as the caller's type.
  template <class T>
  T* ObjectAs() const {
    return static_cast<T*>(const_cast<void*>(VPtr));
  }
  // The zero-terminated texts of vtPChar and vtPWideChar ("" for a null pointer).
  const char* PChar() const { return VPtr ? static_cast<const char*>(VPtr) : ""; }
  const char16_t* PWideChar() const { return VPtr ? static_cast<const char16_t*>(VPtr) : u""; }

 private:
  static TVarRec Make(TVarRecKind Kind, std::string V) {
    TVarRec R(std::move(V));
    R.VType = Kind;
    return R;
  }
  static TVarRec Make(TVarRecKind Kind, const void* V) {
    TVarRec R(V);
    R.VType = Kind;
    return R;
  }
};

using TVarRecList = std::vector<TVarRec>;
