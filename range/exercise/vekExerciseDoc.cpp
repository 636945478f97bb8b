/*
 * Reads exercise markup into the plain TVekExerciseDoc structure, writes it back, and turns its
 * option strings into sets and unit-type choices. Reading first positions the document on the
 * EXERCISE open tag and then walks forward item by item. An open TARGETS, RATINGS or CAR tag hands
 * the walk to a sub-reader that consumes items up to its own close tag, and the outer loop resumes
 * after that section. ScanExerciseHeader uses the same walk but stops once both name and options
 * are seen. The writer emits the same tag and attribute names in lower case and leaves out several
 * zero or negative values, which the reader reads back as 0.
 */
#include "vekExerciseDoc.h"

#include <algorithm>
#include <string_view>

#include "FileReplace.h"
#include "keConvEncodingConvert.h"
#include "vekCommon.h"
#include "vekDocWalk.h"
#include "vekExerciseRating.h"
#include "vekNelp2Texts.h"

namespace {

constexpr std::string_view TagExercise = "EXERCISE";

// Positions on the root; false when there is none. The first item is never
// taken as the root: the search moves on before it compares.
bool FindRoot(THDocument& Document) {
  Document.First();
  return Document.FindNextTag(TagExercise, ttOpen) != nullptr;
}

// The attribute as a number; none when it is absent or no number.
std::optional<int32_t> OptionalInteger(const TTagAttributeList& A, std::string_view Name) {
  int32_t V = 0;
  // HasName is checked first, so both absence and a non-numeric value give nullopt, and callers
  // can tell an unset value from an explicit 0.
  if (A.HasName(Name) && A.TryGetInteger(Name, V)) return V;
  return std::nullopt;
}

// The option values of an options tag.
void ReadOptions(const TTagAttributeList& A, TVekExerciseDocOptions& O) {
  // Reset when absent, so reading a later options tag into the same options does not keep an
  // earlier UNITTYPE; the other fields are overwritten either way.
  if (A.HasName("UNITTYPE"))
    O.UnitType = A.GetValueUTF8("UNITTYPE");
  else
    O.UnitType.reset();
  O.LegacyType = A.GetValueUTF8("TYPE");
  O.Weapons = A.GetValueUTF8("WEAPONS");
  O.TimesOfDay = A.GetValueUTF8("TIMESOFDAY");
  O.StopOn = A.GetValueUTF8("STOPON");
  // A missing DURATION gives 0, no time limit in the model.
  O.Duration = A.GetInteger("DURATION", 0);
}

}  // namespace

// --- The header scan ---------------------------------------------------------------

std::string TVekExerciseHeader::StoredSubUnitTypes() const {
  // A present but empty UNITTYPE counts as any. "" gives "*", a legacy TYPE of "S" gives "I:S",
  // and an absent, empty or "*" TYPE gives "*".
  if (UnitType) return UnitType->empty() ? "*" : *UnitType;
  return LegacyType.empty() || LegacyType == "*" ? "*" : "I:" + LegacyType;
}

std::string TVekExerciseHeader::StoredTimesOfDay() const { return TimesOfDay.empty() ? "*" : TimesOfDay; }

bool ScanExerciseHeader(THDocument& Document, TVekExerciseHeader& Header) {
  // The header is reset first, so a false result leaves it at its defaults.
  Header = TVekExerciseHeader();
  if (!FindRoot(Document)) return false;
  // The walk stops once both a name and options have been seen, so the rest of the document is not
  // read. A repeated tag overwrites the earlier one only while the other is still missing.
  while (!(Header.HasName && Header.HasOptions) && DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    if (Tag == nullptr) continue;
    if (Tag->TagType == ttOpen && Tag->Name == "NAME") {
      Header.HasName = true;
      Header.Name = DocElementText(Document);
    } else if (Tag->TagType == ttSingle && Tag->Name == "OPTIONS") {
      // Only a single OPTIONS tag counts, as in ReadExerciseDoc. Duration and StopOn are read but
      // not copied into the header.
      Header.HasOptions = true;
      TVekExerciseDocOptions O;
      ReadOptions(DocTagAttributes(*Tag), O);
      Header.UnitType = std::move(O.UnitType);
      Header.LegacyType = std::move(O.LegacyType);
      Header.Weapons = std::move(O.Weapons);
      Header.TimesOfDay = std::move(O.TimesOfDay);
    }
  }
  // Records the open-tag state where the scan stopped. The result is true whenever the root
  // exists, even if neither name nor options was found.
  Header.LeftOpen = DocTagsLeftOpen(Document);
  return true;
}

