// Fuzz target of the exercise and staff document readers: the bytes are
// loaded as a markup document and read as an exercise (whole and header
// only) and as a roster; whatever is read is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "keHDocReaderDocument.h"
#include "vekExerciseDoc.h"
#include "vekStaffDoc.h"

KE_FUZZ_MAX_INPUT(1 << 14);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  THDocument Document;
  Document.LoadFromString(Bytes, "UTF-8");

  TVekExerciseHeader Header;
  const bool HasRoot = ScanExerciseHeader(Document, Header);
  TVekExerciseDoc Exercise;
  if (ReadExerciseDoc(Document, Exercise) != HasRoot) std::abort();
  if (Exercise.Targets.size() + Exercise.Ratings.size() > static_cast<size_t>(Document.Count())) std::abort();
  const std::string Text = ExerciseDocText(Exercise);
  TVekExerciseDoc Again;
  if (ReadExerciseDocString(Text, Again) != edrOk || Again.Targets.size() != Exercise.Targets.size() ||
      Again.Ratings != Exercise.Ratings)
    std::abort();

  TVekStaffDoc Staff;
  std::string Version;
  if (ReadStaffDoc(Document, Staff, Version) == sdlOk) {
    TVekStaffDoc Back;
    THDocument Written;
    Written.LoadFromString(StaffDocText(Staff, sdfStaffEditor), "UTF-8");
    if (ReadStaffDoc(Written, Back, Version) != sdlOk || Back.Soldiers.size() != Staff.Soldiers.size() ||
        Back.Commanders.size() != Staff.Commanders.size())
      std::abort();
  }
  return 0;
}
