/*
 * Converts between plain text and markup character references: it decodes "&name;" and "&#N;"
 * references into UTF-16, encodes characters as HTML entities or XML escapes, and escapes or
 * unescapes only double quotes. The entity table below is turned, on first use, into a name lookup
 * and an array of names by code; the decoder reads the first and the HTML encoder the second. Each
 * converter is a core routine that reads UTF-16 units and appends to a TWideCharBuffer. The
 * wrapper macro adds forms that take UTF-8 (decoded to UTF-16 first) and forms that return a
 * string. Before each reference the decoder reserves MaxReferenceUnits units in the buffer and
 * writes only inside them, checked by TWriteRoom.
 */
#include "keHDocUtilsEntities.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncodingConvert.h"
#include "keListsFast.h"

// The names read when decoding. For codes up to HTMLEntityMaxCode they are also the names written
// when encoding; if a code had two names, the one listed first would be written.
const THTMLEntity THTMLEntitiesList[HTMLEntityCount] = {
    // Latin-1
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163}, {"curren", 164}, {"yen", 165},
    {"brvbar", 166}, {"sect", 167}, {"uml", 168}, {"copy", 169}, {"ordf", 170}, {"laquo", 171},
    {"not", 172}, {"shy", 173}, {"reg", 174}, {"macr", 175}, {"deg", 176}, {"plusmn", 177},
    {"sup2", 178}, {"sup3", 179}, {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183},
    {"cedil", 184}, {"sup1", 185}, {"ordm", 186}, {"raquo", 187}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194}, {"Atilde", 195},
    {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199}, {"Egrave", 200}, {"Eacute", 201},
    {"Ecirc", 202}, {"Euml", 203}, {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207},
    {"ETH", 208}, {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212}, {"Otilde", 213},
    {"Ouml", 214}, {"times", 215}, {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220}, {"Yacute", 221}, {"THORN", 222}, {"szlig", 223}, {"agrave", 224}, {"aacute", 225},
    {"acirc", 226}, {"atilde", 227}, {"auml", 228}, {"aring", 229}, {"aelig", 230}, {"ccedil", 231},
    {"egrave", 232}, {"eacute", 233}, {"ecirc", 234}, {"euml", 235}, {"igrave", 236}, {"iacute", 237},
    {"icirc", 238}, {"iuml", 239}, {"eth", 240}, {"ntilde", 241}, {"ograve", 242}, {"oacute", 243},
    {"ocirc", 244}, {"otilde", 245}, {"ouml", 246}, {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251}, {"uuml", 252}, {"yacute", 253}, {"thorn", 254}, {"yuml", 255},
    // Symbols, mathematical symbols and Greek letters
    {"fnof", 402}, {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917},
    {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922}, {"Lambda", 923},
    {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927}, {"Pi", 928}, {"Rho", 929},
    {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934}, {"Chi", 935}, {"Psi", 936},
    {"Omega", 937}, {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949},
    {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954}, {"lambda", 955},
    {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959}, {"pi", 960}, {"rho", 961},
    {"sigmaf", 962}, {"sigma", 963}, {"tau", 964}, {"upsilon", 965}, {"phi", 966}, {"chi", 967},
    {"psi", 968}, {"omega", 969}, {"thetasym", 977}, {"upsih", 978}, {"piv", 982}, {"bull", 8226},
    {"hellip", 8230}, {"prime", 8242}, {"Prime", 8243}, {"oline", 8254}, {"frasl", 8260}, {"weierp", 8472},
    {"image", 8465}, {"real", 8476}, {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593},
    {"rarr", 8594}, {"darr", 8595}, {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657},
    {"rArr", 8658}, {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707},
    {"empty", 8709}, {"nabla", 8711}, {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719},
    {"sum", 8721}, {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734},
    {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746}, {"int", 8747},
    {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801},
    {"le", 8804}, {"ge", 8805}, {"sub", 8834}, {"sup", 8835}, {"nsub", 8836}, {"sube", 8838},
    {"supe", 8839}, {"oplus", 8853}, {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968},
    {"rceil", 8969}, {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
    // Special characters
    {"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62}, {"OElig", 338}, {"oelig", 339},
    {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376}, {"circ", 710}, {"tilde", 732}, {"ensp", 8194},
    {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206}, {"rlm", 8207},
    {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220},
    {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"euro", 8364},
};

namespace {

// The entity list (name to code) and the names by code, built once.
struct TEntityTables {
  TFastList Names{true, 0};
  // Indexed by code point; the entry stays null for a code that has no entity.
  std::array<const char*, HTMLEntityMaxCode + 1> ByCode{};

  TEntityTables() {
    for (const THTMLEntity& E : THTMLEntitiesList) {
      // The code is stored in the item's pointer value and turned back into a number by
      // FindHTMLEntity.
      Names.Add(E.Name, reinterpret_cast<void*>(static_cast<uintptr_t>(E.Code)));
      // The first name listed for a code is kept, so a later duplicate would only be decodable,
      // never written.
      if (ByCode[E.Code] == nullptr) ByCode[E.Code] = E.Name;
    }
  }
};

const TEntityTables& Tables() {
  // A function-local static is built on the first call only, and C++ makes that first build happen
  // once even when several threads call at the same time.
  static const TEntityTables T;
  return T;
}

// Appends the ASCII text S.
void Put(TWideCharBuffer& B, std::string_view S) { B.Add(S.data(), static_cast<int32_t>(S.size())); }

// Appends the decimal digits of V.
void PutDecimal(TWideCharBuffer& B, uint32_t V) {
  // Ten digits is enough for the largest uint32_t, 4294967295.
  char Digits[10];  // those of 2^32 - 1 at most
  TWriteRoom Room;
  Room.Make(Digits, sizeof Digits);
  int N = 0;
  // The do-while writes "0" for zero. Digits come out least significant first and are written back
  // in reverse: 160 is stored as "061" and appended as "160".
  do {
    Room.Check(Digits + N, 1);
    Digits[N++] = static_cast<char>('0' + V % 10);
    V /= 10;
  } while (V != 0);
  while (N > 0) B.AddChar(static_cast<char16_t>(Digits[--N]));
}

// "&#N;" for the code point at P (a surrogate pair read as one); returns the
// number of units taken.
int32_t PutNumericReference(TWideCharBuffer& B, const char16_t* P, const char16_t* End) {
  uint32_t V = P[0];
  int32_t Taken = 1;
  // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written "&#128512;". A high
  // surrogate with no low one after it is written as its own value.
  if (V >= 0xD800 && V <= 0xDBFF && P + 1 < End && P[1] >= 0xDC00 && P[1] <= 0xDFFF) {
    V = 0x10000 + ((V - 0xD800) << 10) + (P[1] - 0xDC00u);
    Taken = 2;
  }
  Put(B, "&#");
  PutDecimal(B, V);
  B.AddChar(u';');
  return Taken;
}

bool IsHexDigit(char16_t C) { return IsAsciiDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }
// Expects a hex or decimal digit. Decimal digits take the first branch, so the same routine serves
// base 10.
unsigned HexValue(char16_t C) {
  return IsAsciiDigit(C) ? C - u'0' : (C >= u'a' ? C - u'a' + 10u : C - u'A' + 10u);
}

// A unit of UTF-16 text, or a byte of ASCII or UTF-8 text, as a code.
template <class Ch>
char16_t Unit(Ch C) {
  // The cast goes through the unsigned type so that a UTF-8 byte of 0x80 or more gives 0x80..0xFF
  // rather than a sign-extended value. Such units are never ASCII letters or digits.
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Ch>>(C));
}

// Reads digits of Base at P (within End), saturating above U+10FFFF; the
// number of digits read.
template <class Ch>
int32_t ReadDigits(const Ch*& P, const Ch* End, unsigned Base, uint32_t& Value) {
  int32_t N = 0;
  while (P < End && (Base == 16 ? IsHexDigit(Unit(*P)) : IsAsciiDigit(Unit(*P)))) {
    Value = Value * Base + HexValue(Unit(*P));
    // Clamping to 0x110000 keeps Value * 16 + 15 well inside 32 bits however many digits follow.
    // The whole digit run is still used up, and PutCodePoint turns the result into U+FFFD.
    if (Value > 0x10FFFF) Value = 0x110000;
    ++P;
    ++N;
  }
  return N;
}

// The appending wrappers of a core routine over UTF-16 text.
template <class Opts>
using TCore = void (*)(const char16_t*, int32_t, TWideCharBuffer&, Opts);

template <class Opts>
void AppendWide(TCore<Opts> Core, std::u16string_view S, TWideCharBuffer& B, Opts O) {
  Core(S.data(), static_cast<int32_t>(S.size()), B, O);
}
// Decode: the UTF-8 decoder, the library's or the platform's.
template <class Opts, class Decode>
void AppendDecoded(TCore<Opts> Core, std::string_view Utf8, TWideCharBuffer& B, Opts O, Decode&& Decoder) {
  // The whole input is decoded into a UTF-16 copy before the core routine sees any of it.
  const std::u16string W = Decoder(Utf8);
  AppendWide(Core, W, B, O);
}
template <class Opts>
void AppendAnsi(TCore<Opts> Core, std::string_view Utf8, TWideCharBuffer& B, Opts O) {
  // Both byte forms read their input as UTF-8. They differ only in the decoder they call.
  AppendDecoded(Core, Utf8, B, O, [](std::string_view S) { return DecodeUtf8(S); });
}
template <class Opts>
void AppendUtf8(TCore<Opts> Core, std::string_view Utf8, TWideCharBuffer& B, Opts O) {
  AppendDecoded(Core, Utf8, B, O, [](std::string_view S) { return UTF8ToUTF16(S); });
}
template <class Opts>
std::u16string WideToWide(TCore<Opts> Core, std::u16string_view S, Opts O) {
  // The result buffer starts at 512 units and grows by 128.
  return BufferedText<std::u16string>(512, [&](TWideCharBuffer& B) { AppendWide(Core, S, B, O); });
}
template <class Opts>
std::string WideToUtf8(TCore<Opts> Core, std::u16string_view S, Opts O) {
  return BufferedText<std::string>(512, [&](TWideCharBuffer& B) { AppendWide(Core, S, B, O); });
}
template <class Opts>
std::string Utf8ToUtf8(TCore<Opts> Core, std::string_view Utf8, Opts O) {
  return WideToUtf8(Core, DecodeUtf8(Utf8), O);
}

}  // namespace

