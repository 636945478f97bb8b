// vekPrompts: the file dialogs, the input box and the starts of other
// programs and of the web browser that the window programs use.
//
// Each has a seam beside the message boxes' prompter (keDialogs.h): a
// dialog prompter set with SetDialogPrompter answers the file dialogs and
// input boxes in place of the windows, and a program starter set with
// SetProgramStarter takes every program and browser start, so that tests
// see exactly what was asked and answer it from a script. This header needs
// no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// --- File dialogs ---------------------------------------------------------------

// Options of a file dialog, combined with |.
enum TOpenOption : uint32_t {
  ofOverwritePrompt = 1,  // save: asks before an existing file is replaced
  ofFileMustExist = 2,    // open: only an existing file can be chosen
};
using TOpenOptions = uint32_t;

// A modal file dialog with the settings of the dialog components of the
// programs' forms. Execute shows it; a chosen file's full name is then in
// FileName.
class TFileDialog {
 public:
  enum TKind { fdOpen, fdSave };

  virtual ~TFileDialog() = default;

  [[nodiscard]] TKind Kind() const { return FKind; }

  // The component's name ("dlgOpen"); tests tell dialogs apart by it.
  std::string Name;
  // The caption; empty: the toolkit's own.
  std::string Title;
  // Pairs of description and masks, all separated by "|"; masks within a
  // pair by ";": "Krovel Staff Files|*.staff|Всі файли|*.*".
  std::string Filter;
  // Added by the save dialog to a typed name without extension (".staff"
  // and "staff" mean the same).
  std::string DefaultExt;
  // The folder the dialog opens in; empty: the toolkit's choice.
  std::string InitialDir;
  // In: the proposed name (a bare name or a path); out: the chosen file.
  std::string FileName;
  TOpenOptions Options = 0;

  // Shows the dialog; True when a file was chosen.
  bool Execute();

 protected:
  TFileDialog(TKind Kind, std::string AName) : Name(std::move(AName)), FKind(Kind) {}

 private:
  TKind FKind;
};

class TOpenDialog : public TFileDialog {
 public:
  explicit TOpenDialog(std::string AName = "dlgOpen") : TFileDialog(fdOpen, std::move(AName)) {}
};

class TSaveDialog : public TFileDialog {
 public:
  explicit TSaveDialog(std::string AName = "dlgSave") : TFileDialog(fdSave, std::move(AName)) {}
};

// The toolkit's name filters of a filter text: "Krovel Staff Files|*.staff|Всі
// файли|*.*" gives "Krovel Staff Files (*.staff)" and "Всі файли (*)"; masks
// are separated by blanks, "*.*" is every file, and a description without
// masks stands for every file.
[[nodiscard]] std::vector<std::string> FileDialogNameFilters(const std::string& Filter);

// --- Input box --------------------------------------------------------------------

// A modal box with Caption, the line Prompt and a text field holding Value;
// True with the edited Value on OK, False (Value unchanged) otherwise.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);

// --- Other programs and the browser ----------------------------------------------------

// Starts ExeName with Params as its arguments (RunProgramArgs), waiting for
// its end with Wait.
void LaunchProgram(const std::string& ExeName, const std::vector<std::string>& Params, bool Wait);
// Opens URL in the web browser (OpenURLInBrowser).
void LaunchURL(const std::string& URL);
// Opens a local file in the web browser (OpenFileInBrowser).
void LaunchFile(const std::string& FileName);

// --- Seams --------------------------------------------------------------------------

// Answers the file dialogs and input boxes in place of the windows.
class TDialogPrompter {
 public:
  virtual ~TDialogPrompter() = default;
  // In place of TFileDialog::Execute: True with Dialog.FileName set when a
  // file is chosen.
  virtual bool ExecuteFileDialog(TFileDialog& Dialog) = 0;
  // In place of InputQuery.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt,
                          std::string& Value) = 0;
};

// Routes the dialogs above to Prompter (nullptr: the windows again);
// returns the prompter that was set.
TDialogPrompter* SetDialogPrompter(TDialogPrompter* Prompter);

// Takes the starts of programs and of the browser in place of the system.
class TProgramStarter {
 public:
  virtual ~TProgramStarter() = default;
  virtual void RunProgram(const std::string& ExeName, const std::vector<std::string>& Params,
                          bool Wait) = 0;
  virtual void OpenURL(const std::string& URL) = 0;
  virtual void OpenFile(const std::string& FileName) = 0;
};

// Routes the starts above to Starter (nullptr: real processes again);
// returns the starter that was set.
TProgramStarter* SetProgramStarter(TProgramStarter* Starter);
