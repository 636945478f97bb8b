/*
 * Reads JSON text into TUDOData trees and writes such trees back out as JSON. Reading is done by
 * TParser, which walks a zero-terminated UTF-16 text with one pointer. ReadValue picks a string,
 * array, object, literal or number reader from the first character, and arrays and objects recurse
 * back into ReadValue. The reader also takes single quotes, bare member names, "=" between name
 * and value and a comma before a closing bracket. Any error ends the read through Fail, which
 * raises EUDO with the line number and, from ImportFile, the file name. Writing appends to
 * FBuffer, and the Standard and Style settings choose the member separator, whether names are
 * quoted, and the line breaks and indentation.
 */
#include "keUDO_JSON.h"

#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "NumConv.h"
#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncodingConvert.h"
#include "keFileUtils.h"
#include "keStrNumbersFloat.h"
#include "keStrNumbersWriters.h"
#include "keStringsTextFiles.h"

namespace {

// --- Character classes of the reader ------------------------------------------------------

enum : uint8_t {
  // The classes are bit flags that share one table byte, so one character can belong to several of
  // them; a digit, for example, is a number start, a number character, an integer character and a
  // bare-name character.
  ccBlank = 1,         // white space
  ccDelimiter = 2,     // may follow a literal or a number
  ccNumberStart = 4,   // may start a number
  ccNumber = 8,        // may continue a number
  ccInteger = 16,      // may stand in an integer text
  ccIdentStart = 32,   // may start a bare member name
  ccIdent = 64         // may continue a bare member name
};

// Built at compile time. Only codes below 256 are classified; Is puts every other code in no
// class.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> T{};
  auto Mark = [&T](const char* Chars, uint8_t Class) {
    for (const char* C = Chars; *C; ++C) T[static_cast<unsigned char>(*C)] |= Class;
  };
  // These blank codes count as delimiters too, so white space may end a literal or a number.
  for (int C : {9, 10, 11, 12, 13, 32, 133, 160}) T[C] |= ccBlank | ccDelimiter;
  // The terminating zero is a delimiter, so a text that is only "true" or "12" still reads.
  T[0] |= ccDelimiter;
  Mark(",]}", ccDelimiter);
  // These sets only mark where a number token starts and ends; ValInt64 and TryTextToFloatAnsi
  // decide whether the token is a number.
  Mark("+-.0123456789AFINafin", ccNumberStart);
  Mark("+-.0123456789EGKMPTYZaefkmnpuyz", ccNumber);
  T[181] |= ccNumber;
  // A token made only of these characters is first tried as an integer text; any other character
  // sends it straight to the float reader.
  Mark("$+-0123456789ABCDEFabcdefhox", ccInteger);
  Mark("$_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", ccIdentStart | ccIdent);
  Mark("0123456789", ccIdent);
  return T;
}

constexpr std::array<uint8_t, 256> Classes = MakeClasses();

// A character at or above 256 is never blank, never a delimiter and never part of a number or a
// name.
inline bool Is(char16_t C, uint8_t Class) { return C < 256 && (Classes[C] & Class) != 0; }

// Returns -1 for anything that is not a hex digit, including the terminating zero; ReadHex4 and
// the surrogate lookahead in ReadEscape rely on that.
inline int HexValue(char16_t C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

inline bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

constexpr char16_t ReplacementChar = 0xFFFD;

// 10^0 .. 10^18, each exact in an extended float.
constexpr std::array<long double, 19> PowersOfTen = [] {
  std::array<long double, 19> T{};
  long double V = 1;
  for (long double& E : T) {
    E = V;
    V *= 10;
  }
  return T;
}();

// The character at P as UTF-8 (a surrogate pair as one character).
std::string CharText(const char16_t* P) {
  // P[1] is read only when P[0] is a high surrogate, so a call on the terminating zero stays
  // inside the text.
  const size_t N = IsHighSurrogate(P[0]) && IsLowSurrogate(P[1]) ? 2 : 1;
  return UTF16ToUTF8(std::u16string_view(P, N));
}

// The character at P in double quotes when its code is below 127, else "#"
// and its decimal code.
std::string SymbolText(const char16_t* P) {
  // For example, x gives "x" in double quotes, and code 200 gives #200.
  std::string S(1, *P < 127 ? '"' : '#');
  S += *P < 127 ? CharText(P) + '"' : IntToStr(*P);
  return S;
}

// Picks the narrowest type that holds the value: 5 becomes a TUDOInteger and 3000000000 a
// TUDOInt64.
std::unique_ptr<TUDOData> MakeInteger(int64_t V) {
  if (V >= INT32_MIN && V <= INT32_MAX) return std::make_unique<TUDOInteger>(static_cast<int32_t>(V));
  return std::make_unique<TUDOInt64>(V);
}

}  // namespace