// The appending, UTF-16 and UTF-8 wrappers of the core routine Core.
#define KE_MARKUP_CONVERTER_WRAPPERS(Core, Opts)                                    \
  void Core(std::u16string_view S, TWideCharBuffer& Buffer, Opts Options) {         \
    AppendWide<Opts>(Core, S, Buffer, Options);                                    \
  }                                                                                 \
  void Core##Ansi(std::string_view Utf8, TWideCharBuffer& Buffer, Opts Options) {  \
    AppendAnsi<Opts>(Core, Utf8, Buffer, Options);                                 \
  }                                                                                 \
  void Core##Utf8(std::string_view Utf8, TWideCharBuffer& Buffer, Opts Options) {  \
    AppendUtf8<Opts>(Core, Utf8, Buffer, Options);                                 \
  }                                                                                 \
  std::u16string Core##Wide(std::u16string_view S, Opts Options) {                  \
    return WideToWide<Opts>(Core, S, Options);                                     \
  }                                                                                 \
  std::string Core##Utf8(std::string_view Utf8, Opts Options) { return Utf8ToUtf8<Opts>(Core, Utf8, Options); }

bool FindHTMLEntity(std::string_view Name, char16_t& Code) {
  void* V = nullptr;
  // An empty name is rejected before the list is searched.
  if (Name.empty() || !Tables().Names.Find(Name, V)) return false;
  Code = static_cast<char16_t>(reinterpret_cast<uintptr_t>(V));
  return true;
}

