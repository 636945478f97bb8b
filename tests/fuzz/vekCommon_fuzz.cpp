// Fuzz target of the code-text readers: the bytes are read as a hit list, a
// stop-condition list and sub-unit type specs of both sides. A hit list has
// one item per ";" outside quotes on its first line, and writing the items
// and reading the text back gives them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "keConvEncoding.h"
#include "vekCommon.h"

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);

  TVekHitTargetDynArray Items, Again;
  StrToHitTargets(Items, Text);
  if (Items.size() > Size + 1) std::abort();
  std::string Written;
  HitTargetsToStr(Written, Items);
  StrToHitTargets(Again, Written);
  if (Again != Items) std::abort();

  if (StopOnSetFromText(Text) > 15) std::abort();

  TVekSubUnitTypeList List;
  const std::u16string Wide = DecodeUtf8(Text);
  ParseSubUnitTypesWide(List, Wide);
  for (int32_t Id : List)
    if (Id != -1 && (Id < 1 || Id > 42)) std::abort();
  ParseLegacySubUnitTypes(List, Wide);
  if (List.size() != Wide.size()) std::abort();
  const int32_t Id = SubUnitTypeBySpec(Text);
  if (Id != -1 && (Id < 1 || Id > 42)) std::abort();
  return 0;
}
