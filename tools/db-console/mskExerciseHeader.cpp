/*
 * Reads an exercise document's caption and the filter attributes of its options tag, using the
 * markup reader when its header is present in the build. The real reader loads the text into a
 * document, finds the first open exercise tag, then walks the later items in order, taking the
 * caption from the first open name element and the attributes from the first single options tag.
 * Without that header, both routines are stubs that report the reader as unavailable and always
 * fail with a default header.
 */
#include "mskExerciseHeader.h"

#if __has_include("keHDocReaderDocument.h")
#include "Unicode.h"
#include "keHDocReaderDocument.h"

bool ExerciseHeaderReaderAvailable() { return true; }

bool ReadExerciseFileHeader(const std::u16string& Text, TExerciseFileHeader& Header) {
  // Resetting first means a false return, or a document missing either part, never keeps fields
  // from an earlier call.
  Header = TExerciseFileHeader();
  THDocument Doc;
  Doc.LoadFromText(Text);
  // Text and other non-tag items give null, so the scans below skip them.
  const auto TagAt = [&Doc](int32_t I) -> THDocItemTag* {
    THDocItem* Item = Doc.GetItem(I);
    return Item->ItemType == ditTag ? static_cast<THDocItemTag*>(Item) : nullptr;
  };
  int32_t I = 0;
  for (; I < Doc.Count(); ++I)
    if (const THDocItemTag* Tag = TagAt(I); Tag && Tag->IsOpen("EXERCISE")) break;
  // No open exercise tag anywhere: the header stays default.
  if (I >= Doc.Count()) return false;

  bool SeenName = false;
  // The walk ends as soon as both parts have been seen, so later name or options tags are ignored.
  for (++I; I < Doc.Count() && !(SeenName && Header.HasOptions); ++I) {
    THDocItemTag* Tag = TagAt(I);
    if (!Tag) continue;
    if (!SeenName && Tag->IsOpen("NAME")) {
      SeenName = true;
      // The element's text: the first text item before its close tag.
      for (int32_t J = I + 1; J < Doc.Count(); ++J) {
        THDocItem* Item = Doc.GetItem(J);
        if (Item->ItemType == ditText) {
          Header.Caption =
              UTF16ToUTF8(static_cast<THDocItemText*>(Item)->TextData->GetNormalizedText());
          break;
        }
        if (Item->ItemType == ditTag && static_cast<THDocItemTag*>(Item)->IsClose("NAME")) break;
      }
    } else if (!Header.HasOptions && Tag->TagType == ttSingle && Tag->Name == "OPTIONS") {
      Header.HasOptions = true;
      const TTagAttributeList& A = Tag->GetAttributes();
      // Kept apart from UnitType so that an attribute present but empty can be told from one that
      // is absent.
      Header.HasUnitType = A.HasName("unittype");
      Header.UnitType = A.GetValueUTF8("unittype");
      Header.LegacyType = A.GetValueUTF8("type");
      Header.Weapons = A.GetValueUTF8("weapons");
      Header.TimesOfDay = A.GetValueUTF8("timesofday");
    }
  }
  // True even when neither part was found, since only the exercise tag is required.
  return true;
}

#else

bool ExerciseHeaderReaderAvailable() { return false; }

bool ReadExerciseFileHeader(const std::u16string&, TExerciseFileHeader& Header) {
  Header = TExerciseFileHeader();
  return false;
}

#endif
