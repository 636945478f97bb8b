// Speed of the console tool's result import: a result file of 100 000 rows
// read into the Result table of the private test server, beside the server's
// own bulk load of the same file into the same table (LOAD DATA LOCAL
// INFILE) in the same run; both must give the same rows (count and table
// checksum) before anything is timed, and the end of the run prints both
// rates and their ratio (fastest repetition of each; the repetitions of the
// two take turns). And the memory of its result export: the heap it holds at
// most while it writes 1 000 000 rows to a file (peak_heap_MB), beside what
// reading the same rows into a dataset whole would hold. And the exercise
// export of 1 000 and of 10 000 rows, one file each, side by side, beside the
// file system's own work for the same files: a file should cost the same
// however many the export writes, apart from what the file system's sync
// adds in a larger folder (TMPDIR=/dev/shm, a memory file system, leaves
// the syncs out).
//
// Needs the private server: D=$(bash tests/support/testdb.sh start);
// set -a; . $D/env; set +a; then build/bench/bench/maskel_bench. The
// benchmark works in a database of its own (TESTDB_NAME + "_maskel_bench"),
// which it creates anew and drops at the end. Only the bulk-load connection
// allows LOCAL INFILE; the tool's own connection never does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchHeap.h"
#include "BenchPeers.h"
#include "mskDB.h"
#include "mskExercises.h"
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
      Connection.ExecuteDirect(TableDefinition("Result"));
      Connection.ExecuteDirect(TableDefinition("Exercise"));
      Connection.Disconnect();
      DBConnection = &Connection;
      if (!ConnectDB(Host, Database, User, Password)) Error = "cannot connect";
    } catch (const std::exception& E) {
      Error = E.what();
    }
    // In TMPDIR (/tmp when unset): TMPDIR=/dev/shm leaves out the disk's syncs.
    std::string Tmpl = (Env("TMPDIR").empty() ? std::string("/tmp") : Env("TMPDIR")) + "/maskel-bench.XXXXXX";
    if (!mkdtemp(Tmpl.data())) {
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

  // The bytes of a file of the source tree.
  static std::string SourceFile(const std::string& Name) {
    std::ifstream F(KROVEL_SOURCE_DIR "/" + Name, std::ios::binary);
    std::stringstream S;
    S << F.rdbuf();
    return S.str();
  }

  // The statement of db/schema.sql that creates the table Name.
  static std::string TableDefinition(const std::string& Name) {
    const std::string Text = SourceFile("db/schema.sql");
    const std::size_t Start = Text.find("CREATE TABLE IF NOT EXISTS `" + Name + "`");
    const std::size_t End = Text.find(";\n", Start);
    if (Start == std::string::npos || End == std::string::npos)
      throw std::runtime_error("db/schema.sql has no " + Name + " table");
    return Text.substr(Start, End - Start);
  }

  // Rows like those the export writes: Cyrillic names, quoted texts, hit
  // lists. The hit list stands quoted once more (as the export writes a
  // list whose text would not read back as itself), so that the bulk load,
  // which takes the outer quotes off every field, stores the same text.
  void WriteResultFile() const {
    std::ofstream F(File, std::ios::binary);
    F << "idResult\tidSession\tidRank\tJobTitle\tidWeaponType\tWeaponModel\tSeq\tStartTime\t"
         "FirstName\tMiddleName\tLastName\tHitTagets\tMark\tAmmoCount\tComment\n";
    for (int I = 1; I <= RowCount; ++I)
      F << I << '\t' << I / 20 + 1 << '\t' << I % 30 + 1 << "\tстрілець\tM\tАКМ-74\t" << I % 20 + 1
        << "\t\"2024-05-05 14:03:09\"\t\"Іван\"\t\"Петрович\"\t\"Коваленко " << I
        << "\"\t\"\"\"3:2,10\"\";\"\"7:1,10\"\"\"\t" << I % 4 << "\t30\t\"\"\n";
  }

  int64_t Rows() {
    TDBQuery Q(&Connection);
    Q.SQL.SetText("select count(*) from `Result`");
    Q.Open();
    return Q.Field(0).AsLargeInt();
  }

  // The row count and the server's checksum of the Result table.
  std::string Contents() {
    TDBQuery Q(&Connection);
    Q.SQL.SetText("checksum table `Result`");
    Q.Open();
    return std::to_string(Rows()) + " rows, checksum " + Q.Field(1).AsString();
  }

  void Truncate() { Connection.ExecuteDirect("truncate table `Result`"); }
};

