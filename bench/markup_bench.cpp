// Speed of the markup reader on an exercise document of 10 MB as a caller
// pays it: a fresh document loads the bytes and every item is read through
// the public API (each tag's name, every attribute's name and value, every
// text normalised, every comment), beside pugixml's load of the same bytes
// alone and with every node and attribute read; the same for a document
// whose values change their lengths and for one whose tags repeat no shape;
// and the parts of the load (decoding, tokenizing) and the markup writer
// producing such a document.
//
// The reader's items are checked to be pugixml's nodes before anything is
// timed; after the runs a table gives the ratio of the rates and of the most
// heap memory each side holds while it loads and reads (the document's
// bytes, which both are given, not counted). Both run under one allocator
// policy, whatever ran before them: the C library keeps freed memory and
// serves large blocks from its heap as well, so that neither pays the
// kernel's clearing of fresh pages that the other's frees would leave it
// (which otherwise follows the order of the runs and the machine's load).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include <malloc.h>

#include <pugixml.hpp>

#include "BenchHeap.h"
#include "BenchPeers.h"
#include "keConvEncodingConvert.h"
#include "keHDocReader.h"
#include "keHDocWriter.h"

namespace {

// An exercise document as the exercise editor writes it (cars with their
// targets, free targets, rating bands), its target list repeated to about
// 10 MB; comments, captions in Cyrillic and references in text and values.
const std::string& ExerciseDocument() {
  static const std::string Doc = [] {
    std::string S = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n"
                    "  <name>Вправа 3 &quot;Нічна стрільба&quot; з БМП</name>\n"
                    "  <options unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"N\" stopon=\"TH\" duration=\"600\"/>\n"
                    "  <targets>\n";
    for (int I = 0; S.size() < 10u * 1000 * 1000; ++I) {
      const std::string N = std::to_string(I);
      S += "    <!-- рубіж " + N + ": машина з мішенями -->\n";
      S += "    <car milestone=\"" + std::to_string(100 + I % 400) + "\" speed=\"50\" delay=\"" + std::to_string(I % 30) +
           "\" interval=\"60\" count=\"3\" returnonhit=\"1\" imitation=\"17\" caption=\"Машина &#8470;" + N +
           " &quot;Тигр&quot;\">\n";
      for (int T = 0; T < 3; ++T)
        S += "      <target type=\"" + std::string(1, "TSL"[T]) + "\" rate=\"10\" brate=\"" + std::to_string(5 + T) +
             "\" duration=\"8\" delay=\"" + std::to_string(T * 3) +
             "\" interval=\"20\" count=\"4\" downonhit=\"1\" imitation=\"17\" heater='high'/>\n";
      S += "    </car>\n";
      S += "    <target type=\"P\" milestone=\"" + std::to_string(50 + I % 300) +
           "\" rate=\"15\" duration=\"5\" delay=\"2\" imitation=\"3\" caption=\"ціль " + N +
           " &amp; укриття\"/>\n";
    }
    S += "  </targets>\n  <ratings>\n    <rating mark=\"low\" valuemin=\"10\" valuemax=\"19\"/>\n"
         "    <rating mark=\"mid\" value=\"20\"/>\n  </ratings>\n</exercise>\n";
    return S;
  }();
  return Doc;
}

// The same document with the values an operator gives: numbers and
// captions of lengths that change from tag to tag (the same attributes in
// the same order, as the editor writes them), so that no tag repeats the
// one before it byte for byte.
const std::string& VariedExerciseDocument() {
  static const std::string Doc = [] {
    uint32_t Seed = 12345;
    auto Next = [&Seed](uint32_t Limit) {
      Seed = Seed * 1103515245u + 12345u;
      return (Seed >> 8) % Limit;
    };
    auto Num = [&](uint32_t Limit) { return std::to_string(Next(Limit)); };
    static const char* const Words[] = {"мішень", "ціль", "укриття", "БМП", "окоп", "танк", "кулемет", "ДЗОТ"};
    auto Caption = [&] {
      std::string C;
      for (uint32_t W = 0, N = 1 + Next(4); W < N; ++W) C += std::string(W ? " " : "") + Words[Next(8)];
      return C;
    };
    std::string S = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n"
                    "  <name>Вправа 3 &quot;Нічна стрільба&quot; з БМП</name>\n"
                    "  <options unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"N\" stopon=\"TH\" duration=\"600\"/>\n"
                    "  <targets>\n";
    for (int I = 0; S.size() < 10u * 1000 * 1000; ++I) {
      const std::string N = std::to_string(I);
      S += "    <!-- рубіж " + N + ": машина з мішенями -->\n";
      S += "    <car milestone=\"" + Num(1000) + "\" speed=\"" + Num(120) + "\" delay=\"" + Num(600) +
           "\" interval=\"" + Num(300) + "\" count=\"" + Num(12) + "\" returnonhit=\"" + Num(2) +
           "\" imitation=\"" + Num(32) + "\" caption=\"" + Caption() + " &#8470;" + N + "\">\n";
      for (int T = 0, Count = 1 + static_cast<int>(Next(3)); T < Count; ++T)
        S += "      <target type=\"" + std::string(1, "TSL"[Next(3)]) + "\" rate=\"" + Num(100) + "\" brate=\"" +
             Num(50) + "\" duration=\"" + Num(60) + "\" delay=\"" + Num(600) + "\" interval=\"" + Num(300) +
             "\" count=\"" + Num(12) + "\" downonhit=\"" + Num(2) + "\" imitation=\"" + Num(32) + "\" heater='" +
             (Next(2) ? "high" : "low") + "'/>\n";
      S += "    </car>\n";
      S += "    <target type=\"P\" milestone=\"" + Num(1000) + "\" rate=\"" + Num(100) + "\" duration=\"" +
           Num(60) + "\" delay=\"" + Num(600) + "\" imitation=\"" + Num(32) + "\" caption=\"" + Caption() +
           " &amp; " + Caption() + "\"/>\n";
    }
    S += "  </targets>\n  <ratings>\n    <rating mark=\"low\" valuemin=\"10\" valuemax=\"19\"/>\n"
         "    <rating mark=\"mid\" value=\"20\"/>\n  </ratings>\n</exercise>\n";
    return S;
  }();
  return Doc;
}

// A document whose tags repeat no shape: elements nested up to twenty deep
// and empty ones of names made up letter by letter, each with up to eleven
// attributes of such names, whose values are numbers of any length or
// captions in Cyrillic, some with references; texts with references and
// comments between them.
const std::string& ShapelessDocument() {
  static const std::string Doc = [] {
    uint32_t Seed = 54321;
    auto Next = [&Seed](uint32_t Limit) {
      Seed = Seed * 1103515245u + 12345u;
      return (Seed >> 8) % Limit;
    };
    auto Word = [&](uint32_t Min, uint32_t Max) {
      std::string W;
      for (uint32_t I = 0, N = Min + Next(Max - Min + 1); I < N; ++I) W += static_cast<char>('a' + Next(26));
      return W;
    };
    static const char* const Words[] = {"мішень", "ціль", "укриття", "БМП", "окоп", "танк", "кулемет", "ДЗОТ"};
    std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n";
    int Depth = 0;
    while (S.size() < 10u * 1000 * 1000) {
      const uint32_t Kind = Next(10);
      if (Kind == 0) {
        S += "<!-- " + Word(3, 30) + " " + Words[Next(8)] + " -->\n";
      } else if (Kind == 1 && Depth > 0) {
        S += "</n" + std::to_string(Depth--) + ">\n";
      } else if (Kind == 2) {
        const std::string T = "t" + Word(1, 8);
        S += "<" + T + ">" + Word(1, 40) + " &amp; " + Words[Next(8)] + "</" + T + ">\n";
      } else {
        const bool Open = Kind == 3 && Depth < 20;
        S += "<" + (Open ? "n" + std::to_string(Depth + 1) : Word(2, 12));
        for (uint32_t A = 0, N = Next(12); A < N; ++A) {
          std::string V = Next(4) == 0 ? Words[Next(8)] + Word(0, 5) : std::to_string(Next(1u << Next(30)));
          if (Next(10) == 0) V += " &quot;" + Word(1, 3) + "&quot;";
          S += " " + Word(1, 14) + "=\"" + V + "\"";
        }
        S += Open ? ">\n" : "/>\n";
        Depth += Open;
      }
    }
    while (Depth > 0) S += "</n" + std::to_string(Depth--) + ">\n";
    return S + "</exercise>\n";
  }();
  return Doc;
}

// Every unit read is added to one number, so that no read is left out.
template <class S>
uint64_t Sum(uint64_t H, const S& Text) {
  for (const auto C : Text) H += static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(C)>>>(C);
  return H + Text.size();
}

// What a caller reads of a loaded document: every item, each tag's name and
// every attribute's name and value, every text normalised, every comment.
uint64_t ReadDocument(THDocument& D) {
  uint64_t H = 0;
  std::u16string Text;
  for (int32_t I = 0; I < D.Count(); ++I) {
    THDocItem* Item = D.GetItem(I);
    if (Item->ItemType == ditTag) {
      const auto* T = static_cast<const THDocItemTag*>(Item);
      H = Sum(H + T->TagType, T->Name);
      if (const TTagAttributeList* A = T->Attributes.get())
        for (int32_t J = 0; J < A->Count(); ++J) H = Sum(Sum(H, A->NameAt(J)), A->ValueAt(J));
    } else if (Item->ItemType == ditText) {
      static_cast<THDocItemText*>(Item)->TextData->GetNormalizedText(Text);
      H = Sum(H, Text);
    } else {
      H = Sum(H, static_cast<THDocItemComment*>(Item)->Text);
    }
  }
  return H;
}

// The same of pugixml's tree: every node's name and value, every attribute's.
uint64_t ReadPugixml(const pugi::xml_node& N, uint64_t H) {
  for (pugi::xml_node C = N.first_child(); C; C = C.next_sibling()) {
    H = Sum(Sum(H + C.type(), std::string_view(C.name())), std::string_view(C.value()));
    for (pugi::xml_attribute A = C.first_attribute(); A; A = A.next_attribute())
      H = Sum(Sum(H, std::string_view(A.name())), std::string_view(A.value()));
    H = ReadPugixml(C, H);
  }
  return H;
}

// pugixml's load of the same bytes: copied, then parsed in place into its
// node tree; comments kept as the reader keeps them.
constexpr unsigned PugiOptions = pugi::parse_default | pugi::parse_comments;

// The four runs of a document: the reader's load alone and with every item
// read, pugixml's load alone and with every node read; a fresh document each.
void Load(benchmark::State& State, const std::string& Doc) {
  for (auto _ : State) {
    THDocument D;
    D.LoadFromString(Doc, "UTF-8");
    benchmark::DoNotOptimize(D.Count());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}

void LoadAndRead(benchmark::State& State, const std::string& Doc) {
  for (auto _ : State) {
    THDocument D;
    D.LoadFromString(Doc, "UTF-8");
    benchmark::DoNotOptimize(ReadDocument(D));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}

void LoadPugixml(benchmark::State& State, const std::string& Doc) {
  for (auto _ : State) {
    pugi::xml_document D;
    const pugi::xml_parse_result R = D.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(R.status);
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}

void LoadAndReadPugixml(benchmark::State& State, const std::string& Doc) {
  for (auto _ : State) {
    pugi::xml_document D;
    (void)D.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(ReadPugixml(D, 0));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Doc.size()));
}

void BM_LoadExerciseDocument(benchmark::State& State) { Load(State, ExerciseDocument()); }
BENCHMARK(BM_LoadExerciseDocument)->Unit(benchmark::kMillisecond);
void BM_LoadAndReadExerciseDocument(benchmark::State& State) { LoadAndRead(State, ExerciseDocument()); }
BENCHMARK(BM_LoadAndReadExerciseDocument)->Unit(benchmark::kMillisecond);
void BM_LoadExerciseDocumentPugixml(benchmark::State& State) { LoadPugixml(State, ExerciseDocument()); }
BENCHMARK(BM_LoadExerciseDocumentPugixml)->Unit(benchmark::kMillisecond);
void BM_LoadAndReadExerciseDocumentPugixml(benchmark::State& State) { LoadAndReadPugixml(State, ExerciseDocument()); }
BENCHMARK(BM_LoadAndReadExerciseDocumentPugixml)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadVariedDocument(benchmark::State& State) { LoadAndRead(State, VariedExerciseDocument()); }
BENCHMARK(BM_LoadAndReadVariedDocument)->Unit(benchmark::kMillisecond);
void BM_LoadVariedDocumentPugixml(benchmark::State& State) { LoadPugixml(State, VariedExerciseDocument()); }
BENCHMARK(BM_LoadVariedDocumentPugixml)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadShapelessDocument(benchmark::State& State) { LoadAndRead(State, ShapelessDocument()); }
BENCHMARK(BM_LoadAndReadShapelessDocument)->Unit(benchmark::kMillisecond);
void BM_LoadShapelessDocumentPugixml(benchmark::State& State) { LoadPugixml(State, ShapelessDocument()); }
BENCHMARK(BM_LoadShapelessDocumentPugixml)->Unit(benchmark::kMillisecond);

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
        S += " " + std::string(T->Attributes->NameAt(A)) + "=" + EncodeUtf8(T->Attributes->ValueAt(A));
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

bool SameItemsAsPugixml(const std::string& Doc) {
  THDocument D;
  D.LoadFromString(Doc, "UTF-8");
  pugi::xml_document P;
  if (!P.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8)) return false;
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

double Rate(const TBestTimes& Times, const std::string& Name, double Bytes) {
  const auto It = Times.Best.find(Name);
  return It == Times.Best.end() || It->second <= 0 ? 0 : Bytes / It->second * 1e3;  // times are in ms
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most it takes
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  if (!SameItemsAsPugixml(ExerciseDocument()) || !SameItemsAsPugixml(VariedExerciseDocument()) ||
      !SameItemsAsPugixml(ShapelessDocument()))
    return 1;
  TBestTimes Reporter;
  RunBenchmarks(argc, argv, Reporter);
  const std::string& Doc = ExerciseDocument();
  const int64_t Ours = PeakHeapOf([&] {
    THDocument D;
    D.LoadFromString(Doc, "UTF-8");
    benchmark::DoNotOptimize(ReadDocument(D));
  });
  const int64_t Theirs = PeakHeapOf([&] {
    pugi::xml_document D;
    (void)D.load_buffer(Doc.data(), Doc.size(), PugiOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(ReadPugixml(D, 0));
  });
  const double MB = static_cast<double>(Doc.size()) / 1e6;
  std::printf("\nreader vs pugixml on %.1f MB (fastest repetition of each, MB/s)\n", MB);
  const double Load = Rate(Reporter, "BM_LoadExerciseDocument", MB),
               Full = Rate(Reporter, "BM_LoadAndReadExerciseDocument", MB),
               PugiLoad = Rate(Reporter, "BM_LoadExerciseDocumentPugixml", MB),
               PugiFull = Rate(Reporter, "BM_LoadAndReadExerciseDocumentPugixml", MB);
  if (Load > 0 && PugiLoad > 0)
    std::printf("  load:              %7.1f vs pugixml's load %7.1f: %.2f\n", Load, PugiLoad, Load / PugiLoad);
  if (Full > 0 && PugiLoad > 0)
    std::printf("  load and read all: %7.1f vs pugixml's load %7.1f: %.2f (goal 0.50 or more)\n", Full, PugiLoad,
                Full / PugiLoad);
  if (Full > 0 && PugiFull > 0)
    std::printf("  load and read all: %7.1f vs pugixml's load and read %7.1f: %.2f\n", Full, PugiFull,
                Full / PugiFull);
  const double VariedMB = static_cast<double>(VariedExerciseDocument().size()) / 1e6;
  const double Varied = Rate(Reporter, "BM_LoadAndReadVariedDocument", VariedMB),
               PugiVaried = Rate(Reporter, "BM_LoadVariedDocumentPugixml", VariedMB);
  if (Varied > 0 && PugiVaried > 0)
    std::printf("  the same, values of changing lengths: %7.1f vs pugixml's load %7.1f: %.2f\n", Varied, PugiVaried,
                Varied / PugiVaried);
  const double ShapelessMB = static_cast<double>(ShapelessDocument().size()) / 1e6;
  const double Shapeless = Rate(Reporter, "BM_LoadAndReadShapelessDocument", ShapelessMB),
               PugiShapeless = Rate(Reporter, "BM_LoadShapelessDocumentPugixml", ShapelessMB);
  if (Shapeless > 0 && PugiShapeless > 0)
    std::printf("  the same, tags that repeat no shape:  %7.1f vs pugixml's load %7.1f: %.2f\n", Shapeless,
                PugiShapeless, Shapeless / PugiShapeless);
  if (Ours > 0 && Theirs > 0)
    std::printf("  peak heap of load and read: %.1f MiB vs %.1f MiB, %.2fx (goal 1.20x or less)\n", MiB(Ours),
                MiB(Theirs), static_cast<double>(Ours) / static_cast<double>(Theirs));
  return 0;
}
