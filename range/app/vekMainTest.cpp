#include "vekMainTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "DateUtils.h"
#include "keListsNumbers.h"
#include "vekApplication.h"
#include "vekDispatcher.h"
#include "vekGround.h"
#include "vekMainHost.h"
#include "vekQtGlue.h"

int32_t TestTravelTime(TNelpTargetType Type, TNelpTargetWeight Weight) {
  switch (Type) {
    case ttTarget:
      if (Weight == twLight || Weight == twMedium) return 5000;
      return Weight == twHavy ? 10000 : 0;
    case ttSwivel: return 1000;
    case ttLift: return Weight == twLight ? 5000 : 10000;
    default: return 5000;
  }
}

// --- The check group ---------------------------------------------------------

TVekTestTargetGroup::TVekTestTargetGroup(int Columns, QWidget* Parent)
    : QWidget(Parent), FColumns(std::max(Columns, 1)), FLayout(new QGridLayout(this)) {
  FLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TVekTestTargetGroup::~TVekTestTargetGroup() = default;

void TVekTestTargetGroup::BeginUpdate() { ++FUpdates; }

void TVekTestTargetGroup::EndUpdate() {
  if (FUpdates > 0 && --FUpdates == 0) Relayout();
}

std::string TVekTestTargetGroup::ItemText(int Index) const { return FItems.at(Index).Box->text().toStdString(); }

bool TVekTestTargetGroup::Checked(int Index) const { return FItems.at(Index).Box->isChecked(); }

void TVekTestTargetGroup::SetChecked(int Index, bool Value) { FItems.at(Index).Box->setChecked(Value); }

void TVekTestTargetGroup::SetAllChecked(bool Value) {
  for (const TItem& I : FItems) I.Box->setChecked(Value);
}

QCheckBox* TVekTestTargetGroup::ItemBox(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Box : nullptr;
}

void TVekTestTargetGroup::Insert(int Index, const std::string& Text, const TVekTargetRef& Object) {
  Index = std::clamp(Index, 0, Count());
  auto* Box = new QCheckBox(QString::fromStdString(Text), this);
  connect(Box, &QCheckBox::toggled, this, [this, Box] {
    for (int I = 0; I < Count(); ++I)
      if (FItems[static_cast<size_t>(I)].Box == Box) emit ItemClick(I);
  });
  FItems.insert(FItems.begin() + Index, TItem{Box, Object});
  Relayout();
}

void TVekTestTargetGroup::Delete(int Index) {
  QCheckBox* Box = FItems.at(Index).Box;
  FItems.erase(FItems.begin() + Index);
  delete Box;
  Relayout();
}

void TVekTestTargetGroup::Move(int From, int To) {
  const TItem Item = FItems.at(From);
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + std::clamp(To, 0, Count()), Item);
  Relayout();
}

void TVekTestTargetGroup::Relayout() {
  if (FUpdates > 0) return;
  for (const TItem& I : FItems) FLayout->removeWidget(I.Box);
  for (int I = 0; I < Count(); ++I) {
    QCheckBox* Box = FItems[static_cast<size_t>(I)].Box;
    FLayout->addWidget(Box, I / FColumns, I % FColumns);
    Box->show();
  }
}

// --- The page ----------------------------------------------------------------

namespace {

constexpr int32_t TestRoundMs = 100;
// A check gives up when its stopwatch shows this.
constexpr int64_t TestCheckLimitMs = 10001;

// Milliseconds on the dispatcher's clock since the last restart.
class TTestWatch {
 public:
  TTestWatch() { Restart(); }
  void Restart() { FStart = Now(); }
  [[nodiscard]] int64_t Ms() const { return static_cast<int64_t>(std::nearbyint((Now() - FStart) * MSecsPerDay)); }

