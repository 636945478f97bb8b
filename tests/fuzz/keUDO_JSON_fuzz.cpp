// Fuzz target of the JSON reader: the input is read as UTF-8 and, when its
// length is even, as UTF-16 units as well. A syntax error is the only
// exception allowed. Whatever reads is written in every dialect and layout
// and read back; the copies must agree (a tree holding NaN or an infinity,
// which the writer spells as no reader reads them, need only be written).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzMaxInput.h"
#include "keConvEncodingConvert.h"
#include "keUDO_JSON.h"

namespace {

bool HasNonFinite(const TUDOData* D) {
  if (!D) return false;
  if (D->DataType() == udotFloat) return !std::isfinite(D->AsFloat());
  for (int32_t I = 0; I < D->Count(); ++I)
    if (HasNonFinite(D->GetItem(I))) return true;
  return false;
}

std::u16string Written(const TUDOData& D, TJSONStandard Standard, TJSONExportStyle Style) {
  std::u16string T;
  ExportJSON(T, D, Standard, Style);
  return T;
}

void Check(const std::u16string& Text) {
  std::unique_ptr<TUDOData> D;
  try {
    D = ImportJSON(Text);
  } catch (const EUDO& E) {
    if (E.Message().rfind("Syntax error at line ", 0) != 0) std::abort();
    return;
  }
  if (!D) {
    if (!Text.empty()) std::abort();
    return;
  }
  const bool Finite = !HasNonFinite(D.get());
  // One round turns number texts into their own canonical form; from then
  // on every dialect and layout reads back the same.
  std::u16string Canonical;
  if (Finite) Canonical = Written(*ImportJSON(Written(*D, jstdRFC8259, jesCompact)), jstdRFC8259, jesCompact);
  for (TJSONStandard S : {jstdRFC8259, jstdJSON5, jstdHOUDON})
    for (TJSONExportStyle St : {jesNormal, jesCompact, jesConvenient}) {
      const std::u16string T = Written(*D, S, St);
      if (!Finite) continue;
      std::unique_ptr<TUDOData> Back = ImportJSON(T);
      if (!Back || Written(*ImportJSON(Written(*Back, jstdRFC8259, jesCompact)), jstdRFC8259, jesCompact) != Canonical)
        std::abort();
    }
  std::u16string NotFound;
  D->FindPath(Text.substr(0, 16), NotFound, u'.');
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 16);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  TUDOImportJSON Reader;
  try {
    (void)Reader.ImportUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EUDO&) {
  }
  std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  Check(DecodeUtf8(Bytes));
  if (Size % 2 == 0) {
    std::u16string Units(Size / 2, u'\0');
    std::memcpy(Units.data(), Data, Size);
    Check(Units);
  }
  return 0;
}
