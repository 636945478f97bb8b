// The mapping between the exercise document and the window: the option
// controls and the two lists.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "FileReplace.h"
#include "crvCheckGroup.h"
#include "crvMainForm.h"
#include "keDialogs.h"
#include "keHDocReaderDocument.h"
#include "keHDocWriter.h"
#include "vekCommon.h"

namespace {

// The same item fields serve a free target and a target on a car. For a free target BRate is
// written equal to Rate, because only targets on a car have a separate BRate.
TVekExerciseDocTarget DocTarget(const TCrvTargetItem& Item) {
  TVekExerciseDocTarget T;
  T.TargetType = Item.TargetType;
  T.Milestone = Item.Milestone;
  T.Rate = Item.Rate;
  T.BRate = Item.IsTargetOnCar() ? Item.BRate : Item.Rate;
  T.Duration = Item.Duration;
  T.Delay = Item.Delay;
  T.Interval = Item.Interval;
  T.Count = Item.Count;
  T.DownOnHit = Item.OnHit;
  // A zero imitation leaves the document field unset.
  if (Item.Imitation != 0) T.Imitation = Item.Imitation;
  T.Heater = Item.Heater;
  return T;
}

// The car's own targets are not kept inside the item; they are found in the list by their Car
// pointer and keep the list's order.
TVekExerciseDocCar DocCar(const TCrvTargetItem& Item, const TCrvTargetList& List) {
  TVekExerciseDocCar C;
  C.Milestone = Item.Milestone;
  C.Speed = Item.Speed;
  C.Delay = Item.Delay;
  C.Interval = Item.Interval;
  C.Count = Item.Count;
  C.ReturnOnHit = Item.OnHit;
  C.Imitation = Item.Imitation;
  // The whole list is scanned once per car, so a car with no targets on it gets an empty Targets
  // list.
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TCrvTargetItem* Other = List.GetItem(I);
    if (Other->IsTargetOnCar() && Other->Car == &Item) C.Targets.push_back(DocTarget(*Other));
  }
  return C;
}

}  // namespace

void TfrmMain::ClearExercise() {
  edtExerciseName->clear();
  // Index 0 is the "any time" choice, which WriteExercise writes as "*".
  cmbTimesOfDay->setCurrentIndex(0);
  sedtDuration->setValue(0);
  for (QCheckBox* Box : {cbxStopOnTimeout, cbxStopOnDownAll, cbxStopOnHitAll, cbxStopOnCarStop})
    Box->setChecked(false);
  // The sub-unit type boxes are not cleared here; they keep their choice.
  ckgrpWeapons->SetAllChecked(false);
  FTargets->Clear();
  FRatings->Clear();
  // The grids re-read the emptied lists and the exercise is marked modified. The callers that open
  // or create an exercise reset the flag afterwards.
  RefreshTargets();
  RefreshRatings();
}

bool TfrmMain::ReadExercise(THDocument& Document, const std::string& FileName) {
  TVekExerciseDoc Doc;
  // A document that is not an exercise is reported with the file name when there is one; the
  // window stays unchanged.
  if (!ReadExerciseDoc(Document, Doc)) {
    if (FileName.empty())
      ShowError("Некоректний XML-документ", "ПОМИЛКА");
    else
      ShowFileError("Некоректний XML-документ", FileName, "ПОМИЛКА");
    return false;
  }
  // A file cut short reads as far as it goes; a save would then put that
  // part in place of the whole file, so the operator decides first.
  if (!FileName.empty() && Document.OpenAtEnd() > 0 && !ConfirmCutShortDocument(FileName)) return false;
  // The clearing comes only after every check has passed, so a refused document changes nothing.
  ClearExercise();
  edtExerciseName->setText(QString::fromStdString(Doc.Name));

  // Without options the controls keep what the clearing left, and the
  // sub-unit types their previous choice.
  if (Doc.HasOptions) {
    const TVekExerciseDocOptions& O = Doc.Options;
    SetUnitTypeChoice(ExerciseDocUnitTypes(O));
    // A weapon letter that WeaponTypeByIdent does not know is skipped, not reported.
    for (char C : O.Weapons) {
      TVekWeaponType Weapon;
      if (WeaponTypeByIdent(C, Weapon)) ckgrpWeapons->SetChecked(ckgrpWeapons->IndexOfObject(static_cast<int>(Weapon)), true);
    }
    const TTimeOfDaySet Times = ExerciseDocTimesOfDay(O.TimesOfDay);
    // Only a set of exactly day or exactly night picks its own entry; anything else, both
    // included, maps to index 0.
    cmbTimesOfDay->setCurrentIndex(Times == VekSetOf(todDay) ? 1 : Times == VekSetOf(todNight) ? 2 : 0);
    const TVekExerciseStopOnSet StopOn = ExerciseDocStopOn(O.StopOn);
    cbxStopOnTimeout->setChecked(VekSetHas(StopOn, esoTimeout));
    cbxStopOnDownAll->setChecked(VekSetHas(StopOn, esoDownAll));
    cbxStopOnHitAll->setChecked(VekSetHas(StopOn, esoHitAll));
    cbxStopOnCarStop->setChecked(VekSetHas(StopOn, esoCarStop));
    sedtDuration->setValue(O.Duration);
  }

  // Each entry is either a free target or a car; anything that is not a target is taken to be a
  // car.
  for (const TVekExerciseDocEntry& E : Doc.Targets) {
    if (const auto* T = std::get_if<TVekExerciseDocTarget>(&E)) {
      FTargets->AddTarget(T->TargetType, T->Milestone, T->Duration, T->Delay, T->Interval, T->Count, T->Rate,
                          T->DownOnHit, ExerciseDocImitation(*T), T->Heater);
      continue;
    }
    const auto& C = std::get<TVekExerciseDocCar>(E);
    // A car element without attributes is no car: its targets stand free.
    TCrvTargetItem* Car =
        C.HasAttributes ? FTargets->AddCar(C.Milestone, C.Speed, C.Delay, C.Interval, C.Count, C.ReturnOnHit, C.Imitation)
                        : nullptr;
    for (const TVekExerciseDocTarget& T : C.Targets) {
      if (Car != nullptr)
        FTargets->AddTargetOnCar(Car, T.TargetType, T.Duration, T.Delay, T.Interval, T.Count, T.Rate, T.BRate,
                                 T.DownOnHit, ExerciseDocImitation(T), T.Heater);
      else
        FTargets->AddTarget(T.TargetType, T.Milestone, T.Duration, T.Delay, T.Interval, T.Count, T.Rate,
                            T.DownOnHit, ExerciseDocImitation(T), T.Heater);
    }
  }
  // Ratings are added in document order as ranges from ValueMin to ValueMax.
  for (const TVekExerciseDocRating& R : Doc.Ratings) FRatings->AddRange(R.Mark, R.ValueMin, R.ValueMax);

  RefreshTargets();
  RefreshRatings();
  return true;
}