bool FindReferenceName(std::string_view Name, char16_t& Code) {
  // The names XML has, which most references use, before the table: told
  // by their length and bytes.
  const auto Is = [&Name](const char* N) { return std::memcmp(Name.data(), N, Name.size()) == 0; };
  char16_t Xml = 0;
  switch (Name.size()) {
    case 2:
      Xml = Is("lt") ? u'<' : Is("gt") ? u'>' : 0;
      break;
    case 3:
      Xml = Is("amp") ? u'&' : 0;
      break;
    case 4:
      Xml = Is("quot") ? u'"' : 0;
      break;
    default:
      break;
  }
  if (Xml != 0) {
    Code = Xml;
    return true;
  }
  // "apos" is not in the HTML table, so it is matched here, after the table has had its chance.
  if (FindHTMLEntity(Name, Code)) return true;
  if (Name != "apos") return false;
  Code = u'\'';
  return true;
}

// Codes above HTMLEntityMaxCode, or with no entity, give null. The caller then copies the unit or
// writes a numeric reference.
const char* HTMLEntityName(uint32_t Code) { return Code <= HTMLEntityMaxCode ? Tables().ByCode[Code] : nullptr; }

// --- Decoding ---------------------------------------------------------------------

namespace {

// The code point Value as decoded text at Out (inside Room; two units at
// most): a surrogate pair above U+FFFF, U+FFFD for 0, surrogates and values
// beyond U+10FFFF. Returns the units written.
int32_t PutCodePoint(char16_t* Out, uint32_t Value, const TWriteRoom& Room) {
  // Room.Check takes bytes, so 2 covers one unit and 4 covers a surrogate pair. Zero, a lone
  // surrogate value and anything past U+10FFFF all become U+FFFD.
  if (Value == 0 || (Value >= 0xD800 && Value <= 0xDFFF) || Value > 0x10FFFF) {
    Room.Check(Out, 2);
    Out[0] = u'\xFFFD';
  } else if (Value > 0xFFFF) {
    Room.Check(Out, 4);
    Out[0] = static_cast<char16_t>(0xD800 + ((Value - 0x10000) >> 10));
    Out[1] = static_cast<char16_t>(0xDC00 + ((Value - 0x10000) & 0x3FF));
    return 2;
  } else {
    Room.Check(Out, 2);
    Out[0] = static_cast<char16_t>(Value);
  }
  return 1;
}

// P stands at "&" and is moved past what was used. The return value is the number of units written
// at Out, which can be 0. Last is the unit already in the output before this reference and is used
// to merge spaces.
template <class Ch>
int32_t DecodeReferenceOf(const Ch*& P, const Ch* End, char16_t* Out, TEntityConvertOptions Options, char16_t Last) {
  // The room the caller made: a code point (two units), or an unknown name
  // copied whole with its "&" (the name read is cut at eleven characters).
  TWriteRoom Room;
  Room.Make(Out, MaxReferenceUnits * sizeof(char16_t));
  auto Put = [&](int32_t At, char16_t U) {
    Room.Check(Out + At, sizeof(char16_t));
    Out[At] = U;
  };
  const Ch* Q = P + 1;  // after "&"
  int32_t N = 0;
  if (Q < End && *Q == '#') {
    const Ch* R = Q + 1;
    // A leading zero counts as a number with no other digits: "&#0;" gives U+FFFD, and "&#007;"
    // reads "07" as 7. "&#0x41;" and "&#x41;" both give 'A'.
    const bool Zero = R < End && *R == '0';
    if (Zero) ++R;
    uint32_t Value = 0;
    int32_t Digits = 0;
    // "x" selects hexadecimal only when a hex digit follows it. "&#x;" therefore reads no decimal
    // digits and falls to the plain-text case.
    if (R + 1 < End && (*R == 'x' || *R == 'X') && IsHexDigit(Unit(R[1]))) {
      ++R;
      Digits = ReadDigits(R, End, 16, Value);
    } else {
      Digits = ReadDigits(R, End, 10, Value);
    }
    if (Digits == 0 && !Zero) {  // "&#" without a number: plain text
      Put(0, u'&');
      // Only the "&" is written. P moves to "#", so the caller copies the rest as ordinary text on
      // its next pass.
      P = Q;
      return 1;
    }
    if ((Value == 9 && Options.Has(ecoTabToSpace)) ||
        (Value >= 10 && Value <= 13 && Options.Has(ecoLineBreakToSpace))) {
      // A tab or line break reference becomes one space, or nothing when the output already ends
      // in a space. "a&#10;&#13;b" gives "a b", because the caller reads Last again before the
      // second reference.
      if (Last != u' ') Put(N++, u' ');
    } else {
      N = PutCodePoint(Out, Value, Room);
    }
    P = R;
  } else if (Q < End && IsAsciiAlnum(Unit(*Q))) {
    // At most eleven letters and digits are read. In "&abcdefghijklm;" the unknown "&abcdefghijk"
    // is copied, and the caller copies "lm;" as text.
    char Name[12];
    int32_t Len = 0;
    const Ch* R = Q;
    while (R < End && Len < 11 && IsAsciiAlnum(Unit(*R)))
      Name[Len++] = static_cast<char>(*R++);
    if (char16_t Code; FindReferenceName(std::string_view(Name, static_cast<size_t>(Len)), Code)) {
      Put(N++, Code);
    } else {
      // An unknown name is copied unchanged, with its "&".
      for (const Ch* C = P; C < R; ++C) Put(N++, Unit(*C));
    }
    P = R;
  } else {
    // "&" followed by anything other than "#" or a letter or digit stays a plain "&".
    Put(0, u'&');
    P = Q;
    return 1;
  }
  // The closing ";" is optional and is used when present. "&amp" decodes to "&", while "&ampx" is
  // the unknown name "ampx" and is copied.
  if (P < End && *P == ';') ++P;
  return N;
}

}  // namespace