// --- The reader ------------------------------------------------------------------------------------

// One pass over a zero-terminated UTF-16 text.
class TUDOImportJSON::TParser {
 public:
  // The parser keeps pointers into Text and references to Buffer and FileName, so all three must
  // outlive it. Import creates one parser per call.
  TParser(const std::u16string& Text, TWideCharBuffer& Buffer, const std::string& FileName)
      : FText(Text.c_str()), P(Text.c_str()), FBuffer(Buffer), FFileName(FileName) {}

  std::unique_ptr<TUDOData> ReadValue();

 private:
  [[noreturn]] void Fail(const char16_t* At, const std::string& Msg) const;
  void SkipBlanks() {
    while (Is(*P, ccBlank)) ++P;
  }
  bool ReadLiteral(std::u16string_view Word);
  std::unique_ptr<TUDOData> ReadNumber();
  std::u16string ReadString();
  bool ReadEscape();
  uint32_t ReadHex4();
  std::u16string ReadIdentifier();
  // Reads a container's items from its opening bracket to its closing one:
  // ReadItem reads one; commas separate them, and may end the list too.
  template <class F>
  void ReadItems(char Open, char Close, F&& ReadItem);
  std::unique_ptr<TUDOData> ReadArray();
  std::unique_ptr<TUDOData> ReadObject();
  void Enter();

  // The start of the text, kept so that Fail can count the lines up to the error.
  const char16_t* const FText;
  // The current read position; each reader leaves it just past what it consumed.
  const char16_t* P;
  TWideCharBuffer& FBuffer;
  const std::string& FFileName;
  // The number of arrays and objects open at P. Enter raises it and ReadItems lowers it once a
  // container closes.
  int32_t FDepth = 0;
  // The elements and members read so far of the arrays and objects being
  // read, innermost last: each container is made at its end with the room
  // it needs.
  std::vector<std::unique_ptr<TUDOData>> FElements;
  // Each name stays with its value until the object is built, so that a repeated name can be
  // resolved in ReadObject.
  std::vector<std::pair<std::u16string, std::unique_ptr<TUDOData>>> FMembers;
};

void TUDOImportJSON::TParser::Fail(const char16_t* At, const std::string& Msg) const {
  int64_t Line = 1;
  for (const char16_t* Q = FText; Q <= At && *Q != 0; ++Q) {
    if (*Q != u'\n' && *Q != u'\r') continue;
    ++Line;
    // CR LF and LF CR are one break each.
    if (Q[1] == (*Q == u'\n' ? u'\r' : u'\n')) ++Q;
  }
  std::string S = "Syntax error ";
  if (!FFileName.empty()) S.append("in file \"").append(FFileName).append("\" ");
  S.append("at line ").append(IntToStr(Line)).append(": ").append(Msg);
  throw EUDO(S);
}

// The count is checked after raising it, so MaxDepth nested containers are accepted and the next
// one raises. After a raise the parser is not used again.
void TUDOImportJSON::TParser::Enter() {
  if (++FDepth > MaxDepth) Fail(P, Format(serrjsontoodeep, MaxDepth));
}

// Skips leading blanks but not trailing ones; the container readers skip those.
std::unique_ptr<TUDOData> TUDOImportJSON::TParser::ReadValue() {
  SkipBlanks();
  switch (*P) {
    case u'"':
    case u'\'': return std::make_unique<TUDOString>(ReadString());
    case u'[': return ReadArray();
    case u'{': return ReadObject();
    // Fail does not return, so this case never falls into the 'n' case below.
    case 0: Fail(P, serrjsonunexpectedend);
    // When a word does not match, the break leads to the number test, where the token is read as a
    // number or rejected.
    case u'n':
      if (ReadLiteral(u"null")) return TUDONull().CreateNew();
      break;
    case u't':
      if (ReadLiteral(u"true")) return std::make_unique<TUDOBoolean>(true);
      break;
    case u'f':
      if (ReadLiteral(u"false")) return std::make_unique<TUDOBoolean>(false);
      break;
    default: break;
  }
  if (Is(*P, ccNumberStart)) return ReadNumber();
  Fail(P, Format(serrjsonunexpectedchar, CharText(P)));
}

// Matches only when Word is followed by a delimiter, so "trueX" does not match; on a mismatch P is
// left where it was.
bool TUDOImportJSON::TParser::ReadLiteral(std::u16string_view Word) {
  for (size_t I = 0; I < Word.size(); ++I)
    if (P[I] != Word[I]) return false;  // stops at the terminating zero at the latest
  if (!Is(P[Word.size()], ccDelimiter)) return false;
  P += Word.size();
  return true;
}

