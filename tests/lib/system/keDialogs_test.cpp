// The prompter seam of keDialogs and its reports without windows; the
// windows themselves are tested in keDialogsQt_test.cpp.
#include "keDialogs.h"

#include <gtest/gtest.h>

#include "RecordingPrompter.h"

using testenv::TPromptKind;
using testenv::TRecordingPrompter;

namespace {

// The recording prompter takes every ShowError, ShowInfo, Confirm and ShowTextWindow call in
// order, and Answer queues the reply that Confirm reads. Texts are compared byte for byte, so
// carriage returns reach the prompter unconverted, unlike the standard-error report further down.
TEST(DialogsSeam, RecordsTextCaptionAndKindWithCRKept) {
  TRecordingPrompter P;
  P.Answer(mrYes);
  ShowError("Файл конфігурації не знайдено:\r/opt/Krovel.config", "ПОМИЛКА");
  ShowInfo("Line 1\r\nLine 2", "Інформація");
  EXPECT_TRUE(Confirm("Krovel вже запущено. Ви хочете запустити ще один екземпляр?", "Query"));
  // The colour is built from red 1, green 2 and blue 3, and the check below expects it stored as
  // 0x030201, with red in the lowest byte.
  ShowTextWindow("text\rmore", "Звіт", 640, 480, true, RGBToColor(1, 2, 3));

  ASSERT_EQ(4u, P.Prompts.size());
  // Buttons per kind: errors and information get mbOK, Confirm asks with Yes and No, and the text
  // window gets no buttons (0).
  struct Want {
    const char *Text, *Caption;
    TPromptKind Kind;
    TMsgDlgButtons Buttons;
  } Wants[] = {
      {"Файл конфігурації не знайдено:\r/opt/Krovel.config", "ПОМИЛКА", TPromptKind::Error, mbOK},
      {"Line 1\r\nLine 2", "Інформація", TPromptKind::Information, mbOK},
      {"Krovel вже запущено. Ви хочете запустити ще один екземпляр?", "Query",
       TPromptKind::Confirmation, mbYes | mbNo},
      {"text\rmore", "Звіт", TPromptKind::TextWindow, 0},
  };
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(Wants[I].Text, P.Prompts[I].Text) << I;
    EXPECT_EQ(Wants[I].Caption, P.Prompts[I].Caption) << I;
    EXPECT_EQ(Wants[I].Kind, P.Prompts[I].Kind) << I;
    EXPECT_EQ(Wants[I].Buttons, P.Prompts[I].Buttons) << I;
  }
  EXPECT_EQ(640, P.Prompts[3].Width);
  EXPECT_EQ(480, P.Prompts[3].Height);
  EXPECT_TRUE(P.Prompts[3].WordWrap);
  EXPECT_EQ(0x030201, P.Prompts[3].Color);
  // Confirm consumed the single queued answer, so none is left over.
  EXPECT_TRUE(P.Answers.empty());
}

// Each case builds a fresh prompter so that answers cannot carry over between cases. Only mrYes
// makes Confirm true; even mrOk counts as no.
TEST(DialogsSeam, ConfirmIsTrueOnlyForYes) {
  struct Case {
    TModalResult Answer;
    bool Result;
  } Cases[] = {{mrYes, true}, {mrNo, false}, {mrCancel, false}, {mrClose, false}, {mrNone, false}, {mrOk, false}};
  for (const auto& C : Cases) {
    TRecordingPrompter P;
    P.Answer(C.Answer);
    EXPECT_EQ(C.Result, Confirm("?", "Запит")) << C.Answer;
  }
}

// Prompters nest. While Inner lives it takes the prompts, and Outer never sees "inner". When Inner
// is destroyed, Outer becomes current again, so "outer" lands in Outer.
TEST(DialogsSeam, PrompterIsRestoredWhenItEnds) {
  TRecordingPrompter Outer;
  {
    TRecordingPrompter Inner;
    ShowInfo("inner", "");
    EXPECT_EQ(1u, Inner.Prompts.size());
  }
  ShowInfo("outer", "");
  ASSERT_EQ(1u, Outer.Prompts.size());
  EXPECT_EQ("outer", Outer.Prompts[0].Text);
}

// Without a prompter, each call writes one line to standard error as "caption: text", or only the
// text when the caption is empty, and every line end becomes "\n". Confirm answers false without
// waiting, and MessageDlg with mbOK returns mrOk.
TEST(DialogsWithoutWindows, ReportOnStandardErrorAndLeaveQuestionsUnanswered) {
  ::testing::internal::CaptureStderr();
  ShowError("Файл не знайдено:\r/opt/Krovel.config", "ПОМИЛКА");
  ShowInfo("Line 1\r\nLine 2", "");
  const bool Yes = Confirm("Зберегти?", "Запит");
  const TModalResult Ok = MessageDlg("Увага", "Готово", mtInformation, mbOK, 0);
  ShowTextWindow("text\rmore", "Звіт", 640, 480, true, clDefault);
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Yes);
  EXPECT_EQ(Ok, mrOk);
  EXPECT_EQ(Err,
            "ПОМИЛКА: Файл не знайдено:\n/opt/Krovel.config\n"
            "Line 1\nLine 2\n"
            "Запит: Зберегти?\n"
            "Увага: Готово\n"
            "Звіт: text\nmore\n");
}

// "\r\n" becomes one "\n" and a lone "\r" becomes "\n". So "a\r\r\nb\r" turns into a lone "\r",
// then a pair, then a lone "\r", which gives three line feeds. "\n\r" gives "\n\n", because a "\n"
// followed by "\r" is not taken as a pair.
TEST(DialogsWithoutWindows, DisplayTextTurnsEveryLineEndIntoOneLineFeed) {
  struct {
    const char *In, *Out;
  } Cases[] = {{"", ""}, {"a\rb", "a\nb"}, {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"},
               {"a\r\r\nb\r", "a\n\nb\n"}, {"\n\r", "\n\n"}};
  for (const auto& C : Cases) EXPECT_EQ(DisplayText(C.In), C.Out) << C.In;
}

}  // namespace
