// keDialogs: the message boxes of the programs - an error box, an information
// box, a Yes/No question and a read-only text window, each with the text first
// and the caption second - and the modal message dialog they are built on.
//
// This header needs no Qt: model code and the console tool report through it.
// Where they appear:
//  - with a prompter set (SetPrompter), in the prompter (tests, or a program
//    that reports its own way);
//  - else, in a program that installed the window layer in main() (target
//    ke_dialogs, InstallWindowDialogs of keDialogsQt.h), as modal windows;
//  - else on standard error ("Caption: Text"); questions are then answered
//    as if the box was closed (mrCancel, Confirm False).
//
// Texts are UTF-8 and keep their CR line separators; only the display turns
// CR (and CR LF) into a line break.
#pragma once

#include <cstdint>
#include <string>

#include "Graphics.h"

// Kind of a message dialog: it chooses the icon.
enum TMsgDlgType : int32_t { mtError, mtInformation, mtConfirmation };

// Buttons of a message dialog, combined with |.
enum TMsgDlgBtn : uint32_t { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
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

// --- Boxes about documents, as the editors show them ---

// An error box about a file: Text, then a line "Файл: " and FileName.
void ShowFileError(const std::string& Text, const std::string& FileName, const std::string& Caption);
// Asks (caption "Запит") whether a document file that ends before its end -
// cut short, or ended early by a zero character - is to be opened as far as
// it reads, saying that a save would put that part in place of the whole
// file; True only for Yes.
bool ConfirmCutShortDocument(const std::string& FileName);
// The error box (caption "ПОМИЛКА") for a field whose text holds a zero
// character, which no document can carry; FieldLabel names the field.
void ShowNulTextError(const std::string& FieldLabel);

// The modal message dialog: shows Msg under the caption Caption with the
// icon of DlgType and the given buttons, and returns the button chosen
// (mrCancel when it was closed otherwise). HelpCtx is not used.
TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int32_t HelpCtx);

// Text as it is displayed: CR LF and a lone CR become LF.
[[nodiscard]] std::string DisplayText(const std::string& Text);

// Takes the place of the windows above.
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

// Routes every box and window above to Prompter (nullptr: the windows, or
// standard error, again); returns the prompter that was set.
TPrompter* SetPrompter(TPrompter* Prompter);

// Used by the window layer when it is installed: the windows it shows in
// place of standard error. Not for other callers.
void SetWindowPrompter(TPrompter* Windows);
