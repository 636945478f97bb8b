// The session set-up dialog over a seeded range database, offscreen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QAbstractSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDbTest.h"
#include "HttpsTestServer.h"
#include "IniFiles.h"
#include "ScreenFit.h"
#include "vekAbout.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekWorkArea.h"
#include "vekInit.h"
#include "vekLocality.h"
#include "vekNameEdit.h"
#include "vekProgramVersions.h"
#include "vekSession.h"
#include "vekSubUnitsEdit.h"

namespace {

using testenv::TPromptKind;

// Returns the widget's text as a UTF-8 std::string, so gtest compares it with the Cyrillic
// literals and prints both sides readably on failure.
std::string Text(const QComboBox* C) { return C->currentText().toStdString(); }
std::string Text(const QLabel* L) { return L->text().toStdString(); }

// Collects the item texts in the list's own order, not its edit text, so tests can check the order
// the form fills a list in.
std::vector<std::string> Items(const QComboBox* C) {
  std::vector<std::string> R;
  for (int I = 0; I < C->count(); ++I) R.push_back(C->itemText(I).toStdString());
  return R;
}

// The operator types a text into an editable list.
void Type(QComboBox* C, const std::string& S) {
  // setEditText alone is a programmatic change, and Qt emits textEdited only for user edits;
  // emitting it by hand makes the form run the handlers it runs for typing.
  C->setEditText(QString::fromStdString(S));
  emit C->lineEdit()->textEdited(QString::fromStdString(S));
}

// Sets the version information of the range program for its lifetime.
struct TKrovelVersion {
  // Keeps what SetVersionInfo returns and gives it back in the destructor, so later tests see the
  // version information they had before.
  TKrovelVersion() : Previous(SetVersionInfo(&KrovelVersionInfo)) {}
  ~TKrovelVersion() { SetVersionInfo(Previous); }
  const TVersionInfo* Previous;
};

class InitTest : public TAppDbTest {
 protected:
  // The base fixture runs first; after a fatal failure there, seeding would meet an unusable
  // database, so the set-up stops.
  void SetUp() override {
    TAppDbTest::SetUp();
    if (HasFatalFailure()) return;
    // Each caption gets patterns that ExerciseFilter is expected to match; the expected lists
    // below follow from them, e.g. "Денна" is expected only by day and "Нічна" only at night.
    SeedSetUpChoices();
    AddExercise("Будь-яка", "*", "*", nullptr);
    AddExercise("Цілодобова", "*", "*", "*");
    AddExercise("Денна", "*", "*", "D");
    AddExercise("Нічна", "*", "*", "N");
    AddExercise("Автомат", "*", "A", "*");
    AddExercise("Кулемет", "*", "M", nullptr);
    AddExercise("Мехвзвод", "G:M", "*", nullptr);
    AddExercise("Танкісти", "G:T", "*", nullptr);
    AddExercise("Сухопутні", "G", "*", nullptr);
    AddExercise("Гвардія", "I:IP", "*", nullptr);
    AddExercise("ССО", "O", "*", nullptr);
    // Form code reaches the database through the global SessionParams, so it must point at this
    // fixture's data before any form is built.
    SessionParams.Data = &Data;
  }
  void TearDown() override {
    // Cleared before the base teardown, so SessionParams keeps no pointer to a Data that is about
    // to go.
    SessionParams.Data = nullptr;
    TAppDbTest::TearDown();
  }

  // The captions the filter lets through, in byte order.
  std::vector<std::string> Offered(TTimeOfDay TimeOfDay, TVekWeaponTypeSet Weapons, int32_t SubUnitType) {
    // Runs the filter the form uses, with its where clause and bound parameters, through
    // FillNameIDList, and returns only the captions.
    const TExerciseFilter F = ExerciseFilter(Data.DBConnection, TimeOfDay, Weapons, SubUnitType);
    TStringList L;
    FillNameIDList(Data.DBConnection, "Exercise", "Caption", "idExercise", L, F.Where, "", false, F.Params);
    std::vector<std::string> R;
    for (int32_t I = 0; I < L.Count(); ++I) R.push_back(L[I]);
    // The list's order is not under test here, so both sides are byte-sorted; Sorted gives the
    // expected lists the same order.
    std::sort(R.begin(), R.end());
    return R;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> V) {
    std::sort(V.begin(), V.end());
    return V;
  }
  // A form set up for a whole session by day.
  std::unique_ptr<TfrmInit> CompleteForm() {
    // The date and start time come from the test clock and no locality is chosen, so the form
    // falls back to its fixed day hours; the later tests assume OK is enabled after these five
    // choices.
    auto F = std::make_unique<TfrmInit>();
    Choose(F->cmbUnit, "В/ч А0001");
    Choose(F->cmbSubUnit, "1 взвод");
    Choose(F->cmbExercise, "Мехвзвод");
    Choose(F->cmbHeadShooting, "Бойко");
    Choose(F->cmbOperator, "Мороз");
    return F;
  }
};

TEST_F(InitTest, ExerciseFilterOffersWhatSuitsTheSession) {
  // By day, with no weapons and type 0, every exercise but the night-only one is offered.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет", "Мехвзвод", "Танкісти", "Сухопутні",
                    "Гвардія", "ССО"}),
            Offered(todDay, 0, 0));
  // Night, automats and pistols, mechanised: their branch alone also serves.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Нічна", "Автомат", "Мехвзвод", "Сухопутні"}),
            Offered(todNight, VekSetOf(wtAutomat, wtPistol), 1));
  // With only machine guns, "Автомат" goes and "Кулемет" stays; type 25 lets "Гвардія" in.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Кулемет", "Гвардія"}), Offered(todDay, VekSetOf(wtMachineGun), 25));
  // A branch of one type names no type letter.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет", "ССО"}), Offered(todDay, 0, 20));
  // Letters other than A-Z from the database make no pattern: only exercises for any type.
  Exec("insert into SubUnitType (idSubUnitType, idBranch, Ident, Name) values (43, 1, '.', 'Test')");
  // Type 43 has the Ident '.', which yields no type pattern, so only the exercises matching any
  // type remain.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет"}), Offered(todDay, 0, 43));
  // Type 99 gets the same list as the type with the unusable Ident.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет"}), Offered(todDay, 0, 99));
}