bool ScanExerciseHeaderText(const std::u16string& Text, TVekExerciseHeader& Header) {
  THDocument Document;
  Document.LoadFromText(Text);
  return ScanExerciseHeader(Document, Header);
}

// --- Reading ------------------------------------------------------------------------

namespace {

// A target; OnCar for one inside a car element.
TVekExerciseDocTarget ReadTarget(const TTagAttributeList& A, bool OnCar) {
  TVekExerciseDocTarget T;
  // An unknown or missing TYPE falls back to ttTarget.
  T.TargetType = StrToTargetType(A.GetValueUTF8("TYPE"), ttTarget);
  T.Milestone = A.GetInteger("MILESTONE", 0);
  if (OnCar) {
    // On a car, RATE wins over ARATE, and BRATE defaults to the resulting rate: ARATE=5 alone
    // gives Rate 5 and BRate 5, while ARATE=5 with BRATE=2 gives 5 and 2. A free target ignores
    // BRATE.
    T.Rate = A.HasName("RATE") ? A.GetInteger("RATE", 0) : A.GetInteger("ARATE", 0);
    T.BRate = A.GetInteger("BRATE", T.Rate);
  } else {
    T.Rate = A.GetInteger("RATE", 0);
    T.BRate = T.Rate;
  }
  T.Duration = A.GetInteger("DURATION", 0);
  T.Delay = A.GetInteger("DELAY", 0);
  T.Interval = A.GetInteger("INTERVAL", 0);
  T.Count = A.GetInteger("COUNT", 0);
  T.DownOnHit = A.GetBoolean("DOWNONHIT", false);
  // IMITATION and LAMP stay optional so ExerciseTargetImitation and ExerciseDocImitation can tell
  // an absent value from 0.
  T.Imitation = OptionalInteger(A, "IMITATION");
  T.Lamp = OptionalInteger(A, "LAMP");
  T.Heater = StrToHeaterRate(A.GetValueUTF8("HEATER"));
  return T;
}

TVekExerciseDocCar ReadCarAttributes(const TTagAttributeList& A) {
  TVekExerciseDocCar C;
  // Any attribute at all, even an unrecognised one, marks the car as configured. LoadFromDoc then
  // uses the zero values below instead of its bare-car defaults, for example interval 0 instead of
  // 60.
  C.HasAttributes = !A.IsEmpty();
  C.Milestone = A.GetInteger("MILESTONE", 0);
  C.Speed = A.GetInteger("SPEED", 0);
  C.Delay = A.GetInteger("DELAY", 0);
  C.Interval = A.GetInteger("INTERVAL", 0);
  C.Count = A.GetInteger("COUNT", 0);
  C.ReturnOnHit = A.GetBoolean("RETURNONHIT", false);
  C.Imitation = static_cast<uint8_t>(A.GetInteger("IMITATION", 0));
  return C;
}

// The single tag at the walk's position when it is Name with attributes.
const TTagAttributeList* SingleWithAttributes(const THDocument& Document, std::string_view Name) {
  const THDocItemTag* Tag = DocWalkTag(Document);
  if (Tag == nullptr || Tag->TagType != ttSingle || Tag->Name != Name) return nullptr;
  const TTagAttributeList& A = DocTagAttributes(*Tag);
  // A TARGET, RATING or OPTIONS tag without attributes is skipped by every caller.
  return A.IsEmpty() ? nullptr : &A;
}

// From an open car tag to its close tag: the mounted targets.
void ReadCar(THDocument& Document, TVekExerciseDocCar& Car) {
  // Stops at the CAR close tag or at the end of the walk; anything inside the car other than
  // TARGET tags with attributes is passed over.
  while (DocWalkNext(Document) && !DocWalkAt(Document, "CAR", ttClose))
    if (const TTagAttributeList* A = SingleWithAttributes(Document, "TARGET"))
      Car.Targets.push_back(ReadTarget(*A, true));
}

// From an open targets tag to its close tag.
void ReadTargets(THDocument& Document, TVekExerciseDoc& Doc) {
  while (DocWalkNext(Document) && !DocWalkAt(Document, "TARGETS", ttClose)) {
    if (const TTagAttributeList* A = SingleWithAttributes(Document, "TARGET")) {
      // Free targets and cars go into one vector in document order, which WriteExerciseDoc
      // reproduces.
      Doc.Targets.emplace_back(ReadTarget(*A, false));
    } else if (DocWalkAt(Document, "CAR", ttOpen)) {
      // The car's attributes are taken from the open tag while the walk still stands on it;
      // ReadCar then moves past it.
      TVekExerciseDocCar Car = ReadCarAttributes(DocTagAttributes(*DocWalkTag(Document)));
      ReadCar(Document, Car);
      Doc.Targets.emplace_back(std::move(Car));
    }
  }
}

// From an open ratings tag to its close tag.
void ReadRatings(THDocument& Document, TVekExerciseDoc& Doc) {
  while (DocWalkNext(Document) && !DocWalkAt(Document, "RATINGS", ttClose)) {
    const TTagAttributeList* A = SingleWithAttributes(Document, "RATING");
    if (A == nullptr) continue;
    const std::string Mark = A->GetValueUTF8("MARK");
    // A rating without a MARK is skipped.
    if (Mark.empty()) continue;
    TVekExerciseDocRating R;
    R.Mark = RatingMarkFromIdent(Mark);
    if (A->HasName("VALUE")) {
      // VALUE takes precedence over VALUEMIN and gives a band of one value.
      R.ValueMin = R.ValueMax = A->GetInteger("VALUE", 0);
    } else if (A->HasName("VALUEMIN")) {
      R.ValueMin = A->GetInteger("VALUEMIN", 0);
      // The maximum is lifted to the minimum: VALUEMIN=10 with VALUEMAX=5, or with no VALUEMAX,
      // gives 10..10.
      R.ValueMax = std::max(R.ValueMin, A->GetInteger("VALUEMAX", 0));
    } else {
      // A rating with neither VALUE nor VALUEMIN has no band and is skipped.
      continue;
    }
    Doc.Ratings.push_back(R);
  }
}

}  // namespace

