/*
 * Reads an exercise header: it positions on the EXERCISE open tag, then walks items until it has
 * seen both the NAME element and the OPTIONS single tag. From these it collects the name text and
 * the UNITTYPE, TYPE, WEAPONS and TIMESOFDAY attributes. SubUnitTypesAsSpec gives UNITTYPE
 * precedence over TYPE.
 */
#include "vekExerciseDoc.h"

#include <algorithm>
#include <string_view>

#include "keConvEncodingConvert.h"
#include "vekCommon.h"
#include "vekDocWalk.h"
#include "vekExerciseRating.h"

namespace {

constexpr std::string_view TagExercise = "EXERCISE";

// Positions on the root; false when there is none. The first item is never
// taken as the root: the search moves on before it compares.
bool FindRoot(THDocument& Document) {
  Document.First();
  return Document.FindNextTag(TagExercise, ttOpen) != nullptr;
}

}  // namespace

// --- The header scan ---------------------------------------------------------------

std::string TVekExerciseHeader::SubUnitTypesAsWritten() const { return UnitType ? *UnitType : LegacyType; }

std::string TVekExerciseHeader::SubUnitTypesAsSpec() const {
  if (UnitType) return *UnitType;
  // Without UNITTYPE, a TYPE value such as "MT" becomes "I:MT"; an empty TYPE stays empty rather
  // than becoming "I:".
  return LegacyType.empty() ? std::string() : "I:" + LegacyType;
}

bool ScanExerciseHeader(THDocument& Document, TVekExerciseHeader& Header) {
  // Reset first so a failed or partial scan keeps nothing from an earlier call.
  Header = TVekExerciseHeader();
  if (!FindRoot(Document)) return false;
  // Stops once both tags are found, so later NAME or OPTIONS tags are ignored. Otherwise it runs
  // to the document's end and leaves the missing flag false, yet still returns true because the
  // root exists.
  while (!(Header.HasName && Header.HasOptions) && DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    if (Tag == nullptr) continue;
    if (Tag->TagType == ttOpen && Tag->Name == "NAME") {
      Header.HasName = true;
      Header.Name = DocElementText(Document);
    } else if (Tag->TagType == ttSingle && Tag->Name == "OPTIONS") {
      Header.HasOptions = true;
      const TTagAttributeList& A = DocTagAttributes(*Tag);
      // Resetting instead of storing an empty value lets callers tell an absent UNITTYPE from an
      // empty one.
      if (A.HasName("UNITTYPE"))
        Header.UnitType = A.GetValueUTF8("UNITTYPE");
      else
        Header.UnitType.reset();
      Header.LegacyType = A.GetValueUTF8("TYPE");
      Header.Weapons = A.GetValueUTF8("WEAPONS");
      Header.TimesOfDay = A.GetValueUTF8("TIMESOFDAY");
    }
  }
  return true;
}

bool ScanExerciseHeaderText(const std::u16string& Text, TVekExerciseHeader& Header) {
  THDocument Document;
  Document.LoadFromText(Text);
  return ScanExerciseHeader(Document, Header);
}
