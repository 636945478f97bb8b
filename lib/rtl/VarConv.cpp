/*
 * Converts a variant to an integer, float, date-time, Boolean or text, raising the platform's cast
 * or overflow error with both kind names. Integer results come from IntegerOf, which widens to 128
 * bits so that unsigned 64-bit values and out-of-range results can still be checked by Narrowed.
 * Texts are first made UTF-8 by TextOf, then read as an integer, and only if that fails as a float
 * that is then rounded.
 */
#include "VarConv.h"

#include <cmath>
#include <limits>

#include "DateConv.h"
#include "FormatSettings.h"
#include "NumConv.h"
#include "StrConv.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace {

constexpr const char* SVarTypeCouldNotConvert = "Could not convert variant of type (%s) into type (%s)";
constexpr const char* SVarOverflow = "Arithmetic overflow occurred while converting variant of type (%s) into type (%s)";

[[noreturn]] void CastError(const Variant& V, TVarType To) {
  throw EVariantTypeCastError(Format(SVarTypeCouldNotConvert, VarTypeAsText(V.VType()), VarTypeAsText(To)));
}

[[noreturn]] void OverflowError(const Variant& V, TVarType To) {
  throw EVariantOverflowError(Format(SVarOverflow, VarTypeAsText(V.VType()), VarTypeAsText(To)));
}

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// A float text with '.' or the default decimal separator.
bool TextToFloat(std::string_view S, long double& V) {
  // Only the first separator is replaced: with ',' as separator, "1,5" reads as 1.5, and any later
  // comma is left for ValFloat to judge.
  std::string Text(Trimmed(S));
  const char Sep = DefaultFormatSettings.DecimalSeparator;
  if (Sep != '.') {
    const size_t At = Text.find(Sep);
    if (At != std::string::npos) Text[At] = '.';
  }
  return !Text.empty() && ValFloat(Text, V) == 0;
}

// The text of a string variant (UTF-8); False for the other kinds.
bool TextOf(const Variant& V, std::string& S) {
  switch (V.VType()) {
    case varString: S = V.VString(); return true;
    case varOleStr:
    case varUString: S = WideToSys(V.VUString()); return true;
    default: return false;
  }
}

// The float at the integer nearest to F (half to even); False when there is
// none within 64 bits.
bool RoundedOf(long double F, __int128& I) {
  // nearbyint rounds in the current rounding mode, which is half to even by default: 2.5 gives 2
  // and 3.5 gives 4. The range test is on the rounded value, so -2^63 passes and 2^63 does not.
  if (!std::isfinite(F)) return false;
  const long double R = std::nearbyint(F);
  if (R < -9223372036854775808.0L || R >= 9223372036854775808.0L) return false;
  I = static_cast<__int128>(static_cast<int64_t>(R));
  return true;
}

// The integer value of V; To names the kind asked for in errors.
__int128 IntegerOf(const Variant& V, TVarType To) {
  __int128 I = 0;
  switch (V.VType()) {
    case varEmpty: return 0;
    case varSmallint: return V.VSmallint();
    case varInteger: return V.VInteger();
    case varShortInt: return V.VShortInt();
    case varByte: return V.VByte();
    case varWord: return V.VWord();
    case varLongWord: return V.VLongWord();
    case varInt64: return V.VInt64();
    case varQWord: return V.VQWord();
    case varBoolean: return V.VBoolean() ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
      if (!RoundedOf(V.VType() == varSingle ? V.VSingle() : V.VDouble(), I)) OverflowError(V, To);
      return I;
    case varCurrency: {
      const int64_t Scaled = V.VCurrency();
      // Currency is scaled by 10000, and the remainder decides the rounding, with ties going to
      // the even quotient. So 25000 (2.5) gives 2, 35000 gives 4 and -35000 gives -4.
      __int128 Q = Scaled / 10000, R = Scaled % 10000;  // truncated toward zero
      if (R > 5000 || (R == 5000 && (Q & 1))) ++Q;
      if (R < -5000 || (R == -5000 && (Q & 1))) --Q;
      return Q;
    }
    default: break;
  }
  // Only text kinds get past this point; null, error codes, references and arrays raise a cast
  // error. "12" reads as an integer and "2.5" as a float rounded to 2.
  std::string S;
  if (!TextOf(V, S)) CastError(V, To);
  int64_t Value = 0;
  if (TryStrToInt64(Trimmed(S), Value)) return Value;
  long double F = 0;
  if (!TextToFloat(S, F)) CastError(V, To);
  if (!RoundedOf(F, I)) OverflowError(V, To);
  return I;
}

