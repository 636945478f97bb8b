// The targets page of the main window, offscreen: the grid's rows, texts,
// colours and fonts; the visible and enabled states of its actions while
// idle and while an exercise runs; the messages every command sends for a
// selection of targets (over an in-memory gear); the parameter panel. Then
// the commands end to end through the radio gear to the simulated module.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "RadioRangeTest.h"
#include "LabelLayout.h"
#include "ModalDriver.h"
#include "TargetsPageTest.h"
#include "vekMainTargetsGrid.h"
#include "vekSettings.h"

namespace {

using TTargetsPageTexts = std::vector<std::string>;

// --- Grid ----------------------------------------------------------------------

TEST_F(TargetsPageUnit, RowsFollowTheTargetListAndKeepTheirSelection) {
  Add(3);
  Add(5, ttCar);
  AddPlatform(9, 4, 0);
  EXPECT_EQ("3,5,9", Rows());
  SelectNumbers(5, 5);

  Add(4);
  EXPECT_EQ("3,4,5,9", Rows());
  EXPECT_EQ("5", SelectedNumbers());
  delete Ground.FindTargetByAddress(3);
  EXPECT_EQ("4,5,9", Rows());
  EXPECT_EQ("5", SelectedNumbers());

  const TTargetsPageTexts Titles = {"№",
                                    "Рубіж",
                                    "Напр",
                                    "Ім’я",
                                    "Тип",
                                    "Влучень",
                                    "Стан",
                                    "Освітлення",
                                    "Батарея",
                                    "Рівень сигналу",
                                    "Час до опускання",
                                    "Uptime",
                                    "HardwareID"};
  for (int C = 0; C < static_cast<int>(Titles.size()); ++C)
    EXPECT_EQ(Titles[C], Grid->model()->headerData(C, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(13, Grid->model()->columnCount());
  EXPECT_EQ(24, Grid->verticalHeader()->defaultSectionSize());
  EXPECT_EQ(180, Grid->columnWidth(3));
}

TEST_F(TargetsPageUnit, CellTextsColoursAndFonts) {
  Ground.SetDirectionName(1, "Коваль");
  TVekTarget* T = Add(3, ttTarget, 2);
  T->SetZoneHits(1, 2);
  T->SetZoneHits(1, 0);  // carried over
  T->SetZoneHits(2, 1);
  T->SetUptime(3665 + 86400);
  T->SetTimeToLower(12);
  T->SetImitation(1);
  T->SetErrors(4);
  T->AddBatterySample(3);
  T->SetSignal(80);
  TVekTarget* Car = Add(4, ttCar);
  Car->SetDisconnected();
  AddPlatform(9, 4, 0, 1);
  T->SetSelected(true);

  struct TRow {
    int Row;
    TTargetsPageTexts Texts;
  };
  const TRow Texts[] = {
      {0,
       {"3", std::to_string(T->Line()), "2", "Коваль", T->GetKindName(), "1/3", T->GetStateText(),
        T->GetImitationShortText(), T->GetBatteryText(), T->GetSignalText(), "12 сек.", "01:01:05", "00001003"}},
      {1, {"4", "-", "-", "-", Car->GetKindName(), "-", Car->GetStateText(), "-", "-", "-", "-", "-", "00001004"}},
  };
  for (const TRow& R : Texts)
    for (int C = 0; C < 13; ++C) EXPECT_EQ(R.Texts[C], Cell(R.Row, C)) << "row " << R.Row << " column " << C;
  const std::string Lights = Ground.FindTargetByAddress(9)->GetSideLightsText();
  EXPECT_EQ(Lights, Cell(2, 7));
  EXPECT_EQ("0 сек.", Cell(2, 10)) << "a platform lowers too";
  EXPECT_EQ("-", Cell(2, 5)) << "a platform has no hit count";

  auto Colour = [&](int Row, int Column) {
    return Grid->model()->index(Row, Column).data(Qt::ForegroundRole).value<QColor>();
  };
  EXPECT_EQ(QColor(0, 0, 0), Colour(0, 0));
  EXPECT_EQ(QColor(255, 0, 0), Colour(0, 6)) << "errors";
  EXPECT_EQ(QColor(128, 0, 0), Colour(0, 7)) << "imitation";
  EXPECT_EQ(QColor(255, 0, 0), Colour(0, 8)) << "battery 3 %";
  EXPECT_EQ(QColor(0, 0, 128), Colour(0, 9)) << "perfect signal";
  EXPECT_EQ(QColor(128, 128, 128), Colour(1, 0)) << "no link";
  EXPECT_EQ(QColor(128, 128, 128), Colour(1, 8));

  auto Font = [&](int Row, int Column) {
    return qvariant_cast<QFont>(Grid->model()->index(Row, Column).data(Qt::FontRole));
  };
  EXPECT_TRUE(Font(0, 0).bold()) << "selected on the range view";
  EXPECT_FALSE(Font(0, 1).bold());
  EXPECT_FALSE(Font(0, 0).italic());
  EXPECT_TRUE(Font(1, 0).italic()) << "not placed";
  auto Align = [&](int Column) { return Grid->model()->index(0, Column).data(Qt::TextAlignmentRole).toInt(); };
  EXPECT_EQ(Qt::AlignRight | Qt::AlignVCenter, Align(0));
  EXPECT_EQ(Qt::AlignLeft | Qt::AlignVCenter, Align(3));
  EXPECT_EQ(Qt::AlignHCenter | Qt::AlignVCenter, Align(5));

  // A selected row is filled with $F0CAA6.
  Page->resize(1200, 600);
  Page->show();
  SelectRows(1, 1);
  QApplication::processEvents();
  const QImage Picture = Grid->viewport()->grab().toImage();
  EXPECT_EQ(QColor(0xA6, 0xCA, 0xF0), Picture.pixelColor(1, Grid->rowViewportPosition(1) + 2));
  EXPECT_NE(QColor(0xA6, 0xCA, 0xF0), Picture.pixelColor(1, Grid->rowViewportPosition(0) + 2));
}

TEST_F(TargetsPageUnit, ColumnsWidenForTheirTextsOnly) {
  Ground.SetDirectionName(0, "Дуже довге ім’я стрільця на першому напрямку");
  Add(1, ttTarget, 1);
  Grid->setColumnWidth(4, 400);
  Add(2);
  const QFontMetrics M(Grid->font());
  EXPECT_GE(Grid->columnWidth(3),
            M.horizontalAdvance(QString::fromUtf8("Дуже довге ім’я стрільця на першому напрямку")) + 8);
  EXPECT_EQ(400, Grid->columnWidth(4)) << "never narrowed";
}

// The column widths of the grid.
std::vector<int> ColumnWidths(const QTableView& Grid) {
  std::vector<int> W;
  for (int C = 0; C < Grid.model()->columnCount(); ++C) W.push_back(Grid.columnWidth(C));
  return W;
}

// The widths one fit over every row of the grid gives: a column's initial
// width, or its title's or widest cell's text + 8 where that is wider, each
// cell measured in its own font.
std::vector<int> OneFitOverAllRows(const QTableView& Grid) {
  const QAbstractItemModel& M = *Grid.model();
  const QFontMetrics Title(Grid.horizontalHeader()->font());
  std::vector<int> W;
  for (int C = 0; C < M.columnCount(); ++C) {
    int Need = Title.horizontalAdvance(M.headerData(C, Qt::Horizontal).toString());
    for (int R = 0; R < M.rowCount(); ++R) {
      const QModelIndex I = M.index(R, C);
      const QFont Font = qvariant_cast<QFont>(I.data(Qt::FontRole)).resolve(Grid.font());
      Need = std::max(Need, QFontMetrics(Font).horizontalAdvance(I.data().toString()));
    }
    W.push_back(std::max(TargetsColumnWidth(C), Need + 8));
  }
  return W;
}

// Targets heard in batches, as the answers of a poll come (each batch one
// update of the range view): every batch brings newcomers between the rows
// there already, one of them a device heard again as a new target in the
// place of its old one. The page takes each batch once, the lifter test's
// targets with it; a command given before that goes to the targets of the
// selected rows; at the end every target has its row and the columns are as
// wide as one fit over all rows makes them, also after texts of rows there
// already grew.
TEST_F(TargetsPageUnit, TargetsHeardInBatchesAreTakenOnceABatch) {
  Host.ActivePage = "tshtTest";
  int Builds = 0;
  Page->OnBuildTestTargets = [&] { ++Builds; };
  Ground.SetDirectionName(0, "Коваль");
  Ground.SetDirectionName(1, "Дуже довге ім’я стрільця на другому напрямку");
  constexpr int Batches = 6;
  std::vector<int> BuildsBefore, BuildsAfter;  // the page's next turn
  for (int B = 0; B < Batches; ++B) {
    SCOPED_TRACE("batch " + std::to_string(B));
    {
      TVekGroundUpdate U(Ground);
      for (int N = 1 + B; N <= 254; N += Batches) {
        const TNelpTargetType Type = N % 10 == 5 ? ttCar : N % 10 == 9 ? ttPlatform : ttTarget;
        Add(static_cast<uint8_t>(N), Type, N % 4 == 0 ? 1 : 0);
      }
      if (B == 4) {
        // Alone on the direction of the longest name.
        delete Ground.FindTargetByAddress(1);
        Add(1, ttTarget, 2);
      }
      // The last ones selected on the range view: their numbers in bold.
      if (B == Batches - 1)
        for (int N = 1 + B; N <= 254; N += Batches)
          if (N >= 200) Ground.FindTargetByAddress(static_cast<uint8_t>(N))->SetSelected(true);
    }
    BuildsBefore.push_back(Builds);
    if (B == 1) {
      // Target 7's row has newcomers above it now.
      Run("actTargetUp");
      EXPECT_EQ(TTargetsPageTexts{"55 07 00 00 00 00 20"}, Sent());
    }
    QCoreApplication::processEvents();
    BuildsAfter.push_back(Builds);
    if (B == 0) SelectNumbers(7, 7);
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), BuildsBefore);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), BuildsAfter);
  std::string All;
  for (int N = 1; N <= 254; ++N) All += (N > 1 ? "," : "") + std::to_string(N);
  EXPECT_EQ(All, Rows());
  EXPECT_EQ(OneFitOverAllRows(*Grid), ColumnWidths(*Grid));

