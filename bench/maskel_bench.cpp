// Speed of the console tool's result import: a result file of 100 000 rows
// read into the Result table of the private test server, beside the server's
// own bulk load of the same file (LOAD DATA LOCAL INFILE) in the same run.
// And the memory of its result export: the heap it holds at most while it
// writes 1 000 000 rows to a file (peak_heap_MB), beside what reading the
// same rows into a dataset whole would hold.
//
// Needs the private server: D=$(bash tests/support/testdb.sh start);
// set -a; . $D/env; set +a; then build/bench/bench/maskel_bench. The
// benchmark works in a database of its own (TESTDB_NAME + "_maskel_bench"),
// which it creates anew and drops at the end. Only the bulk-load connection
// allows LOCAL INFILE; the tool's own connection never does.
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchHeap.h"
#include "mskDB.h"
#include "mskResults.h"

namespace {

constexpr int RowCount = 100000;
constexpr int ExportRowCount = 1000000;

std::string Env(const char* Name) {
  const char* V = std::getenv(Name);
  return V ? V : "";
}

// The bench database with the Result table of db/schema.sql, the result
// file, and the tool's connection to that database.
struct TBenchSetup {
  std::string Error;
  std::string Host, User, Password, Database, Dir, File;
  unsigned Port = 0;
  TDBConnection Connection;

  TBenchSetup() {
    Host = Env("TESTDB_HOST");
    User = Env("TESTDB_USER");
    Password = Env("TESTDB_PASSWORD");
    Port = static_cast<unsigned>(std::strtoul(Env("TESTDB_PORT").c_str(), nullptr, 10));
    if (Host.empty() || User.empty()) {
      Error = "no private test server: start tests/support/testdb.sh and export its env";
      return;
    }
    Database = Env("TESTDB_NAME") + "_maskel_bench";
    try {
      Connection.HostName = Host;
      Connection.Port = Port;
      Connection.User = User;
      Connection.SetPassword(Password);
      Connection.Connect();
      Connection.ExecuteDirect("drop database if exists `" + Database + "`");
      Connection.ExecuteDirect("create database `" + Database +
                               "` character set utf8 collate utf8_general_ci");
      Connection.ExecuteDirect("use `" + Database + "`");
      Connection.ExecuteDirect(ResultTableDefinition());
      Connection.Disconnect();
      DBConnection = &Connection;
      if (!ConnectDB(Host, Database, User, Password)) Error = "cannot connect";
    } catch (const std::exception& E) {
      Error = E.what();
    }
    char Tmpl[] = "/tmp/maskel-bench.XXXXXX";
    if (!mkdtemp(Tmpl)) {
      Error = "mkdtemp failed";
      return;
    }
    Dir = Tmpl;
    File = Dir + "/results.tsv";
    WriteResultFile();
  }

  ~TBenchSetup() {
    if (!File.empty()) std::remove(File.c_str());
    if (!Dir.empty()) rmdir(Dir.c_str());
    if (Connection.Connected()) Connection.ExecuteDirect("drop database if exists `" + Database + "`");
    DisconnectDB();
    DBConnection = nullptr;
  }

  // The statement of db/schema.sql that creates Result.
  static std::string ResultTableDefinition() {
    std::ifstream F(KROVEL_SOURCE_DIR "/db/schema.sql");
    std::stringstream S;
    S << F.rdbuf();
    const std::string Text = S.str();
    const std::size_t Start = Text.find("CREATE TABLE IF NOT EXISTS `Result`");
    const std::size_t End = Text.find(";\n", Start);
    if (Start == std::string::npos || End == std::string::npos)
      throw std::runtime_error("db/schema.sql has no Result table");
    return Text.substr(Start, End - Start);
  }

  // Rows as the export writes them: Cyrillic names, quoted texts, hit lists.
  void WriteResultFile() const {
    std::ofstream F(File, std::ios::binary);
    F << "idResult\tidSession\tidRank\tJobTitle\tidWeaponType\tWeaponModel\tSeq\tStartTime\t"
         "FirstName\tMiddleName\tLastName\tHitTagets\tMark\tAmmoCount\tComment\n";
    for (int I = 1; I <= RowCount; ++I)
      F << I << '\t' << I / 20 + 1 << '\t' << I % 30 + 1 << "\tстрілець\tM\tАКМ-74\t" << I % 20 + 1
        << "\t\"2024-05-05 14:03:09\"\t\"Іван\"\t\"Петрович\"\t\"Коваленко " << I
        << "\"\t\"3:2,10\";\"7:1,10\"\t" << I % 4 << "\t30\t\"\"\n";
  }

