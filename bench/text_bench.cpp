// The library's text routines side by side with the standard library (or,
// for UTF-8 decoding, glibc's iconv) doing the same work on the same data, at
// 1 KB, 1 MB and 64 MB of input. After the runs a table gives each routine's
// time over its peer's (the fastest of the repetitions of each, so run with
// --benchmark_repetitions=5 on a busy machine).
//
// `text_bench --count` runs every pair once per size instead, between
// callgrind client requests, for instruction counts that do not depend on the
// machine's load:
//   valgrind --tool=callgrind --callgrind-out-file=cg.%p build/bench/bench/text_bench --count
// writes one dump per run, named in its "desc: Trigger" line, with the count
// in its "summary:" line; bench/count_instructions.sh runs it and prints the
// ratio table of the counts. --max-size=<KB> leaves out the larger inputs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <iconv.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KROVEL_HAVE_CALLGRIND 1
#endif

#include "BenchPeers.h"
#include "SysUtils.h"
#include "keConvEncodingConvert.h"
#include "keDSV.h"
#include "keStrNumbersFloat.h"
#include "keStrNumbersParse.h"
#include "keStrUtilsSearch.h"

namespace {

constexpr size_t KB = 1024, MB = 1024 * 1024;
constexpr size_t Sizes[] = {1 * KB, 1 * MB, 64 * MB};

// A small deterministic generator, so that every run sees the same data.
struct TRandom {
  uint64_t State = 0x9E3779B97F4A7C15ull;
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(State >> 33);
  }
  uint32_t Below(uint32_t N) { return Next() % N; }
};

const char* const LatinWords[] = {"lane",  "shooter", "hit",   "miss",   "range", "the",   "at",
                                  "sight", "ready",   "fire",  "cease",  "of",    "metres", "clear",
                                  "turn",  "score",   "and",   "series", "to",    "rifle"};
const char* const CyrillicWords[] = {"рубіж",   "стрілець", "влучання", "промах", "мішень", "на",     "і",
                                     "приціл",  "готовий",  "вогонь",   "стоп",   "з",      "метрів", "чисто",
                                     "поворот", "рахунок",  "та",       "серія",  "до",     "гвинтівка"};

// Range-log prose of about Size bytes; one word in Every is Mark (in a random
// letter case when Mixed).
std::string Prose(size_t Size, std::string_view Mark, uint32_t Every, bool Mixed,
                  const char* const (&Words)[20] = LatinWords) {
  TRandom R;
  std::string S;
  S.reserve(Size + 32);
  while (S.size() < Size) {
    if (R.Below(Every) == 0) {
      std::string W(Mark);
      if (Mixed)
        for (char& C : W)
          if (R.Below(2)) C = static_cast<char>(C >= 'a' && C <= 'z' ? C - 32 : C);
      S += W;
    } else {
      S += Words[R.Below(20)];
    }
    S += R.Below(12) == 0 ? ". " : " ";
  }
  S.resize(Size);
  return S;
}

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }

// The standard library's replace-all: find, append the run before, append
// the new text.
std::string FindReplace(std::string_view S, std::string_view Hay, std::string_view Old, std::string_view New) {
  std::string R;
  R.reserve(S.size());
  size_t From = 0;
  for (size_t At; (At = Hay.find(Old, From)) != std::string_view::npos; From = At + Old.size()) {
    R.append(S, From, At - From);
    R.append(New);
  }
  R.append(S, From);
  return R;
}

// Space-separated tokens of Size bytes, cut into views.
struct TTokens {
  std::string Text;
  std::vector<std::string_view> Items;
};

// The views point into Text's buffer, so a TTokens stays where it is made.
std::unique_ptr<TTokens> Tokens(size_t Size, std::string (*Make)(TRandom&)) {
  auto T = std::make_unique<TTokens>();
  TRandom R;
  while (T->Text.size() < Size) {
    T->Text += Make(R);
    T->Text += ' ';
  }
  for (size_t I = 0, J; I < T->Text.size(); I = J + 1) {
    J = T->Text.find(' ', I);
    T->Items.emplace_back(T->Text.data() + I, J - I);
  }
  return T;
}

// The sum of the tokens that Read reads (Read(Token, Value) tells whether it did).
template <class T, class Read>
size_t SumOf(const TTokens& Tokens, Read ReadOne) {
  T Sum = 0, V = 0;
  for (std::string_view Token : Tokens.Items)
    if (ReadOne(Token, V)) Sum += V;
  return static_cast<size_t>(Sum);
}

template <class T>
bool FromChars(std::string_view Token, T& V) {
  return std::from_chars(Token.data(), Token.data() + Token.size(), V).ec == std::errc();
}

