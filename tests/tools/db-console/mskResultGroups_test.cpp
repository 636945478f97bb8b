// The result import sends its rows in groups where it can; whatever the
// table's engine and the server's sql_mode, it must store the rows and write
// the messages that an import of one row per statement gives. The reference
// here is such an import, made by the test on its own connection.
#include <algorithm>

#include "DBBatch.h"
#include "MaskelTestSupport.h"

namespace {

// A line's fields (the files below quote nothing); an empty line has none.
std::vector<std::string> TabFields(const std::string& Line) {
  std::vector<std::string> F;
  if (Line.empty()) return F;
  std::size_t Start = 0;
  for (std::size_t Tab; (Tab = Line.find('\t', Start)) != std::string::npos; Start = Tab + 1)
    F.push_back(Line.substr(Start, Tab - Start));
  F.push_back(Line.substr(Start));
  return F;
}

// What an import gave: its messages and the rows of Result.
struct TImportOutcome {
  std::string Messages;
  std::vector<std::string> Rows;
};

class TMaskelResultGroups : public TMaskelOwnServerTest {
 protected:
  // The rows of Result, sorted, and the key the server gives next.
  std::vector<std::string> SortedRows() {
    std::vector<std::string> R = Rows("select idResult, idSession, LastName, Seq, Mark from Result");
    std::sort(R.begin(), R.end());
    R.push_back("next key " + Rows("select AUTO_INCREMENT from information_schema.TABLES where TABLE_SCHEMA = "
                                   "database() and TABLE_NAME = 'Result'")
                                  .at(0));
    return R;
  }

  // Imports Lines (the header first) one row per statement, with the
  // messages the console tool writes for a refused row.
  TImportOutcome RowByRow(const std::vector<std::string>& Lines) {
    TDBConnection C;
    Configure(C);
    C.Connect();
    C.ExecuteDirect("set names utf8");
    const std::vector<std::string> Names = TabFields(Lines[0]);
    std::string Columns, Marks;
    for (const std::string& N : Names) {
      Columns += (Columns.empty() ? "`" : ", `") + N + "`";
      Marks += Marks.empty() ? "?" : ", ?";
    }
    TDBBatch Insert(C, "insert into `Result` (" + Columns + ") values (" + Marks + ")");
    TImportOutcome Out;
    for (std::size_t Row = 0; Row + 1 < Lines.size(); ++Row) {
      const std::vector<std::string> Fields = TabFields(Lines[Row + 1]);
      if (Fields.size() != Names.size()) {
        Out.Messages += "ERROR: wrong fields count in row " + std::to_string(Row) + "\n";
        continue;
      }
      const std::vector<std::string_view> Values(Fields.begin(), Fields.end());
      std::size_t Stored = 0;
      try {
        Insert.Execute(Values.data(), 1, Stored);
      } catch (const EDatabaseError& E) {
        Out.Messages += "ERROR when inserting result: row " + std::to_string(Row) + " - " + E.what() + "\n";
      }
    }
    Out.Rows = SortedRows();
    return Out;
  }

  TImportOutcome Maskel(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\n";
    testenv::WriteFileBytes(Tmp / "results.tsv", Text);
    const TMaskelRun R = Run({"import_result", Tmp / "results.tsv"});
    EXPECT_EQ(0, R.ExitCode);
    return {R.Output, SortedRows()};
  }
};

TEST_F(TMaskelResultGroups, EveryEngineAndModeStoresAndReportsWhatRowByRowDoes) {
  // 1100 rows, two groups; bad values, keys given twice, keys left to the
  // server and a short line among rows that store, in the first group and in
  // the second. Without keys every key is the server's: its keys for a group
  // are not those for single rows.
  std::vector<std::string> WithKeys{"idResult\tidSession\tLastName\tSeq\tMark"};
  std::vector<std::string> WithoutKeys{"idSession\tLastName\tSeq\tMark"};
  for (int N = 0; N < 1100; ++N) {
    std::string Key = std::to_string(N + 1), Session = std::to_string(N / 50), Seq = std::to_string(N % 20),
                Mark = std::to_string(N % 4);
    switch (N) {
      case 3: Mark = "abc"; break;
      case 5: Seq = "x5"; break;
      case 7: Mark = "99999"; break;
      case 9: Key = "3"; break;
      case 13: Seq = "99999999999"; break;
      case 15: Key = "0"; break;
      case 17: Key = ""; break;
      case 500: Session = ""; break;
      case 1050: Key = "1000"; break;
      case 1070: Mark = "2.5x"; break;
    }
    const std::string Rest = "Коваль " + std::to_string(N) + "\t" + Seq + "\t" + Mark;
    WithKeys.push_back(N == 11 ? Key + "\tshort" : Key + "\t" + Session + "\t" + Rest);
    WithoutKeys.push_back(N == 11 ? "short" : Session + "\t" + Rest);
  }

  const std::string Strict = Rows("select @@global.sql_mode").at(0);
  ASSERT_NE(std::string::npos, Strict.find("STRICT_TRANS_TABLES"));
  const std::string Packet = Rows("select @@global.max_allowed_packet").at(0);
  // The last: a server that takes packets of 8 KiB, a tenth of a group.
  const struct {
    const char* Engine;
    bool Strict;
    const char* Packet = nullptr;
  } Cases[] = {{"InnoDB", true}, {"MyISAM", true}, {"InnoDB", false}, {"MyISAM", false}, {"InnoDB", true, "8192"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Engine) + (C.Strict ? ", strict" : ", not strict") +
                 (C.Packet ? std::string(", packets of ") + C.Packet : ""));
    AdminExec("set global sql_mode = '" + (C.Strict ? Strict : std::string()) + "'");
    AdminExec("set global max_allowed_packet = " + std::string(C.Packet ? C.Packet : Packet.c_str()));
    Exec(std::string("alter table Result engine = ") + C.Engine);
    for (const auto* File : {&WithKeys, &WithoutKeys}) {
      Exec("truncate table Result");
      const TImportOutcome Reference = RowByRow(*File);
      // A strict mode refuses the bad values; else they are stored converted.
      EXPECT_EQ(C.Strict, Reference.Messages.find("'abc'") != std::string::npos) << Reference.Messages;
      Exec("truncate table Result");
      const TImportOutcome Import = Maskel(*File);
      EXPECT_EQ(Reference.Messages, Import.Messages);
      EXPECT_EQ(Reference.Rows, Import.Rows);
    }
  }
}

}  // namespace