// No LastSession choices are written, so the lists are full and nothing is chosen in them.
TEST_F(InitTest, FormAsItOpensWithoutLastChoices) {
  const TKrovelVersion Version;
  TfrmInit F;
  EXPECT_EQ("Krovel - Ardentis", F.windowTitle().toStdString());
  EXPECT_GE(F.minimumWidth(), 700);
  std::string Title, V, Copyright;
  GetVersionInfoTexts(Title, V, Copyright);
  EXPECT_EQ(Title, Text(F.lblProgramName));
  EXPECT_EQ(V, Text(F.lblProgramVersion));
  // rfind with position 0 finds the text only at its start, so a result of 0 means the version
  // text begins with "Version ".
  EXPECT_EQ(0u, Text(F.lblProgramVersion).rfind("Version ", 0));
  EXPECT_EQ(Copyright, Text(F.lblCopyright));
  EXPECT_EQ((std::vector<std::string>{"В/ч А0001", "В/ч Б0002"}), Items(F.cmbUnit));
  EXPECT_EQ((std::vector<std::string>{"1 взвод", "2 взвод", "Патруль"}), Items(F.cmbSubUnit));
  EXPECT_EQ((std::vector<std::string>{"Київ (Kyiv)", "Львів (Lviv)"}), Items(F.cmbLocality));
  // These names are not in alphabetical order, unlike the operators below.
  EXPECT_EQ((std::vector<std::string>{"Коваленко", "Бойко"}), Items(F.cmbHeadShooting));
  EXPECT_EQ((std::vector<std::string>{"Антонюк", "Мороз"}), Items(F.cmbOperator));  // sorted
  // 48 is one start time per half hour of a day, the same half-hour slots StartTimeText numbers in
  // the day/night test.
  EXPECT_EQ(48, F.cmbStartTime->count());
  EXPECT_EQ((std::vector<std::string>{"день", "ніч"}), Items(F.cmbTimeOfDay));
  EXPECT_EQ(8, F.cmbImitation->count());
  // Now is 12:10 on 20 March 2025.
  EXPECT_EQ(QDate(2025, 3, 20), F.dedtDate->date());
  // 12:10 falls to the nearest half hour; see StartTimeFromTheClockOrTyped for more roundings.
  EXPECT_EQ("12:00", Text(F.cmbStartTime));
  EXPECT_EQ(0, F.cmbTimeOfDay->currentIndex());
  // By day the illumination list is disabled; the day/night test shows it enabled only at night.
  EXPECT_FALSE(F.cmbImitation->isEnabled());
  EXPECT_EQ(5, F.sedtDirections->value());
  EXPECT_EQ(1, F.sedtStartTargetID->value());
  EXPECT_EQ(10, F.sedtDirections->maximum());
  EXPECT_EQ(254, F.sedtStartTargetID->maximum());
  // "..." stands in each sub-unit detail while no sub-unit is chosen.
  for (const QLabel* L : {F.lblSubUnitType, F.lblCommander, F.lblStaffCount, F.lblWeaponTypeSet}) EXPECT_EQ("...", Text(L));
  // Without a locality there are no sunrise and sunset, so the label asks for one, in red.
  EXPECT_EQ("оберіть населений пункт!", Text(F.lblDaylightHours));
  EXPECT_EQ(QColor(Qt::red), F.lblDaylightHours->palette().color(QPalette::WindowText));
  // OK stays disabled because the sub-unit, exercise and people lists are empty.
  EXPECT_FALSE(F.bbtnOK->isEnabled());
  EXPECT_EQ("", Text(F.cmbExercise));
  // Pairs each tool button with the tooltip it must carry.
  const struct {
    QToolButton* Button;
    const char* Hint;
  } Buttons[] = {{F.sbtnSubUnitImport, "Імпортувати"},         {F.sbtnSubUnitEdit, "Редагувати"},
                 {F.sbtnHalvern, "Менеджер вправ"},            {F.sbtnDateTimeReset, "Поточний день і час"},
                 {F.sbtnLocalityDetect, "Визначити за IP-адресою"}, {F.sbtnHeadShootingEdit, "Редагувати"},
                 {F.sbtnOperatorEdit, "Редагувати"}};
  for (const auto& B : Buttons) EXPECT_EQ(B.Hint, B.Button->toolTip().toStdString());
  // Opening the form must not ask the operator anything.
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(InitTest, LastChoicesAreLoadedAndStored) {
  // 21:40 is night at Kyiv on this date, so the night-only exercise list below applies.
  SetClock(EncodeDateTime(2025, 3, 20, 21, 40, 0, 0));  // night in Kyiv
  WriteLastSession(
      "Unit=В/ч А0001\nSubUnit=1 взвод\nLocality=Kyiv\nExerciseName=Мехвзвод\nHeadShooting=Бойко\nOperator=Мороз\n"
      "Directions=7\nStartTargetID=12\nImitationFlags=5\n");
  {
    TfrmInit F;
    EXPECT_EQ("В/ч А0001", Text(F.cmbUnit));
    EXPECT_EQ("1 взвод", Text(F.cmbSubUnit));
    EXPECT_EQ("Механізовані війська (Сухопутні війська)", Text(F.lblSubUnitType));
    EXPECT_EQ("лейтенант Петренко Іван Петрович", Text(F.lblCommander));
    // The commander's record id is kept in the label's "Tag" property beside the displayed name.
    EXPECT_EQ(1, F.lblCommander->property("Tag").toInt());
    EXPECT_EQ("3", Text(F.lblStaffCount));
    EXPECT_EQ("Автомат, Пістолет", Text(F.lblWeaponTypeSet));
    EXPECT_EQ("Київ (Kyiv)", Text(F.cmbLocality));
    EXPECT_EQ(1, F.cmbTimeOfDay->currentIndex());
    EXPECT_EQ("Мехвзвод", Text(F.cmbExercise));
    // Only what suits the mechanised platoon with automats and pistols at night.
    EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Нічна", "Автомат", "Мехвзвод", "Сухопутні"}), Sorted(Items(F.cmbExercise)));
    EXPECT_EQ("Бойко", Text(F.cmbHeadShooting));
    EXPECT_EQ("Мороз", Text(F.cmbOperator));
    EXPECT_EQ(7, F.sedtDirections->value());
    EXPECT_EQ(12, F.sedtStartTargetID->value());
    EXPECT_TRUE(F.cmbImitation->isEnabled());
    EXPECT_EQ("Теплове підсвітлення", Text(F.cmbImitation));
    EXPECT_TRUE(F.bbtnOK->isEnabled());

    // The changes are made while the form lives; the ini read after the block shows them, so they
    // are written no later than the form's destruction.
    Choose(F.cmbLocality, "Львів (Lviv)");
    Choose(F.cmbOperator, "Антонюк");
    F.sedtDirections->setValue(3);
  }
  // The "?" default marks a key that was never written apart from one written empty.
  const TMemIniFile Ini(UserConfigFile);
  const struct {
    const char* Key;
    const char* Value;
  } Keys[] = {{"Unit", "В/ч А0001"},     {"SubUnit", "1 взвод"},    {"Locality", "Lviv"},
              {"ExerciseName", "Мехвзвод"}, {"HeadShooting", "Бойко"}, {"Operator", "Антонюк"},
              {"Directions", "3"},          {"StartTargetID", "12"},   {"ImitationFlags", "5"}};
  // Streaming the key names the failing entry. Locality is stored by the name in parentheses,
  // "Lviv", not the displayed text.
  for (const auto& K : Keys) EXPECT_EQ(K.Value, Ini.ReadString("LastSession", K.Key, "?")) << K.Key;

  // Choices no longer offered leave their lists empty.
  Exec("delete from Exercise where Caption='Мехвзвод'");
  Exec("delete from Operator where Name='Антонюк'");
  TfrmInit F;
  EXPECT_EQ("", Text(F.cmbExercise));
  EXPECT_EQ("", Text(F.cmbOperator));
  EXPECT_FALSE(F.bbtnOK->isEnabled());
}

TEST_F(InitTest, TheSettingsFileIsMadePrivate) {
  { TfrmInit F; }
  struct stat St {};
  ASSERT_EQ(0, ::stat(UserConfigFile.c_str(), &St));
  // Mode 0600 masked with 0777: read and write for the owner, nothing for group or others.
  EXPECT_EQ(0600u, St.st_mode & 0777);
  EXPECT_EQ(Config / "Krovel/Krovel.config", UserConfigFile);
}

TEST_F(InitTest, DayAndNightFollowTheLocalityAndTheStartTime) {
  TfrmInit F;
  Choose(F.cmbLocality, "Київ (Kyiv)");
  // The coordinates are those of the Kyiv locality; the label must show the same text computed
  // directly, and no longer in red.
  const TDaylight D = DaylightAt(EncodeDate(2025, 3, 20), 50.4501, 30.5234);
  ASSERT_TRUE(D.Known);
  EXPECT_EQ(DaylightHoursText(D), Text(F.lblDaylightHours));
  EXPECT_NE(QColor(Qt::red), F.lblDaylightHours->palette().color(QPalette::WindowText));
  const struct {
    int32_t Slot;
    int TimeOfDay;
  } Cases[] = {{(D.Sunrise - 1) / 30, 1}, {(D.Sunrise - 1) / 30 + 1, 0}, {(D.Sunset - 1) / 30, 0}, {(D.Sunset - 1) / 30 + 1, 1}};
  for (const auto& C : Cases) {
    Choose(F.cmbStartTime, StartTimeText(C.Slot));
    EXPECT_EQ(C.TimeOfDay, F.cmbTimeOfDay->currentIndex()) << StartTimeText(C.Slot);
    // The illumination list is usable only when the start time falls at night.
    EXPECT_EQ(C.TimeOfDay == 1, F.cmbImitation->isEnabled());
  }
  // Night with illumination, then day again: the illumination goes back to none.
  Choose(F.cmbImitation, "Імітація гранати");
  Choose(F.cmbStartTime, "12:00");
  EXPECT_EQ(0, F.cmbImitation->currentIndex());

  // Without a locality: night before 6 and from 19 on.
  Type(F.cmbLocality, "");
  EXPECT_EQ("оберіть населений пункт!", Text(F.lblDaylightHours));
  for (const auto& [Time, Night] : std::vector<std::pair<const char*, int>>{{"05:30", 1}, {"06:00", 0}, {"18:30", 0}, {"19:00", 1}}) {
    Choose(F.cmbStartTime, Time);
    EXPECT_EQ(Night, F.cmbTimeOfDay->currentIndex()) << Time;
  }
  // The date counts: midsummer at Kyiv still has daylight at 18:30 local.
  Choose(F.cmbLocality, "Київ (Kyiv)");
  // Changing the date alone recomputes the daylight text for the new day.
  F.dedtDate->setDate(QDate(2025, 6, 21));
  EXPECT_EQ(DaylightHoursText(DaylightAt(EncodeDate(2025, 6, 21), 50.4501, 30.5234)), Text(F.lblDaylightHours));
}

TEST_F(InitTest, StartTimeFromTheClockOrTyped) {
  TfrmInit F;
  // 10:46 rounds to the nearest half hour: 11:00 is 14 minutes away, 10:30 is 16, so 11:00.
  F.SetDateTime(EncodeDateTime(2025, 4, 1, 10, 46, 0, 0));
  EXPECT_EQ(QDate(2025, 4, 1), F.dedtDate->date());
  EXPECT_EQ("11:00", Text(F.cmbStartTime));
  EXPECT_DOUBLE_EQ(EncodeTime(11, 0, 0, 0), F.GetStartTime());
  // A typed text that names an item stays when the list is left.
  Type(F.cmbStartTime, "07:30");
  F.cmbStartTimeExit();
  EXPECT_EQ("07:30", Text(F.cmbStartTime));
  // A text that is no item takes the clock's time (12:10).
  Type(F.cmbStartTime, "7:3");
  // While the text is no item, GetStartTime gives 0; leaving the list then puts back the clock's
  // slot.
  EXPECT_EQ(0, F.GetStartTime());
  F.cmbStartTimeExit();
  EXPECT_EQ("12:00", Text(F.cmbStartTime));
  // The reset button takes date and time from the clock.
  SetClock(EncodeDateTime(2025, 5, 9, 23, 50, 0, 0));
  F.sbtnDateTimeReset->click();
  EXPECT_EQ(QDate(2025, 5, 9), F.dedtDate->date());
  EXPECT_EQ("00:00", Text(F.cmbStartTime));
}

TEST_F(InitTest, CalendarDialogSetsTheDate) {
  TfrmInit F;
  // OnModal must be armed before the click, because the calendar runs modally inside the click and
  // the handler acts on it there.
  const auto Pick = [](bool Accept) {
    testenv::OnModal<QDialog>([Accept](QDialog& W) {
      ASSERT_EQ("dlgCalendar", W.objectName().toStdString());
      auto* C = W.findChild<QCalendarWidget*>("calDate");
      C->setSelectedDate(QDate(2025, 7, 1));
      for (QPushButton* B : W.findChildren<QPushButton*>())
        if (B->text() == (Accept ? "&ОК" : "Скасувати")) B->click();
    });
  };
  // Cancelling keeps the clock's date, 20 March, even though 1 July was selected in the calendar.
  Pick(false);
  F.dedtDateButton->click();
  EXPECT_EQ(QDate(2025, 3, 20), F.dedtDate->date());
  Pick(true);
  F.dedtDateButton->click();
  EXPECT_EQ(QDate(2025, 7, 1), F.dedtDate->date());
}

TEST_F(InitTest, SubUnitChoiceFiltersTheExercises) {
  TfrmInit F;
  // A sub-unit typed while the unit is empty chooses its unit.
  Type(F.cmbSubUnit, "Патруль");
  EXPECT_EQ("В/ч Б0002", Text(F.cmbUnit));
  EXPECT_EQ("Оперативні (патрульні) підрозділи (Національна Гвардія)", Text(F.lblSubUnitType));
  // The patrol has no commander, so the label is empty rather than "...", with a staff count of 0.
  EXPECT_EQ("", Text(F.lblCommander));
  EXPECT_EQ("0", Text(F.lblStaffCount));
  EXPECT_EQ("---", Text(F.lblWeaponTypeSet));  // no weapon condition
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет", "Гвардія"}), Sorted(Items(F.cmbExercise)));
  Choose(F.cmbExercise, "Кулемет");

  // The unit's sub-units only; the chosen one that is not among them goes.
  Choose(F.cmbUnit, "В/ч А0001");
  EXPECT_EQ((std::vector<std::string>{"1 взвод", "2 взвод"}), Items(F.cmbSubUnit));
  EXPECT_EQ("", Text(F.cmbSubUnit));
  EXPECT_EQ("...", Text(F.lblSubUnitType));
  // No sub-unit: the last one's type and weapons still filter.
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Кулемет", "Гвардія"}), Sorted(Items(F.cmbExercise)));
  EXPECT_EQ("Кулемет", Text(F.cmbExercise));
  Choose(F.cmbSubUnit, "1 взвод");
  EXPECT_EQ(Sorted({"Будь-яка", "Цілодобова", "Денна", "Автомат", "Мехвзвод", "Сухопутні"}), Sorted(Items(F.cmbExercise)));
  // The platoon carries no machine guns, so "Кулемет" leaves the list and the choice is cleared.
  EXPECT_EQ("", Text(F.cmbExercise));  // no longer offered
  // Sorted by the Ukrainian alphabet.
  EXPECT_EQ((std::vector<std::string>{"Автомат", "Будь-яка", "Денна", "Мехвзвод", "Сухопутні", "Цілодобова"}),
            Items(F.cmbExercise));

  // Leaving a list: its text becomes that of the item it names, or empty.
  Type(F.cmbExercise, "мехвзвод");
  F.cmb_Exit(F.cmbExercise);
  EXPECT_EQ("Мехвзвод", Text(F.cmbExercise));
  Type(F.cmbExercise, "Мехвз");
  F.cmb_Exit(F.cmbExercise);
  EXPECT_EQ("", Text(F.cmbExercise));
}

TEST_F(InitTest, CompletenessEnablesOKAndEnterActsAsIt) {
  auto F = CompleteForm();
  EXPECT_TRUE(F->bbtnOK->isEnabled());
  // Each of these lists, given a text that is no item, disables OK; choosing the old item again
  // restores it.
  for (QComboBox* C : {F->cmbSubUnit, F->cmbExercise, F->cmbStartTime}) {
    const std::string Was = Text(C);
    Type(C, "x");
    EXPECT_FALSE(F->bbtnOK->isEnabled()) << C->objectName().toStdString();
    Choose(C, Was);
    EXPECT_TRUE(F->bbtnOK->isEnabled()) << C->objectName().toStdString();
  }
  // Emptying the unit chooses the sub-unit's unit again.
  Type(F->cmbUnit, "");
  EXPECT_EQ("В/ч А0001", Text(F->cmbUnit));
  ASSERT_TRUE(F->bbtnOK->isEnabled());
  // The key press reaches the spin box only once the dialog is shown, active and focused; Return
  // there accepts the dialog.
  F->show();
  QApplication::setActiveWindow(F.get());
  F->sedtDirections->setFocus();
  QTest::keyClick(F->sedtDirections, Qt::Key_Return);
  EXPECT_EQ(QDialog::Accepted, F->result());

  // Enter in a list being typed takes its text first; an empty exercise keeps the dialog open.
  F->setResult(0);
  F->show();
  F->cmbExercise->setFocus();
  // setEditText without textEdited leaves the typed text uncommitted; Return first turns "Мехвз"
  // into an empty exercise, so the dialog is not accepted.
  F->cmbExercise->setEditText("Мехвз");
  QTest::keyClick(F->cmbExercise, Qt::Key_Return);
  EXPECT_EQ(0, F->result());
  EXPECT_FALSE(F->bbtnOK->isEnabled());
}

// The controls of the dialog the operator reads and uses, visible, with
// their places in the dialog (those inside a list or a number field are the
// field's own).
std::vector<std::pair<QWidget*, QRect>> ShownControls(QDialog& D) {
  std::vector<std::pair<QWidget*, QRect>> R;
  // Keeps only widgets visible relative to the dialog and of the four kinds measured here.
  for (QWidget* W : D.findChildren<QWidget*>()) {
    if (!W->isVisibleTo(&D) || !(qobject_cast<QLabel*>(W) || qobject_cast<QAbstractButton*>(W) ||
                                 qobject_cast<QComboBox*>(W) || qobject_cast<QAbstractSpinBox*>(W)))
      continue;
    bool Inner = false;
    // Any combo-box or spin-box ancestor marks a widget as that field's inner part; the field
    // itself is measured instead.
    for (QWidget* P = W->parentWidget(); P && P != &D; P = P->parentWidget())
      Inner = Inner || qobject_cast<QComboBox*>(P) || qobject_cast<QAbstractSpinBox*>(P);
    // The rectangle is in dialog coordinates, so every control can be checked against the dialog
    // and against every other.
    if (!Inner) R.emplace_back(W, QRect(W->mapTo(&D, QPoint(0, 0)), W->size()));
  }
  return R;
}

std::string NameOf(const QWidget* W) {
  // Gives failure messages a readable name: the object name, else the label text in quotes, else
  // the class name.
  if (!W->objectName().isEmpty()) return W->objectName().toStdString();
  const auto* L = qobject_cast<const QLabel*>(W);
  return L ? "\"" + L->text().toStdString() + "\"" : W->metaObject()->className();
}

// On the work areas of the screens the range is run on (1920x1080,
// 1366x900, 1024x600 and 800x600, whole and less a desktop panel of 40
// pixels) and on the test's own screen, at every font size users meet (the
// desktop's at the screens' font DPIs too), the dialog shows whole: on the
// work area, at least 700 pixels wide, every control and text at its full
// size (the header's three lines too) and none over another.
TEST_F(InitTest, ShowsWholeOnTheScreensOfTheRange) {
  const TKrovelVersion Version;
  const QRect Areas[] = {{0, 0, 1920, 1040}, {0, 0, 1366, 860}, {0, 0, 1024, 600}, {0, 0, 1024, 560},
                         {0, 0, 800, 600},   {0, 0, 800, 560},  {}};
  testenv::OnEachUserFont([&] {
    for (const QRect& A : Areas) {
      // SetWorkArea returns the area in force before, which is put back at the end of each pass.
      const QRect Saved = SetWorkArea(A);
      // The area in force is read back and used for the checks, since the empty rectangle stands
      // for the test's own screen.
      const QRect Area = WorkArea();
      SCOPED_TRACE(std::to_string(Area.width()) + "x" + std::to_string(Area.height()));
      auto F = CompleteForm();
      Choose(F->cmbLocality, "Київ (Kyiv)");
      F->show();
      // Geometry is checked only once the window is exposed and its layout applied.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
      // frameGeometry includes the window frame, so the decorations must fit in the work area too.
      EXPECT_TRUE(Area.contains(F->frameGeometry()))
          << F->frameGeometry().x() << "," << F->frameGeometry().y() << " " << F->frameGeometry().width() << "x"
          << F->frameGeometry().height();
      EXPECT_GE(F->width(), 700);
      EXPECT_GE(F->minimumWidth(), 700);
      const auto Controls = ShownControls(*F);
      // A floor of 40 controls stops the loop from passing on an empty or half-built list.
      ASSERT_GE(Controls.size(), 40u);
      for (size_t I = 0; I < Controls.size(); ++I) {
        const auto& [W, R] = Controls[I];
        // A label needs its whole text (one that wraps its lines at its
        // width, its longest word wide); a square button (of a panel) the
        // room of its text; others their smallest size.
        const auto* Label = qobject_cast<QLabel*>(W);
        const auto* Button = qobject_cast<QToolButton*>(W);
        // For a wrapping label the height is asked for at its real width; for a panel tool button,
        // text width plus 4 by one line; otherwise minimumSizeHint.
        const QSize Need =
            Label ? (Label->wordWrap() ? QSize(W->minimumSizeHint().width(), W->heightForWidth(R.width()))
                                       : W->sizeHint())
            : Button ? QSize(W->fontMetrics().horizontalAdvance(Button->text()) + 4, W->fontMetrics().height())
                     : W->minimumSizeHint();
        EXPECT_TRUE(R.width() >= Need.width() && R.height() >= Need.height())
            << NameOf(W) << " is " << R.width() << "x" << R.height() << ", needs " << Need.width() << "x"
            << Need.height();
        EXPECT_TRUE(F->rect().contains(R)) << NameOf(W);
        // Starting at I + 1 checks each pair of controls once, n(n - 1) / 2 checks.
        for (size_t J = I + 1; J < Controls.size(); ++J)
          EXPECT_FALSE(R.intersects(Controls[J].second)) << NameOf(W) << " and " << NameOf(Controls[J].first);
      }
      // The form is destroyed before the area is restored, so the next pass builds its form on its
      // own area.
      F.reset();
      SetWorkArea(Saved);
    }
  });
}

TEST_F(InitTest, ApplyAndInsertTheSession) {
  const std::string Odd = "О'Коваль \"Сокіл\" \\ ; --";
  // The quote is doubled and the backslash escaped in the SQL, so the stored name is exactly Odd;
  // the session row must keep it byte for byte.
  Exec("insert into HeadShooting (Name) values ('О''Коваль \"Сокіл\" \\\\ ; --')");
  auto F = CompleteForm();
  Choose(F->cmbHeadShooting, Odd);
  Choose(F->cmbLocality, "Львів (Lviv)");
  // At Lviv, 22:05 is night; it rounds to 22:00, which is the StartTime checked below.
  F->SetDateTime(EncodeDateTime(2025, 3, 20, 22, 5, 0, 0));
  ASSERT_EQ(1, F->cmbTimeOfDay->currentIndex());
  Choose(F->cmbImitation, "Теплове підсвітлення");
  Choose(F->cmbExercise, "Мехвзвод");
  F->sedtDirections->setValue(4);
  F->sedtStartTargetID->setValue(21);
  // The heater level is not set by the dialog; ApplySession keeps the one on SessionParams, and
  // 200 is stored in the row.
  SessionParams.SetHeaterLevel(200);

  // ApplySession copies the form's choices into SessionParams, resolving the names to record ids
  // and the sub-unit's commander, weapons and staff.
  F->ApplySession();
  const TVekSessionParams& P = SessionParams;
  EXPECT_EQ(1, P.UnitID);
  EXPECT_EQ(1, P.SubUnitID);
  EXPECT_EQ(1, P.SubUnitTypeID);
  EXPECT_EQ(1, P.CommanderID());
  EXPECT_EQ("Петренко", P.CommanderLastName);
  EXPECT_EQ(VekSetOf(wtAutomat, wtPistol), P.WeaponTypes());
  EXPECT_EQ(3, P.StaffCount);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2025, 3, 20, 22, 0, 0, 0), P.StartTime);
  EXPECT_EQ(1, P.TimeOfDay);
  EXPECT_EQ(16, P.ImitationFlags);
  EXPECT_EQ(4, P.DirectionsCount);
  EXPECT_EQ(21, P.StartTargetID);
  EXPECT_EQ(Odd, P.HeadShootingName);
  EXPECT_EQ("Мороз", P.OperatorName);
  EXPECT_FALSE(P.ExpertMode);
  EXPECT_EQ("Мехвзвод", P.Exercise.Name);

  // P refers to SessionParams, so the id InsertSession assigns is seen through P. The row is
  // joined with '|' and stores the locality as "Lviv".
  F->InsertSession();
  EXPECT_EQ((std::vector<std::string>{
                std::to_string(P.SessionID) +
                "|1|В/ч А0001|1 взвод|Мехвзвод|2025-03-20 22:00:00|Lviv|16|200|4|21|2|командир взводу|Іван|Петрович|"
                "Петренко|" + Odd + "|Мороз|0|0"}),
            Rows("select idSession, idSubUnitType, UnitName, SubUnitName, ExerciseCaption, StartTime, LocalityName, "
                 "ImitationFlags, HeaterLevel, DirectionsCount, StartTargetID, idCommanderRank, CommanderJobTitle, "
                 "CommanderFirstName, CommanderMiddleName, CommanderLastName, HeadShootingName, OperatorName, "
                 "ExpertMode, Completed from `Session`"));
  EXPECT_GT(P.SessionID, 0);

  // By day the illumination is none, whatever the list showed before.
  Choose(F->cmbStartTime, "12:00");
  F->ApplySession();
  EXPECT_EQ(0, SessionParams.ImitationFlags);
  // Without a locality the session stores an empty name.
  Type(F->cmbLocality, "");
  F->InsertSession();
  EXPECT_EQ("", Value("select LocalityName from `Session` order by idSession desc limit 1"));
}