std::string FloatText(TRandom& R) {
  char Buf[32];
  const double Mantissa = static_cast<double>(R.Next()) / 1000.0 * (R.Below(2) ? 1 : -1);
  static const int Exps[] = {-6, -3, -1, 0, 0, 0, 1, 2, 3, 6};
  const double V = Mantissa * std::pow(10.0, Exps[R.Below(10)]);
  std::snprintf(Buf, sizeof Buf, "%.*g", static_cast<int>(3 + R.Below(8)), V);
  return Buf;
}

std::string IntText(TRandom& R) {
  const int64_t V = static_cast<int64_t>(R.Next()) * (R.Below(3) == 0 ? 100003 : 1) * (R.Below(2) ? 1 : -1);
  return std::to_string(V / static_cast<int64_t>(1 + R.Below(1000)));
}

// One line of comma-separated fields, one in four quoted with a delimiter
// and a doubled quote inside.
std::string CsvLine(size_t Size) {
  TRandom R;
  std::string S;
  S.reserve(Size + 64);
  while (S.size() < Size) {
    if (!S.empty()) S += ',';
    if (R.Below(4) == 0)
      S += "\"Ivanenko, \"\"Sokil\"\" team\"";
    else
      S += std::to_string(R.Next() % 100000);
  }
  S.resize(Size);
  return S;
}

struct TFormatRow {
  std::string Name;
  int Lane;
  unsigned Code;
  double Seconds;
};

std::vector<TFormatRow> FormatRows(size_t Size) {
  TRandom R;
  std::vector<TFormatRow> Rows;
  for (size_t Bytes = 0; Bytes < Size; Bytes += 40)
    Rows.push_back({"shooter" + std::to_string(R.Below(1000)), static_cast<int>(R.Below(64)), R.Next(),
                    R.Below(100000) / 100.0});
  return Rows;
}

// One comparison: the library's work and the standard library's, each
// returning a checksum of its result so that neither is optimised away and
// both can be checked to agree.
struct TPair {
  std::string Name;
  size_t Size;
  std::function<size_t()> Ours, Peer;
};

// The inputs of every size live as long as the program, made on first use.
template <class T, class Make>
const T& Cached(std::map<size_t, std::unique_ptr<T>>& Store, size_t Size, Make MakeOne) {
  auto& Slot = Store[Size];
  if (!Slot) Slot = MakeOne(Size);
  return *Slot;
}

template <class T>
std::unique_ptr<T> Boxed(T Value) {
  return std::make_unique<T>(std::move(Value));
}

std::map<size_t, std::unique_ptr<std::string>> ProseStore, MixedStore, CsvStore, DenseStore, RareStore,
    CyrillicStore;
std::map<size_t, std::unique_ptr<TTokens>> FloatStore, IntStore;
std::map<size_t, std::unique_ptr<std::vector<TFormatRow>>> RowStore;

const std::string& PlainText(size_t N) {
  return Cached(ProseStore, N, [](size_t S) { return Boxed(Prose(S, "target", 40, false)); });
}
const std::string& MixedText(size_t N) {
  return Cached(MixedStore, N, [](size_t S) { return Boxed(Prose(S, "target", 40, true)); });
}

const std::string& DenseText(size_t N) {
  return Cached(DenseStore, N, [](size_t S) { return Boxed(Prose(S, "target", 2, false)); });
}
const std::string& RareText(size_t N) {
  return Cached(RareStore, N, [](size_t S) { return Boxed(Prose(S, "Zulu", 4000, false)); });
}
const std::string& CyrillicText(size_t N) {
  return Cached(CyrillicStore, N, [](size_t S) {
    std::string T = Prose(S, "мета", 40, false, CyrillicWords);
    while (!T.empty() && static_cast<unsigned char>(T.back()) >= 0x80) T.pop_back();  // no character cut
    return Boxed(std::move(T));
  });
}

const std::string SearchNeedle = "end of the practice session";
// A needle whose first byte the prose never holds.
const std::string RareNeedle = "Zero the lanes: end of the practice session";

// The size of a decoded text and a sample of its units, so that two decoders
// can be checked to agree.
size_t UnitsSum(const std::u16string& W) {
  size_t Sum = W.size();
  for (size_t I = 0; I < W.size(); I += 61) Sum = Sum * 31 + W[I];
  return Sum;
}

// glibc iconv's UTF-8 to UTF-16 into a string of the same kind.
size_t IconvUtf16(const std::string& S) {
  static const iconv_t Cd = iconv_open("UTF-16LE", "UTF-8");
  std::u16string W;
  W.resize(S.size());
  char* In = const_cast<char*>(S.data());
  char* Out = reinterpret_cast<char*>(W.data());
  size_t InLeft = S.size(), OutLeft = W.size() * 2;
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  iconv(Cd, &In, &InLeft, &Out, &OutLeft);
  W.resize(W.size() - OutLeft / 2);
  return UnitsSum(W);
}

