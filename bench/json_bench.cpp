// Speed of the JSON reader and writer on a package catalogue of about 11 MB:
// an object with an array of package objects, as the package manager reads
// it from the web. "MB/s" counts the catalogue's UTF-8 bytes (10^6 per MB).
//
// The reader's read of the UTF-8 bytes runs beside nlohmann's (Debian
// nlohmann-json3-dev, installed by `scripts/install-deps bench`) and
// python3's json.loads (a child process timing its own loads of the same
// bytes, written to a private temporary file). Each peer's tree is checked
// to hold what the reader's does before anything is timed; freeing the
// trees is not timed on either side. After the runs a table gives the
// rates side by side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchPeers.h"
#include "keConvEncodingConvert.h"
#include "keUDOObject.h"
#include "keUDO_JSON.h"

extern char** environ;

namespace {

// The catalogue as UTF-8: Cyrillic and Latin texts, integers, floats,
// Booleans, nulls, a nested array and object per package, escapes here and there.
const std::string& Catalogue() {
  static const std::string Text = [] {
    std::string S = "{\n  \"version\": 3,\n  \"updated\": \"2024-11-22T10:00:00Z\",\n  \"packages\": [\n";
    for (int I = 0; S.size() < 11000000; ++I) {
      const std::string N = std::to_string(I);
      if (I) S += ",\n";
      S += "    {\"id\": " + N + ", \"name\": \"Вправа стрільби №" + N +
           " (денна)\", \"file\": \"packages/exercise_" + N + ".zip\", \"version\": \"1." + std::to_string(I % 17) +
           "." + std::to_string(I % 5) + "\", \"size\": " + std::to_string(100000 + I * 37) +
           ", \"md5\": \"9e107d9d372bb6826bd81d3542a419d6\", \"rating\": " + std::to_string(I % 5) + "." +
           std::to_string(I % 10) + ", \"approved\": " + (I % 3 ? "true" : "false") +
           ", \"author\": " + (I % 7 ? "\"Інструктор " + N + "\"" : "null") +
           ", \"targets\": [1, 2, 3, " + std::to_string(I % 40) + "], \"range\": {\"min\": 50, \"max\": 300}" +
           ", \"description\": \"Рубіж " + std::to_string(I % 9) +
           ", мішені падають після влучання.\\nЧас: 60 с \\u2014 \\\"швидка\\\" серія\"}";
    }
    return S + "\n  ]\n}\n";
  }();
  return Text;
}

void CountBytes(benchmark::State& State, size_t Bytes) {
  const double Total = double(Bytes) * double(State.iterations());
  State.SetBytesProcessed(int64_t(Total));
  State.counters["MB/s"] = benchmark::Counter(Total / 1e6, benchmark::Counter::kIsRate);
}

// Frees a tree outside the timed part of a run.
template <class T>
void FreeUntimed(benchmark::State& State, T& Tree) {
  State.PauseTiming();
  Tree = T();
  State.ResumeTiming();
}

// The reader over UTF-16 text (as ImportJSON is called).
void BM_ImportJSON(benchmark::State& State) {
  const std::u16string Text = DecodeUtf8(Catalogue());
  for (auto _ : State) {
    std::unique_ptr<TUDOData> D = ImportJSON(Text);
    benchmark::DoNotOptimize(D.get());
    FreeUntimed(State, D);
  }
  CountBytes(State, Catalogue().size());
}
BENCHMARK(BM_ImportJSON)->Unit(benchmark::kMillisecond);

// The same from the UTF-8 bytes, decoding included.
void BM_ImportJSONUtf8(benchmark::State& State) {
  TUDOImportJSON Reader;
  for (auto _ : State) {
    std::unique_ptr<TUDOData> D = Reader.ImportUtf8(Catalogue());
    benchmark::DoNotOptimize(D.get());
    FreeUntimed(State, D);
  }
  CountBytes(State, Catalogue().size());
}
BENCHMARK(BM_ImportJSONUtf8)->Unit(benchmark::kMillisecond);

// nlohmann's parse of the same bytes.
void BM_ImportJSONNlohmann(benchmark::State& State) {
  for (auto _ : State) {
    nlohmann::json J = nlohmann::json::parse(Catalogue());
    benchmark::DoNotOptimize(J.is_object());
    FreeUntimed(State, J);
  }
  CountBytes(State, Catalogue().size());
}
BENCHMARK(BM_ImportJSONNlohmann)->Unit(benchmark::kMillisecond);

// The writer, compact, back to UTF-8.
void BM_ExportJSON(benchmark::State& State) {
  const std::unique_ptr<TUDOData> D = ImportJSON(DecodeUtf8(Catalogue()));
  TUDOExportJSON Writer;
  Writer.SetCompact(true);
  std::string Out;
  for (auto _ : State) {
    Writer.ExportToUtf8(Out, *D);
    benchmark::DoNotOptimize(Out.data());
  }
  CountBytes(State, Catalogue().size());
}
BENCHMARK(BM_ExportJSON)->Unit(benchmark::kMillisecond);

// --- What a tree holds, told the same way for the reader's and each peer's ---------------

// Values by kind, the sum of the integers and of the floats, and the
// characters (code points) of strings and member names.
struct TDigest {
  int64_t Objects = 0, Arrays = 0, Strings = 0, Integers = 0, Floats = 0, Booleans = 0, Nulls = 0;
  int64_t IntegerSum = 0, Characters = 0;
  double FloatSum = 0;
  [[nodiscard]] std::string Text() const {
    char B[256];
    std::snprintf(B, sizeof B, "%lld %lld %lld %lld %lld %lld %lld %lld %lld %.3f", (long long)Objects,
                  (long long)Arrays, (long long)Strings, (long long)Integers, (long long)Floats,
                  (long long)Booleans, (long long)Nulls, (long long)IntegerSum, (long long)Characters, FloatSum);
    return B;
  }
};

int64_t CodePoints(const std::u16string& S) {
  int64_t N = 0;
  for (char16_t C : S) N += (C < 0xDC00 || C > 0xDFFF);  // a low surrogate ends a pair counted already
  return N;
}

void Digest(const TUDOData* D, TDigest& G) {
  switch (UDOTypeOf(D)) {
    case udotNull: ++G.Nulls; break;
    case udotString: ++G.Strings; G.Characters += CodePoints(D->AsString()); break;
    case udotBoolean: ++G.Booleans; break;
    case udotInteger:
    case udotInt64: ++G.Integers; G.IntegerSum += D->AsInt64(); break;
    case udotFloat: ++G.Floats; G.FloatSum += static_cast<double>(D->AsFloat()); break;
    case udotArray:
      ++G.Arrays;
      for (int32_t I = 0; I < D->Count(); ++I) Digest(D->GetItem(I), G);
      break;
    case udotObject: {
      ++G.Objects;
      const auto& M = static_cast<const TUDOObject*>(D)->Members();
      for (int32_t I = 0; I < M.Count(); ++I) {
        G.Characters += CodePoints(M.Names(I));
        Digest(M.Data(I), G);
      }
      break;
    }
    default: break;
  }
}

int64_t CodePoints(const std::string& Utf8) {
  int64_t N = 0;
  for (unsigned char C : Utf8) N += (C & 0xC0) != 0x80;
  return N;
}

void Digest(const nlohmann::json& J, TDigest& G) {
  switch (J.type()) {
    case nlohmann::json::value_t::null: ++G.Nulls; break;
    case nlohmann::json::value_t::string: ++G.Strings; G.Characters += CodePoints(J.get_ref<const std::string&>()); break;
    case nlohmann::json::value_t::boolean: ++G.Booleans; break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: ++G.Integers; G.IntegerSum += J.get<int64_t>(); break;
    case nlohmann::json::value_t::number_float: ++G.Floats; G.FloatSum += J.get<double>(); break;
    case nlohmann::json::value_t::array:
      ++G.Arrays;
      for (const nlohmann::json& E : J) Digest(E, G);
      break;
    case nlohmann::json::value_t::object:
      ++G.Objects;
      for (auto It = J.begin(); It != J.end(); ++It) {
        G.Characters += CodePoints(It.key());
        Digest(It.value(), G);
      }
      break;
    default: break;
  }
}

// python3 timing json.loads of the file's bytes (the fastest of Runs loads,
// freeing each tree outside the timing) and telling what its tree holds.
const char* const PythonScript = R"(
import json, sys, time
data = open(sys.argv[1], 'rb').read()
best = None
for _ in range(int(sys.argv[2])):
    t = time.perf_counter()
    tree = json.loads(data)
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
    if _ + 1 < int(sys.argv[2]):
        del tree
g = dict(o=0, a=0, s=0, i=0, f=0, b=0, n=0, isum=0, chars=0, fsum=0.0)
def walk(v):
    if v is None: g['n'] += 1
    elif isinstance(v, bool): g['b'] += 1
    elif isinstance(v, int): g['i'] += 1; g['isum'] += v
    elif isinstance(v, float): g['f'] += 1; g['fsum'] += v
    elif isinstance(v, str): g['s'] += 1; g['chars'] += len(v)
    elif isinstance(v, list):
        g['a'] += 1
        for e in v: walk(e)
    else:
        g['o'] += 1
        for k, e in v.items(): g['chars'] += len(k); walk(e)
walk(tree)
print(best)
print('%d %d %d %d %d %d %d %d %d %.3f' % (g['o'], g['a'], g['s'], g['i'], g['f'], g['b'], g['n'], g['isum'], g['chars'], g['fsum']))
)";

