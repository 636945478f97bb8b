/*
 * Every box and window goes through one prompter, chosen at each call: the one given to
 * SetPrompter, else the one the window layer registered, else a console prompter that writes to
 * standard error. ShowError, ShowInfo and Confirm all call MessageDlg with a fixed type and fixed
 * buttons, so a prompter sees each of them as a single MessageDlg call. Texts are built with CR
 * separators, and DisplayText turns these into line breaks only when they are written.
 */
#include "keDialogs.h"

#include <cstdio>

namespace {

// Set by SetPrompter and checked first on every call; nullptr falls through to the window
// prompter.
TPrompter* CurrentPrompter = nullptr;
// Used only while no CurrentPrompter is set.
TPrompter* WindowPrompter = nullptr;

// Without windows: the text on standard error, every question unanswered.
class TConsolePrompter final : public TPrompter {
 public:
  TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType,
                          TMsgDlgButtons Buttons, int32_t) override {
    Write(Caption, Msg);
    // Only buttons that are exactly mbOK answer mrOk; any other set, such as mbYes | mbNo, gets
    // mrCancel, so Confirm returns false.
    return Buttons == mbOK ? mrOk : mrCancel;
  }
  void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t, int32_t, bool,
                      TColor) override {
    Write(Caption, Text);
  }

 private:
  static void Write(const std::string& Caption, const std::string& Text) {
    // With an empty caption the line is the text alone; for example, caption "E" and text "a\rb"
    // are written as "E: a" and "b" on two lines.
    const std::string Line = Caption.empty() ? DisplayText(Text) : Caption + ": " + DisplayText(Text);
    std::fprintf(stderr, "%s\n", Line.c_str());
    std::fflush(stderr);
  }
};

// The prompter is looked up anew for each box, so a SetPrompter call applies from the next box on.
TPrompter& Prompter() {
  if (CurrentPrompter) return *CurrentPrompter;
  if (WindowPrompter) return *WindowPrompter;
  // Never destroyed: a message may still come while the program ends.
  static auto* Console = new TConsolePrompter;
  return *Console;
}

}  // namespace

TPrompter* SetPrompter(TPrompter* Prompter) {
  // The previous prompter is returned so that a caller can put it back afterwards.
  TPrompter* Previous = CurrentPrompter;
  CurrentPrompter = Prompter;
  return Previous;
}

void SetWindowPrompter(TPrompter* Windows) { WindowPrompter = Windows; }

std::string DisplayText(const std::string& Text) {
  std::string S;
  S.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r') {
      S += Text[I];
    } else {
      S += '\n';
      if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    }
  }
  return S;
}

TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int32_t HelpCtx) {
  return Prompter().MessageDlg(Caption, Msg, DlgType, Buttons, HelpCtx);
}

void ShowError(const std::string& Text, const std::string& Caption) {
  MessageDlg(Caption, Text, mtError, mbOK, 0);
}

void ShowInfo(const std::string& Text, const std::string& Caption) {
  MessageDlg(Caption, Text, mtInformation, mbOK, 0);
}

bool Confirm(const std::string& Text, const std::string& Caption) {
  // Only mrYes counts as yes; a prompter answering mrNo, mrCancel or any other value gives false.
  return MessageDlg(Caption, Text, mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                    int32_t Height, bool WordWrap, TColor Color) {
  Prompter().ShowTextWindow(Text, Caption, Width, Height, WordWrap, Color);
}

void ShowFileError(const std::string& Text, const std::string& FileName, const std::string& Caption) {
  ShowError(Text + "\rФайл: " + FileName, Caption);
}

bool ConfirmCutShortDocument(const std::string& FileName) {
  return Confirm("Документ обривається, не дійшовши до кінця: прочитано лише його початок.\rФайл: " + FileName +
                     "\rЯкщо його зберегти, прочитана частина замінить увесь файл. Відкрити її?",
                 "Запит");
}

void ShowNulTextError(const std::string& FieldLabel) {
  ShowError("Поле \"" + FieldLabel + "\" містить символ з кодом 0, якого не може бути в документі", "ПОМИЛКА");
}
