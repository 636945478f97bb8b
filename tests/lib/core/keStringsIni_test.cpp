/*
 * Tests how TKeIniFile writes back to disk: retries, writing on destruction, and replacing the
 * content with text. It also tests TIniStrings, which holds settings without a file. TScriptedIni
 * overrides the WriteBack and RetryWait hooks so a test can script failures by error code and
 * record the waits instead of sleeping.
 */
#include "keStringsIni.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TestEnv.h"

using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// An INI file whose write-back fails with the scripted codes first (0: the
// real write-back), recording the waits.
class TScriptedIni : public TKeIniFile {
 public:
  using TKeIniFile::TKeIniFile;
  // Error codes to throw, one per attempt in order; a 0, or running past the end, lets the real
  // write-back run.
  std::vector<int> Failures;
  std::vector<int32_t> Waits;
  int Attempts = 0;

 protected:
  void WriteBack() override {
    // Attempts counts every call, whether it fails or not.
    const size_t I = static_cast<size_t>(Attempts++);
    if (I < Failures.size() && Failures[I] != 0) throw EInOutError("write failed " + std::to_string(I), Failures[I]);
    TKeIniFile::WriteBack();
  }
  void RetryWait(int32_t Milliseconds) override { Waits.push_back(Milliseconds); }
};

}  // namespace

// Code 32 is retried after a 100 millisecond wait, so two failures mean three attempts and two
// waits; other codes propagate at once.
TEST(KeIniFile, WriteBackIsRetriedOnlyWhileTheFileIsBusy) {
  TempDir Dir;
  const std::string File = Dir / "k.ini";
  {
    TScriptedIni Ini(File);
    Ini.Failures = {32, 32};
    Ini.WriteString("S", "k", "v");
    Ini.UpdateFile();
    EXPECT_EQ(3, Ini.Attempts);
    EXPECT_EQ((std::vector<int32_t>{100, 100}), Ini.Waits);
  }
  EXPECT_EQ("[S]\nk=v\n", ReadFileBytes(File));

  TScriptedIni Other(File);
  Other.Failures = {5};
  try {
    Other.UpdateFile();
    FAIL();
  } catch (const EInOutError& E) {
    EXPECT_EQ(5, E.ErrorCode);
  }
  EXPECT_EQ(1, Other.Attempts);
  EXPECT_TRUE(Other.Waits.empty());

  // Eleven failures with code 32 in a row use up the retries: 11 attempts with 10 waits between
  // them.
  TScriptedIni Busy(File);
  Busy.Failures = std::vector<int>(11, 32);
  try {
    Busy.UpdateFile();
    FAIL();
  } catch (const EInOutError& E) {  // the last failure, unchanged
    EXPECT_EQ(32, E.ErrorCode);
    EXPECT_EQ("write failed 10", E.Message());
  }
  EXPECT_EQ(11, Busy.Attempts);
  EXPECT_EQ(10u, Busy.Waits.size());

  // With an empty file name, UpdateFile never reaches WriteBack.
  TScriptedIni NoFile("");
  NoFile.WriteString("S", "k", "v");
  NoFile.UpdateFile();
  EXPECT_EQ(0, NoFile.Attempts);
}

// Destruction writes only unsaved changes, so a reader that changed nothing leaves a later edit on
// disk in place.
TEST(KeIniFile, DestructionWritesUnsavedChangesOnly) {
  TempDir Dir;
  const std::string File = Dir / "k.ini";
  WriteFileBytes(File, "[S]\nk=1\n");
  {
    TKeIniFile Ini(File);
    Ini.WriteString("S", "k", "2");
  }
  EXPECT_EQ("[S]\nk=2\n", ReadFileBytes(File));
  {
    TKeIniFile Reader(File);  // only read: another program's later change stays
    EXPECT_EQ("2", Reader.ReadString("S", "k", ""));
    WriteFileBytes(File, "[S]\nk=3\n");
  }
  EXPECT_EQ("[S]\nk=3\n", ReadFileBytes(File));

  // Removing the folder before destruction makes the final write fail, and the test expects a
  // report on standard error rather than an exception.
  ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0700));
  testing::internal::CaptureStderr();
  {
    TKeIniFile Lost(Dir / "sub/x.ini");
    Lost.WriteString("S", "k", "v");
    ASSERT_EQ(0, ::rmdir((Dir / "sub").c_str()));
  }
  EXPECT_EQ("Settings not saved: Unable to write file \"" + Dir / "sub/x.ini" + "\": " + SysErrorMessage(ENOENT) + "\n",
            testing::internal::GetCapturedStderr());
}

TEST(KeIniFile, TextReplacesTheContentAndUnbindsTheFile) {
  TempDir Dir;
  const std::string File = Dir / "k.ini";
  WriteFileBytes(File, "[S]\nk=1\n");
  {
    TKeIniFile Ini(File);
    const std::string Text = "; note\n[A]\r\nx = 1\n\n[B]\ny=2";
    // SetText unbinds the file name, so later writes and UpdateFile leave the file on disk
    // untouched. GetText turns "\r\n" into "\n" and adds a final line break.
    Ini.SetText(Text);
    EXPECT_EQ("", Ini.FileName());
    std::string S;
    Ini.GetText(S);
    EXPECT_EQ("; note\n[A]\nx = 1\n\n[B]\ny=2\n", S);
    // Section and key lookups ignore case.
    EXPECT_EQ("1", Ini.ReadString("a", "X", ""));
    Ini.WriteString("B", "z", "3");
    Ini.UpdateFile();
  }
  EXPECT_EQ("[S]\nk=1\n", ReadFileBytes(File));
}

TEST(KeIniFile, IniStringsAreBoundToNoFile) {
  TStringList Empty;
  // Whether built from null, an empty list or empty text, each object starts empty, keeps values
  // in memory, and has no file name, even after UpdateFile.
  TIniStrings FromNull(nullptr), FromEmpty(&Empty), FromText{std::string()};
  for (TIniStrings* Ini : {&FromNull, &FromEmpty, &FromText}) {
    TStringList L;
    Ini->GetStrings(L);
    EXPECT_EQ(0, L.Count());
    Ini->WriteInteger("S", "n", 4);
    EXPECT_EQ(4, Ini->ReadInteger("S", "n", 0));
    Ini->UpdateFile();
    EXPECT_EQ("", Ini->FileName());
  }
  TStringList Lines;
  Lines.SetText("[DB]\nHost=h\n");
  TIniStrings FromList(&Lines);
  EXPECT_EQ("h", FromList.ReadString("DB", "Host", ""));
  // Text without a final line break still yields its last key, and the lookup ignores case.
  TIniStrings Text(std::string("[DB]\nUser=u"));
  EXPECT_EQ("u", Text.ReadString("db", "user", ""));
}