  // A text that grew on rows measured before (the name on direction 1, now
  // the longest) is measured again at the next change of the list, which
  // brings no row of that direction; no column narrows.
  const std::vector<int> Before = ColumnWidths(*Grid);
  Ground.SetDirectionName(0, "Ще довше ім’я стрільця на першому напрямку, довше за інші");
  {
    TVekGroundUpdate U(Ground);
    delete Ground.FindTargetByAddress(2);
    Add(2, ttTarget, 0);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(All, Rows());
  std::vector<int> Want = OneFitOverAllRows(*Grid);
  for (size_t C = 0; C < Want.size(); ++C) Want[C] = std::max(Want[C], Before[C]);
  EXPECT_EQ(Want, ColumnWidths(*Grid));
  EXPECT_GT(Want[tcName], Before[tcName]);
}

TEST_F(TargetsPageUnit, DetailsShowTheRowAndTheRowShowsTheTarget) {
  Add(1, ttTarget, 1);
  TVekTarget* B = Add(2, ttTarget, 2);
  Add(3);
  Page->GroundTargetDetails(B);
  EXPECT_EQ(TTargetsPageTexts{"tshtTargets"}, Host.Activated);
  EXPECT_EQ("2", SelectedNumbers());

  // Double click and Enter show the selected targets on the range view.
  SelectNumbers(1, 3);
  Page->gridTargetsDblClick();
  EXPECT_EQ("tshtGround", Host.ActivePage);
  EXPECT_TRUE(Ground.FindTargetByAddress(1)->Selected());
  EXPECT_TRUE(B->Selected());
  Host.ActivePage.clear();
  SelectNumbers(1, 1);
  QTest::keyClick(Grid, Qt::Key_Return);
  EXPECT_EQ("tshtGround", Host.ActivePage);
  EXPECT_FALSE(B->Selected());

  // Nothing placed among the selection: the action is disabled.
  SelectNumbers(3, 3);
  Host.ActivePage.clear();
  Page->gridTargetsDblClick();
  EXPECT_EQ("", Host.ActivePage);

  Page->GroundStateChanged(B);
  EXPECT_EQ(1, Host.LiveHitUpdates);
}

// --- Action states ---------------------------------------------------------------

// Visible and enabled ("+"), visible and disabled ("d") or hidden ("-").
std::string TargetsPageStateOf(const QAction* A) { return !A->isVisible() ? "-" : A->isEnabled() ? "+" : "d"; }

class TargetsPageStates : public TargetsPageUnit {
 protected:
  TargetsPageStates() {
    Add(1, ttTarget, 1);
    Add(2, ttTarget, 2)->SetDisconnected();
    Add(3, ttTarget, 0, false)->SetDisconnected();
    Add(5, ttCar, 0, false)->SetMoving(true);
    Add(6, ttCar, 0, false);
  }
  std::string States(const std::vector<const char*>& Names) {
    Page->UpdateActions();
    std::string S;
    for (const char* N : Names) S += TargetsPageStateOf(Action(N));
    return S;
  }
  const std::vector<const char*> BySelection = {"actTargetUp",         "actTargetDown",      "actTargetResetHits",
                                                "actTargetRestart",    "actTargetSettings",  "actTargetPoweroff",
                                                "actTargetRemove",     "actTargetDriveCar",  "actTargetStopCar",
                                                "actTargetReverseCar", "actTargetShowGround"};
  const std::vector<const char*> ForAll = {"actTargetUpActual", "actTargetDownActual",  "actTargetUpAll",
                                           "actTargetDownAll",  "actTargetPoweroffAll", "actTargetRemoveAll"};
};

TEST_F(TargetsPageStates, FollowTheSelectionAndTheExercise) {
  const struct {
    uint8_t First, Last;
    bool Running;
    const char* States;
  } Cases[] = {
      // Up Down Reset Restart Settings Poweroff Remove Drive Stop Reverse Show
      // Only disconnected targets: nothing to raise, something to remove.
      {2, 3, false, "---ddd+ddd+"},
      {1, 1, false, "++++++dddd+"},
      {3, 3, false, "---dd-+dddd"},
      // The first selected car is moving: it cannot be reversed.
      {5, 6, false, "---++-d++dd"},
      {6, 6, false, "---++-d+++d"},
      // While the exercise runs only the range view can be shown.
      {1, 2, true, "---dd-dddd+"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.First) + ".." + std::to_string(C.Last) + (C.Running ? " running" : ""));
    Host.Active = C.Running;
    SelectNumbers(C.First, C.Last);
    EXPECT_EQ(C.States, States(BySelection));
  }
}

