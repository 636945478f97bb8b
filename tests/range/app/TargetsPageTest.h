// The targets page of the main window under test: the page on a window
// stand-in, over a range view and a dispatcher whose gear keeps every
// message it is given in its send queue (the dispatcher thread does not
// run), with helpers that make targets, select grid rows and read the
// messages and the grid back.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

#include "../core/MemoryGear.h"
#include "../core/RangeTestBytes.h"
#include "../core/TestClock.h"
#include "FakeMainHost.h"
#include "RecordingPrompter.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekMainTargets.h"
#include "vekSession.h"

using TTargetsPageGear = TDaxGear<TMemoryGearOf<TNelpGear>>;

// The page's part of the session parameters, put back afterwards.
class TTargetsPageSession {
 public:
  TTargetsPageSession()
      : FStart(SessionParams.StartTargetID), FTime(SessionParams.TimeOfDay), FLevel(SessionParams.HeaterLevel()) {
    SessionParams.StartTargetID = 1;
    SessionParams.TimeOfDay = todDay;
    SessionParams.SetHeaterLevel(127);
  }
  ~TTargetsPageSession() {
    SessionParams.StartTargetID = FStart;
    SessionParams.TimeOfDay = FTime;
    SessionParams.SetHeaterLevel(FLevel);
  }

 private:
  int32_t FStart, FTime;
  uint8_t FLevel;
};

class TargetsPageUnit : public ::testing::Test {
 protected:
  TargetsPageUnit() {
    auto G = std::make_unique<TTargetsPageGear>(Invoker);
    Gear = G.get();
    Gear->Link();
    Ground.Init(3, &Exercise);
    Ground.Resize(800, 600);
    D = std::make_unique<TVekDispatcher>(Ground, std::move(G), true, Invoker);
    D->PurposeOf = [](uint8_t) { return tpGround; };
    D->LinkedTargets = nullptr;
    D->OnWaitIdle = [] { TTestClock::Advance(100); };
    Host.GroundPtr = &Ground;
    Host.DispatcherPtr = D.get();
    MakePage();
  }
  ~TargetsPageUnit() override { DropPage(); }

  // A new page (after expert mode or the like changed).
  void MakePage() {
    DropPage();
    Page = std::make_unique<TVekTargetsPage>(Host);
    Ground.LockTargets().AddNotifyHandler(Notify());
    Ground.UnlockTargets();
    Grid = Page->findChild<QTableView*>("gridTargets");
  }
  void DropPage() {
    if (!Page) return;
    Ground.LockTargets().RemoveNotifyHandler(Notify());
    Ground.UnlockTargets();
    Page.reset();
  }
  TVekTargetListNotifyEvent Notify() {
    return TVekTargetListNotifyEvent::Of<&TVekTargetsPage::TargetListNotify>(Page.get());
  }

  // A connected target of that type (supporting the power-off command
  // unless told otherwise), placed on a direction when Direction > 0.
  TVekTarget* Add(uint8_t Number, TNelpTargetType Type = ttTarget, int32_t Direction = 0, bool PowerOff = true) {
    TVekTarget* T = Ground.CreateTarget(Number, 0x1000u + Number, tpGround, Type);
    T->SetTargetType(Type);
    if (PowerOff) T->SetSupportedCommands(NelpCommandSet(nelpCmdO));
    T->SetDirection(Direction);
    return T;
  }
  // A connected platform with Count targets, the ones of Raised up.
  TVekTarget* AddPlatform(uint8_t Number, uint8_t Count, uint16_t Raised, uint8_t SideLights = 0) {
    TVekTarget* P = Add(Number, ttPlatform);
    P->SetPlatformTargetCount(Count);
    P->SetRaisedMask(Raised);
    P->SetSideLights(SideLights);
    return P;
  }

  // Selects the grid rows First .. Last (0-based).
  void SelectRows(int First, int Last) {
    const QItemSelection S(Grid->model()->index(First, 0), Grid->model()->index(Last, 0));
    Grid->selectionModel()->select(S, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Selects the rows of those numbers alone (they must be neighbours).
  void SelectNumbers(uint8_t First, uint8_t Last) {
    SelectRows(Ground.Targets().IndexOfAddress(First), Ground.Targets().IndexOfAddress(Last));
  }

  QAction* Action(const char* Name) {
    auto* A = Page->findChild<QAction*>(Name);
    EXPECT_NE(A, nullptr) << Name;
    return A;
  }
  // Runs an action as the operator does, with its states brought up to date.
  void Run(const char* Name) {
    Page->UpdateActions();
    Action(Name)->trigger();
  }

  // The messages queued since the last call, as hex.
  std::vector<std::string> Sent() {
    std::vector<std::string> R;
    while (auto P = Gear->SendQueue().Pop()) R.push_back(StreamHex(*P));
    return R;
  }
  std::string Cell(int Row, int Column, int Role = Qt::DisplayRole) {
    return Grid->model()->index(Row, Column).data(Role).toString().toStdString();
  }
  // The number column of every row.
  std::string Rows() {
    std::string S;
    for (int R = 0; R < Grid->model()->rowCount(); ++R) S += (R ? "," : "") + Cell(R, 0);
    return S;
  }
  std::string SelectedNumbers() {
    std::string S;
    for (int R = 0; R < Grid->model()->rowCount(); ++R)
      if (Grid->selectionModel()->isRowSelected(R, QModelIndex())) S += (S.empty() ? "" : ",") + Cell(R, 0);
    return S;
  }

  TTargetsPageSession Session;
  TTestClock Clock;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  TTargetsPageGear* Gear = nullptr;
  std::unique_ptr<TVekDispatcher> D;
  TFakeMainHost Host;
  testenv::TRecordingPrompter Prompter;
  std::unique_ptr<TVekTargetsPage> Page;
  QTableView* Grid = nullptr;
};
