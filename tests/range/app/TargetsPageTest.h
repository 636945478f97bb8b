// The targets page of the main window under test: the page on a window
// stand-in over an in-memory range (RangeFixtures.h), with helpers that make
// targets, select grid rows and read the grid back.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "FakeMainHost.h"
#include "RangeFixtures.h"
#include "RecordingPrompter.h"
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

class TargetsPageUnit : public ::testing::Test, protected TMemoryRange<TTargetsPageGear> {
 protected:
  TargetsPageUnit() {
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
  TFakeMainHost Host;
  testenv::TRecordingPrompter Prompter;
  std::unique_ptr<TVekTargetsPage> Page;
  QTableView* Grid = nullptr;
};