bool ReadExerciseDoc(THDocument& Document, TVekExerciseDoc& Doc) {
  // Doc is reset before the root search, so a false result leaves it empty.
  Doc = TVekExerciseDoc();
  if (!FindRoot(Document)) return false;
  // The walk reads into a local that is moved into Doc only at the end, so a raise during the walk
  // leaves Doc empty rather than half filled.
  TVekExerciseDoc Read;
  while (DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    if (Tag == nullptr) continue;
    if (Tag->TagType == ttOpen) {
      // A repeated NAME overwrites the earlier one, while repeated TARGETS or RATINGS sections
      // append to what was read.
      if (Tag->Name == "NAME")
        Read.Name = DocElementText(Document);
      else if (Tag->Name == "TARGETS")
        ReadTargets(Document, Read);
      else if (Tag->Name == "RATINGS")
        ReadRatings(Document, Read);
    } else if (const TTagAttributeList* A = SingleWithAttributes(Document, "OPTIONS")) {
      // Only a single OPTIONS tag with attributes counts; a later one overwrites the earlier
      // values, UNITTYPE included.
      Read.HasOptions = true;
      ReadOptions(*A, Read.Options);
    }
  }
  Doc = std::move(Read);
  return true;
}

TVekExerciseDocResult ReadExerciseDocString(const std::string& Data, TVekExerciseDoc& Doc) {
  THDocument Document;
  Document.LoadFromString(Data, "UTF-8");
  return ReadExerciseDoc(Document, Doc) ? edrOk : edrNotExercise;
}

