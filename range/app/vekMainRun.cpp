// The exercise run of the main window: the shooters and their stored
// results, the readiness of the range, preparing, starting and stopping a
// run, the countdown, and the end of a run with its marks and Result rows.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

#include "DateUtils.h"
#include "keDialogs.h"
#include "vekCommon.h"
#include "vekCommonTime.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekExerciseRelay.h"
#include "vekGround.h"
#include "vekMain.h"
#include "vekQtGlue.h"
#include "vekSession.h"
#include "vekStaff.h"
#include "vekStaffImport.h"

// --- Shooters and stored results --------------------------------------------------

void TfrmMain::LoadStaff() {
  auto Q = dmoMain->NewReadOnlyQuery();
  // In the sub-unit's firing order.
  Q->SQL.SetText(
      "select p.* from ViewPrivateStaff p join Staff s on s.idStaff=p.idStaff where p.idSubUnit=" +
      std::to_string(SessionParams.SubUnitID) + " order by s.Seq, p.idStaff");
  CreateDatasetFields(*Q);
  Q->Open();
  for (; !Q->Eof(); Q->Next())
    FStaffList->Add(Q->FieldByName("idStaff").AsInteger(), WeaponTypeFromText(Q->FieldByName("idWeaponType").AsString(), 0),
                    Q->FieldByName("WeaponModel").AsString(), Q->FieldByName("RankName").AsString(),
                    Q->FieldByName("JobTitle").AsString(), Q->FieldByName("FirstName").AsString(),
                    Q->FieldByName("MiddleName").AsString(), Q->FieldByName("LastName").AsString());
}

void TfrmMain::LoadSessionResults() {
  auto Q = dmoMain->NewReadOnlyQuery();
  // In the order the shooters shot.
  Q->SQL.SetText("select * from ViewResult where idSession=" + std::to_string(SessionParams.SessionID) +
                 " order by Seq, idResult");
  CreateDatasetFields(*Q);
  Q->Open();
  int32_t P = 0;
  for (; !Q->Eof(); Q->Next()) {
    auto F = [&Q](const char* Name) { return Q->FieldByName(Name).AsString(); };
    const int32_t WeaponType = WeaponTypeFromText(F("idWeaponType"), 0);
    int32_t I = FStaffList->IndexOfName(F("FirstName"), F("MiddleName"), F("LastName"), F("RankName"));
    if (I < 0)
      I = FStaffList->Add(-1, WeaponType, F("WeaponModel"), F("RankName"), F("JobTitle"), F("FirstName"),
                          F("MiddleName"), F("LastName"));
    if (I != P) FStaffList->Move(I, P);
    TVekStaffItem& It = *FStaffList->GetItem(P);
    It.Completed = true;
    It.JobTitle = F("JobTitle");
    It.WeaponType = WeaponType;
    It.WeaponModel = F("WeaponModel");
    It.StartTime = Q->FieldByName("StartTime").AsDateTime();
    StrToHitTargets(It.HitTargets, F("HitTagets"));
    It.Mark = static_cast<TVekRatingMark>(std::clamp(Q->FieldByName("Mark").AsInteger(), 0, 3));
    It.AmmoCount = Q->FieldByName("AmmoCount").AsInteger();
    It.Comment = F("Comment");
    ++P;
  }
  FCurrentRelay = P / std::max(1, SessionParams.DirectionsCount);
}

// --- Relay ------------------------------------------------------------------------

void TfrmMain::ShowRelayOnDirections() {
  const TVekRelay R = Relay();
  TVekGround& G = Ground();
  for (int32_t I = 0; I < SessionParams.DirectionsCount; ++I)
    G.SetDirectionName(I, I < R.Size ? FStaffList->GetItem(R.Start + I)->GetShortName() : std::string());
  G.SetShooterDirections(R.Size);
  G.Invalidate();
}

void TfrmMain::SetRelayStartTime() {
  const TVekRelay R = Relay();
  const TDateTime T = Now();
  for (int32_t K = 0; K < R.Size; ++K) FStaffList->GetItem(R.Start + K)->StartTime = T;
}

void TfrmMain::RebuildRelayHits(bool LiveOnly) {
  const TVekRelay R = Relay();
  TVekGround& G = Ground();
  TVekTargetsLock Lock(G.Lock());
  for (int32_t K = 0; K < R.Size; ++K) {
    TVekStaffItem& It = *FStaffList->GetItem(R.Start + K);
    if (LiveOnly && It.Completed) continue;
    CollectDirectionHits(G, K + 1, It.HitTargets);
  }
}

void TfrmMain::UpdateLiveHits() {
  if (ExerciseActive()) RebuildRelayHits(true);
  if (FResultModel) FResultModel->Refresh();
}

// --- Run --------------------------------------------------------------------------

