// Helpers of the markup tests: UTF-8 views of UTF-16 text and a tokenizer
// that writes every event it sees into one line of text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "keConvEncodingConvert.h"
#include "keHDocReaderParser.h"

namespace markuptest {

// UTF-16 text as UTF-8, for readable comparisons.
inline std::string U8(const std::u16string& S) { return EncodeUtf8(S); }
inline std::u16string U16(const std::string& S) { return DecodeUtf8(S); }

// The attributes as "name=value" items after a blank each.
inline std::string AttributesOf(const TTagAttributeList* A) {
  std::string S;
  if (A == nullptr) return S;
  for (int32_t I = 0; I < A->Count(); ++I) S += " " + A->GetItem(I)->Name + "=" + U8(A->GetItem(I)->Value);
  return S;
}

inline const char* TagTypeName(TTagType T) {
  switch (T) {
    case ttOpen: return "open";
    case ttClose: return "close";
    case ttSingle: return "single";
    case ttSpecial: return "special";
  }
  return "?";
}

// A tokenizer whose events are written to Log as "[...]" items:
//   [A open x=1]  [text 'a b']  [pre 'a']  [comment ' c ']  [cdata 'x']
//   [IF 'cond' -> allow]  [end ENDIF]  [skipped]
// Answer decides the conditions that reach OnCondition (default: refuse).
class TEventLog {
 public:
  explicit TEventLog(THTextParserOptions Options, bool WithText = true) {
    Parser.Options = Options;
    Parser.OnTag = [this](THTextParser&, const std::string& Name, TTagType Type,
                          std::unique_ptr<TTagAttributeList>& A) {
      Log += "[" + Name + " " + TagTypeName(Type) + AttributesOf(A.get()) + "]";
    };
    if (WithText)
      Parser.OnText = [this](THTextParser&, std::unique_ptr<THTextData>& T) {
        std::u16string S;
        T->GetText(S, true);
        Log += std::string(T->WhiteSpace == twsPre ? "[pre '" : "[text '") + U8(S) + "']";
      };
    Parser.OnTextSkipped = [this](THTextParser&) { Log += "[skipped]"; };
    Parser.OnComment = [this](THTextParser&, const char16_t* P, int32_t N) {
      Log += "[comment '" + U8(std::u16string(P, static_cast<size_t>(N))) + "']";
    };
    Parser.OnCDATA = [this](THTextParser&, const char16_t* P, int32_t N, bool InComment) {
      Log += std::string(InComment ? "[cdata-c '" : "[cdata '") + U8(std::u16string(P, static_cast<size_t>(N))) + "']";
    };
    Parser.OnCondition = [this](THTextParser&, const std::string& Name, const std::u16string& Cond, bool,
                                bool& Allow, bool&, std::string&) {
      if (Answer) Allow = Answer(Name, U8(Cond));
      Log += "[" + Name + " '" + U8(Cond) + "' -> " + (Allow ? "allow" : "refuse") + "]";
    };
    Parser.OnConditionEnd = [this](THTextParser&, const std::string& Name) { Log += "[end " + Name + "]"; };
    Answer = [](const std::string&, const std::string&) { return false; };
  }

  std::string Run(const std::string& Utf8) {
    Log.clear();
    Parser.ParseText(U16(Utf8));
    return Log;
  }

  THTextParser Parser;
  std::string Log;
  std::function<bool(const std::string& Name, const std::string& Cond)> Answer;
};

}  // namespace markuptest