// The token runs while the characters are number characters and must end at a delimiter. A blank
// also counts as a delimiter, so "12 x" passes here and the caller rejects the x.
std::unique_ptr<TUDOData> TUDOImportJSON::TParser::ReadNumber() {
  const char16_t* const Start = P;
  bool IntegerLike = Is(*P, ccInteger);
  for (++P; Is(*P, ccNumber); ++P) IntegerLike = IntegerLike && Is(*P, ccInteger);
  if (!Is(*P, ccDelimiter)) Fail(P, Format(serrjsondelimiterexpected, CharText(P)));

  // Plain decimals of up to 18 digits need no text: an integer, or the
  // digits divided once by a power of ten (both exact, so the quotient is
  // the correctly rounded value that the text reader gives as well).
  {
    const bool Negative = *Start == u'-';
    const char16_t* Q = Start + ((Negative || *Start == u'+') ? 1 : 0);
    uint64_t Digits = 0;  // 19 digits at most, which cannot wrap
    int32_t Count = 0, Decimals = -1;
    // Fast path. For example, "-12.50" gives Negative true, Digits 1250, Count 4 and Decimals 2,
    // so the result is -(1250 / 100) = -12.5, while "+7" gives the integer 7. "1e3" stops at the
    // e, so Q is not P and the text path reads it.
    for (; Q < P && Count <= 18; ++Q) {
      if (*Q >= u'0' && *Q <= u'9') {
        Digits = Digits * 10 + (*Q - u'0');
        ++Count;
        if (Decimals >= 0) ++Decimals;
      } else if (*Q == u'.' && Decimals < 0) {
        Decimals = 0;
      } else {
        break;
      }
    }
    // "12." has Decimals 0 and becomes the float 12. "." alone has Count 0, and 19 or more digits
    // leave Count at 19; both go to the text path.
    if (Q == P && Count > 0 && Count <= 18) {
      const auto I = static_cast<int64_t>(Digits);
      // "-0" becomes the integer 0, while "-0.0" becomes a float negative zero.
      if (Decimals < 0) return MakeInteger(Negative ? -I : I);
      const long double F = static_cast<long double>(I) / PowersOfTen[Decimals];
      return std::make_unique<TUDOFloat>(Negative ? -F : F);
    }
  }
  // Slow path. A result of zero from ValInt64 and from TryTextToFloatAnsi is taken as success.
  std::string Token;
  Token.reserve(static_cast<size_t>(P - Start));
  for (const char16_t* Q = Start; Q < P; ++Q) Token.push_back(static_cast<char>(*Q));  // all below 256
  int64_t V = 0;
  if (IntegerLike && ValInt64(Token, V) == 0) return MakeInteger(V);
  long double F = 0;
  if (TryTextToFloatAnsi(Token, F) == 0) {
    // An integer text in another form ("1e3") is an integer when its value
    // is one; "1e-2" stays the float it is.
    if (IntegerLike && F == std::trunc(F) && F >= -0x1p63L && F < 0x1p63L) return MakeInteger(static_cast<int64_t>(F));
    return std::make_unique<TUDOFloat>(F);
  }
  // The error is reported at the token's start, so the line number is the one where the number
  // begins.
  Fail(Start, Format(serrjsonnotnumeric, Token));
}

// A string without escapes is copied in one step and FBuffer is not used. If no closing quote is
// found, the string ends at the end of the text.
std::u16string TUDOImportJSON::TParser::ReadString() {
  // Quote is the opening character, ' or ", so the other quote character inside the string is an
  // ordinary character.
  const char16_t Quote = *P++;
  const char16_t* Run = P;
  while (*P != Quote && *P != u'\\' && *P != 0) ++P;
  if (*P != u'\\') {
    std::u16string S(Run, P);
    if (*P != 0) ++P;
    return S;
  }
  // With escapes present, plain runs and decoded escapes are gathered in the shared FBuffer.
  FBuffer.Clear();
  for (;;) {
    FBuffer.AddBuffer(Run, static_cast<int32_t>(P - Run));
    if (*P == Quote) {
      ++P;
      break;
    }
    if (*P == 0 || !ReadEscape()) break;
    Run = P;
    while (*P != Quote && *P != u'\\' && *P != 0) ++P;
  }
  return std::u16string(FBuffer.Data.data(), static_cast<size_t>(FBuffer.Count));
}

