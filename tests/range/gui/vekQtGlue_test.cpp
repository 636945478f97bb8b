// The Qt glue of the window programs: texts, the hour-glass cursor and the
// action builder whose handlers end in the common error box.
#include "vekQtGlue.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSpinBox>
#include <QApplication>
#include <QWidget>

#include <stdexcept>
#include <string>

#include "RecordingPrompter.h"

using testenv::TPromptKind;

TEST(VekQtGlue, TextsAreReadAsUtf8WithinTheirLength) {
  const std::string S = "Мішень 1x";
  EXPECT_EQ(QString::fromUtf8("Мішень 1"), Q(std::string_view(S).substr(0, S.size() - 1)));
  EXPECT_EQ(QString::fromUtf8("Мішень 1x"), Q(S));
  EXPECT_TRUE(Q("").isEmpty());
}

TEST(VekQtGlue, WaitCursorsStackAndRestoreTheCursor) {
  ASSERT_EQ(nullptr, QApplication::overrideCursor());
  {
    const TVekWaitCursor Outer;
    {
      const TVekWaitCursor Inner(true);
      ASSERT_NE(nullptr, QApplication::overrideCursor());
      EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    }
    ASSERT_NE(nullptr, QApplication::overrideCursor());
  }
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(VekQtGlue, ActionCarriesItsLookAndRunsItsHandler) {
  QWidget Owner;
  int Runs = 0;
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
  A->trigger();
  A->trigger();
  EXPECT_EQ(2, Runs);

  // Without a look: no tool tip beyond the caption, no shortcut, no category,
  // not among the owner's actions.
  QAction* Plain = NewAction(&Owner, "actPlain", Q("&Просто..."), [] {});
  EXPECT_EQ(QString::fromUtf8("Просто"), Plain->iconText());
  EXPECT_TRUE(Plain->shortcut().isEmpty());
  EXPECT_EQ(Qt::WindowShortcut, Plain->shortcutContext());
  EXPECT_FALSE(Plain->property("Category").isValid());
  EXPECT_TRUE(Plain->icon().isNull());
  EXPECT_FALSE(Owner.actions().contains(Plain));
}

TEST(VekQtGlue, HandlerExceptionEndsInTheErrorBox) {
  testenv::TRecordingPrompter P;
  QObject Owner;
  bool After = false;
  QAction* A = NewAction(&Owner, "actFail", Q("Збій"), [&After] {
    throw std::runtime_error("Немає зв’язку");
    After = true;
  });
  A->trigger();
  EXPECT_FALSE(After);
  ASSERT_EQ(1u, P.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, P.Prompts[0].Kind);
  EXPECT_EQ("Немає зв’язку", P.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", P.Prompts[0].Caption);

  // An action without a handler triggers nothing.
  QAction* Unwired = NewAction(&Owner, "actUnwired", Q("Перемикач"), {});
  Unwired->trigger();
  EXPECT_EQ(1u, P.Prompts.size());
}

namespace {

// A receiver whose handler fails for negative values.
class TNonNegative : public QObject {
 public:
  int Last = 0;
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
  ConnectHandler(&Box, qOverload<int>(&QSpinBox::valueChanged), &Receiver, &TNonNegative::ValueChanged);
  Box.setValue(3);
  EXPECT_EQ(3, Receiver.Last);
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
  NewActions(&Form, Form, &Form,
             {{&TTableForm::actFirst, "actFirst", "Перша", &TTableForm::actFirstExecute, {.Category = "Target"}},
              {&TTableForm::actSecond, "actSecond", "Друга", &TTableForm::actSecondExecute}});
  ASSERT_NE(nullptr, Form.actFirst);
  ASSERT_NE(nullptr, Form.actSecond);
  EXPECT_EQ("actSecond", Form.actSecond->objectName());
  EXPECT_EQ(QString::fromUtf8("Друга"), Form.actSecond->text());
  EXPECT_EQ("Target", Form.actFirst->property("Category").toString());
  Form.actFirst->trigger();
  Form.actSecond->trigger();
  EXPECT_EQ(1, Form.Firsts);
  ASSERT_EQ(1u, P.Prompts.size());
  EXPECT_EQ("Друга дія не вдалась", P.Prompts[0].Text);
}