void TfrmMain::WriteExercise(THDocWriter& Writer) {
  TVekExerciseDoc Doc;
  Doc.Name = edtExerciseName->text().toStdString();
  // The options are always written, even when the read document had none, so a round trip adds
  // them.
  Doc.HasOptions = true;
  TVekExerciseDocOptions& O = Doc.Options;
  O.UnitType = ExerciseDocUnitTypeSpec(UnitTypeChoice());
  for (int I = 0; I < ckgrpWeapons->Count(); ++I)
    if (ckgrpWeapons->Checked(I)) O.Weapons += WeaponTypeIdents[static_cast<size_t>(ckgrpWeapons->ItemObject(I).toInt())];
  O.TimesOfDay = cmbTimesOfDay->currentIndex() == 1 ? "D" : cmbTimesOfDay->currentIndex() == 2 ? "N" : "*";
  TVekExerciseStopOnSet StopOn = 0;
  if (cbxStopOnTimeout->isChecked()) StopOn |= VekSetOf(esoTimeout);
  if (cbxStopOnDownAll->isChecked()) StopOn |= VekSetOf(esoDownAll);
  if (cbxStopOnHitAll->isChecked()) StopOn |= VekSetOf(esoHitAll);
  if (cbxStopOnCarStop->isChecked()) StopOn |= VekSetOf(esoCarStop);
  O.StopOn = ExerciseDocStopOnText(StopOn);
  O.Duration = sedtDuration->value();

  for (int32_t I = 0; I < FTargets->Count(); ++I) {
    const TCrvTargetItem& Item = *FTargets->GetItem(I);
    // Targets on a car are skipped at the top level because DocCar writes them inside their car.
    // Every other item is written once, in list order.
    if (Item.IsCar())
      Doc.Targets.emplace_back(DocCar(Item, *FTargets));
    else if (!Item.IsTargetOnCar())
      Doc.Targets.emplace_back(DocTarget(Item));
  }
  for (int32_t I = 0; I < FRatings->Count(); ++I) {
    const TVekExerciseRatingItem& R = *FRatings->GetItem(I);
    Doc.Ratings.push_back({R.Mark(), R.ValueMin(), R.ValueMax()});
  }
  WriteExerciseDoc(Writer, Doc);
}

std::string TfrmMain::ExerciseText() {
  // The writer is made for XML with LF line ends, matching the editor's Unix end-of-line mode.
  THDocWriter Writer(dtXML, "\n");
  WriteExercise(Writer);
  std::string Text;
  Writer.GetTextUtf8(Text, true);
  return Text;
}

bool TfrmMain::LoadExerciseFile(const std::string& FileName) {
  THDocument Document;
  bool Loaded = false;
  try {
    // A thrown exception and a false result get the same message, so the caller only sees false.
    Loaded = Document.LoadFromFile(FileName, "UTF-8");
  } catch (const std::exception&) {
    Loaded = false;
  }
  if (!Loaded) {
    ShowFileError("Не вдалося завантажити вправу", FileName, "ПОМИЛКА");
    return false;
  }
  if (!ReadExercise(Document, FileName)) return false;
  // A file just read is unchanged. Its name and folder become the current file and the last
  // session.
  SetModified(false);
  UpdateCaption(FileName);
  SaveLastSession();
  // The XML page shows the exercise now loaded, not the one before.
  if (XMLPageShown()) FillXMLPage();
  return true;
}

bool TfrmMain::ValidateExercise() {
  // Only a zero character in the name fails; then the parameters page is shown and the name gets
  // the focus.
  if (IsDocumentText(edtExerciseName->text().toStdString())) return true;
  ShowNulTextError("Назва вправи");
  pgctlMain->setCurrentWidget(tshtMainParams);
  edtExerciseName->setFocus();
  return false;
}

void TfrmMain::SaveExerciseFile(const std::string& FileName) {
  // Replaced in one step: a reader watching the file (the package manager)
  // never sees it half written.
  ReplaceFile(FileName, "\xEF\xBB\xBF" + ExerciseText());
  SetModified(false);
  UpdateCaption(FileName);
  SaveLastSession();
}