void AddCodePoint(TWideCharBuffer& Buffer, uint32_t Value) {
  // PutCodePoint writes past Count directly, so the room for a surrogate pair must exist first.
  Buffer.EnsureCapacity(Buffer.Count + 2);  // a surrogate pair at most
  Buffer.Count += PutCodePoint(Buffer.Data.data() + Buffer.Count, Value, Buffer.RoomAfterText(2));
}

int32_t DecodeReference(const char16_t*& P, const char16_t* End, char16_t* Out, TEntityConvertOptions Options,
                        char16_t Last) {
  return DecodeReferenceOf(P, End, Out, Options, Last);
}

int32_t DecodeReference(const char*& P, const char* End, char16_t* Out, TEntityConvertOptions Options, char16_t Last) {
  return DecodeReferenceOf(P, End, Out, Options, Last);
}

void DecodeEntities(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer, TEntityConvertOptions Options) {
  if (P == nullptr || Count <= 0) return;
  const char16_t* const End = P + Count;
  // A NUL unit ends decoding even before Count units have been read.
  while (P < End && *P != 0) {
    const char16_t* Run = P;
    while (P < End && *P != 0 && *P != u'&') ++P;
    // Text between references is copied in one run rather than unit by unit.
    Buffer.AddBuffer(Run, static_cast<int32_t>(P - Run));
    if (P >= End || *P == 0) break;
    // Read before the room is made, while the buffer still ends with the text just copied.
    const char16_t Last = Buffer.LastChar();
    // DecodeReference writes into Data past Count, so MaxReferenceUnits units are reserved before
    // each call. Count is raised afterwards by the number of units actually written.
    Buffer.EnsureCapacity(Buffer.Count + MaxReferenceUnits);
    Buffer.RoomAfterText(MaxReferenceUnits).Check(Buffer.Data.data() + Buffer.Count, MaxReferenceUnits * sizeof(char16_t));
    Buffer.Count += DecodeReference(P, End, Buffer.Data.data() + Buffer.Count, Options, Last);
  }
}

