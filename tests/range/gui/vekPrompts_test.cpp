// File dialogs, the input box and program starts: the windows offscreen and
// the seams that tests answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include <string>
#include <vector>

#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "TestEnv.h"
#include "vekPrompts.h"

namespace {

using testenv::TempDir;

// A filter text alternates description and pattern, split on '|'. Semicolons between patterns
// become spaces and "*.*" becomes "*". A description with no pattern gets "(*)", and an empty text
// gives no filters at all.
TEST(PromptsTest, FilterTextsBecomeNameFilters) {
  const struct {
    const char* Filter;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"Krovel Staff Files|*.staff|Всі файли|*.*",
       {"Krovel Staff Files (*.staff)", "Всі файли (*)"}},
      {"Вправи|*.exercise;*.xml", {"Вправи (*.exercise *.xml)"}},
      {"Будь-які", {"Будь-які (*)"}},
      {"Тексти|*.txt|Решта", {"Тексти (*.txt)", "Решта (*)"}},
      {"", {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Filter);
    EXPECT_EQ(Case.Expected, FileDialogNameFilters(Case.Filter));
  }
}

// The box shows the incoming Value. Accepting returns true and writes the edited text back.
// Rejecting returns false and leaves Value unchanged, even though the text was changed inside the
// box.
TEST(PromptsTest, InputBoxWindow) {
  std::string Caption, Label, Shown;
  testenv::OnModal<QInputDialog>([&](QInputDialog* D) {
    Caption = D->windowTitle().toStdString();
    Label = D->labelText().toStdString();
    Shown = D->textValue().toStdString();
    D->setTextValue("Петренко \"П\"");
    D->accept();
  });
  std::string Value = "Іваненко";
  EXPECT_TRUE(InputQuery("Редагувати ім'я оператора", "Ім'я", Value));
  EXPECT_EQ("Редагувати ім'я оператора", Caption);
  EXPECT_EQ("Ім'я", Label);
  EXPECT_EQ("Іваненко", Shown);
  EXPECT_EQ("Петренко \"П\"", Value);

  testenv::OnModal<QInputDialog>([](QInputDialog* D) {
    D->setTextValue("ignored");
    D->reject();
  });
  EXPECT_FALSE(InputQuery("Додати", "Ім'я", Value));
  EXPECT_EQ("Петренко \"П\"", Value);
}

// DefaultExt is added to the bare FileName, and the result is a full path inside InitialDir. The
// dialog opens in that directory with the converted filters. Rejecting returns false.
TEST(PromptsTest, SaveDialogWindowAddsTheDefaultExtension) {
  TempDir Tmp;
  TSaveDialog Dialog;
  Dialog.Title = "Зберегти файл вправи";
  Dialog.Filter = "Krovel Staff Files|*.staff|Всі файли|*.*";
  Dialog.DefaultExt = ".staff";
  Dialog.InitialDir = Tmp.Path();
  Dialog.FileName = "Взвод 1";
  Dialog.Options = ofOverwritePrompt;
  std::string Title, Dir;
  QStringList Filters;
  testenv::OnModal<QFileDialog>([&](QFileDialog* D) {
    Title = D->windowTitle().toStdString();
    Dir = D->directory().absolutePath().toStdString();
    Filters = D->nameFilters();
    static_cast<QDialog*>(D)->accept();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ("Зберегти файл вправи", Title);
  EXPECT_EQ(Tmp.Path(), Dir);
  EXPECT_EQ(QStringList({"Krovel Staff Files (*.staff)", "Всі файли (*)"}), Filters);
  EXPECT_EQ(Tmp / "Взвод 1.staff", Dialog.FileName);

  testenv::OnModal<QFileDialog>([](QFileDialog* D) { D->reject(); });
  EXPECT_FALSE(Dialog.Execute());
}

// While a TRecordingDialogs exists, Execute and InputQuery take its scripted answers in order
// instead of showing windows. A scripted Cancel returns false and leaves FileName as it was. An
// unnamed open dialog is recorded as "dlgOpen", and a save dialog under the name given to its
// constructor.
TEST(PromptsTest, SeamsRecordWhatWasAskedAndAnswerFromTheScript) {
  testenv::TRecordingDialogs Script;
  Script.Answer("/media/usb/staff.staff").Cancel().Answer("Нове ім'я");

  TOpenDialog Open;
  Open.Filter = "Krovel Staff Files|*.staff";
  Open.InitialDir = "/media/usb";
  Open.Options = ofFileMustExist;
  EXPECT_TRUE(Open.Execute());
  EXPECT_EQ("/media/usb/staff.staff", Open.FileName);
  TSaveDialog Save("dlgExport");
  Save.FileName = "a.staff";
  EXPECT_FALSE(Save.Execute());
  EXPECT_EQ("a.staff", Save.FileName);
  std::string Value = "Старе";
  EXPECT_TRUE(InputQuery("Додати", "Ім'я", Value));
  EXPECT_EQ("Нове ім'я", Value);

  ASSERT_EQ(3u, Script.Asked.size());
  EXPECT_EQ(testenv::TAskedKind::OpenFile, Script.Asked[0].Kind);
  EXPECT_EQ("dlgOpen", Script.Asked[0].Name);
  EXPECT_EQ("/media/usb", Script.Asked[0].InitialDir);
  EXPECT_EQ(ofFileMustExist, Script.Asked[0].Options);
  EXPECT_EQ(testenv::TAskedKind::SaveFile, Script.Asked[1].Kind);
  EXPECT_EQ("dlgExport", Script.Asked[1].Name);
  EXPECT_EQ("a.staff", Script.Asked[1].Value);
  EXPECT_EQ("Старе", Script.Asked[2].Value);

  // Program, URL and file starts are recorded in Started with their kind, target, parameters and
  // wait flag.
  LaunchProgram("/opt/krovel/Lindor", {"-emode", "/tmp/x y.staff"}, true);
  LaunchURL("https://krovel.example.org");
  LaunchFile("/tmp/export.html");
  ASSERT_EQ(3u, Script.Started.size());
  EXPECT_EQ("/opt/krovel/Lindor", Script.Started[0].Target);
  EXPECT_EQ((std::vector<std::string>{"-emode", "/tmp/x y.staff"}), Script.Started[0].Params);
  EXPECT_TRUE(Script.Started[0].Wait);
  EXPECT_EQ(testenv::TStartKind::URL, Script.Started[1].Kind);
  EXPECT_EQ(testenv::TStartKind::File, Script.Started[2].Kind);
  EXPECT_EQ("/tmp/export.html", Script.Started[2].Target);
}

}  // namespace
