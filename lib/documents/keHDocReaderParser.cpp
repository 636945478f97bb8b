#include "keHDocReaderParser.h"

#include <functional>

#include "keConvEncodingConvert.h"
#include "keHDocUtilsEntities.h"
#include "keHDocUtilsScan.h"

namespace {

bool IsKeywordEnd(char16_t C) { return C == 0 || IsMarkupBlank(C) || C == u'[' || C == u']'; }
bool IsTagNameEnd(char16_t C) { return C == 0 || IsMarkupBlank(C) || C == u'/' || C == u'>'; }
bool IsAttrNameEnd(char16_t C, bool Special) {
  return C == 0 || IsMarkupBlank(C) || C == u'/' || C == u'=' || C == u'>' || (Special && C == u'?');
}
bool IsValueCloser(char16_t C) { return IsMarkupBlank(C) || C == u'/' || C == u'<' || C == u'>' || C == u'?'; }
bool IsHexDigit(char16_t C) { return IsAsciiDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }

// Out := the units P..E in UTF-8 with a..z raised (or as written).
void NameOf(std::string& Out, const char16_t* P, const char16_t* E, bool Raise) {
  const size_t N = static_cast<size_t>(E - P);
  Out.resize(N);
  char* D = Out.data();
  for (size_t I = 0; I < N; ++I) {
    const char16_t C = P[I];
    if (C >= 0x80) {  // not ASCII: the encoder's way
      EncodeUtf8(Out, std::u16string_view(P, N));
      D = nullptr;
      break;
    }
    D[I] = static_cast<char>(C);
  }
  if (Raise)
    for (char& C : Out)
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
}

// After a hand-over: what the handler left is emptied for the next token; a
// new one replaces what it took.
template <class T>
void Recycle(std::unique_ptr<T>& Obj) {
  if (Obj)
    Obj->Clear();
  else
    Obj = std::make_unique<T>();
}

bool SameAscii(const std::u16string& S, std::string_view Upper) {
  if (S.size() != Upper.size()) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    char16_t C = S[I];
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - 32);
    if (C != static_cast<unsigned char>(Upper[I])) return false;
  }
  return true;
}

}  // namespace

void THTextParser::ParseText(const std::u16string& S) {
  if (!S.empty()) Parse(S.c_str(), static_cast<int32_t>(S.size()));
}

void THTextParser::Parse(const char16_t* P, int32_t Len) {
  if (P == nullptr || Len <= 0) return;
  std::u16string Copy;
  if (P[Len] != 0) {
    Copy.assign(P, static_cast<size_t>(Len));
    P = Copy.c_str();
  }
  FTextStart = P;
  FTextLength = Len;
  FEnd = P + Len;
  FPosition = P;
  FTokenStart = P;
  FTokenLength = 0;
  FTokenKind = pitUnknown;
  FInComment = false;
  FNoCommentEndFrom = nullptr;
  FNoGreaterFrom = nullptr;
  FSections.Reset();
  FAttributes = std::make_unique<TTagAttributeList>();
  FTextData = std::make_unique<THTextData>();
  struct TCleanup {
    THTextParser& Parser;
    ~TCleanup() {
      Parser.FAttributes.reset();
      Parser.FTextData.reset();
      Parser.FTextStart = Parser.FPosition = Parser.FTokenStart = Parser.FEnd = nullptr;
      Parser.FTextLength = Parser.FTokenLength = 0;
    }
  } Cleanup{*this};

  while (FPosition < FEnd && *FPosition != 0) {
    FTokenStart = FPosition;
    FTokenLength = 0;
    const char16_t* Q = FPosition;
    if (Q[0] == u'<' && Q[1] == u'!') {
      if ((Q[2] == u'[' || (Q[2] == u'-' && Q[3] == u'-' && Q[4] == u'[')) && ParseConditional()) continue;
      if (Q[2] == u'-' && Q[3] == u'-') {
        ParseComment();
        continue;
      }
    }
    if (Q[0] == u'<' && IsTagStartChar(Q[1]))
      ParseTag();
    else
      ParseTextRun();
  }
}

void THTextParser::SetPosition(const char16_t* P) {
  if (FTextStart == nullptr) return;
  const std::less<const char16_t*> Before;
  if (Before(P, FTextStart))
    P = FTextStart;
  else if (Before(FEnd, P))
    P = FEnd;
  FPosition = P;
  FTokenStart = P;
  FTokenLength = 0;
  FTokenKind = pitUnknown;
}

void THTextParser::Stop() {
  if (FTextStart != nullptr) FPosition = FEnd;
}

// --- Comments ------------------------------------------------------------------------