// Defines the UTF-16, UTF-8 and string-returning forms of DecodeEntities.
KE_MARKUP_CONVERTER_WRAPPERS(DecodeEntities, TEntityConvertOptions)

// --- Encoding ---------------------------------------------------------------------

namespace {

bool IsLineBreakUnit(char16_t C) { return C == 10 || C == 13; }

// True when a space at I stays a space: not at the start and not after CR,
// LF or another space.
bool SpaceStays(const char16_t* Start, const char16_t* P) {
  // Only the first space after other text is kept as a space. In "a  b" the second space is
  // encoded, and a leading space is always encoded.
  return P > Start && P[-1] != u' ' && !IsLineBreakUnit(P[-1]);
}

// The units of a CR LF or LF CR pair at P (2), else 1.
int32_t LineBreakLength(const char16_t* P, const char16_t* End) {
  // CR LF or LF CR counts as one break. CR CR, or LF LF, is two.
  return P + 1 < End && IsLineBreakUnit(P[1]) && P[1] != P[0] ? 2 : 1;
}

// Copies runs of unchanged units in one piece.
class TRunWriter {
 public:
  TRunWriter(TWideCharBuffer& B, const char16_t* P) : FBuffer(B), FRun(P) {}
  // Appends the run before P; the next run starts at Next.
  void Flush(const char16_t* P, const char16_t* Next) {
    // Units since the last reference are appended in one call. Units the encoder skipped over stay
    // in the run.
    FBuffer.AddBuffer(FRun, static_cast<int32_t>(P - FRun));
    FRun = Next;
  }
  // Ends the run at P and writes the reference "&Name;" for the unit at P,
  // or "&#N;" for its code point when Name is null; returns the position
  // after what it stands for, where the next run starts.
  const char16_t* Reference(const char* Name, const char16_t* P, const char16_t* End) {
    // The pending run must be appended before the reference, or the output order would break.
    Flush(P, P);
    if (Name != nullptr) {
      FBuffer.AddChar(u'&');
      Put(FBuffer, Name);
      FBuffer.AddChar(u';');
      ++P;
    } else {
      // The surrogate pair is read together here, so the run resumes after both units.
      P += PutNumericReference(FBuffer, P, End);
    }
    FRun = P;
    return P;
  }