namespace {

// A command of the run that the radio link could not take is reported: the
// targets have not done what the run needs of them.
void ReportCommand(bool Done) {
  if (!Done) ShowError("Команда не виконана", "ПОМИЛКА");
}

// The end of a run while the targets' last answers come in.
constexpr const char* SLastAnswers = "вправу завершено, зчитуються влучання мішеней";
// The relay's results could not be stored at its end.
constexpr const char* SResultsNotStored =
    "Не вдалося записати результати зміни в базу даних.\n"
    "Результати не втрачено: програма зберігає їх і запише в базу даних перед початком наступної "
    "зміни, коли з’єднання з сервером бази даних відновиться.";
// They still cannot be stored when the next run is to start.
constexpr const char* SRunNotStarted =
    "Результати попередньої зміни досі не записано в базу даних: з’єднання з сервером бази даних "
    "не відновилося.\n"
    "Вправу не розпочато. Відновіть роботу сервера бази даних і почніть вправу знову; до того "
    "результати зберігає програма.";
// ... nor when the window is to go.
constexpr const char* SResultsWouldBeLost =
    "Результати стрільб досі не записано в базу даних: з’єднання з сервером бази даних не "
    "відновилося.\n"
    "Якщо закрити програму зараз, ці результати буде втрачено.";

}  // namespace

void TfrmMain::actExercisePrepareExecute() {
  bool Done;
  {
    const TVekWaitCursor Wait;
    // Only the first command waits for the poll window: no poll opens
    // another one before the next.
    const TVekPollHold Hold(*FDispatcher);
    Done = FDispatcher->LowerTargets(nullptr);
    Done = FDispatcher->DriveCarsToFarLine(nullptr) && Done;
    Done = FDispatcher->ResetTargets(nullptr, true) && Done;
    if (!IsActivePage("tshtGround") && !IsActivePage("tshtTargets") && !IsActivePage("tshtResults"))
      ActivatePage("tshtTargets");
  }
  ReportCommand(Done);
}

void TfrmMain::actExerciseStartExecute() {
  // Results of earlier relays that the database has not taken go first.
  std::string Error;
  if (!TryStoreUnsavedResults(Error)) {
    ShowError(std::string(SRunNotStarted) + "\n\n" + Error, "ПОМИЛКА");
    return;
  }
  TVekGround& G = Ground();
  G.ReadOnly = true;
  G.RequestScheduleReset();
  SetRelayStartTime();
  FDispatcher->StartExercise();
  tmrExerciseCountdown->start();
  lblExerciseCountdown->setText(QString());
  lblExerciseCountdown->show();
  FResultModel->Refresh();
}

void TfrmMain::actExerciseStopExecute() { FDispatcher->StopExercise(); }

void TfrmMain::ExerciseEndCommon() {
  tmrExerciseCountdown->stop();
  lblExerciseCountdown->hide();
}

void TfrmMain::ExerciseStopped() {
  ExerciseEndCommon();
  // The dispatcher lowered the targets when the stop reached it, and has
  // taken their answers since.
  const bool Lowered = FDispatcher->EndLowered();
  Ground().ReadOnly = false;
  FResultModel->Refresh();
  ReportCommand(Lowered);
}

void TfrmMain::ExerciseEnding() {
  // A stopped run has no end to show: the countdown goes at once.
  if (FDispatcher->OperatorStop()) {
    ExerciseEndCommon();
    return;
  }
  tmrExerciseCountdown->stop();
  lblExerciseCountdown->setText(QString::fromStdString(SLastAnswers));
}

void TfrmMain::tmrExerciseCountdownTimer() {
  const TVekExercise& E = SessionParams.Exercise;
  const TDateTime Start = E.StartTime();
  std::string S, T;
  SecondsToTimeText(T, DateTimeToSeconds(Start));
  S = "вправу почато в " + T;
  const int64_t Elapsed = DateTimeToSeconds(Now() - Start);
  // With the time-out among the stop conditions the run ends when the
  // slowest placed target has had its travel time after the duration: the
  // countdown runs to that end (it reaches zero only once the run is over).
  // Otherwise it shows the exercise's duration, and the time the run has
  // gone on once that has passed.
  const std::optional<int64_t> ToTimeout = FDispatcher->TimeoutSecondsLeft();
  const int64_t Left = ToTimeout ? std::max<int64_t>(*ToTimeout, 0) : E.Duration - Elapsed;
  if (E.Duration <= 0 || (!ToTimeout && Left <= 0)) {
    SecondsToTimeText(T, Elapsed);
    S += ", триває" + T;
  } else {
    SecondsToTimeText(T, Left);
    S += ", до завершення лишилось " + T;
  }
  lblExerciseCountdown->setText(QString::fromStdString(S));
}

void TfrmMain::ComputeRelayMarks() {
  const TVekRelay R = Relay();
  const TVekExercise& E = SessionParams.Exercise;
  RebuildRelayHits(false);
  for (int32_t K = 0; K < R.Size; ++K) {
    TVekStaffItem& It = *FStaffList->GetItem(R.Start + K);
    It.Completed = true;
    int32_t Score = 0;
    for (const TVekHitTargetRec& H : It.HitTargets) Score += H.Hits * H.Rate;
    It.Mark = RatingMarkOfScore(E, Score);
  }
  FResultModel->Refresh();
  FitResultColumns();
}

