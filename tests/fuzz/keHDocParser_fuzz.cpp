// Fuzz target of the markup tokenizer and the markup scanners: the first
// byte chooses the tokenizer's options and how its handlers answer, the rest
// is UTF-8 markup. Every event must describe a token inside the text, and
// the scanners must stay inside it too. The bytes read in place (into lists
// made in small blocks of an arena, or on the heap) give the events of the
// text decoded first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzMaxInput.h"
#include "keConvEncodingConvert.h"
#include "keHDocReaderParser.h"
#include "keHDocUtilsScan.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 20);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > KeFuzzMaxInput) return 0;
  const uint8_t Mode = Data[0];
  const std::u16string Text = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));

  THTextParser P;
  if (Mode & 1) P.Options.Include(poAllowCDATA);
  if (Mode & 2) P.Options.Include(poAllowConditions);
  if (Mode & 4) P.Options.Include(poParseInComments);
  if (Mode & 8) P.Options.Include(poHandlerFrees);
  P.PreText = Mode & 16;
  P.NoTrim = Mode & 32;
  const bool Allow = Mode & 64;
  const bool Jump = Mode & 128;
  int Events = 0;

  auto InText = [&](const THTextParser& S) {
    const char16_t* Start = S.TextStart();
    const char16_t* End = Start + S.TextLength();
    Check(S.Position() >= Start && S.Position() <= End);
    Check(S.TokenStart() >= Start && S.TokenStart() <= End);
    Check(S.TokenLength() >= 0 && S.TokenStart() + S.TokenLength() <= End);
    ++Events;
  };
  P.OnTag = [&](THTextParser& S, const std::string& Name, TTagType, std::unique_ptr<TTagAttributeList>& A) {
    InText(S);
    Check(!A || A->Count() > 0);
    // Moving forward from a handler must never loop or leave the text.
    if (Jump && !Name.empty() && Name[0] == 'J') S.SetPosition(S.Position() + (Name.size() % 5));
    if (Jump && Name == "STOP") S.Stop();
  };
  P.OnText = [&](THTextParser& S, std::unique_ptr<THTextData>& T) {
    InText(S);
    Check(T && T->Count > 0);
    (void)T->GetNormalizedText();
    (void)T->LineCount();
  };
  P.OnComment = [&](THTextParser& S, const char16_t* B, int32_t N) {
    InText(S);
    Check(N > 0 && B >= S.TextStart() && B + N <= S.TextStart() + S.TextLength());
  };
  P.OnCDATA = [&](THTextParser& S, const char16_t* B, int32_t N, bool) {
    InText(S);
    Check(N >= 0 && B >= S.TextStart() && B + N <= S.TextStart() + S.TextLength());
  };
  P.OnCondition = [&](THTextParser& S, const std::string&, const std::u16string& C, bool, bool& A, bool&,
                      std::string&) {
    InText(S);
    A = Allow ? !A : (C.size() % 2 == 0);
  };
  P.OnConditionEnd = [&](THTextParser& S, const std::string&) { InText(S); };
  P.ParseText(Text);
  Check(Events <= static_cast<int>(Text.size()) * 2 + 2);

  // Tags, texts and comments as one line, from the decoded text and from
  // the bytes read in place.
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const auto Logged = [&](bool InPlace) {
    THDocArena::SetBlockSize(64 + 8 * (Size % 64));
    THDocArena Arena;
    THTextParser L;
    L.Options = P.Options;
    L.PreText = P.PreText;
    L.NoTrim = P.NoTrim;
    if (Mode & 64) L.Arena = &Arena;
    std::u16string Log;
    L.OnTag = [&](THTextParser&, const std::string& Name, TTagType Type, std::unique_ptr<TTagAttributeList>& A) {
      Log += u'<' + DecodeUtf8(Name) + static_cast<char16_t>(u'0' + Type);
      for (int32_t I = 0; A && I < A->Count(); ++I)
        Log += u' ' + DecodeUtf8(std::string(A->NameAt(I))) + u'=' + std::u16string(A->ValueAt(I));
      Log += u'>';
    };
    L.OnText = [&](THTextParser&, std::unique_ptr<THTextData>& T) {
      std::u16string S;
      T->GetText(S, true);
      Log += u'[' + S + u']';
    };
    L.OnComment = [&](THTextParser&, const char16_t* B, int32_t N) {
      Log += u"<!" + std::u16string(B, static_cast<size_t>(N)) + u'>';
    };
    if (InPlace)
      L.ParseBytes(Bytes, "UTF-8");
    else
      L.ParseText(THTextParser::DecodeString(Bytes, "UTF-8"));
    THDocArena::SetBlockSize(0);
    return Log;
  };
  Check(Logged(true) == Logged(false));

  // The scanners over the same text.
  const char16_t* Q = Text.c_str();
  const char16_t* const End = Q + Text.size();
  TSimpleTagAttributes Attrs;
  const char16_t* A = Q;
  ParseAttributes(A, Attrs);
  Check(A >= Q && A <= End);
  const char16_t* TagStart = nullptr;
  int32_t TagLen = 0;
  std::u16string Value;
  for (const char16_t* F = Q; FindTagWithAttribute(F, "A", (Mode & 1) ? "HREF" : "", TagStart, TagLen, Value);)
    Check(TagStart >= Q && TagStart + TagLen <= End && F <= End);
  const char16_t* ClosePos = nullptr;
  bool ElseFound = false;
  const char16_t* After = FindSectionEnd2(Q, "IF", "ELSE", "ENDIF", ClosePos, ElseFound);
  Check(After >= Q && After <= End && ClosePos >= Q && ClosePos <= After);
  const char16_t* TagEnd = nullptr;
  const char16_t* Found = FindTag(Q, "B", TagEnd);
  Check(Found >= Q && Found <= TagEnd && TagEnd <= End);
  return 0;
}
