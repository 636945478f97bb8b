// krovel-demo-driver: the range program Krovel played by a scripted operator,
// offscreen, for the headless demonstration (scripts/demo) and its test. A
// fixture, not part of the system.
//
//   krovel-demo-driver CONFIG [--directions N] [--exercise CAPTION] [--timeout SECONDS]
//
// CONFIG is the "Krovel.config" of the demonstration database. The driver
// runs the program's own start-up: the set-up dialog gets the sub-unit,
// exercise, locality and names of the demonstration data as its last
// choices and the operator presses OK. Then, in the main window, relay by
// relay: wait until the targets are ready, prepare, wait until the range is
// clear, start, wait for the end of the run (the simulated module hits the
// raised targets now and then). At the end the report is made (no browser
// is started; scripts/demo keeps a copy of its file), the stored results are
// printed, and the window is closed with the answers Yes. Exit status 0 when
// every shooter has a result and the session is completed; 1 otherwise.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "IniFiles.h"
#include "keDialogsQt.h"
#include "ModalDriver.h"
#include "keDialogs.h"
#include "keSysUtils.h"
#include "vekCommon.h"
#include "vekData.h"
#include "vekInit.h"
#include "vekMain.h"
#include "vekPrompts.h"
#include "vekReport.h"
#include "vekSession.h"
#include "vekStaff.h"
#include "vekStartup.h"
#include "vekUserFiles.h"

namespace {

// Answers every question with Yes and writes every box to standard output.
class TYesPrompter : public TPrompter {
 public:
  TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType, TMsgDlgButtons Buttons,
                          int32_t) override {
    std::printf("[%s] %s%s\n", Caption.c_str(), DisplayText(Msg).c_str(), Buttons == mbOK ? "" : " -> Так");
    return Buttons == mbOK ? mrOk : mrYes;
  }
  void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t, int32_t, bool, TColor) override {
    std::printf("[%s] %s\n", Caption.c_str(), DisplayText(Text).c_str());
  }
};

// Prints what would be opened instead of starting it.
class TPrintingStarter : public TProgramStarter {
 public:
  std::string Opened;
  void RunProgram(const std::string& ExeName, const std::vector<std::string>&, bool) override {
    std::printf("(program not started: %s)\n", ExeName.c_str());
  }
  void OpenURL(const std::string& URL) override { Opened = URL; }
  void OpenFile(const std::string& FileName) override { Opened = FileName; }
};

void Say(const std::string& S) {
  std::printf("%s\n", S.c_str());
  std::fflush(stdout);
}

// The operator in the main window: one step every 200 ms.
class TOperator {
 public:
  explicit TOperator(TfrmMain& Form) : F(Form) {}

  // True once the session is over.
  bool Step() {
    F.AppIdle();
    switch (State) {
      case sWaitReady:
        if (F.Relay().Size <= 0) return true;
        if (F.actExercisePrepare->isEnabled()) {
          Say("Зміна " + std::to_string(F.CurrentRelay() + 1) + ": підготовка мішеней");
          F.actExercisePrepare->trigger();
          State = sWaitClear;
        }
        break;
      case sWaitClear:
        if (F.actExerciseStart->isEnabled()) {
          Say("Зміна " + std::to_string(F.CurrentRelay() + 1) + ": вправу почато");
          Relay = F.CurrentRelay();
          F.actExerciseStart->trigger();
          State = sRunning;
        }
        break;
      case sRunning:
        if (F.CurrentRelay() != Relay) {
          Say("Зміна " + std::to_string(Relay + 1) + ": вправу завершено");
          State = sWaitReady;
        }
        break;
    }
    return false;
  }

 private:
  enum { sWaitReady, sWaitClear, sRunning } State = sWaitReady;
  TfrmMain& F;
  int32_t Relay = 0;
};

void WriteLastChoices(int Directions, const std::string& Exercise) {
  ForceUserDataDir();
  TMemIniFile Ini(UserConfigFile);
  Ini.WriteString("LastSession", "Unit", "В/ч А1234");
  Ini.WriteString("LastSession", "SubUnit", "1 механізований взвод");
  Ini.WriteString("LastSession", "Locality", "Житомир");
  Ini.WriteString("LastSession", "ExerciseName", Exercise);
  Ini.WriteString("LastSession", "HeadShooting", "майор Ковальчук О.П.");
  Ini.WriteString("LastSession", "Operator", "сержант Руденко І.В.");
  Ini.WriteInteger("LastSession", "Directions", Directions);
  Ini.WriteInteger("LastSession", "StartTargetID", 1);
  Ini.UpdateFile();
}

