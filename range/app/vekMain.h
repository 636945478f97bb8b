// vekMain: the range program's main window. It owns the range view, the
// dispatcher thread with its radio gear and the session's shooters, hosts
// the eight pages (staff, range view, targets, results, journal, purposes,
// links, lifter test), and runs the exercise relay by relay: readiness,
// preparing, starting and stopping a run, the countdown, and at the end of a
// run the hit targets, scores and marks of the relay, its Result rows, the
// session's completion and the move to the next relay. Rows that the
// database cannot take then (the server went away) stay with the window and
// are stored before the next run starts; the window does not go without
// them unless the operator says so. It also shows the state of the radio
// link in its status bar, asks before it closes (keeping, or deleting, the
// session) and stops the radio threads when it goes.
//
// Everything runs on the main thread; the dispatcher and the gear reach the
// window only through the invoker's synchronous calls. Handlers that walk
// the range view's targets hold its lock; the idle handler only tries it.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vekMainHost.h"
#include "vekMainStaff.h"
#include "EventHook.h"
#include "daxInvoker.h"
#include "keListsBase.h"
#include "vekGroundRelay.h"
#include "vekPurpose.h"
#include "vekStaff.h"
#include "vekTypes.h"

class QAbstractItemView;
class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class TDaxCustomGear;
class TNelpGear;
class TVekCustomTargetList;
class TVekExercise;
class TVekGroundWidget;
class TVekJournalPage;
class TVekLifterTestPage;
class TVekLinksPage;
class TVekPurposesPage;
class TVekTarget;
class TVekTargetsPage;
class TVekTargetList;
class TVekGround;

// A Result row of a finished relay that the database has not taken yet:
// the shooter's place in the firing order (Seq) and the shooter as he was
// when his relay ended.
struct TVekUnsavedResult {
  int32_t Seq = 0;
  TVekStaffItem Shooter;
};

class TfrmMain : public QMainWindow, public IVekMainHost {
  Q_OBJECT

 public:
  // Makes the gear of the dispatcher; empty: the radio gear on the serial
  // ports (the program), a test gives its own.
  using TGearFactory = std::function<std::unique_ptr<TNelpGear>()>;

  // FormCreate: over the session in SessionParams, on dmoMain.
  explicit TfrmMain(QWidget* Parent = nullptr, TGearFactory GearFactory = {});
  // FormDestroy: the dispatcher (its thread and the gear) first, then the
  // range view and the shooters.
  ~TfrmMain() override;

  // --- IVekMainHost ---
  TVekGround& Ground() override;
  TVekDispatcher& Dispatcher() override { return *FDispatcher; }
  TVekStaffList& StaffList() override { return *FStaffList; }
  [[nodiscard]] bool ExerciseActive() const override;
  [[nodiscard]] bool ExpertMode() const override;
  void ActivatePage(const char* Name) override;
  [[nodiscard]] bool IsActivePage(const char* Name) const override;
  void UpdateLiveHits() override;
  QAction* ExercisePrepareAction() override { return actExercisePrepare; }
  [[nodiscard]] bool TestRunning() const override { return FTestRunning; }
  void SetTestRunning(bool Running) override { FTestRunning = Running; }

  // --- State ---
  [[nodiscard]] int32_t CurrentRelay() const { return FCurrentRelay; }
  [[nodiscard]] TVekRelay Relay() const;
  [[nodiscard]] bool ForcedClose() const { return FForcedClose; }
  [[nodiscard]] bool GearSearched() const { return FGearSearched; }
  // The colour of the status panel ($BBGGRR; $20000000 the default).
  [[nodiscard]] uint32_t InfoColor() const { return FInfoColor; }
  // The selection of a grid as grid rows (Top 0 when nothing is selected).
  [[nodiscard]] TVekRowRange GridSelection(QAbstractItemView* Grid) const;
  void SetGridSelection(QAbstractItemView* Grid, TVekRowRange Rows);
  [[nodiscard]] TVekStaffGridModel& StaffModel() const { return *FStaffModel; }
  [[nodiscard]] TVekStaffGridModel& ResultModel() const { return *FResultModel; }
  // The Result rows of finished relays that the database has not taken yet.
  [[nodiscard]] const std::vector<TVekUnsavedResult>& UnsavedResults() const { return FUnsavedResults; }

