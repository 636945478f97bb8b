// The Qt glue of the window programs: texts, the hour-glass cursor, the
// windows' state while a command waits, and the action builder whose
// handlers end in the common error box.
#include "vekQtGlue.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <qtestspontaneevent.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "PostedInput.h"
#include "RecordingPrompter.h"

using testenv::PostClick;
using testenv::TPromptKind;

TEST(VekQtGlue, TextsAreReadAsUtf8WithinTheirLength) {
  const std::string S = "Мішень 1x";
  // Q reads exactly the length of the view as UTF-8. Each Cyrillic letter takes two bytes, so
  // cutting one byte removes only the trailing "x".
  EXPECT_EQ(QString::fromUtf8("Мішень 1"), Q(std::string_view(S).substr(0, S.size() - 1)));
  EXPECT_EQ(QString::fromUtf8("Мішень 1x"), Q(S));
  EXPECT_TRUE(Q("").isEmpty());
}

TEST(VekQtGlue, WaitCursorsStackAndRestoreTheCursor) {
  // The test starts with no override cursor, because it checks that the cursor is gone again
  // afterwards.
  ASSERT_EQ(nullptr, QApplication::overrideCursor());
  {
    const TVekWaitCursor Outer;
    {
      const TVekWaitCursor Inner(true);
      ASSERT_NE(nullptr, QApplication::overrideCursor());
      EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    }
    // After the inner wait ends, the outer wait's cursor is still set. After both end, none is
    // left, so the waits restore the cursor in nesting order.
    ASSERT_NE(nullptr, QApplication::overrideCursor());
  }
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(VekQtGlue, ActionCarriesItsLookAndRunsItsHandler) {
  QWidget Owner;
  int Runs = 0;
  // The look is given with designated initializers. LocalShortCut gives
  // WidgetWithChildrenShortcut, AddToOwner adds the action to Owner.actions(), and FullIconText
  // keeps the "..." in the icon text.
  QAction* A = NewAction(&Owner, "actEdit", Q("Редагувати..."), [&Runs] { ++Runs; },
                         {.Hint = Q("Редагувати ціль"), .ShortCut = Qt::Key_F2, .Category = "Target",
                          .Icon = QStyle::SP_ArrowUp, .LocalShortCut = true, .AddToOwner = true, .FullIconText = true});
  EXPECT_EQ(&Owner, A->parent());
  EXPECT_EQ("actEdit", A->objectName());
  EXPECT_EQ(QString::fromUtf8("Редагувати..."), A->text());
  EXPECT_EQ(QString::fromUtf8("Редагувати ціль"), A->toolTip());
  EXPECT_EQ(QString::fromUtf8("Редагувати..."), A->iconText());
  EXPECT_EQ(QKeySequence(Qt::Key_F2), A->shortcut());
  EXPECT_EQ(Qt::WidgetWithChildrenShortcut, A->shortcutContext());
  EXPECT_EQ("Target", A->property("Category").toString());
  EXPECT_FALSE(A->icon().isNull());
  EXPECT_TRUE(Owner.actions().contains(A));
  // Triggering twice runs the handler twice, so the connection is made once and not duplicated.
  A->trigger();
  A->trigger();
  EXPECT_EQ(2, Runs);

  // Without a look: no tool tip beyond the caption, no shortcut, no category,
  // not among the owner's actions.
  QAction* Plain = NewAction(&Owner, "actPlain", Q("&Просто..."), [] {});
  // Without FullIconText, Qt's default icon text applies, which drops the "&" and the trailing
  // "...".
  EXPECT_EQ(QString::fromUtf8("Просто"), Plain->iconText());
  EXPECT_TRUE(Plain->shortcut().isEmpty());
  EXPECT_EQ(Qt::WindowShortcut, Plain->shortcutContext());
  EXPECT_FALSE(Plain->property("Category").isValid());
  EXPECT_TRUE(Plain->icon().isNull());
  EXPECT_FALSE(Owner.actions().contains(Plain));
}

TEST(VekQtGlue, HandlerExceptionEndsInTheErrorBox) {
  // P collects the prompts that would otherwise appear as boxes, so the test can check their kind,
  // text and caption.
  testenv::TRecordingPrompter P;
  QObject Owner;
  bool After = false;
  QAction* A = NewAction(&Owner, "actFail", Q("Збій"), [&After] {
    throw std::runtime_error("Немає зв’язку");
    After = true;
  });
  // The handler throws before it sets After, yet trigger returns normally. The exception stops
  // inside the action and becomes exactly one error prompt carrying its message.
  A->trigger();
  EXPECT_FALSE(After);
  ASSERT_EQ(1u, P.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, P.Prompts[0].Kind);
  EXPECT_EQ("Немає зв’язку", P.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", P.Prompts[0].Caption);

  // An action without a handler triggers nothing.
  QAction* Unwired = NewAction(&Owner, "actUnwired", Q("Перемикач"), {});
  // An empty handler is not called. Calling an empty std::function would throw, and that exception
  // would add a second prompt.
  Unwired->trigger();
  EXPECT_EQ(1u, P.Prompts.size());
}

namespace {

// A receiver whose handler fails for negative values.
class TNonNegative : public QObject {
 public:
  int Last = 0;
  // A negative value throws, so Last keeps the last value that was not negative.
  void ValueChanged(int Value) {
    if (Value < 0) throw std::runtime_error("Від’ємне значення");
    Last = Value;
  }
};

}  // namespace

TEST(VekQtGlue, ConnectedHandlerGetsTheSignalsArgumentsAndEndsInTheErrorBox) {
  testenv::TRecordingPrompter P;
  TNonNegative Receiver;
  QSpinBox Box;
  Box.setRange(-5, 5);
  // The spin box's int signal is connected through qOverload, and the value reaches the member
  // function as its argument.
  ConnectHandler(&Box, qOverload<int>(&QSpinBox::valueChanged), &Receiver, &TNonNegative::ValueChanged);
  Box.setValue(3);
  EXPECT_EQ(3, Receiver.Last);
  // -1 is inside the range of -5 to 5, so the signal fires and the handler throws. Last stays 3
  // and one prompt records the message.
  Box.setValue(-1);
  EXPECT_EQ(3, Receiver.Last);
  ASSERT_EQ(1u, P.Prompts.size());
  EXPECT_EQ("Від’ємне значення", P.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", P.Prompts[0].Caption);
}

namespace {

// A form whose actions come from a table.
class TTableForm : public QWidget {
 public:
  QAction* actFirst = nullptr;
  QAction* actSecond = nullptr;
  int Firsts = 0;
  void actFirstExecute() { ++Firsts; }
  void actSecondExecute() { throw std::runtime_error("Друга дія не вдалась"); }
};

}  // namespace

TEST(VekQtGlue, ActionTableFillsTheFieldsAndConnectsTheHandlers) {
  testenv::TRecordingPrompter P;
  TTableForm Form;
  // Each table row gives the member pointer the new action is stored in, its object name, its
  // caption, its handler and an optional look. The form serves as owner, as the object whose
  // fields are filled, and as receiver.
  NewActions(&Form, Form, &Form,
             {{&TTableForm::actFirst, "actFirst", "Перша", &TTableForm::actFirstExecute, {.Category = "Target"}},
              {&TTableForm::actSecond, "actSecond", "Друга", &TTableForm::actSecondExecute}});
  ASSERT_NE(nullptr, Form.actFirst);
  ASSERT_NE(nullptr, Form.actSecond);
  EXPECT_EQ("actSecond", Form.actSecond->objectName());
  EXPECT_EQ(QString::fromUtf8("Друга"), Form.actSecond->text());
  EXPECT_EQ("Target", Form.actFirst->property("Category").toString());
  Form.actFirst->trigger();
  // The second handler throws. Only its message reaches the prompter, while the first action's
  // count goes to 1.
  Form.actSecond->trigger();
  EXPECT_EQ(1, Form.Firsts);
  ASSERT_EQ(1u, P.Prompts.size());
  EXPECT_EQ("Друга дія не вдалась", P.Prompts[0].Text);
}

namespace {

// A window with the kinds of things a command's wait must keep from the
// user: actions on a tool bar (one with a shortcut), tabs, a check box, a
// spin box and a popup request, and the label that shows the wait.
class TWaitForm : public QMainWindow {
 public:
  // The window is shown from the constructor so that input can reach it. Every Applied check below
  // is false on a fresh form: tab 0 is current, the check box is unchecked, Goes and Popups are 0,
  // and the spin box holds 5.
  TWaitForm() {
    auto* Bar = addToolBar("tbr");
    actGo = Bar->addAction("Go", [this] { ++Goes; });
    actGo->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    actOff = Bar->addAction("Off");
    // actOff starts disabled so the wait must restore its disabled state and not simply enable
    // every action.
    actOff->setEnabled(false);
    actKept = Bar->addAction("Kept");
    auto* Central = new QWidget(this);
    auto* L = new QVBoxLayout(Central);
    Tabs = new QTabWidget(Central);
    Tabs->addTab(new QWidget, "Перша");
    Tabs->addTab(new QWidget, "Друга");
    Check = new QCheckBox("Так", Central);
    Spin = new QSpinBox(Central);
    Spin->setRange(0, 10);
    Spin->setValue(5);
    Spin->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Spin, &QWidget::customContextMenuRequested, [this] { ++Popups; });
    Status = new QLabel("було", Central);
    // The hidden status label with the text "було" lets the tests see the wait show its own text
    // and then bring back both the text and the hidden state.
    Status->hide();
    for (QWidget* W : std::initializer_list<QWidget*>{Tabs, Check, Spin, Status}) L->addWidget(W, 0, Qt::AlignLeft);
    setCentralWidget(Central);
    resize(400, 300);
    show();
  }

  QAction* actGo = nullptr;
  QAction* actOff = nullptr;
  QAction* actKept = nullptr;
  QTabWidget* Tabs = nullptr;
  QCheckBox* Check = nullptr;
  QSpinBox* Spin = nullptr;
  QLabel* Status = nullptr;
  int Goes = 0;
  int Popups = 0;
};

// One kind of input, and whether it has come through.
struct TInputCase {
  const char* Name;
  std::function<void(TWaitForm&)> Give;
  std::function<bool(const TWaitForm&)> Applied;
};

// Each case posts or sends one kind of input to a fresh form and tells whether it had its effect.
const TInputCase InputCases[] = {
    {"tab click", [](TWaitForm& F) { PostClick(F.Tabs->tabBar(), F.Tabs->tabBar()->tabRect(1).center()); },
     [](const TWaitForm& F) { return F.Tabs->currentIndex() == 1; }},
    {"check box click", [](TWaitForm& F) { PostClick(F.Check); }, [](const TWaitForm& F) { return F.Check->isChecked(); }},
    {"tool button click", [](TWaitForm& F) { PostClick(F.findChild<QToolBar*>()->widgetForAction(F.actGo)); },
     [](const TWaitForm& F) { return F.Goes > 0; }},
    {"shortcut", [](TWaitForm& F) { QTest::keyClick(F.Spin, Qt::Key_G, Qt::ControlModifier); },
     [](const TWaitForm& F) { return F.Goes > 0; }},
    {"key", [](TWaitForm& F) { QTest::keyClick(F.Spin, Qt::Key_Up); },
     [](const TWaitForm& F) { return F.Spin->value() != 5; }},
    {"wheel",
     [](TWaitForm& F) {
       const QPoint C = F.Spin->rect().center();
       // A vertical angle delta of 120 is one notch up, which would raise the spin box from 5 to
       // 6.
       QCoreApplication::postEvent(F.Spin, new QWheelEvent(C, F.Spin->mapToGlobal(C), {}, {0, 120}, Qt::NoButton,
                                                           Qt::NoModifier, Qt::NoScrollPhase, false));
     },
     [](const TWaitForm& F) { return F.Spin->value() != 5; }},
    {"popup menu request",
     [](TWaitForm& F) {
       const QPoint C = F.Spin->rect().center();
       QCoreApplication::postEvent(F.Spin, new QContextMenuEvent(QContextMenuEvent::Mouse, C, F.Spin->mapToGlobal(C)));
     },
     [](const TWaitForm& F) { return F.Popups > 0; }},
    {"close request",
     [](TWaitForm& F) {
       QCloseEvent E;
       QSpontaneKeyEvent::setSpontaneous(&E);  // from the window system, as notify() leaves it
       // notify is called directly on the window handle, so the close request goes through the
       // application's event handling at once, the way a close from the window system would.
       QCoreApplication::instance()->notify(F.windowHandle(), &E);
     },
     [](const TWaitForm& F) { return !F.isVisible(); }},
};

}  // namespace

TEST(VekCommandWait, InputDuringTheWaitIsDroppedAndTheWaitIsShownUntilItEnds) {
  for (const TInputCase& C : InputCases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a fresh form, so input from one case cannot leave state for the next.
    TWaitForm F;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
    F.Spin->setFocus();
    {
      TVekCommandWait Wait(F.Status, Q("чекаємо"));
      ASSERT_NE(nullptr, QApplication::overrideCursor());
      EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
      EXPECT_TRUE(F.Status->isVisible());
      EXPECT_EQ(Q("чекаємо"), F.Status->text());
      // An update handler runs meanwhile: it has its way only afterwards.
      QTimer::singleShot(0, &F, [&F] {
        F.actOff->setEnabled(true);
        F.actKept->setEnabled(false);
        F.actKept->setEnabled(true);
      });
      // The input is given after the wait has begun and the events are processed once. All three
      // actions must then be disabled, including actKept, which the timer handler disabled and
      // then enabled again.
      C.Give(F);
      QCoreApplication::processEvents();  // as the wait does, round by round
      for (QAction* A : {F.actGo, F.actOff, F.actKept}) EXPECT_FALSE(A->isEnabled()) << A->text().toStdString();
      EXPECT_FALSE(C.Applied(F)) << "during the wait";
    }
    QCoreApplication::processEvents();
    // The input is still without effect after the wait's end has been processed, so it was dropped
    // and not held back until later.
    EXPECT_FALSE(C.Applied(F)) << "after the wait";
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    EXPECT_TRUE(F.Status->isHidden());
    EXPECT_EQ(Q("було"), F.Status->text());
    EXPECT_TRUE(F.actGo->isEnabled());
    // actOff ends enabled because the handler enabled it during the wait, and the change takes
    // effect when the wait ends.
    EXPECT_TRUE(F.actOff->isEnabled());
    EXPECT_TRUE(F.actKept->isEnabled());

    // The same input given now is taken.
    C.Give(F);
    QCoreApplication::processEvents();
    EXPECT_TRUE(C.Applied(F)) << "once the wait is over";
  }
}

TEST(VekCommandWait, WindowsOpenedDuringAWaitTakeInputUntilANestedWaitBegins) {
  TWaitForm F;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
  // The outer wait is held in a unique_ptr so that it can be ended at a chosen point with reset.
  std::unique_ptr<TVekCommandWait> Outer = std::make_unique<TVekCommandWait>(F.Status, Q("перша"));
  // A message box of a hand-over served by the wait.
  QDialog Box;
  auto* Check = new QCheckBox("Гаразд", &Box);
  Box.resize(200, 100);
  Box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
  PostClick(Check);
  PostClick(F.Check);
  QCoreApplication::processEvents();
  // The box was opened after the wait began, so it takes the click, while the form's own check box
  // does not.
  EXPECT_TRUE(Check->isChecked()) << "the box opened during the wait";
  EXPECT_FALSE(F.Check->isChecked());
  {
    TVekCommandWait Inner(F.Status, Q("друга"));
    EXPECT_EQ(Q("друга"), F.Status->text());
    PostClick(Check);
    QCoreApplication::processEvents();
    // The box's check box was already checked, so a click that got through would have unchecked
    // it. Its staying checked shows the click was dropped.
    EXPECT_TRUE(Check->isChecked()) << "a nested wait keeps the box from the user too";
  }
  // Ending the inner wait brings back the outer wait's text and keeps the label shown.
  EXPECT_EQ(Q("перша"), F.Status->text());
  EXPECT_TRUE(F.Status->isVisible());
  EXPECT_NE(nullptr, QApplication::overrideCursor());
  EXPECT_FALSE(F.actGo->isEnabled()) << "the outer wait goes on";
  PostClick(Check);
  PostClick(F.Check);
  QCoreApplication::processEvents();
  // The box takes input again once the nested wait has ended, so this click unchecks it. The
  // form's check box still refuses input.
  EXPECT_FALSE(Check->isChecked());
  EXPECT_FALSE(F.Check->isChecked());
  Outer.reset();
  EXPECT_TRUE(F.Status->isHidden());
  EXPECT_EQ(Q("було"), F.Status->text());
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  EXPECT_TRUE(F.actGo->isEnabled());
  // actOff was disabled before the outer wait began, so it stays disabled after the wait ends.
  EXPECT_FALSE(F.actOff->isEnabled());
}