int PrintResults() {
  auto Q = dmoMain->NewReadOnlyQuery();
  Q->SQL.SetText("select Seq, RankName, LastName, FirstName, WeaponModel, HitTagets, Mark from ViewResult "
                 "where idSession=" + std::to_string(SessionParams.SessionID) + " order by Seq");
  Q->Open();
  Say("Збережені результати сеансу " + std::to_string(SessionParams.SessionID) + ":");
  int Rows = 0;
  for (; !Q->Eof(); Q->Next(), ++Rows) {
    // The stored hit list and mark, as the results page shows them.
    TVekStaffItem Shot;
    StrToHitTargets(Shot.HitTargets, Q->FieldByName("HitTagets").AsString());
    Shot.Mark = static_cast<TVekRatingMark>(Q->FieldByName("Mark").AsInteger() & 3);
    Say("  " + std::to_string(Q->FieldByName("Seq").AsInteger() + 1) + ". " + Q->FieldByName("RankName").AsString() +
        " " + Q->FieldByName("LastName").AsString() + " " + Q->FieldByName("FirstName").AsString() + ", " +
        Q->FieldByName("WeaponModel").AsString() + ": влучень " + std::to_string(Shot.GetHitCount()) + " (мішені: " +
        (Shot.HitTargets.empty() ? "-" : Shot.GetHitTargetsText()) + ", збережено " +
        Q->FieldByName("HitTagets").AsString() + "), оцінка " + std::to_string(static_cast<int>(Shot.Mark)) + " «" +
        Shot.GetMarkText() + "»");
  }
  auto S = dmoMain->NewReadOnlyQuery();
  S->SQL.SetText("select Completed from `Session` where idSession=" + std::to_string(SessionParams.SessionID));
  S->Open();
  const bool Completed = !S->IsEmpty() && S->Field(0).AsInteger() == 1;
  Say(std::string("Сеанс завершено: ") + (Completed ? "так" : "ні"));
  return Completed && Rows > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: krovel-demo-driver CONFIG [--directions N] [--exercise CAPTION] [--timeout SECONDS]\n");
    return 2;
  }
  const std::string Config = argv[1];
  int Directions = 3, TimeoutS = 600;
  std::string Exercise = "Вправа 1: стрільба з місця (коротка)";
  for (int I = 2; I + 1 < argc; I += 2) {
    if (!std::strcmp(argv[I], "--directions")) Directions = std::atoi(argv[I + 1]);
    else if (!std::strcmp(argv[I], "--exercise")) Exercise = argv[I + 1];
    else if (!std::strcmp(argv[I], "--timeout")) TimeoutS = std::atoi(argv[I + 1]);
  }

  QApplication App(argc, argv);
  InstallWindowDialogs();
  TYesPrompter Prompter;
  SetPrompter(&Prompter);
  TPrintingStarter Starter;
  SetProgramStarter(&Starter);
  int Status = 1;
  std::unique_ptr<TdmoMain> DataModule;
  try {
    WriteLastChoices(Directions, Exercise);
    // The set-up dialog: the last choices are all there; the operator presses OK.
    testenv::OnModal<TfrmInit>(
        [](TfrmInit& D) {
          if (!D.SessionComplete()) {
            Say("Сеанс не налаштовано: у діалозі бракує вибору");
            D.reject();
            return;
          }
          Say("Налаштування сеансу: OK");
          D.bbtnOK->click();
        },
        [](const std::string& What) { Say("Діалог налаштування: " + What); });
    if (RunStartup(DataModule, Config) != TStartResult::Ready) {
      Say("Запуск не відбувся");
      return 1;
    }
    testenv::EndModalSteps();
    auto Form = std::make_unique<TfrmMain>();
    Form->show();
    Say("Сеанс " + std::to_string(SessionParams.SessionID) + ": " + Form->windowTitle().toStdString() + ", " +
        std::to_string(Form->StaffList().Count()) + " стрільців, " + std::to_string(SessionParams.DirectionsCount) +
        " напрямки");

    TOperator Operator(*Form);
    bool Done = false;
    QTimer Steps;
    QObject::connect(&Steps, &QTimer::timeout, [&] {
      if (Done) return;
      try {
        if (!Operator.Step()) return;
      } catch (const std::exception& E) {
        Say(std::string("Помилка: ") + E.what());
      }
      Done = true;
      Steps.stop();
      Form->actResultReport->trigger();
      // The file lies in the per-user folder of this run, which goes with
      // it: the demonstration names the copy it keeps.
      Say(Starter.Opened.empty() ? "Відомість не сформовано" : "Відомість сформовано");
      Status = PrintResults();
      Form->close();
    });
    Steps.start(200);
    QTimer::singleShot(TimeoutS * 1000, [&] {
      if (Done) return;
      Say("Час вичерпано");
      Done = true;
      Steps.stop();
      PrintResults();
      Status = 1;
      Form->close();
    });
    App.exec();
    Form.reset();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "krovel-demo-driver: %s\n", E.what());
    Status = 1;
  }
  ReleaseInstanceCounter();
  dmoMain = nullptr;
  DataModule.reset();
  SetProgramStarter(nullptr);
  SetPrompter(nullptr);
  return Status;
}