 private:
  TWideCharBuffer& FBuffer;
  const char16_t* FRun;
};

// The XML reference name of C, or null.
const char* XMLName(char16_t C) {
  switch (C) {
    // Tab, LF, CR, space and NBSP get numeric names, and Reference writes them as "&#9;" and the
    // like. Spaces still go through SpaceStays first.
    case 9: return "#9";
    case 10: return "#10";
    case 13: return "#13";
    case 32: return "#32";
    case 0xA0: return "#160";
    case u'"': return "quot";
    case u'&': return "amp";
    case u'\'': return "apos";
    case u'<': return "lt";
    case u'>': return "gt";
    default: return nullptr;
  }
}

// At "<" of a tag: moves past its ">" (or to End), stepping over quoted parts.
void SkipXMLTag(const char16_t*& P, const char16_t* End) {
  ++P;
  while (P < End && *P != u'>') {
    // A ">" inside a quoted value does not end the tag. An unclosed quote runs on to End.
    if (*P == u'"' || *P == u'\'') {
      const char16_t Q = *P++;
      while (P < End && *P != Q) ++P;
      if (P < End) ++P;
    } else {
      ++P;
    }
  }
  if (P < End) ++P;
}

// The encoders of HTML (EncodeEntities) and XML (EscapeXML): units with a
// reference name become "&name;", the others are copied in runs.
void EncodeText(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer, TStringConvertOptions Options, bool Xml) {
  if (P == nullptr || Count <= 0) return;
  const char16_t* const Start = P;
  const char16_t* const End = P + Count;
  TRunWriter W(Buffer, P);
  while (P < End) {
    const char16_t C = *P;
    const char* Name = nullptr;
    bool Numeric = false;
    // In HTML, U+2028 and U+2029 count as breaks too, and scoNotEncodeLineBreak turns break
    // handling off. In XML only CR and LF count, and that option has no effect on them.
    const bool LineBreak = Xml ? IsLineBreakUnit(C)
                               : (IsLineBreakUnit(C) || C == 0x2028 || C == 0x2029) && !Options.Has(scoNotEncodeLineBreak);
    // A CR LF pair becomes a single "<br>" or "<br/>". Flush resumes the run after the pair.
    if (LineBreak && Options.Has(scoUseTagsBR)) {
      const int32_t N = IsLineBreakUnit(C) ? LineBreakLength(P, End) : 1;
      W.Flush(P, P + N);
      Put(Buffer, Xml ? "<br/>" : "<br>");
      P += N;
      continue;
    }
    if (Xml)
      Name = XMLName(C);
    else if (LineBreak)
      Numeric = true;
    else
      Name = C == u' ' && !Options.Has(scoNotEncodeSpace) ? "nbsp" : HTMLEntityName(C);
    // A unit with no name is copied, unless it is non-ASCII and scoEncodeUnicode is set; then it
    // becomes "&#N;". A unit that has a name, such as U+00E9 as "&eacute;", is encoded even
    // without that option.
    if (Name == nullptr && !Numeric && !(C >= 128 && Options.Has(scoEncodeUnicode))) {
      ++P;
      continue;
    }
    // Checked after the name lookup, so that single spaces between words stay as they are in both
    // modes.
    if (C == u' ' && SpaceStays(Start, P)) {
      ++P;
      continue;
    }
    // With scoNotEncodeTags, HTML copies from "<" to the next ">" with no regard for quotes. XML
    // does this only when "<" starts a tag name or "</name"; any other "<" is encoded.
    if (C == u'<' && Options.Has(scoNotEncodeTags)) {
      if (!Xml) {
        while (P < End && *P != u'>') ++P;
        if (P < End) ++P;
        continue;
      }
      if (P + 1 < End && (IsAsciiLetter(P[1]) || (P[1] == u'/' && P + 2 < End && IsAsciiLetter(P[2])))) {
        SkipXMLTag(P, End);
        continue;
      }
    }
    P = W.Reference(Name, P, End);
  }
  // Appends the run left over after the last reference.
  W.Flush(P, P);
}

}  // namespace