// P is on a backslash; False when the text ends right after it.
bool TUDOImportJSON::TParser::ReadEscape() {
  char16_t C = P[1];
  switch (C) {
    case u'"':
    case u'/':
    case u'\\': break;
    case u'b': C = 8; break;
    case u'f': C = 12; break;
    case u'n': C = 10; break;
    case u'r': C = 13; break;
    case u't': C = 9; break;
    case 0: ++P; return false;
    // P is moved past the backslash and the u; ReadHex4 then moves it past the four hex digits.
    case u'u': {
      P += 2;
      const char16_t Unit = static_cast<char16_t>(ReadHex4());
      // A surrogate stands only as half of a pair; a lone one is U+FFFD.
      bool Paired = !IsHighSurrogate(Unit) && !IsLowSurrogate(Unit);
      if (IsHighSurrogate(Unit)) {
        if (P[0] == u'\\' && P[1] == u'u') {
          const char16_t* Save = P;
          P += 2;
          bool Hex = true;
          for (int I = 0; I < 4 && Hex; ++I) Hex = HexValue(P[I]) >= 0;
          const char16_t Low = Hex ? static_cast<char16_t>(ReadHex4()) : 0;
          if (IsLowSurrogate(Low)) {
            FBuffer.AddChar(Unit);
            FBuffer.AddChar(Low);
            return true;
          }
          P = Save;
        }
        // A high surrogate is also kept when a raw low surrogate follows it in the text; that raw
        // unit is then copied with the next run.
        Paired = IsLowSurrogate(*P);
      } else if (IsLowSurrogate(Unit)) {
        // A low surrogate escape is kept only when the buffer already ends in a high unit, such as
        // a raw high surrogate just before it.
        Paired = FBuffer.Count > 0 && IsHighSurrogate(FBuffer.Data[FBuffer.Count - 1]);
      }
      FBuffer.AddChar(Paired ? Unit : ReplacementChar);
      return true;
    }
    default: Fail(P + 1, Format(serrjsonunexpectedsymbol, SymbolText(P + 1)));
  }
  FBuffer.AddChar(C);
  P += 2;
  return true;
}

uint32_t TUDOImportJSON::TParser::ReadHex4() {
  uint32_t V = 0;
  for (int I = 0; I < 4; ++I) {
    const int D = P[I] == 0 ? -1 : HexValue(P[I]);
    if (D < 0) {
      size_t N = 0;
      while (N < 4 && P[N] != 0) ++N;
      Fail(P, Format(serrjsoninvalidhexcode, UTF16ToUTF8(std::u16string_view(P, N))));
    }
    V = V * 16 + static_cast<uint32_t>(D);
  }
  P += 4;
  return V;
}

// Bare names are ASCII only: a start character, then start characters or digits.
std::u16string TUDOImportJSON::TParser::ReadIdentifier() {
  if (!Is(*P, ccIdentStart)) Fail(P, Format(serrjsonidentifierstart, SymbolText(P)));
  const char16_t* Start = P;
  for (++P; Is(*P, ccIdent); ++P) {
  }
  return std::u16string(Start, P);
}

template <class F>
void TUDOImportJSON::TParser::ReadItems(char Open, char Close, F&& ReadItem) {
  // Only the opening bracket is checked here; the closing one ends the loop below.
  if (*P != char16_t(Open)) Fail(P, Format(serrjsonsymbolexpected, Open));
  Enter();
  ++P;
  SkipBlanks();
  for (;;) {
    // After a comma the loop comes back here, so "[1,]" reads one element; "[,1]" hands the comma
    // to ReadItem, which raises.
    if (*P == char16_t(Close)) {
      ++P;
      break;
    }
    // The text ended inside the container, so the error names the bracket that was expected.
    if (*P == 0) Fail(P, Format(serrjsonsymbolexpected, Close));
    ReadItem();
    SkipBlanks();
    if (*P == u',')
      ++P;
    else if (*P != char16_t(Close))
      Fail(P, Format(serrjsonsymbolexpected, ","));
    SkipBlanks();
  }
  // Depth is lowered only on a normal exit; a raise ends the whole parse.
  --FDepth;
}

std::unique_ptr<TUDOData> TUDOImportJSON::TParser::ReadArray() {
  // First marks where this array's elements start in the shared stack. A nested array pushes above
  // First and truncates back to its own start before this array pushes it. For "[1,[2]]", the
  // inner array uses slot 1 and frees it before the outer array stores the inner one there.
  const size_t First = FElements.size();
  // The argument ReadValue() runs in full, including any nested resize, before push_back adds to
  // the vector.
  ReadItems('[', ']', [&] { FElements.push_back(ReadValue()); });
  auto A = std::make_unique<TUDOArray>();
  TUDODataList& Items = A->List();
  Items.SetCapacity(static_cast<int32_t>(FElements.size() - First));
  for (size_t I = First; I < FElements.size(); ++I) Items.Add(FElements[I].release());
  // If a raise happens before this point, the elements stay owned by the vector and are freed with
  // the parser.
  FElements.resize(First);
  return A;
}

