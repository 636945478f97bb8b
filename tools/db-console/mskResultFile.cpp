#include "mskResultFile.h"

#include <algorithm>

#include "keConvEncodingConvert.h"
#include "keStrUtilsQuote.h"

namespace {

// A record continued over line breaks holds at most this much.
constexpr std::size_t MaxRecordBytes = 1024 * 1024;
constexpr std::size_t MaxRecordLines = 1024;

// Appends the text of Raw to Out when Raw is exactly one quoted token
// ("..." with every inner quote doubled), with the doubled quotes made
// single; false (Out changed) when Raw is no such token.
bool AppendDequoted(std::string_view Raw, std::string& Out) {
  if (Raw.size() < 2 || Raw.front() != '"' || Raw.back() != '"') return false;
  std::string_view Inner = Raw.substr(1, Raw.size() - 2);
  for (;;) {
    const std::size_t Quote = Inner.find('"');
    if (Quote == std::string_view::npos) break;
    if (Quote + 1 >= Inner.size() || Inner[Quote + 1] != '"') return false;
    Out.append(Inner.data(), Quote + 1);
    Inner.remove_prefix(Quote + 2);
  }
  Out.append(Inner);
  return true;
}

// The quote state and field count of a record read so far.
struct TRecordScan {
  bool InQuote = false;
  bool Empty = true;
  bool EndsWithSeparator = false;
  std::size_t Separators = 0;

  void Feed(std::string_view Piece) {
    for (char C : Piece) {
      Empty = false;
      EndsWithSeparator = false;
      if (C == '"') {
        InQuote = !InQuote;
      } else if (C == '\t' && !InQuote) {
        ++Separators;
        EndsWithSeparator = true;
      }
    }
  }
  [[nodiscard]] std::size_t Fields() const {
    return Empty ? 0 : Separators + 1 - (EndsWithSeparator ? 1 : 0);
  }
};

void MakeUtf8(std::string& S) {
  if (!IsUTF8TextAnsi(S)) S = EncodeUtf8(DecodeUtf8(S));
}

}  // namespace

void AppendResultFieldValue(std::string& Out, std::string_view Raw, bool HitList) {
  const std::size_t Start = Out.size();
  if (!Raw.empty() && Raw.front() == '"' && AppendDequoted(Raw, Out) &&
      (!HitList || std::string_view(Out).substr(Start).find_first_of("\"\t\r\n") != std::string_view::npos))
    return;
  Out.resize(Start);
  Out.append(Raw);
}

std::string ResultFieldValue(std::string_view Raw, bool HitList) {
  std::string Value;
  AppendResultFieldValue(Value, Raw, HitList);
  return Value;
}

std::string QuotedResultField(std::string_view Value) {
  return QuoteStrAnsi(std::string(Value), '"');
}

std::string ResultFieldText(std::string_view Value, bool HitList) {
  bool Plain = Value.find_first_of("\t\r\n") == std::string_view::npos;
  if (Plain) {
    std::size_t Quotes = 0;
    for (char C : Value) Quotes += C == '"';
    Plain = Quotes % 2 == 0 && ResultFieldValue(Value, HitList) == Value;
  }
  return Plain ? std::string(Value) : QuotedResultField(Value);
}

void SplitResultRecord(std::string_view Record, std::vector<std::string_view>& Fields) {
  Fields.clear();
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Record.size(); ++I) {
    if (Record[I] == '"') {
      // A quoted section: on to its closing quote (a doubled quote closes
      // the section and opens the next).
      I = Record.find('"', I + 1);
      if (I == std::string_view::npos) break;
    } else if (Record[I] == '\t') {
      Fields.push_back(Record.substr(Start, I - Start));
      Start = I + 1;
    }
  }
  if (Start < Record.size()) Fields.push_back(Record.substr(Start));
}

// --- TResultFileReader ------------------------------------------------------------

TResultFileReader::TResultFileReader(const std::string& FileName) : FLines(FileName) {}

bool TResultFileReader::NextLine(TLine& Line) {
  if (!FPending.empty()) {
    Line = std::move(FPending.back());
    FPending.pop_back();
    return true;
  }
  return FLines.ReadLine(Line.Text, Line.Terminator);
}

bool TResultFileReader::ReadHeader(std::vector<std::string>& Names) {
  Names.clear();
  TLine Line;
  if (!NextLine(Line)) return false;
  if (Line.Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Line.Text.erase(0, 3);
  MakeUtf8(Line.Text);
  std::vector<std::string_view> Raw;
  SplitResultRecord(Line.Text, Raw);
  for (std::string_view R : Raw) Names.push_back(ResultFieldValue(R, false));
  FFieldCount = Names.size();
  return true;
}

bool TResultFileReader::ReadRecord(std::string& Record) {
  TLine& First = FLine;
  if (!NextLine(First)) return false;
  // An odd number of quotes leaves a quoted section open at the line's end.
  if (std::count(First.Text.begin(), First.Text.end(), '"') % 2 != 0) {
    TRecordScan Scan;
    Scan.Feed(First.Text);
    // Perhaps a value with line breaks: take the following lines while the
    // quoted section stays open, then keep them only if the record is whole.
    std::vector<TLine> Taken;
    std::string Joined = First.Text;
    const std::string* Break = &First.Terminator;
    while (Scan.InQuote && !Break->empty() && Scan.Fields() <= FFieldCount &&
           Joined.size() <= MaxRecordBytes && Taken.size() < MaxRecordLines) {
      TLine Next;
      if (!NextLine(Next)) break;
      Joined += *Break;
      Joined += Next.Text;
      Scan.Feed(Next.Text);
      Taken.push_back(std::move(Next));
      Break = &Taken.back().Terminator;
    }
    if (!Taken.empty() && !Scan.InQuote && Scan.Fields() == FFieldCount) {
      Record = std::move(Joined);
      MakeUtf8(Record);
      return true;
    }
    for (auto It = Taken.rbegin(); It != Taken.rend(); ++It) FPending.push_back(std::move(*It));
  }
  // Swapped, so that both texts keep their memory for the next records.
  Record.swap(First.Text);
  MakeUtf8(Record);
  return true;
}