void EncodeEntities(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer, TStringConvertOptions Options) {
  EncodeText(P, Count, Buffer, Options, false);
}

KE_MARKUP_CONVERTER_WRAPPERS(EncodeEntities, TStringConvertOptions)
std::string EncodeEntitiesUtf8(std::u16string_view S, TStringConvertOptions Options) {
  // Without scoEncodeUnicode, non-ASCII units that have no name go into the UTF-8 result as
  // themselves, not as numeric references.
  return WideToUtf8<TStringConvertOptions>(EncodeEntities, S, Options - scoEncodeUnicode);
}

// --- XML --------------------------------------------------------------------------------

void EscapeXML(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer, TStringConvertOptions Options) {
  EncodeText(P, Count, Buffer, Options, true);
}

KE_MARKUP_CONVERTER_WRAPPERS(EscapeXML, TStringConvertOptions)
std::string EscapeXMLUtf8(std::u16string_view S, TStringConvertOptions Options) {
  // As in EncodeEntitiesUtf8, non-ASCII units stay as they are in the UTF-8 result.
  return WideToUtf8<TStringConvertOptions>(EscapeXML, S, Options - scoEncodeUnicode);
}

// --- Double quotes ------------------------------------------------------------------

namespace {

constexpr std::string_view QuotRef = "&quot;";

// Units of S as they go into buffer B: bytes widened one by one for a UTF-16 buffer.
template <class C, class B>
void Append(B& Buffer, const C* P, int32_t N) {
  // For a byte source in a byte buffer, or UTF-16 in a UTF-16 buffer, the units are copied as they
  // are.
  if constexpr (std::is_same_v<C, char> && std::is_same_v<B, TWideCharBuffer>)
    Buffer.AddAnsiBuffer(P, N);
  else
    Buffer.AddBuffer(P, N);
}

// Each double quote becomes "&quot;" and the runs between quotes are copied whole. Example: a"b
// gives a&quot;b. Null or empty input appends nothing.
template <class C, class B>
void EscapeQuotesInto(const C* P, int32_t Count, B& Buffer) {
  if (P == nullptr || Count <= 0) return;
  const C* const End = P + Count;
  const C* Run = P;
  for (; P < End; ++P) {
    if (*P != C('"')) continue;
    Append(Buffer, Run, static_cast<int32_t>(P - Run));
    Buffer.Add(QuotRef.data(), static_cast<int32_t>(QuotRef.size()));
    Run = P + 1;
  }
  Append(Buffer, Run, static_cast<int32_t>(End - Run));
}

template <class C>
bool AtQuotRef(const C* P, const C* End) {
  // Too few units left means no match. The match is exact and case-sensitive, so "&QUOT;" stays as
  // it is.
  if (End - P < static_cast<ptrdiff_t>(QuotRef.size())) return false;
  for (size_t I = 0; I < QuotRef.size(); ++I)
    if (P[I] != C(QuotRef[I])) return false;
  return true;
}

template <class C, class B>
void UnescapeQuotesInto(const C* P, int32_t Count, B& Buffer) {
  if (P == nullptr || Count <= 0) return;
  const C* const End = P + Count;
  const C* Run = P;
  while (P < End) {
    // Exactly one level is undone: "&quot;&quot;" gives two quotes, while "&amp;quot;" is left
    // alone because its "&" does not start "&quot;".
    if (*P == C('&') && AtQuotRef(P, End)) {
      Append(Buffer, Run, static_cast<int32_t>(P - Run));
      Buffer.AddChar(C('"'));
      P += QuotRef.size();
      Run = P;
    } else {
      ++P;
    }
  }
  Append(Buffer, Run, static_cast<int32_t>(End - Run));
}

// The string form of a quote converter: Into over the units of S into a
// buffer of their kind, then its text.
template <class C, class Into>
std::basic_string<C> QuotesOf(std::basic_string_view<C> S, Into&& Convert) {
  using TBuffer = std::conditional_t<std::is_same_v<C, char>, TAnsiCharBuffer, TWideCharBuffer>;
  // The initial capacity is the input length plus 16, since an escaped text is rarely much longer.
  TBuffer B(static_cast<int32_t>(S.size()) + 16, 128);
  Convert(S.data(), static_cast<int32_t>(S.size()), B);
  std::basic_string<C> R;
  B.GetText(R, true);
  return R;
}

}  // namespace

