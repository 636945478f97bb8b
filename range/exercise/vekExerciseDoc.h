// vekExerciseDoc: the exercise document - the XML text that describes one
// training exercise - read into a neutral form and written from it, the same
// way in every program; and the scan of its header alone that the import
// routines store beside the document.
//
// The document:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <exercise>
//     <name>...</name>
//     <options unittype="G:MT,B" weapons="AM" timesofday="D" stopon="TD" duration="120"/>
//     <targets>
//       <target type="T" milestone="100" rate="10" .../>
//       <car milestone="200" speed="50" ...>
//         <target type="T" rate="10" brate="5" .../>
//       </car>
//     </targets>
//     <ratings>
//       <rating mark="low" valuemin="5" valuemax="9"/>
//       <rating mark="high" value="10"/>
//     </ratings>
//   </exercise>
//
// Written as UTF-8 with a byte-order mark (files) or without one (the XML
// column of the Exercise table), LF line ends, two spaces per level, lower-
// case names. Readers compare names upper-cased and recognise each element
// only in the form it is written in: name, targets, ratings and car as open
// tags, options, target and rating as single tags. The root is the first open
// exercise tag after the first item (the declaration), and the walk ends on
// the document's last item without examining it. Older documents may carry
// `type` on options instead of `unittype`, `lamp` instead of `imitation` and
// `arate` instead of `rate` on targets in cars, and the words timeout,
// downall, hitall, carstop in `stopon`; readers accept them.
//
// The neutral form keeps what the document says where the programs read it
// differently (the option texts, a car without attributes, a target's own
// imitation), and resolves what every reader resolves alike (target types,
// heater rates, rates, rating bands). Each program maps it onto its own
// model; the reference readings below are those of the exercise editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "keHDocReaderDocument.h"
#include "keHDocWriter.h"
#include "vekNelp2Types.h"
#include "vekTypes.h"

// --- The header scan -----------------------------------------------------------

// What the import routines take from a document: its name and the three
// option texts the range program filters exercises by.
struct TVekExerciseHeader {
  // An open name tag was seen (a single tag, the form of an empty name, is not).
  bool HasName = false;
  // Its text with white space normalised (UTF-8).
  std::string Name;
  // A single options tag was seen, with or without attributes.
  bool HasOptions = false;
  // `unittype` as written; none when the attribute is absent.
  std::optional<std::string> UnitType;
  // The legacy `type` of older documents ("*", or National Guard type letters).
  std::string LegacyType;
  std::string Weapons;
  std::string TimesOfDay;
  // The tags the text left open (DocTagsLeftOpen, vekDocWalk.h), the
  // outermost first: a document cut short, which the imports do not store.
  std::vector<std::string> LeftOpen;

  // The texts an import stores beside the document, in the form the range
  // program's set-up dialog selects exercises by, so that it offers the
  // exercise for what the document's readers take it for. Sub-unit types:
  // `unittype`; without one the legacy `type` ("*", or National Guard type
  // letters as the spec "I:" + the letters); "*" (any) where the document
  // names none (an empty `unittype`, or neither attribute).
  [[nodiscard]] std::string StoredSubUnitTypes() const;
  // `timesofday`; "*" (any time of day) where it is empty or absent.
  [[nodiscard]] std::string StoredTimesOfDay() const;
};

// Finds the root and walks on until both a name and options were seen (one
// met again before the other replaces the first) or the walk ends. False, with Header empty, when the
// document has no root.
[[nodiscard]] bool ScanExerciseHeader(THDocument& Document, TVekExerciseHeader& Header);
// The same over a document text.
[[nodiscard]] bool ScanExerciseHeaderText(const std::u16string& Text, TVekExerciseHeader& Header);

// --- The neutral document --------------------------------------------------------

// The options element. Numbers and flags are read with the attribute list's
// getters: an absent value, or one that is no number, gives the default.
struct TVekExerciseDocOptions {
  // `unittype` (sub-unit type spec); none when absent. Written as empty then.
  std::optional<std::string> UnitType;
  // Legacy `type`; read only.
  std::string LegacyType;
  // Letters of WeaponTypeIdents.
  std::string Weapons;
  // "*", "D" or "N".
  std::string TimesOfDay;
  // Letters of StopOnIdents; an empty text means "T".
  std::string StopOn;
  // Seconds; 0 = without end (not written).
  int32_t Duration = 0;