TVekExerciseDocResult ReadExerciseDocFile(const std::string& FileName, TVekExerciseDoc& Doc) {
  THDocument Document;
  // A load failure is reported as edrLoadFailed, apart from a loaded document without an exercise
  // root (edrNotExercise); Doc is emptied in both cases.
  if (!Document.LoadFromFile(FileName, "UTF-8")) {
    Doc = TVekExerciseDoc();
    return edrLoadFailed;
  }
  return ReadExerciseDoc(Document, Doc) ? edrOk : edrNotExercise;
}

// --- Writing ---------------------------------------------------------------------------

namespace {

void AddInt(THDocWriter& W, std::string_view Name, int32_t Value) { W.AddAttributeInt(Name, Value); }
void AddIntIfPositive(THDocWriter& W, std::string_view Name, int32_t Value) {
  if (Value > 0) W.AddAttributeInt(Name, Value);
}
// `interval` when above 0, and `count` only beside it.
void AddRepeats(THDocWriter& W, int32_t Interval, int32_t Count) {
  // A count without a positive interval is never written, and a count of 0 is left out.
  if (Interval <= 0) return;
  W.AddAttributeInt("interval", Interval);
  AddIntIfPositive(W, "count", Count);
}

void WriteTarget(THDocWriter& W, const TVekExerciseDocTarget& T, bool OnCar) {
  W.OpenTag("target", true);
  const size_t Type = static_cast<size_t>(T.TargetType);
  // The type is written as the single letter at the type's position in NelpTargetTypeLetters; a
  // type beyond that string gets its first letter.
  W.AddAttribute("type", NelpTargetTypeLetters.substr(Type < NelpTargetTypeLetters.size() ? Type : 0, 1));
  // Mounted targets leave out milestone because the model places them on their car's milestone.
  if (!OnCar) AddInt(W, "milestone", T.Milestone);
  AddInt(W, "rate", T.Rate);
  // BRATE is written only when it differs from RATE, since the reader defaults it to RATE.
  if (OnCar && T.BRate != T.Rate) AddInt(W, "brate", T.BRate);
  AddIntIfPositive(W, "duration", T.Duration);
  AddIntIfPositive(W, "delay", T.Delay);
  AddRepeats(W, T.Interval, T.Count);
  if (T.DownOnHit) W.AddAttributeRaw("downonhit", "1");
  // Only the low 8 bits are written, and 0 is left out. LAMP is never written, so a target with
  // only a lamp is written with neither attribute.
  const int32_t Imitation = T.Imitation.value_or(0) & 0xFF;
  if (Imitation != 0) AddInt(W, "imitation", Imitation);
  // HEATER is written only when the imitation has the bit with value 16 set.
  if ((Imitation & 16) != 0) {
    std::string Heater;
    HeaterRateToStr(Heater, T.Heater);
    W.AddAttribute("heater", Heater);
  }
  W.CloseTag();
}

void WriteCar(THDocWriter& W, const TVekExerciseDocCar& C) {
  // A car is an open element: its attributes, then CloseStartTag, then its targets as children,
  // then the close tag, which is the shape ReadCar walks.
  W.OpenTag("car");
  AddInt(W, "milestone", C.Milestone);
  // Speed is written even when it is 0; ExerciseDocCarSpeed and AddCar turn 0 into 50 when it is
  // used.
  AddInt(W, "speed", C.Speed);
  AddIntIfPositive(W, "delay", C.Delay);
  AddRepeats(W, C.Interval, C.Count);
  if (C.ReturnOnHit) W.AddAttributeRaw("returnonhit", "1");
  if (C.Imitation != 0) AddInt(W, "imitation", C.Imitation);
  W.CloseStartTag();
  for (const TVekExerciseDocTarget& T : C.Targets) WriteTarget(W, T, true);
  W.CloseTag();
}

}  // namespace