int32_t TfrmMain::LookupID(const char* Table, const char* IDColumn, const char* NameColumn, const std::string& Name) {
  auto Q = dmoMain->NewReadOnlyQuery();
  Q->SQL.SetText(std::string("select ") + IDColumn + " from " + Table + " where " + NameColumn + "=:Name");
  Q->SetParams({{"Name", Name}});
  Q->Open();
  return Q->IsEmpty() ? 0 : Q->Field(0).AsInteger();
}

void TfrmMain::QueueRelayResults() {
  const TVekRelay R = Relay();
  for (int32_t K = 0; K < R.Size; ++K) FUnsavedResults.push_back({R.Start + K, *FStaffList->GetItem(R.Start + K)});
}

void TfrmMain::WriteRelayResults() {
  QueueRelayResults();
  StoreUnsavedResults();
}

void TfrmMain::StoreUnsavedResults() {
  if (FUnsavedResults.empty() && !FCompletionUnsaved) return;
  TDBConnection& C = dmoMain->DBConnection;
  // A server that went away and came back is reached on a new session.
  C.Reconnect();
  RunInTransaction(C, [&] {
    for (const TVekUnsavedResult& U : FUnsavedResults) {
      const TVekStaffItem& It = U.Shooter;
      const std::string StartTime = DateTimeToSQLText(It.StartTime);
      // A store whose commit reached the server before the link broke has
      // left its rows.
      auto Existing = dmoMain->NewReadOnlyQuery();
      Existing->SQL.SetText(
          "select idResult from `Result` where idSession=:idSession and Seq=:Seq and StartTime=:StartTime");
      Existing->SetParams({{"idSession", SessionParams.SessionID}, {"Seq", U.Seq}, {"StartTime", StartTime}});
      Existing->Open();
      if (!Existing->IsEmpty()) continue;
      std::string Hits;
      HitTargetsToStr(Hits, It.HitTargets);
      const int32_t W = std::clamp(It.WeaponType, 0, static_cast<int32_t>(WeaponTypeIdents.size()) - 1);
      auto Q = dmoMain->NewQuery();
      // Every value is bound, so that no name or text can change the statement.
      Q->SQL.SetText(
          "insert into `Result` set idSession=:idSession,idRank=:idRank,JobTitle=:JobTitle,"
          "idWeaponType=:idWeaponType,WeaponModel=:WeaponModel,Seq=:Seq,StartTime=:StartTime,"
          "FirstName=:FirstName,MiddleName=:MiddleName,LastName=:LastName,HitTagets=:HitTagets,"
          "Mark=:Mark,AmmoCount=:AmmoCount,Comment=:Comment");
      Q->SetParams({{"idSession", SessionParams.SessionID},
                    {"idRank", LookupID("`Rank`", "idRank", "Name", It.RankName)},
                    {"JobTitle", It.JobTitle},
                    {"idWeaponType", std::string(1, WeaponTypeIdents[static_cast<size_t>(W)])},
                    {"WeaponModel", It.WeaponModel},
                    {"Seq", U.Seq},
                    {"StartTime", StartTime},
                    {"FirstName", It.FirstName},
                    {"MiddleName", It.MiddleName},
                    {"LastName", It.LastName},
                    {"HitTagets", Hits},
                    {"Mark", static_cast<int32_t>(It.Mark)},
                    {"AmmoCount", It.AmmoCount},
                    {"Comment", It.Comment}});
      Q->ExecSQL();
    }
    if (FCompletionUnsaved)
      dmoMain->ExecSQL("update `Session` set Completed=1 where idSession=" + std::to_string(SessionParams.SessionID));
  });
  FUnsavedResults.clear();
  FCompletionUnsaved = false;
}

bool TfrmMain::TryStoreUnsavedResults(std::string& Error) {
  try {
    StoreUnsavedResults();
    return true;
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
}

bool TfrmMain::UnsavedResultsMayGo() {
  std::string Error;
  if (TryStoreUnsavedResults(Error)) return true;
  return Confirm(std::string(SResultsWouldBeLost) + "\n\n" + Error + "\n\nВи бажаєте продовжити без цих результатів?",
                 "УВАГА");
}

void TfrmMain::ExerciseFinished() {
  ExerciseEndCommon();
  ComputeRelayMarks();
  // The relay's results stay with the window until the database has them:
  // a lost server holds up nothing but their storing, which the next run's
  // start tries again.
  QueueRelayResults();
  if (FStaffList->AllCompleted()) FCompletionUnsaved = true;
  std::string Error;
  const bool Stored = TryStoreUnsavedResults(Error);
  // The dispatcher lowered the targets when the run's end was reached.
  const bool Lowered = FDispatcher->EndLowered();
  ++FCurrentRelay;
  ShowRelayOnDirections();
  Ground().ReadOnly = false;
  FStaffModel->Refresh();
  FResultModel->Refresh();
  ActivatePage("tshtResults");
  if (!Stored) ShowError(std::string(SResultsNotStored) + "\n\n" + Error, "ПОМИЛКА");
  ReportCommand(Lowered);
}