TBenchSetup& Setup() {
  static TBenchSetup S;
  return S;
}

// A connection of its own that loads the result file with LOAD DATA LOCAL
// INFILE (allowed on this connection only).
class TBulkLoader {
 public:
  explicit TBulkLoader(const TBenchSetup& S) : FHandle(mysql_init(nullptr)) {
    const unsigned int Allow = 1;
    mysql_options(FHandle, MYSQL_OPT_LOCAL_INFILE, &Allow);
    mysql_options(FHandle, MYSQL_SET_CHARSET_NAME, "utf8");
    if (!mysql_real_connect(FHandle, S.Host.c_str(), S.User.c_str(), S.Password.c_str(),
                            S.Database.c_str(), S.Port, nullptr, 0))
      FError = mysql_error(FHandle);
    FLoad = "LOAD DATA LOCAL INFILE '" + S.File +
            "' INTO TABLE `Result` CHARACTER SET utf8 FIELDS TERMINATED BY '\\t' "
            "OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY '\\n' IGNORE 1 LINES "
            "(idResult, idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, StartTime, "
            "FirstName, MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment)";
  }
  ~TBulkLoader() { mysql_close(FHandle); }
  TBulkLoader(const TBulkLoader&) = delete;
  TBulkLoader& operator=(const TBulkLoader&) = delete;

  // Loads the file; false (Error says why) when the server refused it.
  bool Load() {
    if (!FError.empty()) return false;
    if (mysql_real_query(FHandle, FLoad.data(), FLoad.size()) == 0) return true;
    FError = mysql_error(FHandle);
    return false;
  }
  [[nodiscard]] const std::string& Error() const { return FError; }

 private:
  MYSQL* FHandle;
  std::string FLoad;
  std::string FError;
};