TEST_F(InitTest, LoadSessionContinuesAStoredSession) {
  Exec("insert into `Session` (idSession, idSubUnitType, UnitName, SubUnitName, ExerciseCaption, StartTime, LocalityName, "
       "ImitationFlags, HeaterLevel, DirectionsCount, StartTargetID, HeadShootingName, OperatorName, ExpertMode) values "
       "(7, 1, 'В/ч А0001', '1 взвод', 'Нічна', '2025-03-19 21:10:00', 'Kyiv', 20, NULL, 6, 30, 'Коваленко', "
       "'Антонюк', 1), "
       "(8, 2, 'В/ч А0001', '2 взвод', 'Зникла', '2025-03-19 10:00:00', '', 0, 90, 5, 1, 'Коваленко', 'Антонюк', 0)");
  // A heater level set before the load shows which value LoadSession replaces.
  SessionParams.SetHeaterLevel(5);
  TfrmInit F;
  auto Q = Data.NewReadOnlyQuery();
  Q->SQL.SetText("select * from `Session` where idSession=7");
  Q->Open();
  // Row 7 stores a NULL HeaterLevel, which loads as 127; the 21:10 start rounds to the 21:00 slot,
  // and 'Kyiv' is matched to its displayed item.
  F.LoadSession(*Q);
  EXPECT_EQ(7, SessionParams.SessionID);
  EXPECT_EQ(127, SessionParams.HeaterLevel());
  EXPECT_EQ("В/ч А0001", Text(F.cmbUnit));
  EXPECT_EQ("1 взвод", Text(F.cmbSubUnit));
  EXPECT_EQ(QDate(2025, 3, 19), F.dedtDate->date());
  EXPECT_EQ("21:00", Text(F.cmbStartTime));
  EXPECT_EQ("Київ (Kyiv)", Text(F.cmbLocality));
  EXPECT_EQ(1, F.cmbTimeOfDay->currentIndex());
  EXPECT_EQ("Нічна", Text(F.cmbExercise));
  EXPECT_EQ("Імітація кулемету", Text(F.cmbImitation));  // 4 | 16: the lowest flag
  EXPECT_EQ(6, F.sedtDirections->value());
  EXPECT_EQ(30, F.sedtStartTargetID->value());
  EXPECT_EQ("Коваленко", Text(F.cmbHeadShooting));
  EXPECT_EQ("Антонюк", Text(F.cmbOperator));
  // The expert mode is set from the row without the confirmation that a click asks.
  EXPECT_TRUE(F.cbxExpertMode->isChecked());
  EXPECT_TRUE(F.SessionComplete());
  EXPECT_TRUE(Prompter.Prompts.empty());  // no expert-mode question

  // An exercise no longer stored fails the completeness test.
  Q->Close();
  Q->SQL.SetText("select * from `Session` where idSession=8");
  Q->Open();
  // Row 8 sets HeaterLevel 90 and names an exercise with no record, so the exercise list ends up
  // empty.
  F.LoadSession(*Q);
  EXPECT_EQ(90, SessionParams.HeaterLevel());
  EXPECT_EQ("", Text(F.cmbExercise));
  EXPECT_FALSE(F.SessionComplete());
}

