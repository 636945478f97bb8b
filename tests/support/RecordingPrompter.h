// Recording prompter for window tests: while it lives, every message box and
// text window of keDialogs is recorded (text, caption, kind) instead of shown,
// and questions are answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "keDialogs.h"

namespace testenv {

enum class TPromptKind { Error, Information, Confirmation, TextWindow };

// One box or window as the code asked for it; texts exactly as handed over.
struct TRecordedPrompt {
  std::string Text, Caption;
  TPromptKind Kind = TPromptKind::Error;
  TMsgDlgButtons Buttons = 0;  // message boxes
  int32_t Width = 0, Height = 0;  // text windows
  bool WordWrap = false;
  TColor Color = 0;
};

class TRecordingPrompter : public TPrompter {
 public:
  TRecordingPrompter() : Previous(SetPrompter(this)) {}
  ~TRecordingPrompter() override { SetPrompter(Previous); }
  TRecordingPrompter(const TRecordingPrompter&) = delete;
  TRecordingPrompter& operator=(const TRecordingPrompter&) = delete;

  // Queues the answer to the next box with a choice (anything but OK alone).
  TRecordingPrompter& Answer(TModalResult Result) {
    Answers.push_back(Result);
    return *this;
  }

  std::vector<TRecordedPrompt> Prompts;
  std::deque<TModalResult> Answers;

  TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                          TMsgDlgButtons Buttons, int32_t) override {
    TRecordedPrompt P;
    P.Text = Msg;
    P.Caption = Caption;
    P.Kind = DlgType == mtError         ? TPromptKind::Error
             : DlgType == mtInformation ? TPromptKind::Information
                                        : TPromptKind::Confirmation;
    P.Buttons = Buttons;
    Prompts.push_back(P);
    if (Buttons == mbOK) return mrOk;
    if (Answers.empty()) {
      ADD_FAILURE() << "unscripted question: \"" << Msg << "\" (" << Caption << ")";
      return mrCancel;
    }
    const TModalResult R = Answers.front();
    Answers.pop_front();
    return R;
  }

  void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                      int32_t Height, bool WordWrap, TColor Color) override {
    TRecordedPrompt P;
    P.Text = Text;
    P.Caption = Caption;
    P.Kind = TPromptKind::TextWindow;
    P.Width = Width;
    P.Height = Height;
    P.WordWrap = WordWrap;
    P.Color = Color;
    Prompts.push_back(P);
  }

 private:
  TPrompter* Previous;
};

}  // namespace testenv
