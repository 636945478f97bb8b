/*
 * Builds delimiter-separated text in the inherited UTF-16 buffer. Every field operation runs
 * Separate, then writes its text, then FieldDone, and those two share FFieldEnd, the buffer count
 * just after the latest field. Text fields go through QuoteIfNeededWide, while integers and floats
 * are appended as ASCII. AddValues sends each TVarRec to the matching field operation, and
 * WriteLine and AddRow place the line breaks around it.
 */
#include "keDSVWriter.h"

#include <cmath>

#include "SysUtils.h"
#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keStrNumbersFloat.h"
#include "keStrUtilsQuote.h"
#include "keUtilsBits.h"

TDSVWriter::TDSVWriter(int32_t InitialSize, int32_t MinDelta) : TWideCharBuffer(InitialSize, MinDelta) {}

void TDSVWriter::SetDelimiter(char16_t D) {
  if (IsEmpty()) Delimiter = D;
}

void TDSVWriter::Clear() {
  TWideCharBuffer::Clear();
  // Count drops to 0 here, so a stale FFieldEnd of 0 would make the next first field take a
  // separator.
  FFieldEnd = -1;
}

// Example with TAB: AddField(u"") on an empty buffer writes nothing and sets FFieldEnd to 0; the
// next AddField(u"x") finds Count still 0 and writes "\tx", so the empty first field is kept.
void TDSVWriter::Separate() {
  // An empty field leaves the buffer at a line start; the field after it
  // still needs its separator.
  if (!AtLineStart() || FFieldEnd == Count) TCustomCharBuffer::AddChar(Delimiter);
}

void TDSVWriter::FieldDone() { FFieldEnd = Count; }

void TDSVWriter::AppendQuoted(const std::u16string& S) {
  const std::u16string Q = QuoteIfNeededWide(S, u'"', Delimiter);
  AddBuffer(Q.data(), static_cast<int32_t>(Q.size()));
}

void TDSVWriter::AppendAscii(const std::string& S) { AddAnsiBuffer(S.data(), static_cast<int32_t>(S.size())); }

void TDSVWriter::WriteHeader(const std::vector<std::u16string>& Names) {
  if (!IsEmpty()) return;
  for (size_t I = 0; I < Names.size(); ++I) {
    // The '#' stands where no separator is due, so names a and b give "#a\tb".
    TCustomCharBuffer::AddChar(I == 0 ? u'#' : Delimiter);
    AppendQuoted(Names[I]);
  }
  AddLineBreak();
}

void TDSVWriter::WriteHeader(const std::vector<std::string>& Names) {
  std::vector<std::u16string> W;
  W.reserve(Names.size());
  for (const std::string& N : Names) W.push_back(DecodeUtf8(N));
  WriteHeader(W);
}

void TDSVWriter::AddField(const std::u16string& S) {
  Separate();
  AppendQuoted(S);
  FieldDone();
}

void TDSVWriter::AddField(const std::string& S) { AddField(DecodeUtf8(S)); }

void TDSVWriter::AddChar(char16_t Ch) {
  Separate();
  if (Ch == u'"') {
    // Four double quotes are the quoted form of one: an opening quote, the doubled inner quote, a
    // closing quote.
    AddChars(4, u'"');
  } else if (Ch == Delimiter) {
    // A bare delimiter would split the field in two, so it is wrapped in quotes; it needs no
    // doubling.
    const char16_t Q[3] = {u'"', Ch, u'"'};
    AddBuffer(Q, 3);
  } else {
    TCustomCharBuffer::AddChar(Ch);
  }
  FieldDone();
}

void TDSVWriter::AddChar(char Ch) {
  // The double quote is told by the byte itself, before the conversion.
  AddChar(Ch == '"' ? u'"' : WidenCharSys(static_cast<unsigned char>(Ch)));
}

void TDSVWriter::AddBoolean(bool B) {
  Separate();
  TCustomCharBuffer::AddChar(BoolToWideChar(B));
  FieldDone();
}

void TDSVWriter::AddInteger(int32_t V) { AddInt64(V); }

void TDSVWriter::AddInt64(int64_t V) {
  Separate();
  AppendAscii(IntToStr(V));
  FieldDone();
}

void TDSVWriter::AddFloat(long double V) {
  Separate();
  std::string S;
  if (std::isnan(V))
    S = "NaN";
  else if (std::isinf(V))
    S = V < 0 ? "-INF" : "INF";
  else
    FloatToTextF(S, ffGeneral, 15, 0, V);
  // The system narrowing of Delimiter is searched in the formatted number; with '.' as delimiter,
  // 1.5 is written as "1.5" in double quotes.
  if (S.find(NarrowCharSys(Delimiter)) != std::string::npos) S = '"' + S + '"';
  AppendAscii(S);
  FieldDone();
}

void TDSVWriter::AddValues(const TVarRecList& Values) {
  for (const TVarRec& V : Values) {
    switch (V.VType) {
      case vtInteger:
      case vtInt64:
        AddInt64(V.VInt);
        break;
      case vtBoolean:
        AddBoolean(V.VInt != 0);
        break;
      case vtChar:
        AddChar(static_cast<char>(V.VInt));
        break;
      case vtExtended:
        AddFloat(V.VExtended);
        break;
      case vtCurrency:
        // Currency holds its value times 10000, so Scaled 12345 is written as 1.2345.
        AddFloat(static_cast<long double>(V.VCurrency.Scaled) / 10000.0L);
        break;
      case vtString:
      case vtAnsiString:
        AddField(V.VStr);
        break;
      case vtPChar:
        AddField(std::string(V.PChar()));
        break;
      case vtWideString:
      case vtUnicodeString:
        AddField(V.VWStr);
        break;
      default:  // kinds that are not written
        break;
    }
  }
}

void TDSVWriter::WriteLine(const TVarRecList& Values) {
  AddValues(Values);
  AddLineBreak();
}

void TDSVWriter::AddRow(const TVarRecList& Values) {
  if (Values.empty()) return;
  const char16_t Last = LastChar();
  // A new line is started only when the previous row was left open, so AddRow after WriteLine adds
  // no blank line.
  if (!IsEmpty() && Last != u'\n' && Last != u'\r') AddLineBreak();
  AddValues(Values);
}