template <class T>
T Narrowed(const Variant& V, TVarType To) {
  const __int128 I = IntegerOf(V, To);
  // Example: a QWord of 3000000000 fits the 128-bit value but exceeds int32, so VarAsInt raises an
  // overflow error.
  if (I < std::numeric_limits<T>::min() || I > std::numeric_limits<T>::max()) OverflowError(V, To);
  return static_cast<T>(I);
}

}  // namespace

bool VarTypeIsInteger(TVarType VType) {
  switch (VType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varQWord: return true;
    default: return false;
  }
}

int32_t VarAsInt(const Variant& V) { return Narrowed<int32_t>(V, varInteger); }

int64_t VarAsInt64(const Variant& V) { return Narrowed<int64_t>(V, varInt64); }

long double VarAsFloat(const Variant& V) {
  switch (V.VType()) {
    case varSingle: return V.VSingle();
    case varDouble:
    case varDate: return V.VDouble();
    case varCurrency: return static_cast<long double>(V.VCurrency()) / 10000;
    case varEmpty:
    // Empty and Boolean go through IntegerOf, so True reads as -1.0.
    case varBoolean: return static_cast<long double>(IntegerOf(V, varDouble));
    default:
      if (VarTypeIsInteger(V.VType())) return static_cast<long double>(IntegerOf(V, varDouble));
      break;
  }
  std::string S;
  long double F = 0;
  if (!TextOf(V, S) || !TextToFloat(S, F)) CastError(V, varDouble);
  return F;
}

TDateTime VarAsDateTime(const Variant& V) {
  std::string S;
  // Non-text kinds convert as floats, so their errors name Double, not Date, as the target kind.
  if (!TextOf(V, S)) return static_cast<TDateTime>(VarAsFloat(V));
  TDateTime D = 0;
  if (!TryStrToDateTime(S, D)) CastError(V, varDate);
  return D;
}

bool VarAsBool(const Variant& V) {
  switch (V.VType()) {
    case varBoolean: return V.VBoolean();
    case varSingle: return V.VSingle() != 0;
    case varDouble:
    case varDate: return V.VDouble() != 0;
    case varCurrency: return V.VCurrency() != 0;
    default: break;
  }
  std::string S;
  // Other non-text kinds must be integers or empty; null and the rest raise a cast error naming
  // Boolean.
  if (!TextOf(V, S)) return IntegerOf(V, varBoolean) != 0;
  bool B = false;
  if (!TryStrToBool(Trimmed(S), B, DefaultFormatSettings)) CastError(V, varBoolean);
  return B;
}

std::string VarAsStr(const Variant& V) {
  std::string S;
  if (TextOf(V, S)) return S;
  switch (V.VType()) {
    case varEmpty: return {};
    case varBoolean: return V.VBoolean() ? "True" : "False";
    // QWord is written here because values above the int64 range would not survive the cast to
    // long long below.
    case varQWord: return std::to_string(V.VQWord());
    case varSingle: return FloatToStrF(V.VSingle(), ffGeneral, 7, 0, DefaultFormatSettings);
    case varDouble: return FloatToStrF(V.VDouble(), ffGeneral, 15, 0, DefaultFormatSettings);
    case varDate: return DateTimeToStr(V.VDate());
    case varCurrency: {
      TNumberFormatSettings Settings;
      // Only the general format settings part is copied from the defaults; the other number
      // settings keep their initial values.
      static_cast<TFormatSettings&>(Settings) = DefaultFormatSettings;
      return CurrToStrF(Currency{V.VCurrency()}, ffGeneral, 4, Settings);
    }
    default:
      if (!VarTypeIsInteger(V.VType())) CastError(V, varString);
      return IntToStr(static_cast<long long>(IntegerOf(V, varString)));
  }
}

std::u16string VarAsWideStr(const Variant& V) {
  // Texts and empty take the direct path, so a UTF-16 text comes back without a UTF-8 round trip,
  // which would turn lone surrogates into "?".
  if (VarIsStr(V) || V.IsEmpty()) return VarToUnicodeStr(V);
  try {
    return SysToWide(VarAsStr(V));
  } catch (const EVariantTypeCastError&) {
    CastError(V, varUString);
  }
}