std::unique_ptr<TUDOData> TUDOImportJSON::TParser::ReadObject() {
  const size_t First = FMembers.size();
  ReadItems('{', '}', [&] {
    // A member name is either quoted, read with the same rules as string values, or bare.
    std::u16string Name = (*P == u'"' || *P == u'\'') ? ReadString() : ReadIdentifier();
    SkipBlanks();
    // Either ":" or "=" may separate a name from its value.
    if (*P != u':' && *P != u'=') Fail(P, serrjsonseparatorexpected);
    ++P;
    SkipBlanks();
    std::unique_ptr<TUDOData> V = ReadValue();
    FMembers.emplace_back(std::move(Name), std::move(V));
  });
  auto O = std::make_unique<TUDOObject>();
  TUDONameDataList& Members = O->Members();
  Members.SetCapacity(static_cast<int32_t>(FMembers.size() - First));
  // A repeated name keeps its first value; the later ones are freed below.
  for (size_t I = First; I < FMembers.size(); ++I)
    if (Members.AddUnique(std::move(FMembers[I].first), FMembers[I].second.get()) >= 0) FMembers[I].second.release();
  // Values that AddUnique refused are still owned here, so the resize frees them; {"a":1,"a":2}
  // keeps a with the value 1.
  FMembers.resize(First);
  return O;
}

// --- TUDOImportJSON --------------------------------------------------------------------------------

std::unique_ptr<TUDOData> TUDOImportJSON::Import(const std::u16string& Text) {
  // An empty text gives null with no error; a text of blanks only raises unexpected end.
  if (Text.empty()) return nullptr;
  // The length is compared with INT32_MAX because FBuffer counts and adds in 32-bit sizes.
  if (Text.size() >= static_cast<size_t>(INT32_MAX)) TUDOData::DoError("The JSON text is too long to be read");
  TParser Parser(Text, FBuffer, FFileName);
  return Parser.ReadValue();
}

// The bytes are converted with UTF8ToUTF16 before reading.
std::unique_ptr<TUDOData> TUDOImportJSON::ImportAnsi(std::string_view Text) { return Import(UTF8ToUTF16(Text)); }

std::unique_ptr<TUDOData> TUDOImportJSON::ImportUtf8(std::string_view Text) { return Import(DecodeUtf8Raw(Text)); }

std::unique_ptr<TUDOData> TUDOImportJSON::ImportStream(TStream& Stream) {
  std::u16string Text;
  // The stream's text is loaded with the UTF-8 code page.
  LoadTextFromStream(Stream, Text, CP_UTF8);
  return Import(Text);
}

std::unique_ptr<TUDOData> TUDOImportJSON::ImportFile(const std::string& FileName) {
  std::u16string Text;
  LoadTextFromFile(FileName, Text, CP_UTF8);
  // The name is shown in this file's messages only.
  struct TNameScope {
    std::string& Name;
    ~TNameScope() { Name.clear(); }
  } Scope{FFileName};
  FFileName = FileName;
  return Import(Text);
}

// Every entry that ScanDirectory reports is imported. A file that raises is passed to OnError (if
// set) and skipped. An empty file's null result is not added, and a value the list does not take
// is freed.
bool TUDOImportJSON::LoadDirectory(TUDONameDataList& List, const std::string& Dir,
                                   const TUDOImportJSONErrorEvent& OnError) {
  if (!DirExistsAnsi(Dir)) return false;
  const std::string Path = Dir.empty() || Dir.back() == '/' ? Dir : Dir + "/";
  auto Load = [&](const std::string& FullName, const TRawbyteSearchRec& Rec) {
    std::unique_ptr<TUDOData> D;
    try {
      D = ImportFile(FullName);
    } catch (const Exception& E) {
      if (OnError) OnError(E.Message());
      return true;
    }
    if (D && List.Add(DecodeUtf8(Rec.Name), D.get()) >= 0) D.release();
    return true;
  };
  // False when the directory is missing or the scan does not report sdrOk.
  return ScanDirectory(Path, "*", false, false, false, Load) == sdrOk;
}

std::unique_ptr<TUDOObjectList> TUDOImportJSON::ImportDirectory(const std::string& Dir,
                                                               const TUDOImportJSONErrorEvent& OnError) {
  // Null only for a missing directory; after that a list is returned even if loading files failed.
  if (!DirExistsAnsi(Dir)) return nullptr;
  auto List = std::make_unique<TUDOObjectList>();
  LoadDirectory(*List, Dir, OnError);
  return List;
}