const char16_t* THTextParser::FindCommentEnd(const char16_t* From, std::u16string_view Mark,
                                             const char16_t*& NoneFrom) {
  if (NoneFrom != nullptr && From >= NoneFrom) return nullptr;
  for (const char16_t* Q = From; *Q != 0; ++Q) {
    size_t I = 0;
    while (I < Mark.size() && Q[I] == Mark[I]) ++I;
    if (I == Mark.size()) return Q;
  }
  NoneFrom = From;  // the text does not change while it is parsed
  return nullptr;
}

void THTextParser::ParseComment() {
  FTokenKind = pitComment;
  const char16_t* const Body = FPosition + 4;
  if (Options.Has(poParseInComments)) {
    FInComment = true;
    FPosition = Body;
    return;
  }
  int32_t Len = 0;
  if (const char16_t* E = FindCommentEnd(Body, u"-->", FNoCommentEndFrom)) {
    Len = static_cast<int32_t>(E - Body);
    FPosition = E + 3;
  } else if (const char16_t* G = FindCommentEnd(Body, u">", FNoGreaterFrom)) {
    Len = static_cast<int32_t>(G - Body);
    FPosition = G + 1;
  } else {
    FPosition = Body;
  }
  FTokenLength = static_cast<int32_t>(FPosition - FTokenStart);
  if (Len > 0 && OnComment) OnComment(*this, Body, Len);
}

// --- Tags ------------------------------------------------------------------------------

void THTextParser::ParseTag() {
  FTokenKind = pitTag;
  const char16_t* P = FPosition + 1;
  FTagType = ttOpen;
  if (*P == u'/') {
    FTagType = ttClose;
    ++P;
  } else if (*P == u'?') {
    FTagType = ttSpecial;
    ++P;
  }
  const char16_t* NameStart = P;
  while (!IsTagNameEnd(*P)) ++P;
  NameOf(FTagName, NameStart, P, true);
  FPosition = P;
  if (IsMarkupBlank(*P)) {
    bool DoParse = true;
    if (OnParseAttributes) OnParseAttributes(*this, FTagName, DoParse);
    if (DoParse) {
      ++FPosition;
      ReadAttributes();
    } else {
      while (*FPosition != 0 && *FPosition != u'<' && *FPosition != u'>') ++FPosition;
    }
    P = FPosition;
  }
  if (*P == u'/') {
    FTagType = ttSingle;
    ++P;
  }
  if (FTagType == ttSpecial && *P == u'?') ++P;
  if (*P == u'>') ++P;
  FPosition = P;
  FTokenLength = static_cast<int32_t>(P - FTokenStart);
  if (!FAttributes) FAttributes = std::make_unique<TTagAttributeList>();
  if (OnTag) {
    if (FAttributes->IsEmpty()) {
      std::unique_ptr<TTagAttributeList> None;
      OnTag(*this, FTagName, FTagType, None);
      FAttributes->Clear();
    } else {
      OnTag(*this, FTagName, FTagType, FAttributes);
      Recycle(FAttributes);
    }
  } else {
    FAttributes->Clear();
  }
}

void THTextParser::ReadAttributes() {
  const bool Special = FTagType == ttSpecial;
  const char16_t* P = FPosition;
  auto AtEnd = [Special](char16_t C) {
    return C == 0 || C == u'/' || C == u'<' || C == u'>' || (Special && C == u'?');
  };
  while (!AtEnd(*P)) {
    while (IsMarkupBlank(*P)) ++P;
    if (AtEnd(*P)) break;
    const char16_t* NameStart = P;
    while (!IsAttrNameEnd(*P, Special)) ++P;
    const char16_t* NameEnd = P;
    while (IsMarkupBlank(*P)) ++P;
    // Into the next record of the scratch list, whose strings keep their
    // storage from tag to tag.
    if (FScratchCount == FScratch.size()) FScratch.emplace_back();
    TTagAttribute& A = FScratch[FScratchCount];
    A.Value.clear();
    if (*P == u'=') {
      ++P;
      while (IsMarkupBlank(*P)) ++P;
      if (*P == u'"' || *P == u'\'')
        ReadQuotedValue(P, A.Value);
      else
        ReadUnquotedValue(P, A.Value);
    }
    if (NameEnd > NameStart) {
      ++FScratchCount;
      NameOf(A.Name, NameStart, NameEnd, false);
      A.UpperName = A.Name;
      for (char& C : A.UpperName)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
      if (A.Value.find(u'&') != std::u16string::npos) {
        FValueBuffer.Clear();
        DecodeEntities(A.Value.data(), static_cast<int32_t>(A.Value.size()), FValueBuffer);
        FValueBuffer.GetText(A.Value, true);
      }
    }
    while (IsMarkupBlank(*P)) ++P;
  }
  FPosition = P;
  if (FScratchCount > 0) FAttributes->MoveFrom(FScratch, FScratchCount);
  FScratchCount = 0;
}