std::vector<TPair> Pairs() {
  std::vector<TPair> P;
  for (size_t N : Sizes) {
    P.push_back({"ReplaceTextCopyAnsi", N,
                 [N] { return ReplaceTextCopyAnsi(PlainText(N), "target", "mark", false).size(); },
                 [N] { return FindReplace(PlainText(N), PlainText(N), "target", "mark").size(); }});
    P.push_back({"ReplaceTextCopyAnsi ignoring case", N,
                 [N] { return ReplaceTextCopyAnsi(MixedText(N), "TarGet", "mark", true).size(); },
                 [N] {
                   // Lower-case copies, then the same find loop.
                   const std::string& S = MixedText(N);
                   std::string Low(S.size(), '\0');
                   std::transform(S.begin(), S.end(), Low.begin(), AsciiLower);
                   return FindReplace(S, Low, "target", "mark").size();
                 }});
    P.push_back({"ReplaceTextCopyAnsi dense matches", N,
                 [N] { return ReplaceTextCopyAnsi(DenseText(N), "target", "mark", false).size(); },
                 [N] { return FindReplace(DenseText(N), DenseText(N), "target", "mark").size(); }});
    P.push_back({"ReplaceTextCopyAnsi rare first byte", N,
                 [N] { return ReplaceTextCopyAnsi(RareText(N), "Zulu", "Yankee", false).size(); },
                 [N] { return FindReplace(RareText(N), RareText(N), "Zulu", "Yankee").size(); }});
    for (const std::string* Needle : {&SearchNeedle, &RareNeedle})
      P.push_back({Needle == &SearchNeedle ? "PosStrAnsi" : "PosStrAnsi rare first byte", N,
                   [N, Needle] { return static_cast<size_t>(PosStrAnsi(*Needle, PlainText(N))); },
                   [N, Needle] {
                     const size_t At = PlainText(N).find(*Needle);
                     return At == std::string::npos ? size_t{0} : At + 1;
                   }});
    P.push_back({"DecodeUtf8 Cyrillic", N, [N] { return UnitsSum(DecodeUtf8(CyrillicText(N))); },
                 [N] { return IconvUtf16(CyrillicText(N)); }});
    P.push_back({"DecodeUtf8 ASCII", N, [N] { return UnitsSum(DecodeUtf8(PlainText(N))); },
                 [N] { return IconvUtf16(PlainText(N)); }});
    auto Floats = [N]() -> const TTokens& {
      return Cached(FloatStore, N, [](size_t S) { return Tokens(S, FloatText); });
    };
    P.push_back({"TryTextToDoubleAnsi", N,
                 [Floats] {
                   return SumOf<double>(Floats(), [](std::string_view T, double& V) { return TryTextToDoubleAnsi(T, V) == 0; });
                 },
                 [Floats] { return SumOf<double>(Floats(), FromChars<double>); }});
    auto Ints = [N]() -> const TTokens& {
      return Cached(IntStore, N, [](size_t S) { return Tokens(S, IntText); });
    };
    P.push_back({"TextToInt64Code", N,
                 [Ints] {
                   return SumOf<int64_t>(Ints(), [](std::string_view T, int64_t& V) { return TextToInt64Code(T, V) == 0; });
                 },
                 [Ints] { return SumOf<int64_t>(Ints(), FromChars<int64_t>); }});
    auto Csv = [N]() -> const std::string& {
      return Cached(CsvStore, N, [](size_t S) { return Boxed(CsvLine(S)); });
    };
    P.push_back({"NextFieldAnsi", N,
                 [Csv] {
                   const std::string& S = Csv();
                   std::string Field;
                   size_t Sum = 0;
                   const int32_t End = static_cast<int32_t>(S.size());
                   for (int32_t Pos = 1; Pos <= End;) {
                     NextFieldAnsi(Field, S, Pos, '"', ',');
                     Sum += Field.size() + 1;
                   }
                   return Sum;
                 },
                 [Csv] {
                   // The raw fields by string_view searches: a quote opens a
                   // section that runs to the next quote (a doubled quote
                   // reopens it); the delimiter ends a field outside them.
                   const std::string_view S = Csv();
                   std::string Field;
                   size_t Sum = 0;
                   for (size_t Pos = 0; Pos < S.size();) {
                     size_t E = Pos;
                     while ((E = S.find_first_of("\",", E)) != std::string_view::npos && S[E] == '"') {
                       const size_t Close = S.find('"', E + 1);
                       E = Close == std::string_view::npos ? S.size() : Close + 1;
                     }
                     if (E == std::string_view::npos) E = S.size();
                     Field.assign(S.data() + Pos, E - Pos);
                     Sum += Field.size() + 1;
                     Pos = E + 1;
                   }
                   return Sum;
                 }});
    auto Rows = [N]() -> const std::vector<TFormatRow>& {
      return Cached(RowStore, N, [](size_t S) { return Boxed(FormatRows(S)); });
    };
    P.push_back({"Format", N,
                 [Rows] {
                   size_t Sum = 0;
                   for (const TFormatRow& R : Rows()) {
                     const std::string S = Format("%s: lane %d, code %x, %.2f s", R.Name, R.Lane, R.Code, R.Seconds);
                     Sum += S.size() + static_cast<unsigned char>(S.back());
                   }
                   return Sum;
                 },
                 [Rows] {
                   size_t Sum = 0;
                   char Buf[256];
                   for (const TFormatRow& R : Rows()) {
                     const int Len = std::snprintf(Buf, sizeof Buf, "%s: lane %d, code %X, %.2f s", R.Name.c_str(),
                                                   R.Lane, R.Code, R.Seconds);
                     const std::string S(Buf, static_cast<size_t>(Len));
                     Sum += S.size() + static_cast<unsigned char>(S.back());
                   }
                   return Sum;
                 }});
  }
  return P;
}