void WriteExerciseDoc(THDocWriter& Writer, const TVekExerciseDoc& Doc) {
  Writer.WriteXMLHeader(true, false);
  Writer.OpenTag("exercise");
  Writer.AddTextTagUtf8("name", Doc.Name, true);

  const TVekExerciseDocOptions& O = Doc.Options;
  // Options are written whether or not the document had them. LegacyType is never written, and an
  // absent UnitType is passed as an empty string.
  Writer.OpenTag("options", true);
  Writer.AddAttributeUtf8("unittype", O.UnitType.value_or(std::string()), true);
  Writer.AddAttributeUtf8("weapons", O.Weapons, true);
  Writer.AddAttributeUtf8("timesofday", O.TimesOfDay, true);
  Writer.AddAttributeUtf8("stopon", O.StopOn, true);
  AddIntIfPositive(Writer, "duration", O.Duration);
  Writer.CloseTag();

  Writer.OpenTag("targets");
  for (const TVekExerciseDocEntry& E : Doc.Targets) {
    if (const auto* T = std::get_if<TVekExerciseDocTarget>(&E))
      WriteTarget(Writer, *T, false);
    else
      WriteCar(Writer, std::get<TVekExerciseDocCar>(E));
  }
  Writer.CloseTag();

  Writer.OpenTag("ratings");
  for (const TVekExerciseDocRating& R : Doc.Ratings) {
    Writer.OpenTag("rating", true);
    std::string Word;
    RatingMarkToIdent(Word, R.Mark);
    Writer.AddAttribute("mark", Word, true);
    // A band is written as valuemin and valuemax only when it spans more than one value; otherwise
    // it is written as value, which the reader turns back into min = max.
    if (R.ValueMin < R.ValueMax) {
      AddInt(Writer, "valuemin", R.ValueMin);
      AddInt(Writer, "valuemax", R.ValueMax);
    } else {
      AddInt(Writer, "value", R.ValueMin);
    }
    Writer.CloseTag();
  }
  // Closes the exercise element and anything else still open.
  Writer.CloseAllTags();
}

std::string ExerciseDocText(const TVekExerciseDoc& Doc) {
  THDocWriter Writer(dtXML, "\n");
  WriteExerciseDoc(Writer, Doc);
  std::string S;
  Writer.GetTextUtf8(S, true);
  return S;
}

bool SaveExerciseDocFile(const std::string& FileName, const TVekExerciseDoc& Doc) {
  // An empty file name gives false without writing; otherwise ReplaceFile gets the text with a
  // fixed three-byte prefix.
  if (FileName.empty()) return false;
  ReplaceFile(FileName, "\xEF\xBB\xBF" + ExerciseDocText(Doc));
  return true;
}

// --- Reference readings -----------------------------------------------------------------