void SetRate(benchmark::State& State) {
  State.counters["rows_per_second"] =
      benchmark::Counter(double(RowCount) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_MaskelImportResults(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  for (auto _ : State) {
    State.PauseTiming();
    S.Truncate();
    State.ResumeTiming();
    ImportResults(S.File, false);
  }
  if (S.Rows() != RowCount) State.SkipWithError("the import did not load every row");
  SetRate(State);
}

void BM_ServerLoadDataLocalInfile(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  TBulkLoader Loader(S);
  for (auto _ : State) {
    State.PauseTiming();
    S.Truncate();
    State.ResumeTiming();
    if (!Loader.Load()) break;
  }
  if (!Loader.Error().empty()) return State.SkipWithError(Loader.Error().c_str());
  if (S.Rows() != RowCount) State.SkipWithError("the bulk load did not load every row");
  SetRate(State);
}

// The import and the bulk load give the same table (rows and checksum).
bool SameRowsAsTheBulkLoad(TBenchSetup& S) {
  S.Truncate();
  ImportResults(S.File, false);
  const std::string Ours = S.Contents();
  S.Truncate();
  TBulkLoader Loader(S);
  if (!Loader.Load()) {
    std::fprintf(stderr, "the bulk load failed: %s\n", Loader.Error().c_str());
    return false;
  }
  const std::string Theirs = S.Contents();
  if (Ours == Theirs && Ours.rfind(std::to_string(RowCount) + " rows", 0) == 0) {
    std::printf("the import and the bulk load give the same table: %s\n", Ours.c_str());
    return true;
  }
  std::fprintf(stderr, "the import and the bulk load differ:\n  import:    %s\n  bulk load: %s\n",
               Ours.c_str(), Theirs.c_str());
  return false;
}

}  // namespace

// The Result table filled with ExportRowCount rows like those of the file
// (by the server's sequence engine).
bool FillForExport(TBenchSetup& S) {
  S.Truncate();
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

// The Exercise table filled with Count rows that hold the demonstration's
// document, each with a caption of its own.
bool FillExercises(TBenchSetup& S, int Count) {
  S.Connection.ExecuteDirect("truncate table `Exercise`");
  std::string Doc = TBenchSetup::SourceFile("demo/exercises/two-lines.exercise");
  if (Doc.rfind("\xEF\xBB\xBF", 0) == 0) Doc.erase(0, 3);
  ExecParams("insert into `Exercise` (Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) "
             "select concat('Вправа ', seq, ': два рубежі'), '*', 'AMRSP', 'D', :XML from seq_1_to_" +
                 std::to_string(Count),
             {{"XML", Doc}});
  TDBQuery Q(&S.Connection);
  Q.SQL.SetText("select count(*) from `Exercise`");
  Q.Open();
  return Q.Field(0).AsLargeInt() == Count;
}

// Exports the table into a new empty folder each time; the files are
// checked (count and the bytes of one) and removed after the timing.
void BM_MaskelExportExercises(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  const int Count = static_cast<int>(State.range(0));
  if (!FillExercises(S, Count)) return State.SkipWithError("the Exercise table was not filled");
  const std::string Out = S.Dir + "/exercises";
  for (auto _ : State) {
    State.PauseTiming();
    std::filesystem::remove_all(Out);
    std::filesystem::create_directory(Out);
    State.ResumeTiming();
    ExportExercises(Out);
  }
  const auto Files = std::distance(std::filesystem::directory_iterator(Out), {});
  std::ifstream F(Out + "/001_x_AMRSP_D_Вправа 1_ два рубежі.xml", std::ios::binary);
  const std::string First((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(Out);
  if (Files != Count || First.find("<exercise>") == std::string::npos)
    return State.SkipWithError("the export did not write every file");
  State.counters["files_per_second"] =
      benchmark::Counter(double(Count) * double(State.iterations()), benchmark::Counter::kIsRate);
}

// For comparison: what the file system alone takes for the same files -
// each one's bytes written to a new file beside it, synced and renamed into
// its place, the folder synced at the end - with no database and no name
// or leftover work. Its own cost per file grows with the folder on some file
// systems (ext4's sync does).
void BM_FileSystemAloneWritesTheSameFiles(benchmark::State& State) {
  TBenchSetup& S = Setup();
  if (!S.Error.empty()) return State.SkipWithError(S.Error.c_str());
  const int Count = static_cast<int>(State.range(0));
  std::string Doc = TBenchSetup::SourceFile("demo/exercises/two-lines.exercise");
  if (Doc.rfind("\xEF\xBB\xBF", 0) != 0) Doc.insert(0, "\xEF\xBB\xBF");
  const std::string Out = S.Dir + "/files";
  bool Failed = false;
  for (auto _ : State) {
    State.PauseTiming();
    std::filesystem::remove_all(Out);
    std::filesystem::create_directory(Out);
    State.ResumeTiming();
    for (int I = 1; I <= Count && !Failed; ++I) {
      char Name[128];
      std::snprintf(Name, sizeof Name, "%03d_x_AMRSP_D_Вправа %d_ два рубежі.xml", I, I);
      const std::string File = Out + "/" + Name, Temp = Out + "/." + Name + ".AbC123.saving";
      const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      Failed = Fd < 0 || ::write(Fd, Doc.data(), Doc.size()) != static_cast<ssize_t>(Doc.size()) ||
               ::fsync(Fd) != 0 || ::close(Fd) != 0 || ::rename(Temp.c_str(), File.c_str()) != 0;
    }
    const int DirFd = ::open(Out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Failed = Failed || DirFd < 0 || ::fsync(DirFd) != 0 || ::close(DirFd) != 0;
  }
  const auto Files = std::distance(std::filesystem::directory_iterator(Out), {});
  std::filesystem::remove_all(Out);
  if (Failed || Files != Count) State.SkipWithError("the files were not written");
}

constexpr int Repetitions = 10;
constexpr int ExportRepetitions = 5;
BENCHMARK(BM_MaskelImportResults)->Iterations(1)->Repetitions(Repetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerLoadDataLocalInfile)->Iterations(1)->Repetitions(Repetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaskelExportResults)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DatasetHoldingEveryResult)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaskelExportExercises)->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(ExportRepetitions)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileSystemAloneWritesTheSameFiles)->Arg(1000)->Arg(10000)->Iterations(1)
    ->Repetitions(ExportRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (Setup().Error.empty() && !SameRowsAsTheBulkLoad(Setup())) return 1;
  // The repetitions of the import and of the bulk load take turns, so that
  // both meet the same load of the machine (the command line may say otherwise).
  std::vector<char*> Args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
  Args.insert(Args.end(), argv + 1, argv + argc);
  int Count = static_cast<int>(Args.size());
  TBestTimes Reporter;
  RunBenchmarks(Count, Args.data(), Reporter);
  const std::string Suffix = "/iterations:1/repeats:" + std::to_string(Repetitions) + "/real_time";
  const std::string Import = "BM_MaskelImportResults" + Suffix, Load = "BM_ServerLoadDataLocalInfile" + Suffix;
  if (const double R = Reporter.Ratio(Load, Import); R > 0) {
    const auto Rate = [&](const std::string& Name) { return RowCount / Reporter.Best.at(Name) * 1e3; };
    std::printf("\nresult import vs LOAD DATA LOCAL INFILE, %d rows (fastest of %d repetitions each)\n",
                RowCount, Repetitions);
    std::printf("  import:    %.1f k rows/s\n", Rate(Import) / 1e3);
    std::printf("  bulk load: %.1f k rows/s\n", Rate(Load) / 1e3);
    std::printf("  ratio:     %.2f of the bulk load's rate (goal 0.90 or more)\n", R);
  }
  const auto Best = [&](const char* Benchmark, int Count) {
    const auto It = Reporter.Best.find(std::string(Benchmark) + "/" + std::to_string(Count) + "/iterations:1/repeats:" +
                                       std::to_string(ExportRepetitions) + "/real_time");
    return It == Reporter.Best.end() ? 0.0 : It->second;
  };
  const double Export[2] = {Best("BM_MaskelExportExercises", 1000), Best("BM_MaskelExportExercises", 10000)};
  const double Alone[2] = {Best("BM_FileSystemAloneWritesTheSameFiles", 1000),
                           Best("BM_FileSystemAloneWritesTheSameFiles", 10000)};
  if (Export[0] > 0 && Export[1] > 0) {
    std::printf("\nexercise export, a file per row (fastest of %d repetitions each; us a file)\n", ExportRepetitions);
    std::printf("  rows       export  a file   file system alone  a file\n");
    const int Counts[2] = {1000, 10000};
    for (int I = 0; I < 2; ++I)
      std::printf("  %6d  %8.1f ms  %6.1f   %14.1f ms  %6.1f\n", Counts[I], Export[I], Export[I] * 1e3 / Counts[I],
                  Alone[I], Alone[I] * 1e3 / Counts[I]);
    std::printf("  a file at 10 000 costs %.2f times a file at 1 000 (1.00: the time grows linearly)",
                (Export[1] / 10000) / (Export[0] / 1000));
    if (Alone[0] > 0 && Alone[1] > 0)
      std::printf("; the file system alone: %.2f times", (Alone[1] / 10000) / (Alone[0] / 1000));
    std::printf("\n");
  }
  return 0;
}