TEST_F(InitTest, ExpertModeAsksFirst) {
  TfrmInit F;
  // Answers are used in order: No for the first click, which leaves the box unchecked, and Yes for
  // the second.
  Prompter.Answer(mrNo).Answer(mrYes);
  F.cbxExpertMode->click();
  EXPECT_FALSE(F.cbxExpertMode->isChecked());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("В експертному режимі будуть доступні команди і параметри, які при неправильному використанні можуть "
            "призвести до проблем з обладнанням.\nВи впевнені, що знаєте що робите?",
            Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  F.cbxExpertMode->click();
  EXPECT_TRUE(F.cbxExpertMode->isChecked());
  F.cbxExpertMode->click();  // unchecking asks nothing
  EXPECT_FALSE(F.cbxExpertMode->isChecked());
  EXPECT_EQ(2u, Prompter.Prompts.size());
}

TEST_F(InitTest, PackageManagerGetsTheChosenExercise) {
  testenv::TempDir Programs;
  // Programs are looked up in the temporary directory; starting one is recorded in
  // Dialogs.Started, and OnStart runs in its place.
  SetCompanionProgramDir(Programs.Path());
  auto F = CompleteForm();
  const std::string Chosen = Value("select idExercise from Exercise where Caption='Мехвзвод'");
  // While it runs, a new exercise is stored: the list shows it afterwards.
  Dialogs.OnStart = [this](const testenv::TStartedProgram&) { AddExercise("Нова", "*", "*", nullptr); };
  // The first start gets the chosen exercise's id; after emptying the list, the second gets "-1".
  F->sbtnHalvern->click();
  Type(F->cmbExercise, "");
  F->sbtnHalvern->click();
  // Reset so later tests do not look for programs in the deleted directory.
  SetCompanionProgramDir("");
  ASSERT_EQ(2u, Dialogs.Started.size());
  EXPECT_EQ(Programs / "Halvern", Dialogs.Started[0].Target);
  EXPECT_EQ((std::vector<std::string>{Chosen}), Dialogs.Started[0].Params);
  // Wait is set, so the form reloads its exercise list after the program, and "Нова" shows.
  EXPECT_TRUE(Dialogs.Started[0].Wait);
  EXPECT_EQ((std::vector<std::string>{"-1"}), Dialogs.Started[1].Params);
  EXPECT_NE(-1, F->cmbExercise->findText("Нова"));
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(InitTest, ImportedAndEditedSubUnitsAreChosen) {
  testenv::TempDir Files;
  // A staff file naming a new unit, one sub-unit and the type pattern "G:T", with no staff.
  testenv::WriteFileBytes(Files / "new.staff",
                          "<?xml version=\"1.0\"?>\n<Krovel_Staff Version=\"1.0\">\n<Type>G:T</Type>\n<Unit>В/ч В0003</Unit>\n"
                          "<SubUnit>Танкова рота</SubUnit>\n<Staff/>\n</Krovel_Staff>\n");
  TfrmInit F;
  // Two queued file-dialog answers: the file for the first import, a cancel for the second.
  Dialogs.Answer(Files / "new.staff").Cancel();
  F.sbtnSubUnitImport->click();
  EXPECT_EQ("В/ч В0003", Text(F.cmbUnit));
  EXPECT_EQ("Танкова рота", Text(F.cmbSubUnit));
  // The imported sub-unit's unit is new, so the list holds only that sub-unit.
  EXPECT_EQ((std::vector<std::string>{"Танкова рота"}), Items(F.cmbSubUnit));
  EXPECT_EQ("Танкові війська (Сухопутні війська)", Text(F.lblSubUnitType));
  F.sbtnSubUnitImport->click();  // cancelled: nothing changes
  EXPECT_EQ("Танкова рота", Text(F.cmbSubUnit));

  // Chosen in the sub-unit editor.
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) {
    EXPECT_TRUE(E.LocateSubUnit(3));
    E.actUse->trigger();
  });
  F.sbtnSubUnitEdit->click();
  EXPECT_EQ("В/ч Б0002", Text(F.cmbUnit));
  EXPECT_EQ("Патруль", Text(F.cmbSubUnit));
  // Only changed there: the lists are reloaded with nothing chosen.
  Prompter.Answer(mrYes);
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) {
    EXPECT_TRUE(E.LocateSubUnit(2));
    E.actDelete->trigger();
    E.reject();
  });
  F.sbtnSubUnitEdit->click();
  EXPECT_EQ("", Text(F.cmbUnit));
  EXPECT_EQ("", Text(F.cmbSubUnit));
  EXPECT_EQ(-1, F.cmbSubUnit->findText("2 взвод"));
}

