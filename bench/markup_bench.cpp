// Speed of the markup reader on an exercise-like document of 10 MB: decoding
// with tokenizing (the reader's whole load) and tokenizing alone, and of the
// markup writer producing such a document.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "keConvEncodingConvert.h"
#include "keHDocReader.h"
#include "keHDocWriter.h"

namespace {

// An exercise document as the exercise editor writes it, its target list
// repeated to about 10 MB, with Cyrillic names, comments and references.
const std::string& ExerciseDocument() {
  static const std::string Doc = [] {
    std::string S = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n"
                    "  <name>Вправа 3 &quot;Нічна стрільба&quot; з БМП</name>\n"
                    "  <options unittype=\"I:1.2\" weapons=\"AM\" timesofday=\"DN\" stopon=\"\" duration=\"120\"/>\n"
                    "  <targets>\n";
    for (int I = 0; S.size() < 10u * 1000 * 1000; ++I) {
      S += "    <!-- ділянка " + std::to_string(I) + " -->\n";
      S += "    <car id=\"" + std::to_string(I) + "\" type=\"L\" speed=\"12\" heater=\"Тепло&#32;2\">\n";
      for (int T = 0; T < 4; ++T)
        S += "      <target id=\"" + std::to_string(I * 4 + T) + "\" type=\"" + "LMNP"[T] +
             "\" x=\"1250\" y=\"-40\" downonhit=\"1\" returnonhit=\"0\" heater='висока' delay=\"3.5\"/>\n";
      S += "    </car>\n";
    }
    S += "  </targets>\n  <ratings>\n    <rating mark=\"5\" hits=\"8\"/>\n  </ratings>\n</exercise>\n";
    return S;
  }();
  return Doc;
}

void BM_ReadExerciseDocument(benchmark::State& State) {
  const std::string& Doc = ExerciseDocument();
  THDocument D;
  for (auto _ : State) {
    D.LoadFromString(Doc, "UTF-8");
    benchmark::DoNotOptimize(D.Count());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
  State.counters["items"] = static_cast<double>(D.Count());
}
BENCHMARK(BM_ReadExerciseDocument)->Unit(benchmark::kMillisecond);

void BM_DecodeExerciseDocument(benchmark::State& State) {
  const std::string& Doc = ExerciseDocument();
  for (auto _ : State) benchmark::DoNotOptimize(THTextParser::DecodeString(Doc, "UTF-8"));
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}
BENCHMARK(BM_DecodeExerciseDocument)->Unit(benchmark::kMillisecond);

void BM_TokenizeExerciseDocument(benchmark::State& State) {
  const std::u16string Text = THTextParser::DecodeString(ExerciseDocument(), "UTF-8");
  THTextParser P;
  int64_t Tags = 0;
  P.OnTag = [&](THTextParser&, const std::string&, TTagType, std::unique_ptr<TTagAttributeList>&) { ++Tags; };
  P.OnText = [](THTextParser&, std::unique_ptr<THTextData>&) {};
  for (auto _ : State) P.ParseText(Text);
  benchmark::DoNotOptimize(Tags);
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(ExerciseDocument().size()));
}
BENCHMARK(BM_TokenizeExerciseDocument)->Unit(benchmark::kMillisecond);

void BM_WriteExerciseDocument(benchmark::State& State) {
  int64_t Bytes = 0;
  for (auto _ : State) {
    THDocWriter W(dtXML, "\n");
    W.WriteXMLHeader(true);
    W.OpenTag("exercise");
    W.AddTextTag("name", u"Вправа 3 \"Нічна стрільба\" з БМП");
    W.OpenTag("targets");
    for (int I = 0; I < 20000; ++I) {
      W.OpenTag("car");
      W.AddAttributeInt("id", I);
      W.AddAttribute("type", "L");
      W.CloseStartTag();
      for (int T = 0; T < 4; ++T) {
        W.OpenTag("target");
        W.AddAttributeInt("id", I * 4 + T);
        W.AddAttribute("heater", u"висока");
        W.AddAttributeFloat("delay", 3.5);
        W.CloseTag();
      }
      W.CloseTag();
    }
    W.CloseAllTags();
    std::string Out;
    W.GetTextUtf8(Out, true);
    Bytes = static_cast<int64_t>(Out.size());
    benchmark::DoNotOptimize(Out);
  }
  State.SetBytesProcessed(State.iterations() * Bytes);
}
BENCHMARK(BM_WriteExerciseDocument)->Unit(benchmark::kMillisecond);

}  // namespace