 private:
  TDateTime FStart = 0;
};

// A sorted list of target numbers that ignores duplicates.
class TAddressList : public TIntList {
 public:
  TAddressList() : TIntList(iltInt32) {
    SetSorted(true);
    SetDuplicates(dupIgnore);
  }
};

// A scroll area that asks for the room its widget needs: the layout around
// it gives what it has, and the rest is scrolled to.
class TWholeScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  [[nodiscard]] QSize sizeHint() const override {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    const int Frame = 2 * frameWidth();
    QSize Need = widget()->sizeHint() + QSize(Frame, Frame);
    // Wider than the area: the bar below takes its height too.
    if (Need.width() > width()) Need.rheight() += horizontalScrollBar()->sizeHint().height();
    return Need;
  }
  // A few targets (or none) take no more height than they need.
  [[nodiscard]] QSize minimumSizeHint() const override { return QScrollArea::minimumSizeHint().boundedTo(sizeHint()); }
};

bool IsLifting(TNelpTargetType Type) { return Type == ttTarget || Type == ttSwivel || Type == ttLift; }

// The item's text as a number; 0 when it is none.
int32_t TextNumber(const std::string& Text) {
  try {
    size_t End = 0;
    const int32_t N = std::stoi(Text, &End);
    return End == Text.size() ? N : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

struct TVekLifterTestPage::TImpl {
  TVekLifterTestPage& Page;
  IVekMainHost& Host;

  QWidget* pnlTestCount = nullptr;
  QLabel* lblTestCount = nullptr;
  QSpinBox* sedtTestCount = nullptr;
  QAction* actTestStart = nullptr;
  QAction* actTestStop = nullptr;
  QToolButton* bbtnStartTest = nullptr;
  QToolButton* bbtnStopTest = nullptr;
  QLabel* lblCountdown = nullptr;
  QWidget* pnlTestTargets = nullptr;
  QLabel* lblTestTargets = nullptr;
  QToolButton* sbtnTestTargetsSelectAll = nullptr;
  QToolButton* sbtnTestTargetsUnselectAll = nullptr;
  TVekTestTargetGroup* ckgrpTestTargets = nullptr;
  QScrollArea* TargetsScroll = nullptr;
  QWidget* Controls = nullptr;
  QListWidget* lbxTestLog = nullptr;
  QSplitter* spltTest = nullptr;
  QPointer<QWidget> MainToolBar;

  int32_t TestRemaining = 0;
  // The targets under test, in ascending order of number.
  std::vector<TVekTargetRef> Targets;
  TAddressList Unavailable;
  TAddressList Late;
  TTestWatch Watch;

  TImpl(TVekLifterTestPage& P, IVekMainHost& H) : Page(P), Host(H) {}

  TVekGround& Ground() const { return Host.Ground(); }
  TVekDispatcher& Dispatcher() const { return Host.Dispatcher(); }

  // --- Waiting ---

  // The window's events and the dispatcher's hand-overs waiting now.
  void ProcessMessages() {
    QCoreApplication::processEvents();
    Dispatcher().Invoker().ProcessPending();
  }
  void Pause(int32_t Ms) {
    if (Page.OnPause) {
      Page.OnPause(Ms);
      return;
    }
    // The window is served the whole pause.
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    Dispatcher().Invoker().ServeUntil([End] { return std::chrono::steady_clock::now() >= End; }, WaitForEvents);
  }
  // Rounds of messages and pauses until W shows more than Ms.
  void WaitMore(const TTestWatch& W, int64_t Ms) {
    while (W.Ms() <= Ms) {
      ProcessMessages();
      Pause(TestRoundMs);
    }
  }

  // --- The targets under test (the caller holds the range view's lock) ---

  TVekTarget* Find(const TVekTargetRef& R) const { return Ground().FindTarget(R); }

  // The tested targets still on the range view, for one dispatcher call:
  // the call takes its own copy of them at once, before it processes any
  // event, so the list is never read after a target could have been freed.
  void FillLive(TVekCustomTargetList& List) const {
    TVekTargetsLock L(Ground().Lock());
    for (const TVekTargetRef& R : Targets)
      if (TVekTarget* T = Find(R)) List.Add(T);
  }
  bool LowerTargets() {
    TVekCustomTargetList List;
    FillLive(List);
    return Dispatcher().LowerTargets(&List);
  }
  bool RaiseTargets(uint16_t Duration) {
    TVekCustomTargetList List;
    FillLive(List);
    return Dispatcher().RaiseTargets(&List, Duration, false, 0, 127, irhrAuto);
  }
  int32_t MaxTestTravelTime() const {
    TVekTargetsLock L(Ground().Lock());
    int32_t Max = 0;
    for (const TVekTargetRef& R : Targets)
      if (const TVekTarget* T = Find(R)) Max = std::max(Max, TestTravelTime(T->TargetType(), T->Weight()));
    return Max;
  }

  // --- Steps ---

  void LogTest(const std::string& Text) {
    lbxTestLog->addItem(QString::fromStdString(Text));
    lbxTestLog->setCurrentRow(lbxTestLog->count() - 1);
    ProcessMessages();
  }
  void LogAddresses(TIntList& List, const char* Tail) {
    for (int32_t I = 0; I < List.Count(); ++I) LogTest("Мішень " + std::to_string(List.GetItem(I)) + Tail);
  }

  // A status poll to every tested number; then the answers get their time.
  // Each poll counts as missed until the answer comes, as the broadcast
  // poll's do, so a target that went silent becomes unavailable.
  void PollTestTargets() {
    int32_t Highest = 0;
    {
      TVekGroundUpdate U(Ground());
      TVekTargetsLock L(Ground().Lock());
      for (const TVekTargetRef& R : Targets) {
        Highest = std::max<int32_t>(Highest, R.Address);
        TVekTarget* T = Find(R);
        // May free a target that is to go once it stops answering.
        if (Dispatcher().Gear().PollTarget(R.Address) && T) T->IncMissedPolls();
      }
    }
    const TTestWatch Sent;
    WaitMore(Sent, Highest * 50 + 250);
  }

  // One look at every tested target: Unavailable gets those gone or not
  // answering; Wrong is called for the others whose posture is not one of
  // the two wanted.
  template <class F>
  void LookAtTargets(TVekTargetPosture A, TVekTargetPosture B, F&& Wrong) {
    for (const TVekTargetRef& R : Targets) {
      ProcessMessages();
      TVekTargetsLock L(Ground().Lock());
      const TVekTarget* T = Find(R);
      if (!T || !T->IsConnected())
        Unavailable.Add(R.Address);
      else if (T->Posture() != A && T->Posture() != B)
        Wrong(*T);
    }
  }

  void WaitTargets(TVekTargetPosture Wanted, const char* LateText, const char* TimeoutText) {
    Unavailable.Clear();
    Late.Clear();
    bool All;
    do {
      PollTestTargets();
      All = true;
      LookAtTargets(Wanted, Wanted, [&](const TVekTarget& T) {
        All = false;
        if (Watch.Ms() > TestTravelTime(T.TargetType(), T.Weight())) Late.Add(T.Address());
      });
    } while (!All && Watch.Ms() < TestCheckLimitMs);
    LogAddresses(Unavailable, " недоступна");
    LogAddresses(Late, LateText);
    if (!All) LogTest(TimeoutText);
  }
  void WaitTargetsDown() {
    WaitTargets(tpsDown, " не опустилась вчасно", "Перевищено час очікування опускання мішеней");
  }
  void WaitTargetsUp() { WaitTargets(tpsUp, " не піднялась вчасно", "Перевищено час очікування підняття мішеней"); }

  void CheckStarted(TVekTargetPosture Done, TVekTargetPosture Moving, const char* LateText) {
    Unavailable.Clear();
    Late.Clear();
    PollTestTargets();
    LookAtTargets(Done, Moving, [&](const TVekTarget& T) { Late.Add(T.Address()); });
    LogAddresses(Unavailable, " недоступна");
    LogAddresses(Late, LateText);
  }
  void CheckLoweringStarted() { CheckStarted(tpsDown, tpsDescends, " не почала опускатись вчасно"); }
  void CheckRisingStarted() { CheckStarted(tpsUp, tpsRises, " не почала підніматись вчасно"); }

  // Holds the dispatcher's poll off and marks the test running; on every
  // path out the test ends, the targets are lowered and the poll may go on.
  class TRunScope {
   public:
    explicit TRunScope(TImpl& I) : FI(I) {
      FI.Dispatcher().WaitPollWindow(false);
      FI.Host.SetTestRunning(true);
    }
    ~TRunScope() {
      FI.Host.SetTestRunning(false);
      try {
        FI.LowerTargets();
      } catch (...) {  // the busy count goes back all the same
      }
      FI.Dispatcher().ReleaseBusy();
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

   private:
    TImpl& FI;
  };

  void RunLifterTest() {
    lbxTestLog->clear();
    Unavailable.Clear();
    Late.Clear();
    TRunScope Scope(*this);

    ProcessMessages();
    if (!LowerTargets()) LogTest("Помилка при опусканні мішеней");
    Watch.Restart();
    WaitTargetsDown();

    while (TestRemaining > 0) {
      ProcessMessages();
      if (!RaiseTargets(0)) LogTest("Помилка при піднятті мішеней");
      Watch.Restart();
      CheckRisingStarted();
      WaitTargetsUp();

      LowerTargets();
      Watch.Restart();
      CheckLoweringStarted();
      WaitTargetsDown();

      // Raised for a while (the devices count whole seconds): after that
      // time every target gets its own travel time to come down by itself.
      const int32_t Hold = MaxTestTravelTime() + 1000;
      RaiseTargets(static_cast<uint16_t>((Hold + 999) / 1000));
      const TTestWatch Held;
      WaitMore(Held, Hold);
      Watch.Restart();
      WaitTargetsDown();

      TestRemaining = std::max(TestRemaining - 1, 0);
      lblCountdown->setText(QString::number(TestRemaining));
    }
  }

  bool AnyTestTargetChecked() const {
    for (int I = 0; I < ckgrpTestTargets->Count(); ++I)
      if (ckgrpTestTargets->Checked(I)) return true;
    return false;
  }

  void SetTestControlsEnabled(bool Enabled) {
    if (MainToolBar) MainToolBar->setEnabled(Enabled);
    pnlTestCount->setEnabled(Enabled);
    pnlTestTargets->setEnabled(Enabled);
    actTestStart->setEnabled(Enabled);
    actTestStop->setEnabled(!Enabled);
    if (Enabled) Page.actTestStartUpdate();
  }

  // The controls get the height the check group needs, as far as the page
  // has it (the log keeps at least its least height); more height given to
  // them with the splitter stays. The splitter keeps the height the
  // controls had when it first laid them out, before any target came.
  void FitControls() {
    // The layouts between the group and the controls ask its new size.
    for (QWidget* W : {static_cast<QWidget*>(ckgrpTestTargets), static_cast<QWidget*>(TargetsScroll), pnlTestTargets})
      W->updateGeometry();
    const int Need = Controls->sizeHint().height();
    const QList<int> Sizes = spltTest->sizes();
    if (Sizes.value(0) < Need) spltTest->setSizes({Need, std::max(Sizes.value(1), 1)});
  }

  // --- Building the page ---

  void Build() {
    Controls = new QWidget(&Page);
    auto* ControlsLayout = new QVBoxLayout(Controls);

    auto* Row = new QHBoxLayout;
    pnlTestCount = new QWidget(Controls);
    pnlTestCount->setObjectName("pnlTestCount");
    auto* CountLayout = new QHBoxLayout(pnlTestCount);
    CountLayout->setContentsMargins(0, 0, 0, 0);
    lblTestCount = new QLabel("Кількість тестів", pnlTestCount);
    lblTestCount->setObjectName("lblTestCount");
    sedtTestCount = new QSpinBox(pnlTestCount);
    sedtTestCount->setObjectName("sedtTestCount");
    sedtTestCount->setRange(1, 1000);
    sedtTestCount->setValue(50);
    lblTestCount->setBuddy(sedtTestCount);
    CountLayout->addWidget(lblTestCount);
    CountLayout->addWidget(sedtTestCount);
    Row->addWidget(pnlTestCount);

    actTestStart = NewAction(&Page, "actTestStart", Q("Почати тест"), [P = &Page] { P->actTestStartExecute(); },
                             {.Category = "Test"});
    actTestStart->setEnabled(false);
    actTestStop = NewAction(&Page, "actTestStop", Q("Зупинити тест"), [P = &Page] { P->actTestStopExecute(); },
                            {.Category = "Test"});
    actTestStop->setEnabled(false);
    bbtnStartTest = new QToolButton(Controls);
    bbtnStartTest->setObjectName("bbtnStartTest");
    bbtnStartTest->setDefaultAction(actTestStart);
    bbtnStopTest = new QToolButton(Controls);
    bbtnStopTest->setObjectName("bbtnStopTest");
    bbtnStopTest->setDefaultAction(actTestStop);
    lblCountdown = new QLabel("-", Controls);
    lblCountdown->setObjectName("lblCountdown");
    Row->addWidget(bbtnStartTest);
    Row->addWidget(bbtnStopTest);
    Row->addWidget(lblCountdown);
    Row->addStretch();
    ControlsLayout->addLayout(Row);

    pnlTestTargets = new QWidget(Controls);
    pnlTestTargets->setObjectName("pnlTestTargets");
    auto* TargetsLayout = new QVBoxLayout(pnlTestTargets);
    TargetsLayout->setContentsMargins(0, 0, 0, 0);
    auto* TargetsRow = new QHBoxLayout;
    lblTestTargets = new QLabel("Мішені для тесту", pnlTestTargets);
    lblTestTargets->setObjectName("lblTestTargets");
    sbtnTestTargetsSelectAll = new QToolButton(pnlTestTargets);
    sbtnTestTargetsSelectAll->setObjectName("sbtnTestTargetsSelectAll");
    sbtnTestTargetsSelectAll->setText("Обрати всі мешені");
    sbtnTestTargetsSelectAll->setAutoRaise(true);
    sbtnTestTargetsUnselectAll = new QToolButton(pnlTestTargets);
    sbtnTestTargetsUnselectAll->setObjectName("sbtnTestTargetsUnselectAll");
    sbtnTestTargetsUnselectAll->setText("Скасувати обране");
    sbtnTestTargetsUnselectAll->setAutoRaise(true);
    connect(sbtnTestTargetsSelectAll, &QToolButton::clicked, &Page,
            &TVekLifterTestPage::sbtnTestTargetsSelectAllClick);
    connect(sbtnTestTargetsUnselectAll, &QToolButton::clicked, &Page,
            &TVekLifterTestPage::sbtnTestTargetsUnselectAllClick);
    TargetsRow->addWidget(lblTestTargets);
    TargetsRow->addWidget(sbtnTestTargetsSelectAll);
    TargetsRow->addWidget(sbtnTestTargetsUnselectAll);
    TargetsRow->addStretch();
    TargetsLayout->addLayout(TargetsRow);
    // A full range's check boxes keep their size: where the page has no
    // room for them the group scrolls.
    TargetsScroll = new TWholeScrollArea(pnlTestTargets);
    TargetsScroll->setObjectName("scrlTestTargets");
    TargetsScroll->setWidgetResizable(true);
    ckgrpTestTargets = new TVekTestTargetGroup(15);
    ckgrpTestTargets->setObjectName("ckgrpTestTargets");
    TargetsScroll->setWidget(ckgrpTestTargets);
    connect(ckgrpTestTargets, &TVekTestTargetGroup::ItemClick, &Page, &TVekLifterTestPage::actTestStartUpdate);
    TargetsLayout->addWidget(TargetsScroll);
    ControlsLayout->addWidget(pnlTestTargets);

    lbxTestLog = new QListWidget(&Page);
    lbxTestLog->setObjectName("lbxTestLog");

    spltTest = new QSplitter(Qt::Vertical, &Page);
    spltTest->setObjectName("spltTest");
    spltTest->addWidget(Controls);
    spltTest->addWidget(lbxTestLog);
    spltTest->setStretchFactor(1, 1);
    auto* PageLayout = new QVBoxLayout(&Page);
    PageLayout->addWidget(spltTest);
  }
};

TVekLifterTestPage::TVekLifterTestPage(IVekMainHost& Host, QWidget* Parent)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>(*this, Host)) {
  setObjectName("tshtTest");
  FImpl->Build();
}

TVekLifterTestPage::~TVekLifterTestPage() = default;

void TVekLifterTestPage::BuildTestTargets() {
  TImpl& I = *FImpl;
  TVekTestTargetGroup& Group = *I.ckgrpTestTargets;
  {
    TVekTargetsLock L(I.Ground().Lock());
    // The connected lifting targets by number; of several with one number
    // the first (the lowest serial).
    TAddressList Numbers;
    std::vector<TVekTargetRef> Refs;
    const TVekTargetList& All = I.Ground().Targets();
    for (int32_t K = 0; K < All.Count(); ++K) {
      const TVekTarget* T = All.Items(K);
      if (!T->IsConnected() || !IsLifting(T->TargetType()) || Numbers.IndexOf(T->Address()) >= 0) continue;
      Numbers.Add(T->Address());
      Refs.emplace_back(*T);
    }
    Group.BeginUpdate();
    try {
      for (int K = Group.Count() - 1; K >= 0; --K)
        if (Numbers.IndexOf(TextNumber(Group.ItemText(K))) < 0) Group.Delete(K);
      for (int K = 0; K < static_cast<int>(Refs.size()); ++K) {
        const std::string Text = std::to_string(Refs[static_cast<size_t>(K)].Address);
        int Found = -1;
        for (int J = 0; J < Group.Count() && Found < 0; ++J)
          if (Group.ItemText(J) == Text) Found = J;
        if (Found < 0) {
          Group.Insert(K, Text, Refs[static_cast<size_t>(K)]);
          continue;
        }
        if (Found != K) Group.Move(Found, K);
        // A device that took over the number since is the one to test now.
        Group.SetItemObject(K, Refs[static_cast<size_t>(K)]);
      }
    } catch (...) {
      Group.EndUpdate();
      throw;
    }
    Group.EndUpdate();
  }
  I.FitControls();
  actTestStartUpdate();
}

void TVekLifterTestPage::SetMainToolBar(QWidget* ToolBar) { FImpl->MainToolBar = ToolBar; }

bool TVekLifterTestPage::TestRunning() const { return FImpl->Host.TestRunning(); }

int32_t TVekLifterTestPage::TestRemaining() const { return FImpl->TestRemaining; }

void TVekLifterTestPage::StopTest() { actTestStopExecute(); }

void TVekLifterTestPage::sbtnTestTargetsSelectAllClick() {
  FImpl->ckgrpTestTargets->SetAllChecked(true);
  actTestStartUpdate();
}

void TVekLifterTestPage::sbtnTestTargetsUnselectAllClick() {
  FImpl->ckgrpTestTargets->SetAllChecked(false);
  actTestStartUpdate();
}

void TVekLifterTestPage::actTestStartUpdate() {
  FImpl->actTestStart->setEnabled(!FImpl->Host.TestRunning() && FImpl->AnyTestTargetChecked());
}

void TVekLifterTestPage::actTestStopExecute() { FImpl->TestRemaining = 0; }

void TVekLifterTestPage::actTestStartExecute() {
  TImpl& I = *FImpl;
  if (I.Host.TestRunning()) return;
  std::vector<TVekTargetRef> Refs;
  for (int K = I.ckgrpTestTargets->Count() - 1; K >= 0; --K)
    if (I.ckgrpTestTargets->Checked(K)) Refs.push_back(I.ckgrpTestTargets->ItemObject(K));
  if (Refs.empty()) return;
  std::sort(Refs.begin(), Refs.end(),
            [](const TVekTargetRef& A, const TVekTargetRef& B) { return A.Address < B.Address; });
  I.Targets = std::move(Refs);
  I.SetTestControlsEnabled(false);
  // The controls come back on every path, after an error too.
  struct TRestore {
    TImpl& I;
    ~TRestore() {
      I.Targets.clear();
      I.SetTestControlsEnabled(true);
    }
  } Restore{I};
  I.TestRemaining = I.sedtTestCount->value();
  RunAction([&I] { I.RunLifterTest(); });
}
