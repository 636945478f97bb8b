// Shared by the package manager's database tests: a scratch range database,
// a configuration file that reaches it, the main window started on it, and
// small exercise documents.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "DBQuery.h"
#include "RecordingDialogs.h"
#include "RecordingPrompter.h"
#include "RangeDbTest.h"
#include "hvnMainForm.h"
#include "vekDBGrid.h"

namespace hvntest {

// An exercise document with that name (a single name tag when Name is null)
// and those options attributes.
inline std::string DocText(const char* Name,
                           const std::string& Options = "unittype=\"*\" weapons=\"AM\" timesofday=\"D\" stopon=\"\"") {
  std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n";
  S += Name ? std::string("  <name>") + Name + "</name>\n" : std::string("  <name/>\n");
  S += "  <options " + Options + "/>\n  <targets/>\n  <ratings/>\n</exercise>\n";
  return S;
}

// One row of the Exercise table.
struct TExerciseRow {
  int64_t ID = 0;
  std::string Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML;
};

class THalvernDbTest : public TRangeDbTest {
 protected:
  void SetUp() override {
    TRangeDbTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Settings().Socket.empty());
    ConfigFile = Tmp / "Krovel.config";
    testenv::WriteFileBytes(ConfigFile, "[DB]\nHost=localhost\nDatabase=" + DbName() +
                                            "\nOptions=socket=" + Settings().Socket + "\nUser=" +
                                            Settings().User + "\nPasswd=" + Settings().Password + "\n");
    chmod(ConfigFile.c_str(), 0600);
  }
  void TearDown() override {
    Form.reset();
    TRangeDbTest::TearDown();
  }

  // Inserts a row with the given id and caption; its document is DocText(Caption).
  void AddRow(int64_t ID, const std::string& Caption) {
    TDBQuery Q(&Db);
    Q.SQL.SetText(
        "insert into Exercise (idExercise, Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) "
        "values (:ID, :Caption, '*', 'AM', 'D', :XML)");
    Q.SetParams({{"ID", ID}, {"Caption", Caption}, {"XML", DocText(Caption.c_str())}});
    Q.ExecSQL();
  }

  // The rows "Вправа Б" (5), "Вправа В" (17) and "Вправа А" (9) in place of
  // any others.
  void SeedRows() {
    Db.ExecuteDirect("delete from Exercise");
    AddRow(5, "Вправа Б");
    AddRow(17, "Вправа В");
    AddRow(9, "Вправа А");
  }

  // The rows of the Exercise table by caption.
  std::vector<TExerciseRow> Rows() {
    TDBQuery Q(&Db);
    Q.SQL.SetText("select * from Exercise order by Caption, idExercise");
    Q.Open();
    std::vector<TExerciseRow> R;
    for (; !Q.Eof(); Q.Next())
      R.push_back({Q.FieldByName("idExercise").AsLargeInt(), Q.FieldByName("Caption").AsString(),
                   Q.FieldByName("SubUnitTypes").AsString(), Q.FieldByName("WeaponTypes").AsString(),
                   Q.FieldByName("TimesOfDay").AsString(), Q.FieldByName("XML").AsString()});
    return R;
  }
  // Caption and id of each row.
  std::vector<std::pair<std::string, int64_t>> Table() {
    std::vector<std::pair<std::string, int64_t>> R;
    for (const auto& Row : Rows()) R.emplace_back(Row.Caption, Row.ID);
    return R;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> R;
    for (const TExerciseRow& Row : Rows()) R.push_back(Row.Caption);
    return R;
  }

  // Starts the main window on the scratch database with those arguments.
  bool StartForm(std::vector<std::string> Params = {}) {
    Form = std::make_unique<TfrmMain>(ConfigFile, std::move(Params));
    return Form->FormCreate();
  }
  // The caption and id of the list's current row ("" and -1 without one).
  std::string CurrentCaption() const {
    return Form->HasCurrentExercise() ? Form->queryExercises.FieldByName("Caption").AsString() : "";
  }
  int64_t CurrentID() const {
    return Form->HasCurrentExercise() ? Form->queryExercises.FieldByName("idExercise").AsLargeInt() : -1;
  }
  // The captions the grid shows, top to bottom.
  std::vector<std::string> GridCaptions() const {
    TRxDBGrid* G = Form->dbgrdExercises;
    const int C = G->ColumnOfField("Caption");
    std::vector<std::string> R;
    for (int Row = 0; Row < G->model()->rowCount(); ++Row)
      R.push_back(G->model()->index(Row, C).data().toString().toStdString());
    return R;
  }
  // Writes a document file in the test's folder.
  std::string WriteDoc(const std::string& Name, const std::string& Bytes) {
    const std::string File = Tmp / Name;
    testenv::WriteFileBytes(File, Bytes);
    return File;
  }

  testenv::TempDir Tmp;
  std::string ConfigFile;
  TDBConnection& Db = Data.DBConnection;
  std::unique_ptr<TfrmMain> Form;
  testenv::TRecordingPrompter Prompter;
  testenv::TRecordingDialogs Dialogs;
};

}  // namespace hvntest