TVekExerciseStopOnSet ExerciseDocStopOn(const std::string& Text) {
  // An empty text means timeout alone, while a non-empty text with nothing recognised gives the
  // empty set.
  if (Text.empty()) return VekSetOf(esoTimeout);
  static constexpr std::string_view Words[] = {"timeout", "downall", "hitall", "carstop"};
  TVekExerciseStopOnSet Set = 0;
  size_t I = 0;
  while (I < Text.size()) {
    // At each position a letter from StopOnIdents is tried first and sets the bit at that letter's
    // position; a whole word is tried only where that fails.
    const size_t Letter = StopOnIdents.find(Text[I]);
    if (Letter != std::string_view::npos) {
      Set |= uint32_t(1) << Letter;
      ++I;
      continue;
    }
    const std::string_view Rest = std::string_view(Text).substr(I);
    const auto Word = std::find_if(std::begin(Words), std::end(Words),
                                   [&](std::string_view W) { return Rest.starts_with(W); });
    if (Word == std::end(Words)) {
      // An unrecognised character is skipped one at a time.
      ++I;
      continue;
    }
    // A word's bit is its position in Words: timeout 0, downall 1, hitall 2, carstop 3.
    Set |= uint32_t(1) << (Word - std::begin(Words));
    I += Word->size() + 1;  // the word and its separator
  }
  return Set;
}

std::string ExerciseDocStopOnText(TVekExerciseStopOnSet StopOn) {
  std::string S;
  for (int32_t I = 0; I < VekExerciseStopOnCount; ++I)
    if (VekSetHas(StopOn, I)) S += StopOnIdents[static_cast<size_t>(I)];
  return S;
}

TTimeOfDaySet ExerciseDocTimesOfDay(const std::string& Text) {
  // Only the first character counts, and case matters: "Day" gives day only, while "d", "*" or ""
  // give both.
  if (!Text.empty() && Text[0] == 'D') return VekSetOf(todDay);
  if (!Text.empty() && Text[0] == 'N') return VekSetOf(todNight);
  return VekSetOf(todDay, todNight);
}

std::string ExerciseDocTimesOfDayText(TTimeOfDaySet TimesOfDay) {
  const bool Day = VekSetHas(TimesOfDay, todDay), Night = VekSetHas(TimesOfDay, todNight);
  // Neither or both give "*", which the reader turns back into both.
  if (Day && !Night) return "D";
  if (Night && !Day) return "N";
  return "*";
}

void TVekUnitTypeChoice::ChooseBranch(TVekBranch Branch) {
  // Choosing a branch ends the any-unit state; types are chosen separately.
  Any = false;
  Branches |= VekSetOf(Branch);
}

void TVekUnitTypeChoice::ChooseType(int32_t ID) {
  const auto At = std::lower_bound(Types.begin(), Types.end(), ID);
  // Types stays sorted and free of duplicates, which HasType's binary search needs.
  if (At == Types.end() || *At != ID) Types.insert(At, ID);
}

bool TVekUnitTypeChoice::HasType(int32_t ID) const { return std::binary_search(Types.begin(), Types.end(), ID); }

namespace {

// Handles ASCII letters only, independent of the locale.
char UpAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Chooses every type of the branch.
void ChooseAllTypes(TVekUnitTypeChoice& Choice, TVekBranch Branch) {
  // Type ids are table positions plus 1, so the first table row has id 1.
  for (size_t I = 0; I < SubUnitTypeTable.size(); ++I)
    if (SubUnitTypeTable[I].Branch == Branch) Choice.ChooseType(static_cast<int32_t>(I) + 1);
}

}  // namespace

TVekUnitTypeChoice ExerciseDocUnitTypes(const std::string& Spec) {
  TVekUnitTypeChoice Choice;
  size_t I = 0;
  while (I < Spec.size()) {
    // A "*" at the start of a group, or after a skipped character, drops everything chosen so far
    // and gives a default choice.
    if (Spec[I] == '*') return TVekUnitTypeChoice();
    TVekBranch Branch;
    // An unknown branch letter is skipped one character at a time.
    if (!BranchByIdent(UpAscii(Spec[I]), Branch)) {
      ++I;
      continue;
    }
    Choice.ChooseBranch(Branch);
    ++I;
    // Branches with a single sub-unit type record only the branch, never a type id.
    const bool Several = BranchSubUnitTypeCount(Branch) > 1;
    if (I < Spec.size() && Spec[I] == ':') {
      // Letters after ":" up to the next comma each choose their type, and letters that give no id
      // above 0 are ignored. For a spec such as "B:xy,C", where both branches have several types,
      // B gets types x and y and C gets all of its types.
      for (++I; I < Spec.size() && Spec[I] != ','; ++I) {
        const int32_t ID = SubUnitTypeOf(Branch, UpAscii(Spec[I]));
        if (Several && ID > 0) Choice.ChooseType(ID);
      }
    } else if (Several) {
      ChooseAllTypes(Choice, Branch);
    }
    while (I < Spec.size() && Spec[I] != ',') ++I;
    // Any characters left in the group have been skipped; this steps over the comma.
    if (I < Spec.size()) ++I;
  }
  return Choice;
}

