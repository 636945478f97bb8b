// Recording dialogs and program starts for window tests (vekPrompts.h):
// while a TRecordingDialogs lives, every file dialog and input box is
// recorded and answered from a script, and every start of a program or of
// the browser is recorded instead of run.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vekPrompts.h"

namespace testenv {

enum class TAskedKind { OpenFile, SaveFile, Input };

// One dialog as the code asked for it.
struct TAskedDialog {
  TAskedKind Kind = TAskedKind::Input;
  std::string Name;     // file dialogs: the component's name
  std::string Caption;  // file dialogs: the title
  std::string Prompt;   // input boxes
  std::string Value;    // input boxes: the value shown; file dialogs: the proposed name
  std::string Filter, DefaultExt, InitialDir;
  TOpenOptions Options = 0;
};

enum class TStartKind { Program, URL, File };

struct TStartedProgram {
  TStartKind Kind = TStartKind::Program;
  std::string Target;  // the program, the address or the file
  std::vector<std::string> Params;
  bool Wait = false;
};

class TRecordingDialogs : public TDialogPrompter, public TProgramStarter {
 public:
  TRecordingDialogs()
      : FPreviousDialogs(SetDialogPrompter(this)), FPreviousStarter(SetProgramStarter(this)) {}
  ~TRecordingDialogs() override {
    SetDialogPrompter(FPreviousDialogs);
    SetProgramStarter(FPreviousStarter);
  }
  TRecordingDialogs(const TRecordingDialogs&) = delete;
  TRecordingDialogs& operator=(const TRecordingDialogs&) = delete;

  // The next dialog is confirmed with this file name or text.
  TRecordingDialogs& Answer(std::string Text) {
    Answers.emplace_back(std::move(Text));
    return *this;
  }
  // The next dialog is cancelled.
  TRecordingDialogs& Cancel() {
    Answers.emplace_back(std::nullopt);
    return *this;
  }

  std::vector<TAskedDialog> Asked;
  std::deque<std::optional<std::string>> Answers;
  std::vector<TStartedProgram> Started;
  // Runs for each start, after it was recorded (a program "running").
  std::function<void(const TStartedProgram&)> OnStart;

  bool ExecuteFileDialog(TFileDialog& Dialog) override {
    TAskedDialog A;
    A.Kind = Dialog.Kind() == TFileDialog::fdOpen ? TAskedKind::OpenFile : TAskedKind::SaveFile;
    A.Name = Dialog.Name;
    A.Caption = Dialog.Title;
    A.Value = Dialog.FileName;
    A.Filter = Dialog.Filter;
    A.DefaultExt = Dialog.DefaultExt;
    A.InitialDir = Dialog.InitialDir;
    A.Options = Dialog.Options;
    Asked.push_back(A);
    const std::optional<std::string> R = Next(Dialog.Name);
    if (R) Dialog.FileName = *R;
    return R.has_value();
  }

  bool InputQuery(const std::string& Caption, const std::string& Prompt,
                  std::string& Value) override {
    TAskedDialog A;
    A.Caption = Caption;
    A.Prompt = Prompt;
    A.Value = Value;
    Asked.push_back(A);
    const std::optional<std::string> R = Next(Caption);
    if (R) Value = *R;
    return R.has_value();
  }

  void RunProgram(const std::string& ExeName, const std::vector<std::string>& Params,
                  bool Wait) override {
    Start({TStartKind::Program, ExeName, Params, Wait});
  }
  void OpenURL(const std::string& URL) override { Start({TStartKind::URL, URL, {}, false}); }
  void OpenFile(const std::string& FileName) override {
    Start({TStartKind::File, FileName, {}, false});
  }

 private:
  std::optional<std::string> Next(const std::string& What) {
    if (Answers.empty()) {
      ADD_FAILURE() << "unscripted dialog: \"" << What << "\"";
      return std::nullopt;
    }
    std::optional<std::string> R = Answers.front();
    Answers.pop_front();
    return R;
  }
  void Start(const TStartedProgram& S) {
    Started.push_back(S);
    if (OnStart) OnStart(S);
  }

  TDialogPrompter* FPreviousDialogs;
  TProgramStarter* FPreviousStarter;
};

}  // namespace testenv
