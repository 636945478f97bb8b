/*
 * Drives the dialog layer's message boxes and text window through real modal Qt widgets. A test
 * first hands testenv::OnModal a callback, then calls the dialog function. The callback inspects
 * the widget that comes up and must close it itself, or the modal call would not return.
 * LeftoverWindows and the deferred-delete flush check that each closed dialog is freed. A
 * TRecordingPrompter, while it lives, takes the prompts so that no window opens at all.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdlib>
#include <functional>
#include <memory>

#include "ModalDriver.h"
#include "RecordingPrompter.h"
#include "keDialogs.h"
#include "keDialogsQt.h"

using testenv::TRecordingPrompter;

namespace {

// Top-level windows that still exist (shown or not).
int LeftoverWindows() {
  // Only QDialog subclasses are counted, QMessageBox among them, so other top-level widgets the
  // test framework keeps do not count.
  int N = 0;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(W)) ++N;
  return N;
}

TEST(MessageBoxes, ColoursTurnIntoQtColoursExceptTheSpecialOnes) {
  EXPECT_EQ(QColor(0x10, 0x20, 0x30), ColorToQColor(RGBToColor(0x10, 0x20, 0x30)));
  EXPECT_EQ(QColor(0, 0, 0), ColorToQColor(0));
  // These special colours map to an invalid QColor rather than to a real colour. Plain values,
  // black (0) included, map channel for channel.
  for (TColor Special : {clDefault, clNone, TColor(0x80000005)})
    EXPECT_FALSE(ColorToQColor(Special).isValid()) << Special;
}

TEST(MessageBoxes, APrompterTakesTheWindowsPlace) {
  // The recorder is in place for this whole test, so both calls are recorded as prompts and
  // neither one blocks on a modal window.
  TRecordingPrompter P;
  ShowError("Помилка", "ПОМИЛКА");
  ShowTextWindow("text", "Звіт", 100, 100, false, clDefault);
  EXPECT_EQ(2u, P.Prompts.size());
  EXPECT_EQ(0, LeftoverWindows());
}

TEST(MessageBoxes, ErrorAndInfoShowPlainTextWithLineBreaksAndOk) {
  struct Case {
    std::function<void()> Show;
    QMessageBox::Icon Icon;
  } Cases[] = {
      {[] { ShowError("Line 1\rLine <b>2</b>\r\nLine 3", "ПОМИЛКА"); }, QMessageBox::Critical},
      {[] { ShowInfo("Line 1\rLine <b>2</b>\r\nLine 3", "ПОМИЛКА"); }, QMessageBox::Information},
  };
  for (const auto& C : Cases) {
    bool Seen = false;
    // Seen is set only after the cast succeeds. If the widget is not a message box, the failed
    // ASSERT returns from the lambda early, and the EXPECT_TRUE(Seen) after the call reports it.
    testenv::OnModal([&](QWidget* W) {
      auto* Box = qobject_cast<QMessageBox*>(W);
      ASSERT_NE(nullptr, Box);
      Seen = true;
      EXPECT_EQ(QString("ПОМИЛКА"), Box->windowTitle());
      // A lone \r and \r\n both become \n. The <b> stays literal because the box is in plain-text
      // format.
      EXPECT_EQ(QString("Line 1\nLine <b>2</b>\nLine 3"), Box->text());
      EXPECT_EQ(Qt::PlainText, Box->textFormat());
      EXPECT_EQ(C.Icon, Box->icon());
      EXPECT_EQ(QMessageBox::StandardButtons(QMessageBox::Ok), Box->standardButtons());
      QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    C.Show();
    EXPECT_TRUE(Seen);
  }
}

TEST(MessageBoxes, ConfirmIsTrueOnlyWhenYesIsChosen) {
  struct Case {
    const char* How;
    std::function<void(QMessageBox*)> Close;
    bool Result;
  } Cases[] = {
      {"Yes", [](QMessageBox* B) { QTest::mouseClick(B->button(QMessageBox::Yes), Qt::LeftButton); }, true},
      {"No", [](QMessageBox* B) { QTest::mouseClick(B->button(QMessageBox::No), Qt::LeftButton); }, false},
      {"Escape", [](QMessageBox* B) { QTest::keyClick(B, Qt::Key_Escape); }, false},
      {"window manager", [](QMessageBox* B) { B->close(); }, false},
  };
  // Of the four ways to close the box, only clicking Yes makes Confirm true. Escape and a
  // window-manager close both count as No.
  for (const auto& C : Cases) {
    testenv::OnModal([&](QWidget* W) {
      auto* Box = qobject_cast<QMessageBox*>(W);
      ASSERT_NE(nullptr, Box);
      EXPECT_EQ(QString("Запит"), Box->windowTitle());
      EXPECT_EQ(QString("Зберегти?"), Box->text());
      EXPECT_EQ(QMessageBox::Question, Box->icon());
      EXPECT_EQ(QMessageBox::Yes | QMessageBox::No, Box->standardButtons());
      C.Close(Box);
    });
    EXPECT_EQ(C.Result, Confirm("Зберегти?", "Запит")) << C.How;
  }
}

TEST(MessageBoxes, YesNoCancelQuestionAnswersWithTheButtonChosen) {
  struct Case {
    QMessageBox::StandardButton Button;
    TModalResult Result;
  } Cases[] = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
  for (const auto& C : Cases) {
    testenv::OnModal([&](QWidget* W) {
      auto* Box = qobject_cast<QMessageBox*>(W);
      ASSERT_NE(nullptr, Box);
      EXPECT_EQ(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Box->standardButtons());
      QTest::mouseClick(Box->button(C.Button), Qt::LeftButton);
    });
    // The mbYes | mbNo | mbCancel set must give exactly the three Qt standard buttons, and each
    // click maps to its own modal result.
    EXPECT_EQ(C.Result, MessageDlg("Запит", "Зберегти?", mtConfirmation, mbYes | mbNo | mbCancel, 0));
  }
}

// The text window's parts, found while it is shown.
struct TTextWindow {
  QDialog* Form = nullptr;
  QPlainTextEdit* Memo = nullptr;
};

// Memo stays null when the widget is not a QDialog, so one ASSERT on Memo catches both a wrong
// widget and a missing memo.
TTextWindow Parts(QWidget* W) {
  TTextWindow T;
  T.Form = qobject_cast<QDialog*>(W);
  if (T.Form) T.Memo = T.Form->findChild<QPlainTextEdit*>();
  return T;
}

TEST(TextWindow, ShowsTheTextReadOnlyAndClosesOnEnterEscapeAndTitleBar) {
  struct Case {
    const char* How;
    std::function<void(TTextWindow&)> Close;
  } Cases[] = {
      {"Return", [](TTextWindow& T) { QTest::keyClick(T.Memo, Qt::Key_Return); }},
      {"Enter", [](TTextWindow& T) { QTest::keyClick(T.Memo, Qt::Key_Enter); }},
      {"Escape", [](TTextWindow& T) { QTest::keyClick(T.Memo, Qt::Key_Escape); }},
      {"title bar", [](TTextWindow& T) { T.Form->close(); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.How);
    bool Seen = false;
    testenv::OnModal([&](QWidget* W) {
      TTextWindow T = Parts(W);
      ASSERT_NE(nullptr, T.Memo);
      Seen = true;
      EXPECT_EQ(QString("Журнал"), T.Form->windowTitle());
      EXPECT_TRUE(T.Form->windowFlags().testFlag(Qt::Tool));
      // The width and height passed to ShowTextWindow set the client size, 420 by 310 here, not
      // the framed size.
      EXPECT_EQ(QSize(420, 310), T.Form->size());
      const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
      // Centred as well as the frame, which the window does not know before it is shown.
      const QPoint Off = T.Form->geometry().center() - Screen.center();
      // Frame is the framed width minus the client width. A centre within that amount, plus one
      // pixel for rounding, counts as centred.
      const int Frame = T.Form->frameGeometry().width() - T.Form->width();
      EXPECT_LE(std::abs(Off.x()), Frame + 1);
      EXPECT_LE(std::abs(Off.y()), Frame + 1);
      EXPECT_EQ(T.Form->rect(), T.Memo->geometry()) << "the memo fills the window";
      EXPECT_EQ(QColor(0x10, 0x20, 0x30), T.Memo->palette().color(QPalette::Base));

      EXPECT_TRUE(T.Memo->isReadOnly());
      // Typing, Delete and Backspace must leave the read-only text unchanged. The \r and \r\n from
      // the call appear as \n.
      QTest::keyClicks(T.Memo, "typed");
      QTest::keyClick(T.Memo, Qt::Key_Delete);
      QTest::keyClick(T.Memo, Qt::Key_Backspace);
      EXPECT_EQ(QString("перший рядок\nдругий\nтретій"), T.Memo->toPlainText());
      EXPECT_TRUE(T.Form->isVisible()) << "typing does not close it";
      C.Close(T);
    });
    ShowTextWindow("перший рядок\rдругий\r\nтретій", "Журнал", 420, 310, false, RGBToColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(Seen);
    // Flushing deferred deletes runs any deleteLater on the closed dialog. Only after that can
    // LeftoverWindows show it was freed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(0, LeftoverWindows()) << "the window is freed";
  }
}

TEST(TextWindow, LongLineScrollsWithoutWrapAndWrapsWithWordWrap) {
  std::string Long;
  // One hundred copies of "word " make 500 characters, wider than the 300-pixel window, so the
  // line must either scroll or wrap.
  for (int I = 0; I < 100; ++I) Long += "word ";
  for (const bool Wrap : {false, true}) {
    SCOPED_TRACE(Wrap ? "word wrap" : "no wrap");
    testenv::OnModal([&](QWidget* W) {
      TTextWindow T = Parts(W);
      ASSERT_NE(nullptr, T.Memo);
      QScrollBar* H = T.Memo->horizontalScrollBar();
      const auto LineCount = [&] { return T.Memo->document()->firstBlock().layout()->lineCount(); };
      // The memo lays its text out from its event loop.
      EXPECT_TRUE(QTest::qWaitFor([&] { return Wrap ? LineCount() > 1 : H->isVisible() && H->maximum() > 0; },
                                  testenv::ModalFailureBoundMs));
      const int Lines = LineCount();
      if (Wrap) {
        EXPECT_EQ(Qt::ScrollBarAlwaysOff, T.Memo->horizontalScrollBarPolicy());
        EXPECT_FALSE(H->isVisible());
        EXPECT_GT(Lines, 1);
      } else {
        EXPECT_TRUE(H->isVisible());
        EXPECT_GT(H->maximum(), 0);
        EXPECT_EQ(1, Lines);
      }
      // In both modes the vertical scroll bar is left to appear when needed.
      EXPECT_NE(Qt::ScrollBarAlwaysOff, T.Memo->verticalScrollBarPolicy());
      QTest::keyClick(T.Memo, Qt::Key_Escape);
    });
    // The empty title and clDefault colour exercise the defaults. Escape closes the window in each
    // pass.
    ShowTextWindow(Long, "", 300, 200, Wrap, clDefault);
  }
}

}  // namespace