TEST_F(TargetsPageStates, ForEveryTarget) {
  // UpActual DownActual UpAll DownAll PoweroffAll RemoveAll
  EXPECT_EQ("++++++", States(ForAll));
  Host.Active = true;
  EXPECT_EQ("dddd-d", States(ForAll));
  Host.Active = false;
  // Only cars and disconnected targets are left.
  delete Ground.FindTargetByAddress(1);
  EXPECT_EQ("ddddd+", States(ForAll));
  delete Ground.FindTargetByAddress(2);
  EXPECT_EQ("dddd-+", States(ForAll));
}

TEST_F(TargetsPageUnit, PlatformItemsShowWhatEachPlatformTargetCanDo) {
  TVekTarget* P = AddPlatform(9, 3, 0b101);
  SelectNumbers(9, 9);
  auto Shown = [&] {
    Page->UpdateActions();
    TTargetsPageTexts R;
    for (QAction* A : Page->findChild<QMenu*>("pmnuTargets")->actions())
      if (A->property("Category").toString() == "Platform" && A->isVisible()) R.push_back(A->text().toStdString());
    return R;
  };
  EXPECT_EQ(
      (TTargetsPageTexts{"Увімкнути габаритні вогні", "Опустити мішень 1", "Підняти мішень 2", "Опустити мішень 3"}),
      Shown());
  EXPECT_EQ(2, Action("actPlatformTargetUp02")->data().toInt());

  Action("actPlatformTargetDown01")->trigger();
  Action("actPlatformTargetUp02")->trigger();
  Action("actPlatformLightOn")->trigger();
  Action("actPlatformLightOff")->trigger();  // they are off: nothing
  EXPECT_EQ((TTargetsPageTexts{"46 09 00 01", "45 09 00 02 00 00 00 00", "41 09 FF FF 01 FF 00"}), Sent());

  P->SetSideLights(1);
  P->SetRaisedMask(0b111);
  EXPECT_EQ(
      (TTargetsPageTexts{"Вимкнути габаритні вогні", "Опустити мішень 1", "Опустити мішень 2", "Опустити мішень 3"}),
      Shown());
  P->SetDisconnected();
  EXPECT_TRUE(Shown().empty());
  Host.Active = true;
  P->SetMissedPolls(0);
  EXPECT_TRUE(Shown().empty());
}