// A click on the logo opens the about box over the dialog, with the
// product's logo rather than the application's icon; a click elsewhere in
// the header opens nothing.
TEST_F(InitTest, LogoClickShowsTheAboutBoxOverTheDialog) {
  const TKrovelVersion Version;
  // The application icon is made plain red, so a red logo in the about box would mean it shows the
  // icon.
  const QIcon SavedIcon = QApplication::windowIcon();
  QPixmap Red(64, 64);
  Red.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(Red));
  TfrmInit F;
  F.show();
  {
    // No modal dialog may open while the program-name label is clicked.
    const testenv::TNoModal None;
    QTest::mouseClick(F.lblProgramName, Qt::LeftButton);
  }
  QWidget* Owner = nullptr;
  QColor Logo;
  std::string Title;
  testenv::OnModal<TfrmAbout>([&](TfrmAbout& A) {
    Owner = A.parentWidget();
    // The pixel at the centre of the 64-by-64 logo is compared with the red of the icon.
    Logo = A.imgLogo->pixmap(Qt::ReturnByValue).toImage().pixelColor(32, 32);
    Title = A.lblProgramName->text().toStdString();
    A.reject();
  });
  QTest::mouseClick(F.imgLogo, Qt::LeftButton);
  // Restored before the checks, so a failed expectation leaves no red icon for later tests.
  QApplication::setWindowIcon(SavedIcon);
  EXPECT_EQ(&F, Owner);
  EXPECT_TRUE(Logo.isValid());
  EXPECT_NE(QColor(Qt::red), Logo);
  EXPECT_EQ(Text(F.lblProgramName), Title);
  EXPECT_TRUE(F.isVisible());
}

