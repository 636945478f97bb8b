#include "VarConv.h"

#include <cmath>

#include "FormatSettings.h"
#include "NumConv.h"
#include "StrConv.h"
#include "Unicode.h"

namespace {

// A variant's value in one of the forms the conversions start from.
struct TPlainValue {
  enum TKind { Empty, Bool, Int, UInt, Float, Text } Kind = Empty;
  bool B = false;
  int64_t I = 0;
  uint64_t U = 0;
  double F = 0;
  std::u16string S;
};

[[noreturn]] void CannotConvert(const Variant& V, TVarType To) {
  throw EVariantTypeCastError(Format(SVarTypeCouldNotConvert, VarTypeAsText(V.VType()), VarTypeAsText(To)));
}

[[noreturn]] void Overflow() { throw EVariantOverflowError("Arithmetic overflow"); }

TPlainValue PlainValue(const Variant& V, TVarType To) {
  TPlainValue R;
  auto Int = [&R](int64_t I) { R.Kind = TPlainValue::Int, R.I = I; };
  auto Float = [&R](double F) { R.Kind = TPlainValue::Float, R.F = F; };
  switch (V.VType()) {
    case varEmpty: break;
    case varBoolean: R.Kind = TPlainValue::Bool, R.B = V.VBoolean(); break;
    case varSmallint: Int(V.VSmallint()); break;
    case varInteger: Int(V.VInteger()); break;
    case varShortInt: Int(V.VShortInt()); break;
    case varByte: Int(V.VByte()); break;
    case varWord: Int(V.VWord()); break;
    case varLongWord: Int(V.VLongWord()); break;
    case varInt64: Int(V.VInt64()); break;
    case varQWord: R.Kind = TPlainValue::UInt, R.U = V.VQWord(); break;
    case varSingle: Float(V.VSingle()); break;
    case varDouble: Float(V.VDouble()); break;
    case varDate: Float(V.VDate()); break;
    case varCurrency: Float(double(V.VCurrency()) / 10000.0); break;
    case varString: R.Kind = TPlainValue::Text, R.S = SysToWide(V.VString()); break;
    case varOleStr:
    case varUString: R.Kind = TPlainValue::Text, R.S = V.VUString(); break;
    default: CannotConvert(V, To);
  }
  return R;
}

// A text read as an integer, else as a float with the default separator.
bool TextToNumber(const std::u16string& S, TPlainValue& R) {
  const std::string A = WideToSys(S);
  if (TryStrToInt64(A, R.I)) {
    R.Kind = TPlainValue::Int;
    return true;
  }
  std::string Dotted = A;
  for (char& C : Dotted)
    if (C == DefaultFormatSettings.DecimalSeparator) C = '.';
  long double F = 0;
  if (ValFloat(Dotted, F) != 0) return false;
  if (std::isinf(double(F))) Overflow();
  R.Kind = TPlainValue::Float, R.F = double(F);
  return true;
}

TPlainValue NumberOf(const Variant& V, TVarType To) {
  TPlainValue R = PlainValue(V, To);
  if (R.Kind == TPlainValue::Text && !TextToNumber(R.S, R)) CannotConvert(V, To);
  return R;
}

}  // namespace

std::u16string VarAsUnicodeString(const Variant& V) {
  const TPlainValue R = PlainValue(V, varUString);
  switch (R.Kind) {
    case TPlainValue::Empty: return {};
    case TPlainValue::Bool: return R.B ? u"True" : u"False";
    case TPlainValue::Int: return SysToWide(IntToStr(R.I));
    case TPlainValue::UInt: return SysToWide(std::to_string(R.U));
    case TPlainValue::Float: return SysToWide(FloatToStrF(R.F, ffGeneral, 15, 0, DefaultFormatSettings));
    case TPlainValue::Text: break;
  }
  return R.S;
}

bool VarAsBoolean(const Variant& V) {
  const TPlainValue R = PlainValue(V, varBoolean);
  switch (R.Kind) {
    case TPlainValue::Empty: return false;
    case TPlainValue::Bool: return R.B;
    case TPlainValue::Int: return R.I != 0;
    case TPlainValue::UInt: return R.U != 0;
    case TPlainValue::Float: return R.F != 0;
    case TPlainValue::Text: break;
  }
  bool B = false;
  if (!TryStrToBool(WideToSys(R.S), B)) CannotConvert(V, varBoolean);
  return B;
}

namespace {

int64_t IntegerOf(const Variant& V, TVarType To) {
  const TPlainValue R = NumberOf(V, To);
  switch (R.Kind) {
    case TPlainValue::Bool: return R.B ? -1 : 0;
    case TPlainValue::Int: return R.I;
    case TPlainValue::UInt:
      if (R.U > uint64_t(INT64_MAX)) Overflow();
      return int64_t(R.U);
    case TPlainValue::Float: {
      const double F = std::nearbyint(R.F);
      // 2^63 is the first value beyond the range; NaN fails both tests.
      if (!(F >= -9223372036854775808.0 && F < 9223372036854775808.0)) Overflow();
      return int64_t(F);
    }
    default: return 0;
  }
}

}  // namespace

int64_t VarAsInt64(const Variant& V) { return IntegerOf(V, varInt64); }

int32_t VarAsInteger(const Variant& V) {
  const int64_t I = IntegerOf(V, varInteger);
  if (I < INT32_MIN || I > INT32_MAX) Overflow();
  return int32_t(I);
}

double VarAsDouble(const Variant& V) {
  const TPlainValue R = NumberOf(V, varDouble);
  switch (R.Kind) {
    case TPlainValue::Bool: return R.B ? -1 : 0;
    case TPlainValue::Int: return double(R.I);
    case TPlainValue::UInt: return double(R.U);
    case TPlainValue::Float: return R.F;
    default: return 0;
  }
}