// --- Commands --------------------------------------------------------------------

TEST_F(TargetsPageUnit, CommandsOnTheSelectedTargets) {
  Add(3, ttTarget, 1);
  Add(4)->SetDisconnected();
  AddPlatform(9, 4, 0);
  Add(12, ttCar);
  SelectNumbers(3, 12);
  const struct {
    const char* Action;
    TTargetsPageTexts Sent;
  } Cases[] = {
      // Disconnected targets are left out; cars take no raise or lower.
      {"actTargetUp", {"55 03 00 00 00 00 20", "45 09 FF FF 00 00 00 00"}},
      {"actTargetDown", {"44 03", "46 09 FF FF"}},
      {"actTargetResetHits", {"52 03 01", "52 09 01", "52 0C 01"}},
      {"actTargetDriveCar", {"47 0C 32 00 00 00 00"}},
      {"actTargetStopCar", {"48 0C"}},
      {"actTargetUpAll", {"55 FF 00 00 00 00 20", "45 FF FF FF 00 00 00 00"}},
      {"actTargetDownAll", {"44 FF", "46 FF FF FF"}},
      // Placed on a direction: only target 3.
      {"actTargetUpActual", {"55 03 00 00 00 00 20"}},
      {"actTargetDownActual", {"44 03"}},
      // Last, since a device switched off counts as without link at once.
      {"actTargetPoweroff", {"4F 03", "4F 09", "4F 0C"}},
      {"actTargetPoweroffAll", {"4F FF"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Action);
    Action(C.Action)->trigger();
    EXPECT_EQ(C.Sent, Sent());
  }
  // Nothing connected selected: nothing is sent.
  SelectNumbers(4, 4);
  for (const char* A : {"actTargetUp", "actTargetDown", "actTargetPoweroff", "actTargetResetHits", "actTargetStopCar"})
    Action(A)->trigger();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(TargetsPageUnit, RaiseTakesThePanelOrTheDefaults) {
  Add(3);
  SelectNumbers(3, 3);
  auto* Apply = Page->findChild<QCheckBox*>("cbxApplyTargetParams");
  auto Raise = [&] {
    Action("actTargetUp")->trigger();
    return Sent();
  };
  // Not applied: no duration, no drop on hit, the lamp at night, and the
  // exercise entry's heater rate (none here: 127 x 0.25).
  EXPECT_EQ(TTargetsPageTexts{"55 03 00 00 00 00 20"}, Raise());
  SessionParams.TimeOfDay = todNight;
  EXPECT_EQ(TTargetsPageTexts{"55 03 00 00 00 01 20"}, Raise());
  SessionParams.SetHeaterLevel(200);
  EXPECT_EQ(TTargetsPageTexts{"55 03 00 00 00 01 32"}, Raise());

  // Applied: duration, drop on hit, the checked imitation and heater rate.
  Apply->setChecked(true);
  Page->findChild<QSpinBox*>("sedtDuration")->setValue(10);
  Page->findChild<QCheckBox*>("cbxImitationBacklight")->setChecked(true);
  Page->findChild<QCheckBox*>("cbxImitationSound")->setChecked(true);
  Page->findChild<QRadioButton*>("rbtnHeaterRateHigh")->setChecked(true);
  EXPECT_EQ(TTargetsPageTexts{"55 03 00 0A 01 21 96"}, Raise());
  Page->findChild<QCheckBox*>("cbxDownOnHit")->setChecked(false);
  Page->findChild<QRadioButton*>("rbtnHeaterRateHighest")->setChecked(true);
  EXPECT_EQ(TTargetsPageTexts{"55 03 00 0A 00 21 C8"}, Raise());
}

TEST_F(TargetsPageUnit, DriveSpeedRoundsHalvesToEven) {
  Add(5, ttCar);
  SelectNumbers(5, 5);
  // Not applied: speed 50.
  Action("actTargetDriveCar")->trigger();
  EXPECT_EQ(TTargetsPageTexts{"47 05 32 00 00 00 00"}, Sent());

  Page->findChild<QCheckBox*>("cbxApplyTargetParams")->setChecked(true);
  auto* Speed = Page->findChild<QDoubleSpinBox*>("fsedtSpeed");
  const struct {
    double Value;
    const char* Byte;
  } Cases[] = {{0.04, "01"}, {0.1, "02"}, {0.3, "08"}, {0.5, "0C"}, {0.7, "12"}, {3, "4B"}, {10.2, "FF"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    Speed->setValue(C.Value);
    Action("actTargetDriveCar")->trigger();
    EXPECT_EQ(TTargetsPageTexts{std::string("47 05 ") + C.Byte + " 00 00 00 00"}, Sent());
  }
  EXPECT_DOUBLE_EQ(0.04, (Speed->setValue(0), Speed->value())) << "the box's lower limit";
}

TEST_F(TargetsPageUnit, DrivingACarRaisesTheExerciseTargetsOnIt) {
  TVekTarget* Car = Add(5, ttCar);
  TVekTarget* OnCar = Add(6);
  TVekTarget* Other = Add(7);
  TVekExerciseTarget Entry;
  Entry.Duration = 7;
  Entry.DownOnHit = true;
  Entry.Heater = irhrHigh;
  for (TVekTarget* T : {OnCar, Other}) {
    T->SetPurpose(tpOnCar);
    T->SetExerciseTarget(&Entry);
  }
  OnCar->SetCar(Car);
  SelectNumbers(5, 5);
  Action("actTargetDriveCar")->trigger();
  EXPECT_EQ((TTargetsPageTexts{"47 05 32 00 00 06 00", "55 06 00 07 01 00 5F"}), Sent());

  // The range view's drive of every car raises every mounted target.
  Page->GroundDriveCars(Ground, nullptr);
  EXPECT_EQ((TTargetsPageTexts{"47 05 32 00 00 06 00", "55 06 00 07 01 00 5F", "55 07 00 07 01 00 5F"}), Sent());
  for (TVekTarget* T : {OnCar, Other}) T->SetExerciseTarget(nullptr);
}

TEST_F(TargetsPageUnit, ReverseAsksAndGoesFromTheLastCarUp) {
  Add(5, ttCar);
  Add(6, ttCar)->SetLocation(tlcFarAbroad);
  SelectNumbers(5, 6);
  Prompter.Answer(mrNo);
  Action("actTargetReverseCar")->trigger();
  EXPECT_TRUE(Sent().empty());
  Prompter.Answer(mrYes);
  Action("actTargetReverseCar")->trigger();
  EXPECT_EQ((TTargetsPageTexts{"4C 06 00", "4C 05 01"}), Sent());
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ(
      "Якщо неправильно задати сторону розміщення самохідної установки, то це може призвести до сходження її з "
      "рейок.\rВи впевнені, що необхідно продовжити",
      Prompter.Prompts[1].Text);
  EXPECT_EQ("УВАГА", Prompter.Prompts[1].Caption);
}

TEST_F(TargetsPageUnit, RestartRemovesTheRowsUntilTheTargetsAnswer) {
  Add(3);
  Add(4);
  Add(8)->SetDisconnected();
  Add(9);
  SelectNumbers(3, 8);
  Prompter.Answer(mrNo);
  Action("actTargetRestart")->trigger();
  EXPECT_EQ("3,4,8,9", Rows());
  Prompter.Answer(mrYes);
  Action("actTargetRestart")->trigger();
  EXPECT_EQ((TTargetsPageTexts{"52 03 00", "52 04 00"}), Sent());
  EXPECT_EQ("8,9", Rows());
  EXPECT_EQ("Ви дійсно бажаєте перезавантажити обрані мішені?", Prompter.Prompts[1].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[1].Caption);

  // They come back as new rows as they answer (each answer an update of the
  // range view, which the page takes on its next turn).
  TNelpCommandAnswerRec A;
  A.Command = nelpCmdP;
  A.TargetType = ttTarget;
  for (uint8_t N : {4, 3}) {
    A.Address = N;
    A.Serial = 0x1000u + N;
    D->ApplyAnswer(A);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ("3,4,8,9", Rows());
}

TEST_F(TargetsPageUnit, TargetsFreedDuringACommandsWaitAreLeftAlone) {
  // A command's wait serves the main thread: answers free targets and the
  // grid is repainted meanwhile, with the lock held.
  Add(3);
  Add(4);
  Add(5, ttCar);
  Add(6, ttCar);
  Add(9);
  TVekTarget* Victim = nullptr;
  int Repaints = 0;
  D->OnWaitIdle = [&] {
    TTestClock::Advance(100);
    if (Victim) {
      delete Victim;
      Victim = nullptr;
    }
    Grid->viewport()->grab();
    ++Repaints;
  };
  SelectNumbers(3, 4);
  Victim = Ground.FindTargetByAddress(4);
  Prompter.Answer(mrYes);
  Action("actTargetRestart")->trigger();
  EXPECT_EQ((TTargetsPageTexts{"52 03 00", "52 04 00"}), Sent());
  EXPECT_EQ("5,6,9", Rows()) << "3 restarted, 4 freed meanwhile";
  EXPECT_GT(Repaints, 0);
}

TEST_F(TargetsPageUnit, RemoveTakesOnlyTargetsWithoutLink) {
  Add(1)->SetDisconnected();
  Add(2);
  Add(3)->SetDisconnected();
  Add(4)->SetDisconnected();
  SelectNumbers(1, 3);
  Action("actTargetRemove")->trigger();
  EXPECT_EQ("2,4", Rows());
  Action("actTargetRemoveAll")->trigger();
  EXPECT_EQ("2", Rows());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TargetsPageUnit, RangeViewPlatformCommandsTakeThePanel) {
  TVekTarget* P = AddPlatform(9, 4, 0);
  Page->GroundPlatformRaise(Ground, *P, 0b101);
  Page->GroundPlatformLower(Ground, *P, 0b100);
  Page->GroundPlatformLighting(Ground, *P, true);
  EXPECT_EQ((TTargetsPageTexts{"45 09 00 05 00 00 00 00", "46 09 00 04", "41 09 FF FF 01 FF 00"}), Sent());
  Page->findChild<QCheckBox*>("cbxApplyTargetParams")->setChecked(true);
  Page->findChild<QSpinBox*>("sedtDuration")->setValue(12);
  Page->findChild<QCheckBox*>("cbxImitationBacklight")->setChecked(true);
  Page->GroundPlatformRaise(Ground, *P, 0b101);
  EXPECT_EQ((TTargetsPageTexts{"45 09 00 05 00 05 00 0C"}), Sent());
}

TEST_F(TargetsPageUnit, LockPullHoldsThePollOff) {
  QAction* Pull = Action("actLockPull");
  auto* Box = Page->findChild<QCheckBox*>("cbxLockPull");
  Pull->trigger();
  EXPECT_TRUE(Box->isChecked());
  EXPECT_EQ(1, D->BusyCount());
  Pull->setChecked(true);
  EXPECT_EQ(1, D->BusyCount());
  Box->setChecked(false);
  EXPECT_FALSE(Pull->isChecked());
  EXPECT_EQ(0, D->BusyCount());
  Box->setChecked(true);
  EXPECT_EQ(1, D->BusyCount());
  Pull->trigger();
  EXPECT_EQ(0, D->BusyCount());
  EXPECT_TRUE(Sent().empty());
}

// --- Parameter panel -----------------------------------------------------------

TEST_F(TargetsPageUnit, ParameterPanel) {
  auto* Apply = Page->findChild<QCheckBox*>("cbxApplyTargetParams");
  auto* Speed = Page->findChild<QDoubleSpinBox*>("fsedtSpeed");
  auto* Duration = Page->findChild<QSpinBox*>("sedtDuration");
  EXPECT_FALSE(Apply->isChecked());
  EXPECT_EQ(0, Duration->value());
  EXPECT_EQ(65535, Duration->maximum());
  EXPECT_DOUBLE_EQ(3, Speed->value());
  EXPECT_DOUBLE_EQ(10.2, Speed->maximum());
  EXPECT_TRUE(Page->findChild<QCheckBox*>("cbxDownOnHit")->isChecked());
  EXPECT_EQ("127", Page->findChild<QLabel*>("lblHeaterLevelValue")->text().toStdString());
  const char* Dependent[] = {"lblDuration",
                             "sedtDuration",
                             "cbxDownOnHit",
                             "lblSpeed",
                             "fsedtSpeed",
                             "lblImitation",
                             "pnlTargetParamsImitation",
                             "pnlTargetParamsInfraredHeater"};
  for (bool On : {false, true, false}) {
    Apply->setChecked(On);
    for (const char* N : Dependent) EXPECT_EQ(On, Page->findChild<QWidget*>(N)->isEnabled()) << N;
    EXPECT_TRUE(Apply->isEnabled());
    EXPECT_TRUE(Page->findChild<QWidget*>("pnlHeaterLevel")->isEnabled());
  }

  // Imitation flags and heater rate: the session's defaults until applied.
  EXPECT_EQ(0, Page->GetImitationFlags());
  Page->SetNightImitation(true);
  SessionParams.TimeOfDay = todNight;
  EXPECT_EQ(1, Page->GetImitationFlags());
  EXPECT_EQ(irhrLow, Page->GetHeaterRate());
  Page->findChild<QRadioButton*>("rbtnHeaterRateNormal")->setChecked(true);
  EXPECT_EQ(irhrLow, Page->GetHeaterRate());
  Apply->setChecked(true);
  EXPECT_EQ(irhrNormal, Page->GetHeaterRate());
  EXPECT_EQ(1, Page->GetImitationFlags()) << "the night's lamp box";
  const char* Boxes[] = {"cbxImitationBacklight", "cbxImitationGrenades", "cbxImitationShooting",
                         "cbxImitationInfrared",  "cbxImitationThermal",  "cbxImitationSound",
                         "cbxImitationPyro"};
  for (const char* N : Boxes) Page->findChild<QCheckBox*>(N)->setChecked(true);
  EXPECT_EQ(127, Page->GetImitationFlags());
  Page->findChild<QAction*>("mitmImitationNone")->trigger();
  EXPECT_EQ(0, Page->GetImitationFlags());
  Page->findChild<QCheckBox*>("cbxImitationInfrared")->setChecked(true);
  EXPECT_EQ(8, Page->GetImitationFlags());

  Page->FitToWidth(1460);
  EXPECT_EQ("alLeft", Page->findChild<QWidget*>("pnlTargetParamsMain")->property("Align").toString().toStdString());
  Page->FitToWidth(1459);
  EXPECT_EQ("alTop", Page->findChild<QWidget*>("pnlTargetParamsMain")->property("Align").toString().toStdString());
}

// At the widths the page has in the main window on screens 1024 and 800
// pixels wide at a scale of 1.5 (682 and 533, the page about 290 high) and
// at the usual font sizes, in and out of expert mode, every text of the
// page reads whole: the panel's options go on in more lines and scroll up
// and down where the page is too low for them; the grid's titles fit their
// columns. On the page of the main window on an 800x600 screen the panel
// shows whole.
TEST_F(TargetsPageUnit, EveryTextReadsWholeOnANarrowPage) {
  for (const int Points : testenv::LayoutPointSizes) {
    const testenv::TScopedAppFont Font(Points);
    for (const bool Expert : {false, true}) {
      Host.Expert = Expert;
      MakePage();
      for (const QSize Size : {QSize(682, 290), QSize(533, 290), QSize(796, 473)}) {
        SCOPED_TRACE(std::to_string(Points) + " pt, expert " + std::to_string(Expert) + ", " +
                     std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
        Page->FitToWidth(Size.width());
        Page->resize(Size);
        Page->show();
        testenv::SettleLayouts(Page.get());
        ASSERT_EQ(Size.width(), Page->width());
        EXPECT_EQ("", testenv::CutTexts(Page.get()));
        auto* Holder = Page->findChild<QScrollArea*>("scbxTargetParams");
        ASSERT_NE(nullptr, Holder);
        if (Size.width() == 796) {
          EXPECT_FALSE(Holder->verticalScrollBar()->isVisible());
        }
      }
    }
  }
}

TEST_F(TargetsPageUnit, ExpertModeShowsSettingsAndLockPull) {
  for (bool Expert : {true, false}) {
    Host.Expert = Expert;
    MakePage();
    EXPECT_EQ(Expert, Action("actTargetSettings")->isVisible());
    EXPECT_EQ(Expert, Action("actLockPull")->isVisible());
    EXPECT_EQ(!Expert, Page->findChild<QCheckBox*>("cbxLockPull")->isHidden());
  }
}

// The settings action opens the device settings for the connected targets
// of the selection alone; with none connected it is disabled and opens
// nothing.
TEST_F(TargetsPageUnit, SettingsOpenForTheConnectedSelectedTargets) {
  Host.Expert = true;
  MakePage();
  Add(1)->InfoExtra = 26;
  Add(2)->SetDisconnected();
  Add(3)->InfoExtra = 12;
  const struct {
    uint8_t First, Last;
    const char* Heading;
    bool NumberRow;
    int ChannelLimit;
  } Cases[] = {{1, 3, "Для цілей №№1, 3", false, 12}, {2, 3, "Для цілі №3", true, 12}, {1, 1, "Для цілі №1", true, 26}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Heading);
    SelectNumbers(C.First, C.Last);
    int Opened = 0;
    testenv::OnModal<TfrmSettings>([&](TfrmSettings& D) {
      ++Opened;
      EXPECT_EQ(C.Heading, D.lblTargets->text().toStdString());
      EXPECT_EQ(C.NumberRow, D.pnlTargetID->isVisibleTo(&D));
      EXPECT_EQ(C.ChannelLimit, D.udnChannel->maximum());
      D.reject();
    });
    Run("actTargetSettings");
    EXPECT_EQ(1, Opened);
  }
  SelectNumbers(2, 2);
  const testenv::TNoModal None;
  Run("actTargetSettings");
  EXPECT_FALSE(Action("actTargetSettings")->isEnabled());
  EXPECT_EQ(0, None.Seen());
}

// A click on the imitation label and on the heater level label pops up the
// panel's menu at the pointer (the imitation's only while its panel is on);
// its item does what it says.
TEST_F(TargetsPageUnit, LabelClicksPopUpTheirMenusAtThePointer) {
  Page->resize(1200, 600);
  Page->show();
  // Off while the parameters are not applied, as the panel's own menu is.
  auto* Imitation = Page->findChild<QLabel*>("lblImitation");
  ASSERT_FALSE(Imitation->isEnabled());
  QTest::mouseClick(Imitation, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(Page->findChild<QMenu*>("pmnuImitation")->isVisible());
  Page->findChild<QCheckBox*>("cbxApplyTargetParams")->setChecked(true);
  auto* Level = Page->findChild<QSlider*>("trbrHeaterLevel");
  const struct {
    const char* Label;
    const char* Menu;
    std::function<void()> Change;
    std::function<bool()> Reset;
  } Cases[] = {{"lblImitation", "pmnuImitation",
                [&] { Page->findChild<QCheckBox*>("cbxImitationSound")->setChecked(true); },
                [&] { return Page->GetImitationFlags() == 0; }},
               {"lblHeaterLevelLabel", "pmnuHeaterLevel", [&] { Level->setValue(40); },
                [&] { return Level->value() == 127 && SessionParams.HeaterLevel() == 127; }}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    C.Change();
    ASSERT_FALSE(C.Reset());
    auto* Label = Page->findChild<QLabel*>(C.Label);
    auto* Menu = Page->findChild<QMenu*>(C.Menu);
    ASSERT_TRUE(Label && Menu);
    const QPoint Pointer = Label->mapToGlobal(QPoint(3, 3));
    QCursor::setPos(Pointer);
    QTest::mouseClick(Label, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(Menu->isVisible());
    EXPECT_EQ(Pointer.y(), Menu->y());
    EXPECT_TRUE(Menu->geometry().contains(Pointer)) << Menu->x() << " " << Pointer.x();
    ASSERT_EQ(1, Menu->actions().size());
    QAction* Item = Menu->actions()[0];
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
    EXPECT_FALSE(Menu->isVisible());
    EXPECT_TRUE(C.Reset());
  }
}

// --- End to end on the simulated radio module -------------------------------

class TargetsPageRadio : public TRadioRangeTest {
 protected:
  ~TargetsPageRadio() override {
    if (Page) {
      Ground.LockTargets().RemoveNotifyHandler(
          TVekTargetListNotifyEvent::Of<&TVekTargetsPage::TargetListNotify>(Page.get()));
      Ground.UnlockTargets();
    }
    Page.reset();
  }

  size_t AddDevice(uint8_t Number, char Kind) {
    radiosim::TSimDevice Dev = NewDevice(Number, Kind);
    Dev.PlatformTargetCount = 3;
    return Module.AddDevice(Dev);
  }
  // The page's own turns of the event loop come while the test waits.
  void Start() {
    MakeDispatcher(2);
    Attach(*D, Invoker, [] { QCoreApplication::processEvents(); });
    Host.GroundPtr = &Ground;
    Host.DispatcherPtr = D.get();
    Page = std::make_unique<TVekTargetsPage>(Host);
    Ground.LockTargets().AddNotifyHandler(
        TVekTargetListNotifyEvent::Of<&TVekTargetsPage::TargetListNotify>(Page.get()));
    Ground.UnlockTargets();
    Grid = Page->findChild<QTableView*>("gridTargets");
    D->Start();
  }
  // Selects the row of that number and runs the action as the operator
  // does, the range view locked as by the page itself.
  void RunOn(uint8_t Number, const char* ActionName) {
    TVekTargetsLock L(Ground.Lock());
    const int Row = Ground.Targets().IndexOfAddress(Number);
    ASSERT_GE(Row, 0);
    ASSERT_LT(Row, Grid->model()->rowCount());
    Grid->selectionModel()->select(Grid->model()->index(Row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Page->UpdateActions();
    QAction* A = Page->findChild<QAction*>(ActionName);
    ASSERT_TRUE(A && A->isVisible() && A->isEnabled()) << ActionName;
    A->trigger();
  }
  TTargetsPageSession Session;
  TFakeMainHost Host;
  testenv::TRecordingPrompter Prompter;
  std::unique_ptr<TVekTargetsPage> Page;
  QTableView* Grid = nullptr;
};

TEST_F(TargetsPageRadio, CommandsReachTheDevices) {
  const size_t Target = AddDevice(1, 'T'), Car = AddDevice(2, 'C'), Platform = AddDevice(3, 'P');
  Start();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && Ready(3); }));
  ASSERT_TRUE(WaitUntil([&] { return Grid->model()->rowCount() == 3; })) << Grid->model()->rowCount();

  RunOn(1, "actTargetUp");
  ASSERT_TRUE(StepUntil([&] { return Module.Device(Target).Posture == 1; }));
  EXPECT_EQ(32, Module.Device(Target).HeaterPower);
  EXPECT_EQ(TTargetsPageTexts{"55 01 00 00 00 00 20"}, Messages("55"));

  Page->findChild<QCheckBox*>("cbxApplyTargetParams")->setChecked(true);
  Page->findChild<QDoubleSpinBox*>("fsedtSpeed")->setValue(0.5);
  RunOn(2, "actTargetDriveCar");
  ASSERT_TRUE(WaitUntil([&] { return Module.Device(Car).Speed == 12; }));
  EXPECT_EQ(TTargetsPageTexts{"47 02 0C 00 00 00 00"}, Messages("47"));
  RunOn(2, "actTargetStopCar");
  ASSERT_TRUE(WaitUntil([&] { return !Messages("48").empty(); }));

  RunOn(3, "actPlatformTargetUp02");
  ASSERT_TRUE(StepUntil([&] { return Module.Device(Platform).RaisedMask == 0b010; }));
  EXPECT_EQ(TTargetsPageTexts{"45 03 00 02 00 00 00 00"}, Messages("45"));

  RunOn(1, "actTargetPoweroff");
  ASSERT_TRUE(WaitUntil([&] { return Module.Device(Target).PoweredOff; }));
  EXPECT_TRUE(Prompter.Prompts.empty());
}

}  // namespace