std::string SizeText(size_t N) { return N >= MB ? std::to_string(N / MB) + " MB" : std::to_string(N / KB) + " KB"; }

std::string RunName(const TPair& P, bool Ours) {
  return P.Name + (Ours ? "/ours/" : "/peer/") + std::to_string(P.Size);
}

void PrintRatios(const std::vector<TPair>& P, const TBestTimes& Times) {
  std::printf("\nratio = our time / the peer's time (fastest repetition of each)\n");
  std::printf("%-38s %10s %10s %10s\n", "routine", "1 KB", "1 MB", "64 MB");
  std::vector<std::string> Order;
  for (const TPair& X : P)
    if (std::find(Order.begin(), Order.end(), X.Name) == Order.end()) Order.push_back(X.Name);
  for (const std::string& Name : Order) {
    std::printf("%-38s", Name.c_str());
    for (size_t N : Sizes) {
      const TPair* Found = nullptr;
      for (const TPair& X : P)
        if (X.Name == Name && X.Size == N) Found = &X;
      const double R = Found ? Times.Ratio(RunName(*Found, true), RunName(*Found, false)) : 0;
      if (R <= 0)
        std::printf(" %10s", "-");
      else
        std::printf(" %9.2fx", R);
    }
    std::printf("\n");
  }
}

// Each pair must agree before it is timed.
bool Agree(const std::vector<TPair>& P) {
  bool Ok = true;
  for (const TPair& X : P) {
    const size_t A = X.Ours(), B = X.Peer();
    if (A != B) {
      std::fprintf(stderr, "%s at %s: ours %zu, peer %zu\n", X.Name.c_str(), SizeText(X.Size).c_str(), A, B);
      Ok = false;
    }
  }
  return Ok;
}

int CountInstructions(const std::vector<TPair>& P) {
#ifdef KROVEL_HAVE_CALLGRIND
  for (const TPair& X : P) {
    for (bool Ours : {true, false}) {
      const auto& Fn = Ours ? X.Ours : X.Peer;
      benchmark::DoNotOptimize(Fn());  // warm: inputs made, first-use set-up done
      const std::string Name = RunName(X, Ours);
      CALLGRIND_ZERO_STATS;
      benchmark::DoNotOptimize(Fn());
      CALLGRIND_DUMP_STATS_AT(Name.c_str());
    }
  }
  return 0;
#else
  std::fprintf(stderr, "built without valgrind/callgrind.h\n");
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<TPair> P = Pairs();
  bool Count = false;
  size_t MaxSize = SIZE_MAX;
  std::vector<char*> Args;
  for (int I = 0; I < argc; ++I) {
    const std::string_view A = argv[I];
    if (A == "--count")
      Count = true;
    else if (A.substr(0, 11) == "--max-size=")
      MaxSize = std::stoull(std::string(A.substr(11))) * KB;
    else
      Args.push_back(argv[I]);
  }
  std::erase_if(P, [MaxSize](const TPair& X) { return X.Size > MaxSize; });
  if (!Agree(P)) return 1;
  if (Count) return CountInstructions(P);

  int Argc = static_cast<int>(Args.size());
  benchmark::Initialize(&Argc, Args.data());
  for (const TPair& X : P)
    for (bool Ours : {true, false}) {
      auto Fn = Ours ? X.Ours : X.Peer;
      const size_t Bytes = X.Size;
      benchmark::RegisterBenchmark(RunName(X, Ours).c_str(),
                                   [Fn, Bytes](benchmark::State& State) {
                                     for (auto _ : State) benchmark::DoNotOptimize(Fn());
                                     State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
                                   })
          ->Unit(benchmark::kMicrosecond);
    }
  TBestTimes Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintRatios(P, Reporter);
  benchmark::Shutdown();
  return 0;
}
