// keDialogs: the message boxes of the window programs - an error box, an
// information box, a Yes/No question and a read-only text window, each with
// the text first and the caption second - and the modal message dialog they
// are built on.
//
// Texts are UTF-8 and keep their CR line separators; only the windows show
// CR (and CR LF) as a line break. A prompter set with SetPrompter takes the
// place of every window, so that tests see exactly what would be shown.
#pragma once

#include <QColor>

#include <cstdint>
#include <string>

#include "Graphics.h"

// Kind of a message dialog: it chooses the icon.
enum TMsgDlgType : int32_t { mtError, mtInformation, mtConfirmation };

// Buttons of a message dialog, combined with |.
enum TMsgDlgBtn : uint32_t { mbYes = 1, mbNo = 2, mbOK = 4 };
using TMsgDlgButtons = uint32_t;

// How a modal window was closed.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 11;

// A modal error box with the button OK.
void ShowError(const std::string& Text, const std::string& Caption);
// A modal information box with the button OK.
void ShowInfo(const std::string& Text, const std::string& Caption);
// A modal question with the buttons Yes and No; True only when Yes was chosen.
bool Confirm(const std::string& Text, const std::string& Caption);
// A modal, sizeable tool window in the middle of the screen that shows Text
// read-only in a memo of colour Color; Enter, Escape and the title bar's
// close button close it.
void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                    int32_t Height, bool WordWrap, TColor Color);

// The modal message dialog: shows Msg under the caption Caption with the
// icon of DlgType and the given buttons, and returns the button chosen
// (mrCancel when it was closed otherwise). HelpCtx is not used.
TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int32_t HelpCtx);

// The Qt colour of a $00BBGGRR colour; an invalid QColor (the widget keeps
// its own colour) for the default, no colour and the desktop's colours.
QColor ColorToQColor(TColor Color);

// Takes the place of the windows above (tests).
class TPrompter {
 public:
  virtual ~TPrompter() = default;
  // Answers in place of the message dialog.
  virtual TModalResult MessageDlg(const std::string& Caption, const std::string& Msg,
                                  TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx) = 0;
  // Takes the text window's place.
  virtual void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                              int32_t Height, bool WordWrap, TColor Color) = 0;
};

// Routes every window above to Prompter (nullptr: real windows again);
// returns the prompter that was set.
TPrompter* SetPrompter(TPrompter* Prompter);