  // --- Components ---
  QToolBar* tbrMain = nullptr;
  QTabWidget* pgctlMain = nullptr;
  QWidget* tshtStaff = nullptr;
  QWidget* tshtGround = nullptr;
  TVekTargetsPage* tshtTargets = nullptr;
  QWidget* tshtResults = nullptr;
  TVekJournalPage* tshtResultsLog = nullptr;
  TVekPurposesPage* tshtPurposes = nullptr;
  TVekLinksPage* tshtLink = nullptr;
  TVekLifterTestPage* tshtTest = nullptr;
  TVekGroundWidget* GroundWidget = nullptr;
  QFrame* pnlInfo = nullptr;
  QLabel* lblInfo = nullptr;
  // What a command waits for, while it waits.
  QLabel* lblWait = nullptr;
  QLabel* lblExerciseCountdown = nullptr;
  QMenu* pmnuGear = nullptr;
  QTimer* tmrExerciseCountdown = nullptr;
  QToolBar* tbrStaff = nullptr;
  QTableView* gridStaff = nullptr;
  QTableView* gridResults = nullptr;
  QMenu* pmnuStaff = nullptr;
  QMenu* pmnuResult = nullptr;

  QAction* actExerciseStart = nullptr;
  QAction* actExerciseStop = nullptr;
  QAction* actExercisePrepare = nullptr;
  QAction* actResultReport = nullptr;
  QAction* actAbout = nullptr;
  QAction* actExerciseSelect = nullptr;
  QAction* actHelp = nullptr;
  QAction* actGearSettings = nullptr;
  QAction* actStaffUp = nullptr;
  QAction* actStaffDown = nullptr;
  QAction* actStaffFirst = nullptr;
  QAction* actStaffLast = nullptr;

 public slots:
  // --- Frame ---
  // CanClose: whether the window may close now (asks as needed, deletes or
  // keeps the session).
  void FormCloseQuery(bool& CanClose);
  void FormResize();
  void actExerciseSelectExecute();
  void actAboutExecute();
  void lblInfoDblClick();
  void actGearSettingsExecute();
  void actGearSettingsUpdate();
  void pgctlMainChange();
  // Whether the page may change now.
  [[nodiscard]] bool pgctlMainChanging() const;
  void GearChanged();
  // The range view's target list changed (on any thread): the targets page
  // takes it (TVekTargetsPage::TargetListChanged).
  void TargetListChanged();
  void PurposeChanged(uint8_t TargetID, TVekTargetPurpose Purpose, TVekTargetPurposeAction Action);
  void AppIdle();

  // --- Exercise run ---
  void LoadStaff();
  void LoadSessionResults();
  void actExercisePrepareExecute();
  void actExerciseStartExecute();
  void actExerciseStopExecute();
  void tmrExerciseCountdownTimer();
  // The stop conditions have ended the run: the countdown gives way to a
  // note that the targets' last answers are coming in; the operator's stop
  // has: the countdown goes.
  void ExerciseEnding();
  void ExerciseFinished();
  // The stopped run has its targets' answers after the lowering: nothing is
  // written and the same relay is to be shot again.
  void ExerciseStopped();
  void ShowRelayOnDirections();
  void SetRelayStartTime();
  void ComputeRelayMarks();
  // The current relay's Result rows join the unsaved ones, and all of them
  // are stored (StoreUnsavedResults); a database error passes out, and the
  // rows stay unsaved.
  void WriteRelayResults();
  // Stores the unsaved Result rows, and the session's completion when it is
  // due, in one transaction, over a connection opened again when the server
  // had lost it; a row already stored (same session, place and start time)
  // is not stored twice. Then nothing is left unsaved. A database error
  // passes out and leaves everything unsaved.
  void StoreUnsavedResults();

