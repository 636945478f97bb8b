// What the exercise editor's window tests share: a private user
// configuration folder, the editor's version information, recorded message
// boxes and file dialogs, the command line of a start and sample documents
// (their modal dialogs are answered through ModalDriver.h).
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ExerciseDocTexts.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "RecordingPrompter.h"
#include "TestEnv.h"
#include "crvMainForm.h"
#include "vekProgramVersions.h"

namespace corvintest {

inline constexpr const char* Title = "Krovel Exercise Editor v25.2.28";
inline constexpr const char* Bom = "\xEF\xBB\xBF";

// A document with every kind of entry, as the editor writes it.
inline constexpr const char* SampleDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<exercise>\n"
    "  <name>Вправа &amp; 1</name>\n"
    "  <options unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"D\" stopon=\"TH\" duration=\"120\"/>\n"
    "  <targets>\n"
    "    <target type=\"S\" milestone=\"50\" rate=\"10\" duration=\"5\" delay=\"3\" interval=\"12\" count=\"3\" downonhit=\"1\" imitation=\"17\" heater=\"high\"/>\n"
    "    <car milestone=\"100\" speed=\"38\" delay=\"2\" interval=\"30\" count=\"4\" returnonhit=\"1\" imitation=\"32\">\n"
    "      <target type=\"L\" rate=\"5\"/>\n"
    "      <target type=\"T\" rate=\"7\" brate=\"3\" duration=\"4\"/>\n"
    "    </car>\n"
    "    <target type=\"P\" milestone=\"300\" rate=\"0\"/>\n"
    "  </targets>\n"
    "  <ratings>\n"
    "    <rating mark=\"low\" valuemin=\"5\" valuemax=\"9\"/>\n"
    "    <rating mark=\"high\" value=\"10\"/>\n"
    "  </ratings>\n"
    "</exercise>\n";

// The document of a new, empty exercise.
inline constexpr const char* EmptyDocument = testenv::EmptyExerciseDocument;

// A document with the given name and options element (empty: none).
inline std::string DocumentWith(const std::string& Name, const std::string& Options) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n  <name>" + Name + "</name>\n" +
         (Options.empty() ? "" : "  " + Options + "\n") + "  <targets/>\n  <ratings/>\n</exercise>\n";
}

// The environment of one start of the editor.
class TCorvinEnv {
 public:
  TCorvinEnv()
      : FConfig("XDG_CONFIG_HOME", Dir.Path() + "/config/"), FPreviousVersion(SetVersionInfo(&CorvinVersionInfo)) {}
  ~TCorvinEnv() {
    SetVersionInfo(FPreviousVersion);
    SetCommandLine({});
  }
  TCorvinEnv(const TCorvinEnv&) = delete;
  TCorvinEnv& operator=(const TCorvinEnv&) = delete;

  testenv::TempDir Dir;
  testenv::TRecordingPrompter Prompter;
  testenv::TRecordingDialogs Dialogs;

  // Starts the editor with these arguments.
  std::unique_ptr<TfrmMain> Start(std::vector<std::string> Args = {}) {
    SetCommandLine(std::move(Args));
    return std::make_unique<TfrmMain>();
  }
  // The editor's last-session file.
  std::string ConfigFile() const { return Dir.Path() + "/config/Krovel/Corvin.config"; }
  // Writes a file in the private folder (making its folders) and returns its full name.
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Dir / Name).parent_path());
    testenv::WriteFileBytes(Dir / Name, Bytes);
    return Dir / Name;
  }

 private:
  testenv::ScopedEnv FConfig;
  const TVersionInfo* FPreviousVersion;
};

inline std::string Caption(const QWidget& W) { return W.windowTitle().toStdString(); }

}  // namespace corvintest