  int64_t Rows() {
    TDBQuery Q(&Connection);
    Q.SQL.SetText("select count(*) from `Result`");
    Q.Open();
    return Q.Field(0).AsLargeInt();
  }
};

TBenchSetup& Setup() {
  static TBenchSetup S;
  return S;
}

void SetRate(benchmark::State& State) {
  State.counters["rows_per_second"] =
      benchmark::Counter(double(RowCount) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_MaskelImportResults(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  for (auto _ : State) {
    State.PauseTiming();
    S.Connection.ExecuteDirect("truncate table `Result`");
    State.ResumeTiming();
    ImportResults(S.File, false);
  }
  if (S.Rows() != RowCount) State.SkipWithError("the import did not load every row");
  SetRate(State);
}

void BM_ServerLoadDataLocalInfile(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  MYSQL* M = mysql_init(nullptr);
  const unsigned int Allow = 1;
  mysql_options(M, MYSQL_OPT_LOCAL_INFILE, &Allow);
  mysql_options(M, MYSQL_SET_CHARSET_NAME, "utf8");
  if (!mysql_real_connect(M, S.Host.c_str(), S.User.c_str(), S.Password.c_str(), S.Database.c_str(),
                          S.Port, nullptr, 0)) {
    State.SkipWithError(mysql_error(M));
    mysql_close(M);
    return;
  }
  const std::string Load =
      "LOAD DATA LOCAL INFILE '" + S.File +
      "' INTO TABLE `Result` CHARACTER SET utf8 FIELDS TERMINATED BY '\\t' "
      "OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '\\n' IGNORE 1 LINES "
      "(idResult, idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, StartTime, "
      "FirstName, MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment)";
  for (auto _ : State) {
    State.PauseTiming();
    S.Connection.ExecuteDirect("truncate table `Result`");
    State.ResumeTiming();
    if (mysql_real_query(M, Load.data(), Load.size()) != 0) {
      State.SkipWithError(mysql_error(M));
      break;
    }
  }
  mysql_close(M);
  if (S.Rows() != RowCount) State.SkipWithError("the bulk load did not load every row");
  SetRate(State);
}

}  // namespace

// The Result table filled with ExportRowCount rows like those of the file
// (by the server's sequence engine).
bool FillForExport(TBenchSetup& S) {
  S.Connection.ExecuteDirect("truncate table `Result`");
  S.Connection.ExecuteDirect(
      "insert into `Result` (idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, StartTime, "
      "FirstName, MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment) "
      "select seq div 20 + 1, seq mod 30 + 1, 'стрілець', 'M', 'АКМ-74', seq mod 20 + 1, "
      "'2024-05-05 14:03:09', 'Іван', 'Петрович', concat('Коваленко ', seq), '\"3:2,10\";\"7:1,10\"', "
      "seq mod 4, 30, '' from seq_1_to_" + std::to_string(ExportRowCount));
  return S.Rows() == ExportRowCount;
}

void SetPeak(benchmark::State& State, int64_t Peak) {
  State.counters["peak_heap_MB"] = double(Peak) / (1024.0 * 1024.0);
  State.counters["rows_per_second"] =
      benchmark::Counter(double(ExportRowCount) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_MaskelExportResults(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  if (!FillForExport(S)) return State.SkipWithError("the Result table was not filled");
  const std::string Out = S.Dir + "/export.tsv";
  int64_t Peak = 0;
  for (auto _ : State) Peak = std::max(Peak, PeakHeapOf([&] { ExportResults(Out); }));
  std::ifstream F(Out, std::ios::binary);
  int64_t Lines = 0;
  for (std::string L; std::getline(F, L);) ++Lines;
  std::remove(Out.c_str());
  if (Lines != ExportRowCount + 1) return State.SkipWithError("the export did not write every row");
  SetPeak(State, Peak);
}

// For comparison: the same rows read into a dataset whole.
void BM_DatasetHoldingEveryResult(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  if (S.Rows() != ExportRowCount && !FillForExport(S)) return State.SkipWithError("the Result table was not filled");
  int64_t Peak = 0;
  for (auto _ : State)
    Peak = std::max(Peak, PeakHeapOf([&] {
                      auto Q = NewReadOnlyQuery();
                      Q->SQL.SetText("select * from `Result`");
                      Q->Open();
                      benchmark::DoNotOptimize(Q->RecordCount());
                    }));
  SetPeak(State, Peak);
}

BENCHMARK(BM_MaskelImportResults)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerLoadDataLocalInfile)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaskelExportResults)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DatasetHoldingEveryResult)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