void THTextParser::ReadQuotedValue(const char16_t*& P, std::u16string& Value) {
  const char16_t Quote = *P++;
  for (;;) {
    const char16_t* Run = P;
    while (*P != 0 && *P != 13 && *P != 10 && *P != Quote) ++P;
    Value.append(Run, static_cast<size_t>(P - Run));
    if (*P == 0) return;
    if (*P == Quote) {
      if (IsValueCloser(P[1])) {
        ++P;
        return;
      }
      Value.push_back(Quote);
      ++P;
      if (*P == Quote) ++P;
      continue;
    }
    // A line break inside the value: one space, blanks after it dropped.
    if (Value.empty() || Value.back() != u' ') Value.push_back(u' ');
    while (IsMarkupBlank(*P)) ++P;
  }
}

void THTextParser::ReadUnquotedValue(const char16_t*& P, std::u16string& Value) {
  const bool Special = FTagType == ttSpecial;
  const char16_t* Start = P;
  while (*P != 0 && !IsMarkupBlank(*P) && *P != u'<' && *P != u'>' &&
         !((*P == u'/' || (Special && *P == u'?')) && P[1] == u'>'))
    ++P;
  Value.assign(Start, static_cast<size_t>(P - Start));
}

// --- Text ------------------------------------------------------------------------------

void THTextParser::AddReference(const char16_t*& P, THTextData& Text) {
  const char16_t* Q = P + 1;  // after "&"
  if (*Q == u'#') {
    const char16_t* R = Q + 1;
    unsigned Base = 10;
    if ((*R == u'x' || *R == u'X') && IsHexDigit(R[1])) {
      Base = 16;
      ++R;
    } else if (!IsAsciiDigit(*R)) {
      Text.AddChar(u'&');
      P = Q;
      return;
    }
    uint32_t Value = 0;
    for (; Base == 16 ? IsHexDigit(*R) : IsAsciiDigit(*R); ++R) {
      const unsigned D = IsAsciiDigit(*R) ? *R - u'0' : (*R | 0x20) - u'a' + 10u;
      Value = Value * Base + D;
      if (Value > 0x10FFFF) Value = 0x110000;
    }
    if (Value >= 9 && Value <= 13)
      Text.AddChar(u' ');
    else
      AddCodePoint(Text, Value);
    P = R;
  } else if (IsAsciiAlnum(*Q)) {
    char Name[12];
    int32_t N = 0;
    const char16_t* R = Q;
    while (N < 11 && IsAsciiAlnum(*R)) Name[N++] = static_cast<char>(*R++);
    char16_t Code;
    if (FindReferenceName(std::string_view(Name, static_cast<size_t>(N)), Code)) {
      Text.AddChar(Code);
      P = R;
    } else {
      Text.AddBuffer(P, static_cast<int32_t>(R - P));  // "&name" as written
      P = R;
      return;  // its ";" stays text
    }
  } else {
    Text.AddChar(u'&');
    P = Q;
    return;
  }
  if (*P == u';') ++P;
}

void THTextParser::ParseTextRun() {
  const char16_t* P = FPosition;
  auto EndsRun = [this](const char16_t* Q) {
    return *Q == 0 || (Q[0] == u'<' && IsTagStartChar(Q[1])) ||
           (FInComment && Q[0] == u'-' && Q[1] == u'-' && Q[2] == u'>');
  };
  if (OnText) {
    if (!FTextData) FTextData = std::make_unique<THTextData>();
    THTextData& Text = *FTextData;
    if (PreText) Text.WhiteSpace = twsPre;
    Text.NoTrim = NoTrim;
    // The first unit is never a run end (the main loop saw to that, or it
    // is the "-->" that ends a parsed comment).
    for (;;) {
      const char16_t* Run = P;
      while (!EndsRun(P) && *P != u'&') ++P;
      Text.AddBuffer(Run, static_cast<int32_t>(P - Run));
      if (*P != u'&') break;
      AddReference(P, Text);
    }
  } else {
    while (!EndsRun(P)) ++P;
  }
  const bool CommentEnd = FInComment && P[0] == u'-' && P[1] == u'-' && P[2] == u'>';
  FPosition = P;
  FTokenLength = static_cast<int32_t>(P - FTokenStart);
  if (OnText) {
    if (FTextData->Count > 0) {
      FTokenKind = pitText;
      FireText();
    }
  } else if (P > FTokenStart) {
    FTokenKind = pitText;
    if (OnTextSkipped) OnTextSkipped(*this);
  }
  if (CommentEnd) {
    if (FPosition == P) FPosition = P + 3;
    FInComment = false;
  }
}