// --- The writer --------------------------------------------------------------------------------------

namespace {

// True for a non-empty name of $, _, ASCII letters and digits, not starting
// with a digit.
bool IsIdentifier(std::u16string_view Name) {
  if (Name.empty() || !Is(Name[0], ccIdentStart)) return false;
  for (char16_t C : Name)
    if (!Is(C, ccIdent)) return false;
  return true;
}

// The letter of a one-letter escape of C, or 0.
char16_t EscapeLetter(char16_t C) {
  switch (C) {
    case 8: return u'b';
    case 9: return u't';
    case 10: return u'n';
    case 12: return u'f';
    case 13: return u'r';
    case u'"': return u'"';
    case u'\\': return u'\\';
    default: return 0;
  }
}

bool IsContainer(const TUDOData* D) {
  const TUDOType T = UDOTypeOf(D);
  return T == udotArray || T == udotObject;
}

}  // namespace

void TUDOExportJSON::Indent(int32_t Width) { FBuffer.AddChars(Width, IndentChar); }

// The width WriteString gives S, quotes included; for example a"b is 2 + 1 + 2 + 1 = 6.
// WriteObject uses it to align values.
int32_t TUDOExportJSON::QuotedWidth(std::u16string_view S) const {
  int32_t W = 2;
  for (char16_t C : S) {
    if (EscapeLetter(C) != 0 || (C == u'/' && EscapeSlash))
      W += 2;
    else if (C < 32)
      W += 6;
    else
      W += 1;
  }
  return W;
}

// Runs of plain characters are copied in one AddBuffer; characters at 127 and above are written as
// they are.
void TUDOExportJSON::WriteString(std::u16string_view S) {
  FBuffer.AddChar(u'"');
  const char16_t* P = S.data();
  const char16_t* const End = P + S.size();
  while (P < End) {
    const char16_t* Run = P;
    while (P < End && *P >= 32 && *P != u'"' && *P != u'\\' && (*P != u'/' || !EscapeSlash)) ++P;
    FBuffer.AddBuffer(Run, static_cast<int32_t>(P - Run));
    if (P == End) break;
    const char16_t C = *P++;
    char16_t Esc[6] = {u'\\', EscapeLetter(C), 0, 0, 0, 0};
    if (C == u'/') Esc[1] = u'/';
    if (Esc[1] != 0) {
      FBuffer.AddBuffer(Esc, 2);
    } else {
      Esc[1] = u'u';
      TWriteRoom Room;  // "\u" and four hex digits
      Room.Make(Esc, sizeof Esc);
      Room.Check(Esc + 2, 4 * sizeof(char16_t));
      IntToHexBuf(C, 4, Esc + 2);
      FBuffer.AddBuffer(Esc, 6);
    }
  }
  FBuffer.AddChar(u'"');
}

// Names are written bare only outside jstdRFC8259 and only when IsIdentifier accepts them; all
// others are quoted.
void TUDOExportJSON::WriteName(std::u16string_view Name) {
  if (Standard != jstdRFC8259 && IsIdentifier(Name))
    FBuffer.AddBuffer(Name.data(), static_cast<int32_t>(Name.size()));
  else
    WriteString(Name);
}

// udotUnknown writes nothing.
void TUDOExportJSON::WriteValue(const TUDOData* Data) {
  switch (UDOTypeOf(Data)) {
    case udotUnknown: break;
    case udotNull: FBuffer.AddBuffer(u"null", 4); break;
    case udotString:
      if (auto* S = dynamic_cast<const TUDOString*>(Data))
        WriteString(S->Value());
      else
        WriteString(Data->AsString());
      break;
    case udotBoolean:
      if (Data->AsBoolean())
        FBuffer.AddBuffer(u"true", 4);
      else
        FBuffer.AddBuffer(u"false", 5);
      break;
    case udotInteger:
    case udotInt64: {
      const int64_t V = Data->AsInt64();
      char16_t Digits[24];  // a sign and the twenty digits of 2^64 - 1 at most
      TWriteRoom Room;
      Room.Make(Digits, sizeof Digits);
      int32_t N = 0;
      if (V < 0) Digits[N++] = u'-';
      Room.Check(Digits + N, 20 * sizeof(char16_t));
      // The magnitude is computed in unsigned arithmetic so that INT64_MIN also works: -2^63 gives
      // 2^63, written after the sign.
      N += UInt64ToDecBuf(V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V), Digits + N);
      FBuffer.AddBuffer(Digits, N);
      break;
    }
    case udotFloat: {
      // Floats are written as their own AsString text.
      const std::u16string T = Data->AsString();
      FBuffer.AddBuffer(T.data(), static_cast<int32_t>(T.size()));
      break;
    }
    case udotArray: WriteArray(*Data); break;
    // The cast to a reference raises std::bad_cast when an object-typed value is not a TUDOObject.
    case udotObject: WriteObject(dynamic_cast<const TUDOObject&>(*Data)); break;
  }
}