  friend bool operator==(const TVekExerciseDocOptions&, const TVekExerciseDocOptions&) = default;
};

// One target: free in targets, or mounted in a car.
struct TVekExerciseDocTarget {
  // The first letter of `type` in NelpTargetTypeLetters; ttTarget when
  // absent or unknown.
  TNelpTargetType TargetType = ttTarget;
  // Metres; free targets only (a mounted target stands on its car's line).
  int32_t Milestone = 0;
  // Points per hit. In a car: `rate` when present, else the legacy `arate`.
  int32_t Rate = 0;
  // Points per hit while the car retreats: mounted targets, absent = Rate;
  // equal to Rate for free targets. Written only when it differs.
  int32_t BRate = 0;
  int32_t Duration = 0;
  int32_t Delay = 0;
  // The period between the starts of two showings.
  int32_t Interval = 0;
  int32_t Count = 0;
  bool DownOnHit = false;
  // `imitation` as written (written when its low 8 bits are not 0); none
  // when absent or no number.
  std::optional<int32_t> Imitation;
  // Legacy `lamp` (1, 2, 3, 4 for the bits 1, 2, 4, 8); read only.
  std::optional<int32_t> Lamp;
  // StrToHeaterRate of `heater` (absent: irhrLow); written when the thermal
  // bit (16) of the imitation is set.
  TNelpHeaterRate Heater = irhrLow;

  friend bool operator==(const TVekExerciseDocTarget&, const TVekExerciseDocTarget&) = default;
};

// One target car with the targets mounted on it.
struct TVekExerciseDocCar {
  // The car element has attributes. The range program gives a bare car its
  // own defaults; the editor does not take it as a car (its targets then
  // stand free).
  bool HasAttributes = true;
  int32_t Milestone = 0;
  // 1/25 m/s as written (absent: 0).
  int32_t Speed = 0;
  int32_t Delay = 0;
  // Seconds between runs, as entered.
  int32_t Interval = 0;
  int32_t Count = 0;
  bool ReturnOnHit = false;
  // Low 8 bits of `imitation`; 0 when absent.
  uint8_t Imitation = 0;
  std::vector<TVekExerciseDocTarget> Targets;

  friend bool operator==(const TVekExerciseDocCar&, const TVekExerciseDocCar&) = default;
};

// A targets entry, in document order.
using TVekExerciseDocEntry = std::variant<TVekExerciseDocTarget, TVekExerciseDocCar>;

// One rating band: the sums ValueMin..ValueMax get Mark. Written with
// `value` when the band holds one sum, else `valuemin` and `valuemax`.
struct TVekExerciseDocRating {
  TVekRatingMark Mark = rmBad;
  int32_t ValueMin = 0;
  int32_t ValueMax = 0;

  friend bool operator==(const TVekExerciseDocRating&, const TVekExerciseDocRating&) = default;
};

struct TVekExerciseDoc {
  std::string Name;
  // A single options tag with attributes was read (the last one counts).
  bool HasOptions = false;
  TVekExerciseDocOptions Options;
  std::vector<TVekExerciseDocEntry> Targets;
  // In document order; a rating without mark, or with neither `value` nor
  // `valuemin`, is not kept. A `valuemax` below `valuemin` (or absent)
  // reads as `valuemin`.
  std::vector<TVekExerciseDocRating> Ratings;

  friend bool operator==(const TVekExerciseDoc&, const TVekExerciseDoc&) = default;
};

// --- Reading ----------------------------------------------------------------------

enum TVekExerciseDocResult {
  edrOk,
  // The file could not be opened or read.
  edrLoadFailed,
  // No open exercise tag after the first item.
  edrNotExercise
};

// Reads a loaded document. False, with Doc empty, when it has no root.
[[nodiscard]] bool ReadExerciseDoc(THDocument& Document, TVekExerciseDoc& Doc);
// Loads the bytes (a byte-order mark or the declaration decides the
// encoding, else UTF-8) and reads them; errors of the markup reader raise.
[[nodiscard]] TVekExerciseDocResult ReadExerciseDocString(const std::string& Data, TVekExerciseDoc& Doc);
// Loads the file and reads it.
[[nodiscard]] TVekExerciseDocResult ReadExerciseDocFile(const std::string& FileName, TVekExerciseDoc& Doc);