TVekUnitTypeChoice ExerciseDocLegacyUnitTypes(const std::string& Spec) {
  TVekUnitTypeChoice Choice;
  for (char C : Spec) {
    C = UpAscii(C);
    if (C == '*') return TVekUnitTypeChoice();
    if (C != 'I' && C != 'S') continue;
    Choice.ChooseBranch(brNationalGuard);
    Choice.ChooseType(SubUnitTypeOf(brNationalGuard, C));
  }
  return Choice;
}

TVekUnitTypeChoice ExerciseDocUnitTypes(const TVekExerciseDocOptions& Options) {
  // A present UNITTYPE wins even when empty, and an empty spec gives a default choice, just as "*"
  // does.
  return Options.UnitType ? ExerciseDocUnitTypes(*Options.UnitType) : ExerciseDocLegacyUnitTypes(Options.LegacyType);
}

std::string ExerciseDocUnitTypeSpec(const TVekUnitTypeChoice& Choice) {
  if (Choice.Any) return "*";
  std::string S;
  for (const TVekBrachSubUnitInfo& B : BranchTable) {
    if (!VekSetHas(Choice.Branches, B.Branch)) continue;
    if (!S.empty()) S += ',';
    S += B.Ident;
    // Single-type branches are written as the bare branch identifier.
    if (BranchSubUnitTypeCount(B.Branch) <= 1) continue;
    std::string Letters;
    int32_t Total = 0;
    for (size_t I = 0; I < SubUnitTypeTable.size(); ++I) {
      if (SubUnitTypeTable[I].Branch != B.Branch) continue;
      ++Total;
      if (Choice.HasType(static_cast<int32_t>(I) + 1)) Letters += SubUnitTypeTable[I].Ident;
    }
    // Type letters are appended only when some but not all of the branch's types are chosen; a
    // bare identifier reads back as all types.
    if (!Letters.empty() && static_cast<int32_t>(Letters.size()) < Total) S += ':' + Letters;
  }
  // When Any is off and nothing was chosen, "*" is still written.
  return S.empty() ? "*" : S;
}

uint8_t ExerciseDocImitation(const TVekExerciseDocTarget& Target) {
  const uint8_t Own = static_cast<uint8_t>(Target.Imitation.value_or(0) & 0xFF);
  // A non-zero own imitation (its low 8 bits) wins, and an own 0 or an absent one falls to the
  // lamp. ExerciseTargetImitation differs: it takes an own 0 as it stands and falls back to the
  // session value instead of 0.
  if (Own != 0 || !Target.Lamp) return Own;
  static constexpr uint8_t LampBits[] = {0, 1, 2, 4, 8};
  // Lamp 2 gives 2 and lamp 4 gives 8; lamp 0, or any lamp outside 1..4, gives 0.
  return *Target.Lamp >= 1 && *Target.Lamp <= 4 ? LampBits[*Target.Lamp] : 0;
}

// 0 or less gives 50; unlike AddCar, there is no upper bound of 255.
int32_t ExerciseDocCarSpeed(const TVekExerciseDocCar& Car) { return Car.Speed <= 0 ? 50 : Car.Speed; }