// For example, an IndentSize of 2 at level 3 gives FIndent 6.
void TUDOExportJSON::Open(char16_t Bracket) {
  FBuffer.AddChar(Bracket);
  ++FLevel;
  FIndent = FLevel * IndentSize;
}

// A comma goes after every item but the last. Compact HOUDON output adds a space after it, and
// Convenient output puts an extra line break after a container. Every non-compact style ends each
// item's line.
void TUDOExportJSON::Separate(int32_t Index, int32_t Count, const TUDOData* Item) {
  if (Index < Count - 1) {
    FBuffer.AddChar(u',');
    if (Style == jesCompact && Standard == jstdHOUDON)
      FBuffer.AddChar(u' ');
    else if (Style == jesConvenient && IsContainer(Item))
      FBuffer.AddChar(u'\n');
  }
  if (Style != jesCompact) FBuffer.AddChar(u'\n');
}

// The closing bracket is indented only when there were items, so an empty container is written as
// [] or {} in every style.
void TUDOExportJSON::Close(int32_t Count, char16_t Bracket) {
  --FLevel;
  FIndent = FLevel * IndentSize;
  if (Count > 0 && Style != jesCompact) Indent(FIndent);
  FBuffer.AddChar(Bracket);
}

void TUDOExportJSON::WriteArray(const TUDOData& Data) {
  const int32_t N = Data.Count();
  Open(u'[');
  if (Style != jesCompact && N > 0) FBuffer.AddChar(u'\n');
  for (int32_t I = 0; I < N; ++I) {
    const TUDOData* E = Data.GetItem(I);
    if (Style != jesCompact) Indent(FIndent);
    WriteValue(E);
    Separate(I, N, E);
  }
  Close(N, u']');
}

void TUDOExportJSON::WriteObject(const TUDOObject& Data) {
  const int32_t N = Data.Count();
  Open(u'{');
  int32_t Column = 0;
  // In jesConvenient no line break follows the opening brace, so the first member shares its line
  // and gets only IndentSize of indent.
  if (N > 0 && Style == jesNormal) FBuffer.AddChar(u'\n');
  if (N > 0 && Style == jesConvenient) {
    int32_t Widest = 0;
    for (int32_t I = 0; I < N; ++I) Widest = std::max(Widest, QuotedWidth(Data.Names(I)));
    // For example, in jstdRFC8259 with names a and bcd, the widths are 3 and 5, so Column is 7.
    // After "a": (4 units) three spaces are added, and each value starts 7 units after its name.
    Column = 2 + Widest;
  }
  for (int32_t I = 0; I < N; ++I) {
    const TUDOData* V = Data.GetItem(I);
    if (Style == jesNormal)
      Indent(FIndent);
    else if (Style == jesConvenient)
      Indent(I == 0 ? IndentSize : FIndent);
    const int32_t NameStart = FBuffer.Count;
    WriteName(Data.Names(I));
    if (Standard == jstdHOUDON) {
      if (Style != jesCompact) FBuffer.AddChar(u' ');
      FBuffer.AddChar(u'=');
    } else {
      FBuffer.AddChar(u':');
    }
    if (Style == jesNormal) {
      FBuffer.AddChar(u' ');
    } else if (Style == jesConvenient) {
      // A container value starts on its own line at the current indent instead of being aligned.
      if (IsContainer(V)) {
        FBuffer.AddChar(u'\n');
        Indent(FIndent);
      } else {
        FBuffer.AddChars(Column - (FBuffer.Count - NameStart), u' ');
      }
    }
    WriteValue(V);
    Separate(I, N, V);
  }
  Close(N, u'}');
}

// Resets the buffer and the level so that one writer can write many values; each Export method
// writes first and then takes the buffer's text.
void TUDOExportJSON::Write(const TUDOData& Data) {
  FBuffer.Clear();
  FLevel = 0;
  FIndent = 0;
  WriteValue(&Data);
}

void TUDOExportJSON::ExportToText(std::u16string& Text, const TUDOData& Data) {
  Write(Data);
  FBuffer.GetText(Text, true);
}