// --- Writing -----------------------------------------------------------------------

// Writes the document into Writer (made for XML with LF line ends): the
// declaration, then every element; all tags are closed at the end.
void WriteExerciseDoc(THDocWriter& Writer, const TVekExerciseDoc& Doc);
// The document text as UTF-8 without a byte-order mark.
[[nodiscard]] std::string ExerciseDocText(const TVekExerciseDoc& Doc);
// Stores the document as UTF-8 with a byte-order mark, in one step (the old
// file stays whole until the new one takes its place); false for an empty
// file name; file errors raise EInOutError.
bool SaveExerciseDocFile(const std::string& FileName, const TVekExerciseDoc& Doc);

// --- Reference readings of the option texts and target values -------------------------

// The stop conditions of `stopon`: empty gives [esoTimeout]; otherwise the
// capital letters T, D, H, C add theirs, the words timeout, downall, hitall,
// carstop add theirs and pass over the one separator after them; every other
// character is passed over.
[[nodiscard]] TVekExerciseStopOnSet ExerciseDocStopOn(const std::string& Text);
// `stopon` of a set: its letters in the order T, D, H, C.
[[nodiscard]] std::string ExerciseDocStopOnText(TVekExerciseStopOnSet StopOn);
// The times of day of `timesofday`: only a first character "D" (day) or "N"
// (night) counts, case-sensitively; anything else means both.
[[nodiscard]] TTimeOfDaySet ExerciseDocTimesOfDay(const std::string& Text);
// `timesofday` of a set: "D" for day only, "N" for night only, else "*".
[[nodiscard]] std::string ExerciseDocTimesOfDayText(TTimeOfDaySet TimesOfDay);

// The sub-unit types chosen for an exercise: any type, or branches, each
// with the chosen types of it (a branch of one type needs no type listed).
struct TVekUnitTypeChoice {
  bool Any = true;
  TVekBranchSet Branches = 0;
  // Ids 1..42 of the chosen types, ascending, each once.
  TVekSubUnitTypeList Types;

  // Chooses the branch (Any off).
  void ChooseBranch(TVekBranch Branch);
  // Chooses the type (its branch's choice unchanged).
  void ChooseType(int32_t ID);
  [[nodiscard]] bool HasType(int32_t ID) const;

  friend bool operator==(const TVekUnitTypeChoice&, const TVekUnitTypeChoice&) = default;
};

// The choice of a `unittype` spec, read left to right with a..z raised: "*"
// means any type and ends the reading; a branch letter chooses its branch and,
// for a branch of several types, the types whose letters follow a ":" up to
// the next "," (unknown letters passed over) or without ":" all of its
// types; then the reading goes on after the next ","; other characters are
// passed over.
[[nodiscard]] TVekUnitTypeChoice ExerciseDocUnitTypes(const std::string& Spec);
// The choice of a legacy `type`: "*" means any type; the letters I and S
// (a..z raised) choose those National Guard types; others are passed over.
[[nodiscard]] TVekUnitTypeChoice ExerciseDocLegacyUnitTypes(const std::string& Spec);
// The choice of the options: `unittype`, else the legacy `type`.
[[nodiscard]] TVekUnitTypeChoice ExerciseDocUnitTypes(const TVekExerciseDocOptions& Options);
// The `unittype` spec of a choice: "*" for any; else the chosen branches in
// table order joined by ",", a branch of several types followed by ":" and
// the letters of its chosen types when some but not all are chosen. No
// branch gives "*".
[[nodiscard]] std::string ExerciseDocUnitTypeSpec(const TVekUnitTypeChoice& Choice);

// A target's imitation: the low 8 bits of `imitation`; when those are 0 (or
// it is absent) a legacy `lamp` of 1..4 gives 1, 2, 4 or 8.
[[nodiscard]] uint8_t ExerciseDocImitation(const TVekExerciseDocTarget& Target);
// A car's speed: 50 (2 m/s) for a speed of 0 or less, else as written.
[[nodiscard]] int32_t ExerciseDocCarSpeed(const TVekExerciseDocCar& Car);
