// The run-time layer under the library: the exception hierarchy with exact
// English messages and a Pascal-style Format.
//
// Format follows the Pascal rules rather than printf's: "%d", "%u", "%x"
// (always upper case), "%s", "%f", "%e", "%g", "%n", "%p" and "%%", each with
// an optional "index:", "-" (left align), width and ".precision"; "*" takes a
// width or precision from the argument list.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

// Root of every exception the library raises; Message() is the exact text.
class Exception : public std::exception {
 public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

#define KE_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

KE_DECLARE_EXCEPTION(EListError, Exception);
KE_DECLARE_EXCEPTION(EConvertError, Exception);
KE_DECLARE_EXCEPTION(ERangeError, Exception);
KE_DECLARE_EXCEPTION(EDivByZero, Exception);  // "Division by zero"
KE_DECLARE_EXCEPTION(EArgumentException, Exception);
KE_DECLARE_EXCEPTION(EInvalidOperation, Exception);
KE_DECLARE_EXCEPTION(EOutOfMemory, Exception);
KE_DECLARE_EXCEPTION(EStreamError, Exception);
KE_DECLARE_EXCEPTION(EFCreateError, EStreamError);
KE_DECLARE_EXCEPTION(EFOpenError, EStreamError);
KE_DECLARE_EXCEPTION(EReadError, EStreamError);
KE_DECLARE_EXCEPTION(EWriteError, EStreamError);
// A cast to a class that the object is not of; message "Invalid type cast".
KE_DECLARE_EXCEPTION(EInvalidCast, Exception);
inline constexpr const char SInvalidCast[] = "Invalid type cast";
// Errors of the universal data objects and their JSON reader.
KE_DECLARE_EXCEPTION(EUDO, Exception);
// A program could not be started: missing, not executable, or refused by the system.
KE_DECLARE_EXCEPTION(EProcess, Exception);
// A resource of the program (an image compiled in) does not exist.
KE_DECLARE_EXCEPTION(EResNotFound, Exception);

// An input/output failure with the operating system's error code.
class EInOutError : public Exception {
 public:
  EInOutError(std::string Msg, int Code = 0) : Exception(std::move(Msg)), ErrorCode(Code) {}
  int ErrorCode;
};

// One argument of Format: an integer, an unsigned integer, a float, a text,
// a character or a pointer. A text argument refers to the caller's string,
// which outlives the Format call it is written in.
class TFormatArg {
 public:
  enum class Kind { Int, UInt, Float, Str, Ptr };

  TFormatArg(int V) : FKind(Kind::Int), FInt(V) {}
  TFormatArg(long V) : FKind(Kind::Int), FInt(V) {}
  TFormatArg(long long V) : FKind(Kind::Int), FInt(V) {}
  TFormatArg(short V) : FKind(Kind::Int), FInt(V) {}
  TFormatArg(signed char V) : FKind(Kind::Int), FInt(V) {}
  TFormatArg(unsigned V) : FKind(Kind::UInt), FUInt(V) {}
  TFormatArg(unsigned long V) : FKind(Kind::UInt), FUInt(V) {}
  TFormatArg(unsigned long long V) : FKind(Kind::UInt), FUInt(V) {}
  TFormatArg(unsigned short V) : FKind(Kind::UInt), FUInt(V) {}
  TFormatArg(unsigned char V) : FKind(Kind::UInt), FUInt(V) {}
  TFormatArg(bool V) : FKind(Kind::Int), FInt(V ? 1 : 0) {}
  TFormatArg(double V) : FKind(Kind::Float), FFloat(V) {}
  TFormatArg(float V) : FKind(Kind::Float), FFloat(V) {}
  TFormatArg(long double V) : FKind(Kind::Float), FFloat(V) {}
  TFormatArg(char V) : FKind(Kind::Str), FChar(V), FSource(TSource::Char) {}
  TFormatArg(const char* V) : FKind(Kind::Str), FView(V ? V : "") {}
  TFormatArg(const std::string& V) : FKind(Kind::Str), FView(V) {}
  TFormatArg(std::string_view V) : FKind(Kind::Str), FView(V) {}
  // UTF-16 text is formatted as its UTF-8 form.
  TFormatArg(const std::u16string& V);
  TFormatArg(const void* V) : FKind(Kind::Ptr), FUInt(reinterpret_cast<std::uintptr_t>(V)) {}

  Kind GetKind() const { return FKind; }
  long long AsInt() const { return FInt; }
  unsigned long long AsUInt() const { return FUInt; }
  long double AsFloat() const { return FFloat; }
  std::string_view AsStr() const {
    return FSource == TSource::Char ? std::string_view(&FChar, 1)
                                    : (FSource == TSource::Owned ? std::string_view(FOwned) : FView);
  }

 private:
  enum class TSource : unsigned char { View, Char, Owned };
  Kind FKind;
  long long FInt = 0;
  unsigned long long FUInt = 0;
  long double FFloat = 0;
  std::string_view FView;
  char FChar = 0;
  TSource FSource = TSource::View;
  std::string FOwned;
};

// Formats Args by the Pascal rules above; a bad specifier or an argument of
// the wrong kind raises EConvertError.
std::string FormatArgs(std::string_view Fmt, std::initializer_list<TFormatArg> Args);

template <class... A>
std::string Format(std::string_view Fmt, const A&... Args) {
  return FormatArgs(Fmt, {TFormatArg(Args)...});
}

// Decimal text of V.
std::string IntToStr(long long V);
// Upper-case hexadecimal text of V with at least Digits digits (two's
// complement of 64 bits for negative values).
std::string IntToHex(long long V, int Digits);

// The message of errno value Code, as the C library gives it.
std::string SysErrorMessage(int Code);
