// A lost connection breaks an import off at once (exit code 1, the rows
// stored so far named, and those on their way when it was lost), where a row the server refuses is reported and the
// import goes on. The test kills a server of its own while the import waits
// inside it: a trigger makes the insert of one chosen row wait for a lock
// that the test holds, so the kill falls into the import at a known row.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "MaskelTestSupport.h"

namespace {

class TMaskelLostServer : public TMaskelOwnServerTest {
 protected:
  // The server goes with its databases.
  void TearDown() override {}

  // Inserts into Table wait, inside the server, at the row whose Column is
  // "Hold", until the lock this test holds is free.
  void HoldAt(const std::string& Table, const std::string& Column) {
    Exec("create trigger HoldImport before insert on `" + Table + "` for each row set @held = if(new.`" +
         Column + "` = 'Hold', get_lock('maskel_hold', 3600), 0)");
    Configure(Holder);
    Holder.Connect();
    ASSERT_EQ("1", ValueOn(Holder, "select get_lock('maskel_hold', 0)"));
  }
  // Waits until an insert waits on the lock (at most 60 s).
  bool ImportIsHeld() {
    return testenv::WaitUntil(
        [&] {
          return ValueOn(Holder, "select count(*) from information_schema.processlist where state = 'User lock'") !=
                 "0";
        },
        60000);
  }
  static std::string ValueOn(TDBConnection& C, const std::string& SQL) {
    TDBQuery Q(&C);
    Q.SQL.SetText(SQL);
    Q.Open();
    return Q.Field(0).AsString();
  }
  // Starts the command with the connection arguments of the test's server.
  std::unique_ptr<TMaskelProcess> Start(std::vector<std::string> Args) {
    for (const std::string& A : ConnectionArgs()) Args.push_back(A);
    return std::make_unique<TMaskelProcess>(Args, BaseEnv(), "");
  }
  // Kills the server while the import is held, and waits for the program.
  TMaskelRun KillServerDuring(TMaskelProcess& P, const std::string& Table, std::string& Stored) {
    EXPECT_TRUE(ImportIsHeld());
    Stored = ValueOn(Holder, "select count(*) from `" + Table + "`");
    EXPECT_TRUE(Server->Kill());
    return P.Wait();
  }

  TDBConnection Holder;
};

TEST_F(TMaskelLostServer, AResultImportStopsAtOnceAndSaysWhatItStored) {
  HoldAt("Result", "LastName");
  // With keys: rows that leave them to the server go one by one.
  std::string File = "idResult\tidSession\tLastName\tMark\n";
  for (int I = 0; I < 20000; ++I)
    File += std::to_string(I + 1) + "\t" + std::to_string(I) + "\t" + (I == 10050 ? "Hold" : "Коваль") + "\t3\n";
  testenv::WriteFileBytes(Tmp / "results.tsv", File);
  auto P = Start({"import_result", Tmp / "results.tsv"});
  std::string Stored;
  const TMaskelRun R = KillServerDuring(*P, "Result", Stored);
  EXPECT_EQ(1, R.ExitCode);
  // The rows go in groups of 1000: the group of row 10050 was not stored
  // when the server went, but a server may go after it stored a group and
  // before it said so, so the message counts that group as unknown.
  EXPECT_EQ("10000", Stored);
  const std::string Last =
      "The command broke off after storing at least " + Stored + " rows; the last group of 1000 may be stored too\n";
  ASSERT_GE(R.Output.size(), Last.size());
  EXPECT_EQ(Last, R.Output.substr(R.Output.size() - Last.size())) << R.Output;
  // One line says why; no row is reported on its own.
  EXPECT_EQ(0u, R.Output.find("ERROR: EDatabaseError ")) << R.Output;
  EXPECT_EQ(2, std::count(R.Output.begin(), R.Output.end(), '\n')) << R.Output;
}

// A group larger than the server's packet goes in several executions: the
// rows that may be stored too are those of the one the connection was lost
// in, not those of the group's later executions, which were never sent.
TEST_F(TMaskelLostServer, TheRowsOnTheirWayAreThoseOfOnePacket) {
  AdminExec("set global max_allowed_packet = 16384");  // about 250 of the rows below
  HoldAt("Result", "LastName");
  constexpr int HeldRow = 10600;
  std::string File = "idResult\tidSession\tLastName\tMark\n";
  for (int I = 0; I < 20000; ++I)
    File += std::to_string(I + 1) + "\t" + std::to_string(I) + "\t" + (I == HeldRow ? "Hold" : "Коваль") + "\t3\n";
  testenv::WriteFileBytes(Tmp / "results.tsv", File);
  auto P = Start({"import_result", Tmp / "results.tsv"});
  std::string Stored;
  const TMaskelRun R = KillServerDuring(*P, "Result", Stored);
  EXPECT_EQ(1, R.ExitCode);
  const std::string Lead = "The command broke off after storing at least " + Stored + " rows; the last group of ";
  const std::size_t At = R.Output.find(Lead);
  ASSERT_NE(std::string::npos, At) << R.Output;
  const long long Sent = std::stoll(R.Output.substr(At + Lead.size()));
  EXPECT_EQ(" may be stored too\n", R.Output.substr(At + Lead.size() + std::to_string(Sent).size())) << R.Output;
  // The held row's execution, which began past the group's start (10000).
  const long long Before = std::stoll(Stored);
  EXPECT_GT(Before, 10000);
  EXPECT_LE(Before, HeldRow);
  EXPECT_GT(Before + Sent, HeldRow);
  EXPECT_LT(Before + Sent, 11000) << "the rows of the group's later executions counted too";
}

TEST_F(TMaskelLostServer, AFolderImportStopsAtOnceAndSaysWhatItStored) {
  HoldAt("Exercise", "Caption");
  const std::string Dir = Tmp / "exercises";
  std::filesystem::create_directories(Dir);
  for (int I = 0; I < 40; ++I) {
    const std::string Name = I == 20 ? "Hold" : "Вправа " + std::to_string(I);
    testenv::WriteFileBytes(Dir + "/" + std::to_string(I) + ".xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise><name>" + Name +
                                "</name><options unittype=\"*\" weapons=\"A\" timesofday=\"*\"/></exercise>\n");
  }
  auto P = Start({"import_exercise", Dir});
  std::string Stored;
  const TMaskelRun R = KillServerDuring(*P, "Exercise", Stored);
  EXPECT_EQ(1, R.ExitCode);
  EXPECT_EQ(0u, R.Output.find("ERROR: EDatabaseError ")) << R.Output;
  EXPECT_EQ("The command broke off after storing at least " + Stored + " rows; the last row may be stored too\n",
            R.Output.substr(R.Output.find('\n') + 1));
}

}  // namespace
