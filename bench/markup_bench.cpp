// Speed of the markup reader on an exercise-like document of 10 MB: decoding
// with tokenizing (the reader's whole load) and tokenizing alone, and of the
// markup writer producing such a document.
//
// The reader's load runs beside pugixml's (the same bytes, comments kept),
// whose items are checked to be the reader's before anything is timed; after
// the runs a table gives the ratio of their rates and of the most heap memory
// each load holds (the document's bytes, which both are given, not counted).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <pugixml.hpp>

#include "BenchHeap.h"
#include "BenchPeers.h"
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

// pugixml's load of the same bytes: copied, then parsed in place into its
// node tree; comments kept as the reader keeps them.
constexpr unsigned PugiOptions = pugi::parse_default | pugi::parse_comments;

void BM_ReadExerciseDocumentPugixml(benchmark::State& State) {
  const std::string& Doc = ExerciseDocument();
  pugi::xml_document D;
  for (auto _ : State) {
    const pugi::xml_parse_result R = D.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(R.status);
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}
BENCHMARK(BM_ReadExerciseDocumentPugixml)->Unit(benchmark::kMillisecond);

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

// --- The reader's items against pugixml's nodes -----------------------------------------

// One line per open tag (name and attributes), close tag, text and comment.
std::string OurItems(THDocument& D) {
  std::string S;
  for (int32_t I = 0; I < D.Count(); ++I) {
    THDocItem* Item = D.GetItem(I);
    if (Item->ItemType == ditComment) {
      S += "C" + EncodeUtf8(static_cast<THDocItemComment*>(Item)->Text) + "\n";
    } else if (Item->ItemType == ditText) {
      S += "T" + EncodeUtf8(static_cast<THDocItemText*>(Item)->TextData->GetNormalizedText()) + "\n";
    } else {
      auto* T = static_cast<THDocItemTag*>(Item);
      if (T->TagType == ttSpecial) continue;  // the declaration, which pugixml reads only on request
      if (T->TagType == ttClose) {
        S += "/" + T->Name + "\n";
        continue;
      }
      S += "<" + T->Name;
      for (int32_t A = 0; T->Attributes && A < T->Attributes->Count(); ++A)
        S += " " + T->Attributes->GetItem(A)->Name + "=" + EncodeUtf8(T->Attributes->GetItem(A)->Value);
      S += "\n";
      if (T->TagType == ttSingle) S += "/" + T->Name + "\n";
    }
  }
  return S;
}

void PugiItems(const pugi::xml_node& N, std::string& S) {
  for (pugi::xml_node C = N.first_child(); C; C = C.next_sibling()) {
    if (C.type() == pugi::node_comment) {
      S += std::string("C") + C.value() + "\n";
    } else if (C.type() == pugi::node_pcdata) {
      S += std::string("T") + C.value() + "\n";
    } else if (C.type() == pugi::node_element) {
      std::string Name = C.name();
      for (char& Ch : Name)
        if (Ch >= 'a' && Ch <= 'z') Ch = static_cast<char>(Ch - 32);
      S += "<" + Name;
      for (pugi::xml_attribute A = C.first_attribute(); A; A = A.next_attribute())
        S += std::string(" ") + A.name() + "=" + A.value();
      S += "\n";
      PugiItems(C, S);
      S += "/" + Name + "\n";
    }
  }
}

bool SameItemsAsPugixml() {
  THDocument D;
  D.LoadFromString(ExerciseDocument(), "UTF-8");
  pugi::xml_document P;
  if (!P.load_buffer(ExerciseDocument().data(), ExerciseDocument().size(), PugiOptions, pugi::encoding_utf8))
    return false;
  std::string Theirs;
  PugiItems(P, Theirs);
  const std::string Ours = OurItems(D);
  if (Ours == Theirs) return true;
  size_t At = 0;
  while (At < Ours.size() && At < Theirs.size() && Ours[At] == Theirs[At]) ++At;
  std::fprintf(stderr, "the reader and pugixml differ at byte %zu:\n  ours:    %.80s\n  pugixml: %.80s\n", At,
               Ours.c_str() + At, Theirs.c_str() + At);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SameItemsAsPugixml()) return 1;
  TBestTimes Reporter;
  RunBenchmarks(argc, argv, Reporter);
  const std::string& Doc = ExerciseDocument();
  const int64_t Ours = PeakHeapOf([&] {
    THDocument D;
    D.LoadFromString(Doc, "UTF-8");
  });
  const int64_t Theirs = PeakHeapOf([&] {
    pugi::xml_document D;
    (void)D.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8);
  });
  std::printf("\nreader vs pugixml on %.1f MB (fastest repetition of each)\n", Doc.size() / 1e6);
  if (const double R = Reporter.Ratio("BM_ReadExerciseDocument", "BM_ReadExerciseDocumentPugixml"); R > 0)
    std::printf("  rate:        %.2f of pugixml's (goal 0.50 or more)\n", 1 / R);
  if (Ours > 0 && Theirs > 0)
    std::printf("  peak heap:   %.1f MiB vs %.1f MiB, %.2fx (goal 1.20x or less)\n", MiB(Ours), MiB(Theirs),
                static_cast<double>(Ours) / static_cast<double>(Theirs));
  return 0;
}