void TUDOExportJSON::ExportToAnsiText(std::string& Text, const TUDOData& Data) {
  Write(Data);
  FBuffer.GetTextAnsi(Text, true);
}

void TUDOExportJSON::ExportToUtf8(std::string& Text, const TUDOData& Data) {
  Write(Data);
  FBuffer.GetTextUtf8(Text, true);
}

void TUDOExportJSON::ExportToStream(const TUDOData& Data, TStream& Stream, bool AsUtf8, bool WriteBOM) {
  Write(Data);
  FBuffer.SaveToStream(Stream, AsUtf8, WriteBOM);
}

bool TUDOExportJSON::ExportToFile(const TUDOData& Data, const std::string& FileName, bool AsUtf8) {
  Write(Data);
  return FBuffer.SaveToFile(FileName, AsUtf8);
}

bool TUDOExportJSON::ExportDirectory(const TUDONameDataList& List, const std::string& Dir, bool AsUtf8) {
  const std::string Path = Dir.empty() || Dir.back() == '/' ? Dir : Dir + "/";
  // All ends up false when any name is rejected or any file is not written, but the loop goes on
  // with the remaining members.
  bool All = true;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TUDOData* D = List.Data(I);
    // A member that is not an object ends the export with EInvalidCast; files written before it
    // stay.
    if (UDOTypeOf(D) != udotObject || !dynamic_cast<const TUDOObject*>(D)) throw EInvalidCast(SInvalidCast);
    const std::string Name = EncodeUtf8(List.Names(I));
    // A member name from outside must not lead out of the folder.
    if (Name.empty() || Name == "." || Name == ".." || Name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
      All = false;
      continue;
    }
    try {
      // The call comes before && All, so the file is still written after an earlier failure.
      All = ExportToFile(*D, Path + Name, AsUtf8) && All;
    } catch (const Exception&) {
      All = false;
    }
  }
  return All;
}

// --- Free functions ----------------------------------------------------------------------------------

std::unique_ptr<TUDOData> ImportJSON(const std::u16string& Text) { return TUDOImportJSON().Import(Text); }
// Each free function uses a new reader, so no buffer or file name carries over from one call to
// the next.
std::unique_ptr<TUDOData> ImportJSON(TStream& Stream) { return TUDOImportJSON().ImportStream(Stream); }
std::unique_ptr<TUDOData> ImportJSONFile(const std::string& FileName) { return TUDOImportJSON().ImportFile(FileName); }

namespace {

// Runs Step on a writer of the given dialect and layout.
template <class F>
auto WithWriter(TJSONStandard Standard, TJSONExportStyle Style, F&& Step) {
  // The writer lives only for this call; Step's result, nothing or ExportToFile's success flag, is
  // returned.
  TUDOExportJSON W;
  W.Standard = Standard;
  W.Style = Style;
  return Step(W);
}

// False gives jesNormal, never jesConvenient.
TJSONExportStyle StyleOf(bool Compact) { return Compact ? jesCompact : jesNormal; }

}  // namespace

void ExportJSON(std::u16string& Text, const TUDOData& Data, TJSONStandard Standard, TJSONExportStyle Style) {
  WithWriter(Standard, Style, [&](TUDOExportJSON& W) { W.ExportToText(Text, Data); });
}
// The Boolean forms always write the jstdRFC8259 dialect.
void ExportJSON(std::u16string& Text, const TUDOData& Data, bool Compact) {
  ExportJSON(Text, Data, jstdRFC8259, StyleOf(Compact));
}
void ExportJSONToStream(const TUDOData& Data, TStream& Stream, TJSONStandard Standard, TJSONExportStyle Style,
                        bool AsUtf8, bool WriteBOM) {
  WithWriter(Standard, Style, [&](TUDOExportJSON& W) { W.ExportToStream(Data, Stream, AsUtf8, WriteBOM); });
}
void ExportJSONToStream(const TUDOData& Data, TStream& Stream, bool Compact, bool AsUtf8, bool WriteBOM) {
  ExportJSONToStream(Data, Stream, jstdRFC8259, StyleOf(Compact), AsUtf8, WriteBOM);
}
bool ExportJSONToFile(const TUDOData& Data, const std::string& FileName, TJSONStandard Standard,
                      TJSONExportStyle Style, bool AsUtf8) {
  return WithWriter(Standard, Style, [&](TUDOExportJSON& W) { return W.ExportToFile(Data, FileName, AsUtf8); });
}
bool ExportJSONToFile(const TUDOData& Data, const std::string& FileName, bool Compact, bool AsUtf8) {
  return ExportJSONToFile(Data, FileName, jstdRFC8259, StyleOf(Compact), AsUtf8);
}