// Runs python3 over the catalogue: its best time in seconds and its digest;
// false when it could not run.
bool RunPython(int Runs, double& Seconds, std::string& Digest) {
  char Dir[] = "/tmp/json_bench.XXXXXX";
  if (mkdtemp(Dir) == nullptr) return false;  // a private folder (mode 0700)
  const std::string File = std::string(Dir) + "/catalogue.json", Out = std::string(Dir) + "/out.txt";
  std::ofstream(File, std::ios::binary) << Catalogue();
  const std::string RunsText = std::to_string(Runs);
  const char* Argv[] = {"python3", "-c", PythonScript, File.c_str(), RunsText.c_str(), nullptr};
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  pid_t Child = 0;
  int Status = -1;
  if (posix_spawnp(&Child, "python3", &Actions, nullptr, const_cast<char**>(Argv), environ) == 0)
    waitpid(Child, &Status, 0);
  posix_spawn_file_actions_destroy(&Actions);
  std::ifstream In(Out);
  std::string Line;
  const bool Ok = Status == 0 && std::getline(In, Line) && std::getline(In, Digest);
  if (Ok) Seconds = std::stod(Line);
  std::remove(File.c_str());
  std::remove(Out.c_str());
  rmdir(Dir);
  return Ok;
}

}  // namespace

