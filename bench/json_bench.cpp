// Speed of the JSON reader and writer on a package catalogue of about 11 MB:
// an object with an array of package objects, as the package manager reads
// it from the web. "MB/s" counts the catalogue's UTF-8 bytes (10^6 per MB).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "keConvEncodingConvert.h"
#include "keUDO_JSON.h"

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

// The reader over UTF-16 text (as ImportJSON is called).
void BM_ImportJSON(benchmark::State& State) {
  const std::u16string Text = DecodeUtf8(Catalogue());
  for (auto _ : State) {
    std::unique_ptr<TUDOData> D = ImportJSON(Text);
    benchmark::DoNotOptimize(D.get());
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
  }
  CountBytes(State, Catalogue().size());
}
BENCHMARK(BM_ImportJSONUtf8)->Unit(benchmark::kMillisecond);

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

}  // namespace