  // --- Staff and results pages ---
  void actStaffUpExecute();
  void actStaffDownExecute();
  void actStaffFirstExecute();
  void actStaffLastExecute();
  void actResultReportExecute();
  void FitStaffColumns();
  void FitResultColumns();

 public:
  // The integer IDColumn of the first row of Table whose NameColumn equals
  // Name; 0 when there is none.
  [[nodiscard]] static int32_t LookupID(const char* Table, const char* IDColumn, const char* NameColumn,
                                        const std::string& Name);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormCreate(const TGearFactory& GearFactory);
  // The range view's target list notification.
  void TargetListNotify(TVekTargetList& Sender, TVekTarget* Target, TListNotification Action);
  void FormDestroy();
  // The steps of FormCreate, in their order.
  void CreateActions();
  void CreateFrame();
  void ShowTitle();
  void CreatePages();
  void ApplyExpertMode(bool Expert);
  void LoadShooters();
  void CreateGround();
  void CreateDispatcher(const TGearFactory& GearFactory);
  void ConnectEventLoop();
  QWidget* CreateStaffPage();
  QWidget* CreateResultsPage();
  QTableView* CreateGrid(TVekStaffGridModel* Model, QWidget* Parent, const char* Name, QMenu* Popup);
  void AfterStaffMove(const std::optional<TVekRowRange>& Sel);
  // Right click in a grid: a row outside the selection becomes the selection.
  void grd_MouseDown(QAbstractItemView* Grid, const QPoint& Pos);
  void gridStaffKeyDown(int Key, Qt::KeyboardModifiers Shift, bool& Consumed);
  void FitColumns(QTableView* Grid);
  // Gives the range view the size of the pages.
  void FitGround();
  void SetInfo(const std::string& Caption, uint32_t Color);
  void SetToolButtonCaption(QAction* Action, bool Caption);
  void ExerciseEndCommon();
  // The current relay's Result rows join the unsaved ones.
  void QueueRelayResults();
  // StoreUnsavedResults; False, with Error the database's message, when
  // something is left unsaved.
  [[nodiscard]] bool TryStoreUnsavedResults(std::string& Error);
  // Whether the window may go (close, or change the exercise) with regard
  // to unsaved results: True when there are none or they are stored now;
  // otherwise the operator is told that they would be lost and decides.
  [[nodiscard]] bool UnsavedResultsMayGo();
  void RebuildRelayHits(bool LiveOnly);
  [[nodiscard]] TVekRunState RunState() const;

  std::unique_ptr<TVekStaffList> FStaffList;
  std::unique_ptr<TVekDispatcher> FDispatcher;
  TVekStaffGridModel* FStaffModel = nullptr;
  TVekStaffGridModel* FResultModel = nullptr;
  QWidget* FPageBefore = nullptr;
  int32_t FCurrentRelay = 0;
  std::vector<TVekUnsavedResult> FUnsavedResults;
  // The session's completion is still to be stored.
  bool FCompletionUnsaved = false;
  bool FForcedClose = false;
  bool FGearSearched = false;
  bool FTestRunning = false;
  bool FReportVisible = false;
  uint32_t FInfoColor = 0x20000000;
  QMetaObject::Connection FIdleConnection;
  // The window's handlers on the range view, the dispatcher, its gear and
  // the purpose list: they leave with the hooks (FormDestroy, right after
  // the dispatcher stops).
  std::vector<TEventHook> FHooks;
  TDaxErrorLog FIdleErrors{"Krovel idle"};
};

// The main window of the running program; null before and after it.
extern TfrmMain* frmMain;
