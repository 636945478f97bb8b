// Fuzz target of the protocol decoders: the bytes are read as a device answer,
// as the control device's identity, and as length-prefixed strings. A decoded
// answer must name a type, weight and enumeration values inside their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzMaxInput.h"
#include "vekNelp2.h"

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  TNelpMemoryStream S;
  if (Size) S.WriteBuffer(Data, static_cast<int64_t>(Size));

  S.SetPosition(0);
  TNelpCommandAnswerRec A;
  if (DecodeAnswer(S, A)) {
    if (A.TargetType < ttUnknown || A.TargetType > ttPlatform || A.Weight < twLight ||
        A.Weight > twHavy || A.Posture < tpsDown || A.Posture > tpsRises ||
        A.Location < tlcNearAbroad || A.Location > tlcFarAbroad ||
        A.PlatformDisposition < pdOneRow || A.PlatformDisposition > pdCross ||
        S.GetPosition() > S.GetSize())
      std::abort();
  } else if (A.Command != nelpCmd_I || A.Address != 0 || A.Serial != 0) {
    std::abort();
  }

  S.SetPosition(0);
  TDaxGear<TNelpGear> Gear;
  Gear.DecodeIdentity(S);

  for (auto Read : {ReadShortStr, ReadLongStr}) {
    S.SetPosition(0);
    try {
      Read(S);
    } catch (const EStreamError&) {
    }
  }
  return 0;
}
