// Editing through the exercise editor: a stub editor (a shell script in
// Corvin's place) saves the handed-over file in chosen ways, and the
// database follows each real change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QEvent>

#include "hvnTestDb.h"
#include "keFileUtils.h"

namespace {

using hvntest::DocText;

class EditTest : public hvntest::THalvernDbTest {
 protected:
  void SetUp() override {
    THalvernDbTest::SetUp();
    if (HasFatalFailure()) return;
    SeedRows();
    ASSERT_TRUE(StartForm({"17"}));
    Form->show();
    Form->EditorStartPause = 0;
    Form->EditorPollInterval = 20;
    Form->EditorPath = Tmp / "Corvin";
  }

  // Makes the stub editor: it records its arguments, what it found in the
  // file and the mode of the file's folder, then runs Body ("$F" is the file,
  // "$D" the test's folder).
  void Editor(const std::string& Body) {
    testenv::WriteFileBytes(Form->EditorPath,
                            "#!/bin/sh\nD='" + Tmp.Path() + "'\nF=\"$2\"\n"
                            "printf '%s\\n' \"$@\" > \"$D/args\"\n"
                            "if [ -e \"$F\" ]; then cp \"$F\" \"$D/seen\"; fi\n"
                            "stat -c %a \"$(dirname \"$F\")\" > \"$D/mode\"\n" +
                                Body + "\n");
    chmod(Form->EditorPath.c_str(), 0700);
  }
  // A document the stub copies into the file.
  std::string Save(const std::string& Name, const std::string& Bytes) {
    WriteDoc(Name, Bytes);
    return "cp \"$D/" + Name + "\" \"$F\"";
  }
  std::string Seen(const char* Name) {
    const std::string File = Tmp / Name;
    return FileExistsAnsi(File) ? testenv::ReadFileBytes(File) : "(none)";
  }
};

// Counts the window's hide events.
class THideCounter : public QObject {
 public:
  int Hides = 0;
  bool eventFilter(QObject*, QEvent* E) override {
    Hides += E->type() == QEvent::Hide;
    return false;
  }
};

TEST_F(EditTest, TheEditorGetsTheDocumentInEmbeddedMode) {
  Editor("touch -d '2031-01-01 00:00' \"$F\"");
  const auto Before = Table();
  THideCounter Counter;
  Form->installEventFilter(&Counter);
  Form->actCorvin->trigger();
  Form->removeEventFilter(&Counter);
  EXPECT_EQ(1, Counter.Hides);
  const std::string Args = Seen("args");
  ASSERT_EQ(0u, Args.rfind("-emode\n", 0)) << Args;
  const std::string File = Args.substr(7, Args.size() - 8);
  EXPECT_EQ("\xEF\xBB\xBF" + DocText("Вправа В"), Seen("seen"));
  EXPECT_EQ("700\n", Seen("mode"));
  // A new time without new content leaves the database alone.
  EXPECT_EQ(Before, Table());
  EXPECT_EQ(17, CurrentID());
  EXPECT_TRUE(Prompter.Prompts.empty());
  // The file and its private folder are gone.
  EXPECT_FALSE(FileExistsAnsi(File));
  EXPECT_FALSE(DirExistsAnsi(GetParentDir(File)));
  EXPECT_FALSE(Form->isHidden());
}

TEST_F(EditTest, SavesReplaceTheEditedRow) {
  const struct {
    const char* What;
    std::vector<std::string> Saves;  // documents saved in turn, a pause between
    std::vector<std::string> Captions;
    const char* Selected;
    bool SameID;  // the edited row kept its id
  } Cases[] = {
      {"renamed", {DocText("Вправа Г")}, {"Вправа А", "Вправа Б", "Вправа Г"}, "Вправа Г", false},
      {"broken", {DocText(nullptr)}, {"Вправа А", "Вправа Б", "Вправа В"}, "Вправа В", true},
      {"not a document", {"<exercise>"}, {"Вправа А", "Вправа Б", "Вправа В"}, "Вправа В", true},
      {"to an existing name", {DocText("Вправа Б")}, {"Вправа А", "Вправа Б"}, "Вправа Б", false},
      {"several saves",
       {DocText("Вправа Г"), DocText(nullptr), DocText("Вправа Д"), DocText("Вправа Е")},
       {"Вправа А", "Вправа Б", "Вправа Е"},
       "Вправа Е",
       false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    SeedRows();
    Form->RefreshExercises();
    Form->LocateExercise(17);
    std::string Body;
    for (size_t I = 0; I < C.Saves.size(); ++I)
      Body += (I ? "sleep 0.1\n" : "") + Save("save" + std::to_string(I) + ".xml", C.Saves[I]) + "\n";
    Editor(Body);
    Form->actCorvin->trigger();
    EXPECT_EQ(C.Captions, Captions());
    EXPECT_EQ(C.Captions, GridCaptions());
    EXPECT_EQ(C.Selected, CurrentCaption());
    EXPECT_EQ(C.SameID, CurrentID() == 17);
    EXPECT_TRUE(Prompter.Prompts.empty());
  }
}

TEST_F(EditTest, NewExercise) {
  // Never saved: nothing changes, the first row is selected.
  Editor("if [ -e \"$F\" ]; then echo exists > \"$D/flag\"; fi");
  const auto Before = Table();
  Form->actExerciseNew->trigger();
  EXPECT_EQ("(none)", Seen("flag"));
  EXPECT_EQ(Before, Table());
  EXPECT_EQ("Вправа А", CurrentCaption());

  // Saved just before the editor ends: taken at once, without waiting for
  // the next look.
  Form->EditorPollInterval = 600000;
  Editor(Save("new.xml", DocText("Вправа Ґ")));
  Form->actExerciseNew->trigger();
  EXPECT_EQ((std::vector<std::string>{"Вправа А", "Вправа Б", "Вправа В", "Вправа Ґ"}), Captions());
  EXPECT_EQ("Вправа Ґ", CurrentCaption());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(EditTest, AnEditorThatCannotRunIsReported) {
  const auto Check = [&](const std::string& Path) {
    SCOPED_TRACE(Path);
    Prompter.Prompts.clear();
    Form->EditorPath = Path;
    Form->actCorvin->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ("Неможливо виконати програму \"" + Path + "\"", Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
    EXPECT_FALSE(Form->isHidden());
  };
  Check(Tmp / "Corvin");
  testenv::WriteFileBytes(Tmp / "Corvin", "#!/bin/sh\n");
  Check(Tmp / "Corvin");  // not executable
  Check(Tmp.Path());      // a folder
  EXPECT_EQ(17, CurrentID());
  EXPECT_EQ(3u, Rows().size());
}

}  // namespace