// The head-of-shooting and operator buttons open the name editor over the
// dialog. A name added and picked there is chosen (the operators sorted);
// a cancelled editor still leaves its changes in the list: another name
// renamed, the chosen one kept; the chosen name deleted, none chosen and OK
// disabled.
TEST_F(InitTest, NameEditorsRefillTheirListsAndChooseThePickedName) {
  const struct {
    const char* Name;
    // Member pointers select the list and button of each case from the same form type.
    QComboBox* TfrmInit::*List;
    QToolButton* TfrmInit::*Button;
    int32_t Other;  // the record of a name not chosen (CompleteForm)
    std::vector<std::string> Added, Renamed;
  } Cases[] = {{"head of shooting", &TfrmInit::cmbHeadShooting, &TfrmInit::sbtnHeadShootingEdit, 1,
                {"Коваленко", "Бойко", "Андрієнко"}, {"Ярошенко", "Бойко", "Андрієнко"}},
               {"operator", &TfrmInit::cmbOperator, &TfrmInit::sbtnOperatorEdit, 2,
                {"Андрієнко", "Антонюк", "Мороз"}, {"Андрієнко", "Мороз", "Ярошенко"}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto F = CompleteForm();
    QComboBox* List = (*F).*C.List;
    QToolButton* Button = (*F).*C.Button;
    // Arms the check for the next modal editor before the click that opens it; the editor must
    // belong to the form.
    const auto InEditor = [&](const std::function<void(TfrmNameEdit&)>& Step) {
      testenv::OnModal<TfrmNameEdit>([&F, Step](TfrmNameEdit& E) {
        EXPECT_EQ(F.get(), E.parentWidget());
        Step(E);
      });
      Button->click();
    };

    // The text the editor's add action asks for; record 3 is then the new name, used and chosen.
    Dialogs.Answer("Андрієнко");
    InEditor([](TfrmNameEdit& E) {
      E.actAdd->trigger();
      E.dbgrid->SelectRecord(3);
      E.actUse->trigger();
    });
    // Head-of-shooting names keep their order with the new one last; operators are sorted, so it
    // comes first.
    EXPECT_EQ(C.Added, Items(List));
    EXPECT_EQ("Андрієнко", Text(List));
    EXPECT_TRUE(F->bbtnOK->isEnabled());

    Dialogs.Answer("Ярошенко");
    // Renaming the other record to "Ярошенко" changes the list even though the editor is
    // cancelled, and the chosen name stays.
    InEditor([&C](TfrmNameEdit& E) {
      E.dbgrid->SelectRecord(C.Other);
      E.actEdit->trigger();
      E.reject();
    });
    EXPECT_EQ(C.Renamed, Items(List));
    EXPECT_EQ("Андрієнко", Text(List));
    EXPECT_TRUE(F->bbtnOK->isEnabled());

    // Confirms deleting record 3, the chosen name; the list loses it, the choice clears and OK is
    // disabled.
    Prompter.Answer(mrYes);
    InEditor([](TfrmNameEdit& E) {
      E.dbgrid->SelectRecord(3);
      E.actDelete->trigger();
      E.reject();
    });
    EXPECT_EQ(-1, List->findText("Андрієнко"));
    EXPECT_EQ("", Text(List));
    EXPECT_FALSE(F->bbtnOK->isEnabled());
    // Each queued answer must have been used by the editor.
    EXPECT_TRUE(Dialogs.Answers.empty());
  }
}

class InitLocalityTest : public InitTest {
 protected:
  void SetUp() override {
    InitTest::SetUp();
    if (HasFatalFailure()) return;
    // A local HTTPS server stands in for the lookup; the settings point the form at it with its
    // own CA file.
    Server = std::make_unique<testenv::THttpsTestServer>();
    // The tests' own time-outs, for a loaded machine.
    testenv::WriteFileBytes(UserConfigFile, "[Geolocation]\nEndpoint=" + Server->URL("") +
                                                "\nToken=0123456789abcd\nCAFile=" + Server->CAFile() +
                                                "\nConnectTimeout=30000\nIOTimeout=30000\nTransferTimeout=60000\n");
    ::chmod(UserConfigFile.c_str(), 0600);
  }
  void Answer(int Status, const std::string& Reason, const std::string& Body) {
    // The form's request carries the token from the settings as a query parameter, and the reply
    // is registered for that path.
    Server->Answer("/?token=0123456789abcd", Status, Reason, Body);
  }
  std::unique_ptr<testenv::THttpsTestServer> Server;
};

TEST_F(InitLocalityTest, DetectedLocalityIsChosen) {
  TfrmInit F;
  // An unknown city with coordinates is added as a new locality, id 3, and chosen; the daylight
  // text uses the reply's coordinates.
  Answer(200, "OK", R"({"city":"Житомир","loc":"50.2547,28.6587"})");
  F.sbtnLocalityDetect->click();
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ("Житомир (Zhitomir)", Text(F.cmbLocality));
  EXPECT_EQ(3, F.GetSelectedLocalityID());
  EXPECT_EQ(DaylightHoursText(DaylightAt(EncodeDate(2025, 3, 20), 50.2547, 28.6587)), Text(F.lblDaylightHours));
  // A lower-case city without coordinates matches the stored Lviv, so no locality is added and the
  // count stays 3.
  Answer(200, "OK", R"({"city":"lviv"})");
  F.sbtnLocalityDetect->click();
  EXPECT_EQ("Львів (Lviv)", Text(F.cmbLocality));
  EXPECT_EQ(3, F.cmbLocality->count());
}

TEST_F(InitLocalityTest, FailuresAreShownAndChangeNothing) {
  TfrmInit F;
  Choose(F.cmbLocality, "Київ (Kyiv)");
  // An HTTP error shows its reason phrase; the second reply is rejected as invalid location data.
  Answer(403, "Forbidden", "");
  F.sbtnLocalityDetect->click();
  Answer(200, "OK", R"({"city":"Кейптаун","loc":"-33.92,18.42"})");
  F.sbtnLocalityDetect->click();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Помилка при отриманні ipinfo:\r\nForbidden", Prompter.Prompts[0].Text);
  EXPECT_EQ("Помилка при отриманні ipinfo:\r\ninvalid location data", Prompter.Prompts[1].Text);
  for (const auto& P : Prompter.Prompts) {
    EXPECT_EQ("ПОМИЛКА", P.Caption);
    EXPECT_EQ(TPromptKind::Error, P.Kind);
  }
  // Neither failure changes the chosen locality or adds a Locality row.
  EXPECT_EQ("Київ (Kyiv)", Text(F.cmbLocality));
  EXPECT_EQ(2, Count("Locality"));

  // A database error: the lookup's own message, then the error itself.
  Prompter.Prompts.clear();
  // Dropping the table makes the locality lookup fail inside the database layer.
  Exec("drop table Locality");
  Answer(200, "OK", R"({"city":"Житомир","loc":"50.2547,28.6587"})");
  F.sbtnLocalityDetect->click();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Помилка при визначенні населеного пункту", Prompter.Prompts[0].Text);
  EXPECT_NE(std::string::npos, Prompter.Prompts[1].Text.find("Locality")) << Prompter.Prompts[1].Text;
  // No override cursor remains after the failed lookup.
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

}  // namespace