void THTextParser::FireText() {
  OnText(*this, FTextData);
  Recycle(FTextData);
}

// --- Conditional and CDATA tags ----------------------------------------------------

bool THTextParser::ParseConditional() {
  const char16_t* const Tag = FPosition;
  const bool CommentForm = Tag[2] == u'-';
  const char16_t* K = Tag + (CommentForm ? 5 : 3);
  const char16_t* const KeywordStart = K;
  while (!IsKeywordEnd(*K)) ++K;
  std::string Keyword;
  NameOf(Keyword, KeywordStart, K, true);
  const char16_t* C = K;
  while (IsMarkupBlank(*C)) ++C;

  if (Keyword == "CDATA" && *C == u'[') {
    const char16_t* const Content = C + 1;
    const char16_t* E = Content;
    while (*E != 0 && !(E[0] == u']' && E[1] == u']' && E[2] == u'>')) ++E;
    FTagName = std::move(Keyword);
    FPosition = *E != 0 ? E + 3 : E;
    FTokenLength = static_cast<int32_t>(FPosition - FTokenStart);
    const int32_t Len = static_cast<int32_t>(E - Content);
    if (!CommentForm && Len > 0 && OnText) {
      if (!FTextData) FTextData = std::make_unique<THTextData>();
      FTextData->WhiteSpace = twsPre;
      FTextData->NoTrim = true;
      FTextData->AddBuffer(Content, Len);
      FTokenKind = pitText;
      FireText();
    } else if (OnCDATA && Options.Has(poAllowCDATA)) {
      FTokenKind = pitSpecialTag;
      OnCDATA(*this, Content, Len, CommentForm);
    }
    return true;
  }

  const char16_t* const ConditionStart = C;
  while (*C != 0 && *C != u'>' && *C != u']') ++C;
  if (*C != u']') return false;
  const char16_t* After;
  if (C[1] == u'>')
    After = C + 2;
  else if (C[1] == u'-' && C[2] == u'-' && C[3] == u'>')
    After = C + 4;
  else
    return false;
  FTagName = std::move(Keyword);
  FPosition = After;
  EvaluateCondition(std::u16string(ConditionStart, static_cast<size_t>(C - ConditionStart)), CommentForm);
  return true;
}

void THTextParser::EvaluateCondition(const std::u16string& Condition, bool CommentForm) {
  std::string CloseTagName;
  bool CanElse = false;
  bool Allow = Options.Has(poAllowConditions);
  if (Allow && OnCondition) {
    const bool IsTrue = SameAscii(Condition, "TRUE");
    const bool Literal = IsTrue || SameAscii(Condition, "FALSE");
    if (Literal) Allow = IsTrue;
    FTokenKind = pitSpecialTag;
    FTokenLength = static_cast<int32_t>(FPosition - FTokenStart);
    if (FTagName == "IF") {
      CloseTagName = "ENDIF";
      CanElse = true;
    } else if (FTagName == "ELSE" || FTagName == "ENDIF") {
      CloseTagName = "ENDIF";
      Allow = false;
    }
    if (!Literal) {
      OnCondition(*this, FTagName, Condition, CommentForm, Allow, CanElse, CloseTagName);
    } else if (OnConditionLiteral) {
      bool Decided = Allow;
      OnConditionLiteral(*this, FTagName, Condition, CommentForm, Decided, CanElse, CloseTagName);
    }
  }
  if (Allow) return;
  if (CloseTagName.empty()) {
    if (CommentForm) {
      if (const char16_t* E = FindCommentEnd(FPosition, u"-->", FNoCommentEndFrom))
        FPosition = E + 3;
      else if (const char16_t* G = FindCommentEnd(FPosition, u">", FNoGreaterFrom))
        FPosition = G + 1;
    }
    return;
  }
  bool ElseFound = false;
  if (FTagName != CloseTagName && FTagName != "ELSE") {
    const char16_t* ClosePos = nullptr;
    const char16_t* Found =
        FSections.Find(FPosition, FTagName, CanElse ? "ELSE" : "", CloseTagName, ClosePos, ElseFound);
    if (*ClosePos != 0) FPosition = Found;
  }
  if (ElseFound) {
    FTagName = "ELSE";
    if (OnCondition) OnCondition(*this, FTagName, Condition, CommentForm, Allow, CanElse, CloseTagName);
  } else if (OnConditionEnd) {
    OnConditionEnd(*this, CloseTagName);
  }
}