int main(int argc, char** argv) {
  TDigest Ours, Theirs;
  {
    TUDOImportJSON Reader;
    const std::unique_ptr<TUDOData> D = Reader.ImportUtf8(Catalogue());
    Digest(D.get(), Ours);
    Digest(nlohmann::json::parse(Catalogue()), Theirs);
  }
  if (Ours.Text() != Theirs.Text()) {
    std::fprintf(stderr, "the reader and nlohmann differ:\n  ours:     %s\n  nlohmann: %s\n", Ours.Text().c_str(),
                 Theirs.Text().c_str());
    return 1;
  }
  double PythonSeconds = 0;
  std::string PythonDigest;
  if (!RunPython(1, PythonSeconds, PythonDigest)) {
    std::fprintf(stderr, "python3 did not run\n");
    return 1;
  }
  if (PythonDigest != Ours.Text()) {
    std::fprintf(stderr, "the reader and python3 differ:\n  ours:    %s\n  python3: %s\n", Ours.Text().c_str(),
                 PythonDigest.c_str());
    return 1;
  }
  TBestTimes Reporter;
  RunBenchmarks(argc, argv, Reporter);
  // python3 right after the reader's runs, on the same bytes.
  if (!RunPython(10, PythonSeconds, PythonDigest)) return 1;
  const double Mb = Catalogue().size() / 1e6;
  auto Rate = [&](const char* Name) {
    auto It = Reporter.Best.find(Name);
    return It == Reporter.Best.end() ? 0.0 : Mb / (It->second / 1e3);  // times are in milliseconds
  };
  const double OursRate = Rate("BM_ImportJSONUtf8"), Nlohmann = Rate("BM_ImportJSONNlohmann");
  const double Python = Mb / PythonSeconds;
  std::printf("\nJSON reader on %.1f MB of UTF-8 (fastest run of each; MB/s)\n", Mb);
  std::printf("  reader (UTF-8)  %8.1f\n", OursRate);
  if (Nlohmann > 0) std::printf("  nlohmann        %8.1f   reader/nlohmann %.2f\n", Nlohmann, OursRate / Nlohmann);
  std::printf("  python3 json    %8.1f   reader/python3  %.2f (goal 1.00 or more)\n", Python, OursRate / Python);
  return 0;
}
