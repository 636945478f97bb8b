/*
 * Shows file and text prompts as Qt dialogs and starts programs, URLs and files. When a prompter
 * or starter has been installed, each call goes to it instead. The setters swap the installed
 * object and return the previous one so it can be put back. File filters in the
 * "description|masks|..." form become Qt name filters.
 */
#include "vekPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>

#include "vekCommonPrograms.h"

namespace {

TDialogPrompter* CurrentDialogPrompter = nullptr;
TProgramStarter* CurrentProgramStarter = nullptr;

// The window a modal dialog belongs to.
QWidget* DialogParent() {
  // A modal dialog already shown comes first, so the new one stacks above it. With neither a modal
  // dialog nor an active window, the dialog has no parent.
  if (QWidget* W = QApplication::activeModalWidget()) return W;
  return QApplication::activeWindow();
}

// The pieces of S between the separators (none for an empty S).
std::vector<std::string> SplitAt(const std::string& S, char Separator) {
  // Example: "a||b" gives "a", "", "b". A trailing separator adds no empty piece, so "a|" gives
  // only "a".
  std::vector<std::string> R;
  size_t Start = 0;
  while (Start < S.size()) {
    size_t End = S.find(Separator, Start);
    if (End == std::string::npos) End = S.size();
    R.push_back(S.substr(Start, End - Start));
    Start = End + 1;
  }
  return R;
}

// The masks of a filter pair ("*.a;*.b") as the toolkit writes them ("*.a *.b").
std::string ToolkitMasks(const std::string& Masks) {
  std::string R;
  for (std::string Mask : SplitAt(Masks, ';')) {
    while (!Mask.empty() && Mask.front() == ' ') Mask.erase(0, 1);
    while (!Mask.empty() && Mask.back() == ' ') Mask.pop_back();
    // Example: " *.txt ; *.* " becomes "*.txt *". Masks of only blanks drop out, and when nothing
    // is left the result is "*".
    if (Mask == "*.*") Mask = "*";
    if (Mask.empty()) continue;
    if (!R.empty()) R += ' ';
    R += Mask;
  }
  return R.empty() ? "*" : R;
}

}  // namespace

TDialogPrompter* SetDialogPrompter(TDialogPrompter* Prompter) {
  TDialogPrompter* Previous = CurrentDialogPrompter;
  CurrentDialogPrompter = Prompter;
  return Previous;
}

std::vector<std::string> FileDialogNameFilters(const std::string& Filter) {
  const std::vector<std::string> Parts = SplitAt(Filter, '|');
  std::vector<std::string> R;
  // Descriptions and masks alternate: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and
  // "All (*)". A last description without masks gets "(*)".
  for (size_t I = 0; I < Parts.size(); I += 2)
    R.push_back(Parts[I] + " (" + ToolkitMasks(I + 1 < Parts.size() ? Parts[I + 1] : "") + ")");
  return R;
}

bool TFileDialog::Execute() {
  if (CurrentDialogPrompter) return CurrentDialogPrompter->ExecuteFileDialog(*this);

  QFileDialog Dialog(DialogParent());
  if (!Title.empty()) Dialog.setWindowTitle(QString::fromStdString(Title));
  QStringList Filters;
  for (const std::string& F : FileDialogNameFilters(Filter)) Filters << QString::fromStdString(F);
  if (!Filters.isEmpty()) Dialog.setNameFilters(Filters);
  if (!InitialDir.empty()) Dialog.setDirectory(QString::fromStdString(InitialDir));
  if (!FileName.empty()) Dialog.selectFile(QString::fromStdString(FileName));
  if (FKind == fdSave) {
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked only when ofOverwritePrompt is set.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, (Options & ofOverwritePrompt) == 0);
    std::string Ext = DefaultExt;
    // A leading dot is dropped, so ".csv" becomes the suffix "csv", which is added to names typed
    // without one.
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    Dialog.setDefaultSuffix(QString::fromStdString(Ext));
  } else {
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without ofFileMustExist, a name not yet on disk can be chosen.
    Dialog.setFileMode((Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
  }
  if (Dialog.exec() != QDialog::Accepted) return false;
  const QStringList Chosen = Dialog.selectedFiles();
  if (Chosen.isEmpty()) return false;
  // Only the first selected file is kept. Cancel or an empty selection leaves FileName as it was.
  FileName = Chosen.first().toStdString();
  return true;
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  if (CurrentDialogPrompter) return CurrentDialogPrompter->InputQuery(Caption, Prompt, Value);

  QInputDialog Dialog(DialogParent());
  Dialog.setInputMode(QInputDialog::TextInput);
  Dialog.setWindowTitle(QString::fromStdString(Caption));
  Dialog.setLabelText(QString::fromStdString(Prompt));
  // Value is the initial text and changes only on OK.
  Dialog.setTextValue(QString::fromStdString(Value));
  if (Dialog.exec() != QDialog::Accepted) return false;
  Value = Dialog.textValue().toStdString();
  return true;
}

TProgramStarter* SetProgramStarter(TProgramStarter* Starter) {
  TProgramStarter* Previous = CurrentProgramStarter;
  CurrentProgramStarter = Starter;
  return Previous;
}

void LaunchProgram(const std::string& ExeName, const std::vector<std::string>& Params, bool Wait) {
  // Without a starter, the program runs through RunProgramArgs with the same Wait.
  if (CurrentProgramStarter) return CurrentProgramStarter->RunProgram(ExeName, Params, Wait);
  RunProgramArgs(ExeName, Params, Wait);
}

void LaunchURL(const std::string& URL) {
  if (CurrentProgramStarter) return CurrentProgramStarter->OpenURL(URL);
  OpenURLInBrowser(URL);
}

void LaunchFile(const std::string& FileName) {
  if (CurrentProgramStarter) return CurrentProgramStarter->OpenFile(FileName);
  OpenFileInBrowser(FileName);
}