void EscapeQuotes(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer) { EscapeQuotesInto(P, Count, Buffer); }
void EscapeQuotes(const char* P, int32_t Count, TWideCharBuffer& Buffer) { EscapeQuotesInto(P, Count, Buffer); }
void EscapeQuotes(const char* P, int32_t Count, TAnsiCharBuffer& Buffer) { EscapeQuotesInto(P, Count, Buffer); }

std::string EscapeQuotesAnsi(std::string_view S) {
  return QuotesOf(S, [](const char* P, int32_t N, TAnsiCharBuffer& B) { EscapeQuotesInto(P, N, B); });
}
std::u16string EscapeQuotesWide(std::u16string_view S) {
  return QuotesOf(S, [](const char16_t* P, int32_t N, TWideCharBuffer& B) { EscapeQuotesInto(P, N, B); });
}

void UnescapeQuotes(const char16_t* P, int32_t Count, TWideCharBuffer& Buffer) { UnescapeQuotesInto(P, Count, Buffer); }
void UnescapeQuotes(const char* P, int32_t Count, TWideCharBuffer& Buffer) { UnescapeQuotesInto(P, Count, Buffer); }
void UnescapeQuotes(const char* P, int32_t Count, TAnsiCharBuffer& Buffer) { UnescapeQuotesInto(P, Count, Buffer); }

std::string UnescapeQuotesAnsi(std::string_view S) {
  return QuotesOf(S, [](const char* P, int32_t N, TAnsiCharBuffer& B) { UnescapeQuotesInto(P, N, B); });
}
std::u16string UnescapeQuotesWide(std::u16string_view S) {
  return QuotesOf(S, [](const char16_t* P, int32_t N, TWideCharBuffer& B) { UnescapeQuotesInto(P, N, B); });
}
