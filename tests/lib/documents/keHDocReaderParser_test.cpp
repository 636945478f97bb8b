#include "keHDocReaderParser.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "MarkupTestSupport.h"

using markuptest::TEventLog;
using markuptest::U16;
using markuptest::U8;

namespace {

struct TCase {
  const char* Markup;
  const char* Events;
};

void ExpectEvents(TEventLog& L, std::initializer_list<TCase> Cases) {
  for (const TCase& C : Cases) EXPECT_EQ(C.Events, L.Run(C.Markup)) << C.Markup;
}

}  // namespace

TEST(MarkupTokenizer, TagsAndAttributesInEachQuotingForm) {
  TEventLog L({});
  ExpectEvents(L, {
      {"<a>", "[A open]"},
      {"<a", "[A open]"},
      {"</a>", "[A close]"},
      {"<img src=\"x.png\"/>", "[IMG single src=x.png]"},
      {"</br/>", "[BR single]"},
      {"<br />", "[BR single]"},
      {"<p title='it''s'>", "[P open title=it's]"},
      {"<p title=\"a\"b\">", "[P open title=a\"b]"},
      {"<p title=\"a\r\n   b\">", "[P open title=a b]"},
      {"<p title=\"a \n b\">", "[P open title=a b]"},
      {"<x a=1 b>", "[X open a=1 b=]"},
      {"<x a = 1 B=\"2\" c='3'>", "[X open a=1 B=2 c=3]"},
      {"<x a=\"&amp;&#65;&foo;\">", "[X open a=&A&foo]"},
      {"<x a=b/>", "[X single a=b]"},
      {"<x a=b/c>", "[X open a=b/c]"},
      {"<x =1 y>", "[X open y=]"},
      {"<x a=\"1\"b=2>", "[X open a=1\"b=2>]"},  // a quote closes only before a closer
      {"<x a=\"unterminated", "[X open a=unterminated]"},
      {"<x   <y>", "[X open][Y open]"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "[XML special version=1.0 encoding=UTF-8]"},
      {"<?php echo?>", "[PHP special echo=]"},
      {"<!DOCTYPE html>", "[!DOCTYPE open html=]"},
      {"<#Name attr=v>", "[#NAME open attr=v]"},
      {"<aš ім'я=так>", "[Aš open ім'я=так]"},
      {"<ш>", "[text '<ш>']"},
  });
}

TEST(MarkupTokenizer, TextAndCharacterReferences) {
  TEventLog L({});
  ExpectEvents(L, {
      {"a < b", "[text 'a < b']"},
      {"<5>", "[text '<5>']"},
      {"x&amp;y&#x41;&#10;&foo;z", "[text 'x&yA &foo;z']"},
      {"&#9;&#11;&#13;", "[text '   ']"},
      {"&amp &lt;&gt", "[text '& <>']"},
      {"& &# &#x; &#xg", "[text '& &# &#x; &#xg']"},
      {"&#128512;", "[text '\xF0\x9F\x98\x80']"},
      {"&#x1F600;", "[text '\xF0\x9F\x98\x80']"},
      {"[&#0;][&#xD800;][&#x110000;][&#99999999999999;]", "[text '[\xEF\xBF\xBD][\xEF\xBF\xBD][\xEF\xBF\xBD][\xEF\xBF\xBD]']"},
      {"&abcdefghijklm;", "[text '&abcdefghijklm;']"},
      {"&Eacute;&eacute;&AMP;", "[text '\xC3\x89\xC3\xA9&AMP;']"},
      {"it&apos;s &APOS;", "[text 'it's &APOS;']"},
      {"a<b>c</b>d", "[text 'a'][B open][text 'c'][B close][text 'd']"},
  });
}

TEST(MarkupTokenizer, Comments) {
  TEventLog L({});
  ExpectEvents(L, {
      {"a<!-- c -->b", "[text 'a'][comment ' c '][text 'b']"},
      {"<!---->x", "[text 'x']"},
      {"<!-- x > y", "[comment ' x '][text ' y']"},
      {"<!-- x", "[text ' x']"},
      {"<!-- <b> -->", "[comment ' <b> ']"},
  });
  // Parsed as markup: tags and text inside, no comment event.
  TEventLog In({poParseInComments});
  ExpectEvents(In, {
      {"<!-- <b>x</b> -->y", "[text ' '][B open][text 'x'][B close][text ' '][text 'y']"},
      {"<!--<b>-->-->", "[B open][text '-->']"},
  });
}

TEST(MarkupTokenizer, CDATASections) {
  TEventLog L({poAllowCDATA});
  ExpectEvents(L, {
      {"<![CDATA[<b> &amp;\n x]]>y", "[pre '<b> &amp;\n x'][text 'y']"},
      {"<![CDATA[]]>y", "[cdata ''][text 'y']"},
      {"<![CDATA[open", "[pre 'open']"},
      {"<!--[CDATA[x]]>-->", "[cdata-c 'x'][text '-->']"},
  });
  // Without a text handler CDATA is reported as such, and text only passed over.
  TEventLog NoText({poAllowCDATA}, false);
  EXPECT_EQ("[cdata 'x'][skipped]", NoText.Run("<![CDATA[x]]>y"));
  TEventLog NotAllowed({}, false);
  EXPECT_EQ("[skipped]", NotAllowed.Run("<![CDATA[x]]>y"));
}

TEST(MarkupTokenizer, ConditionalSectionsWithTheirOption) {
  TEventLog L({poAllowConditions});
  ExpectEvents(L, {
      // A literal condition is decided without the handler.
      {"<![IF FALSE]>a<![ELSE]>b<![ENDIF]>c",
       "[ELSE 'FALSE' -> refuse][text 'b'][ENDIF '' -> refuse][end ENDIF][text 'c']"},
      {"<![IF true]>a<![ENDIF]>", "[text 'a'][ENDIF '' -> refuse][end ENDIF]"},
      // A refused condition skips to ELSE or to ENDIF; nested sections count.
      {"<![IF x]>a<![IF y]>b<![ENDIF]>c<![ENDIF]>d", "[IF 'x' -> refuse][end ENDIF][text 'd']"},
      {"<![IF x]>a<![IF y]>b<![ELSE]>b2<![ENDIF]><![ELSE]>e<![ENDIF]>",
       "[IF 'x' -> refuse][ELSE 'x' -> refuse][text 'e'][ENDIF '' -> refuse][end ENDIF]"},
      // The comment form; keywords compare upper-cased; the search sees only <![...
      {"<!--[if IE]>hidden<![endif]-->shown", "[IF 'IE' -> refuse][end ENDIF][text 'shown']"},
      {"<![IF x]>a<!--[ENDIF]-->b<![ENDIF]>c", "[IF 'x' -> refuse][end ENDIF][text 'c']"},
      // A missing ENDIF: the section is not skipped.
      {"<![IF x]>a", "[IF 'x' -> refuse][end ENDIF][text 'a']"},
      // Unknown keywords: only the tag goes, or the comment it opens.
      {"<![note x]>shown", "[NOTE 'x' -> refuse][text 'shown']"},
      {"<!--[note x]>hidden-->shown", "[NOTE 'x' -> refuse][text 'shown']"},
      // Not a conditional tag: read as a tag or a comment.
      {"<![IF x>y", "[![IF open x=][text 'y']"},
      {"<!--[IF x]-- >y-->z", "[comment '[IF x]-- >y'][text 'z']"},
  });
  L.Answer = [](const std::string& Name, const std::string&) { return Name == "IF"; };
  EXPECT_EQ("[IF 'x' -> allow][text 'a'][ELSE '' -> refuse][end ENDIF][text 'b'][ENDIF '' -> refuse][end ENDIF]",
            L.Run("<![IF x]>a<![ELSE]>b<![ENDIF]>"));
  // With the option but no handler every section is entered.
  L.Parser.OnCondition = nullptr;
  EXPECT_EQ("[text 'a'][text 'b']", L.Run("<![IF x]>a<![ELSE]>b<![ENDIF]>"));
}

TEST(MarkupTokenizer, ConditionalSectionsWithoutTheirOption) {
  TEventLog L({});
  ExpectEvents(L, {
      {"<![IF FALSE]>a<![ENDIF]>b", "[text 'a'][text 'b']"},
      {"<!--[note x]>hidden-->shown", "[text 'shown']"},
      {"<!--[note x]>hidden", "[text 'hidden']"},
      {"<![note x]>shown", "[text 'shown']"},
  });
}

TEST(MarkupTokenizer, TextModesAndAttributeRequests) {
  TEventLog L({});
  L.Parser.PreText = true;
  L.Parser.NoTrim = true;
  std::vector<bool> NoTrims;
  auto Logged = L.Parser.OnText;
  L.Parser.OnText = [&](THTextParser& P, std::unique_ptr<THTextData>& T) {
    NoTrims.push_back(T->NoTrim);
    Logged(P, T);
  };
  EXPECT_EQ("[pre ' a '][B open][pre 'b']", L.Run(" a <b>b"));
  EXPECT_EQ(std::vector<bool>({true, true}), NoTrims);

  // Runs of blanks alone passed over, whether the text is decoded first or
  // read in place; a run with a reference in it is text.
  TEventLog S({poParseInComments});
  S.Parser.SkipBlankText = true;
  const std::string Blanks = " \r\n\t<a>\xC2\xA0 </a>x <!-- \n --><b> &#32; </b>";
  const std::string Want = "[A open][A close][text 'x '][B open][text '   '][B close]";
  EXPECT_EQ(Want, S.Run(Blanks));
  S.Log.clear();
  S.Parser.ParseBytes(Blanks, "UTF-8");
  EXPECT_EQ(Want, S.Log);
  // The same with more text after the runs than is looked ahead at a time,
  // runs of each length up to past sixteen bytes, and without a text
  // handler, which has the runs reported as passed over.
  std::string Long = Blanks;
  for (size_t N = 1; N <= 18; ++N) Long += std::string(N, N % 3 == 0 ? '\t' : ' ') + "<c/>" + (N % 4 == 0 ? "\n" : "");
  Long += "<!-- " + std::string(40, ' ') + "--><d>" + std::string(40, ' ') + "</d>" + std::string(40, 'y');
  TEventLog Skipped({}, false);
  Skipped.Parser.SkipBlankText = true;
  for (TEventLog* Log : {&S, &Skipped}) {
    const std::string Decoded = Log->Run(Long);
    Log->Log.clear();
    Log->Parser.ParseBytes(Long, "UTF-8");
    EXPECT_EQ(Decoded, Log->Log);
  }
  EXPECT_NE(std::string::npos, S.Log.find("[C single][C single]"));
  EXPECT_NE(std::string::npos, Skipped.Log.find("[C single][skipped][C single]"));

  TEventLog A({});
  A.Parser.OnParseAttributes = [](THTextParser&, const std::string& Name, bool& DoParse) { DoParse = Name != "SKIP"; };
  EXPECT_EQ("[SKIP open][text 'x'][KEEP open a=1]", A.Run("<skip a=1 b=2>x<keep a=1>"));
}

TEST(MarkupTokenizer, TokenFieldsDuringEvents) {
  THTextParser P;
  std::vector<std::string> Seen;
  const std::u16string Text = u"ab<x y=\"1\">";
  P.OnText = [&](THTextParser& S, std::unique_ptr<THTextData>&) {
    Seen.push_back("text " + std::to_string(S.TokenStart() - S.TextStart()) + "+" + std::to_string(S.TokenLength()));
  };
  P.OnTag = [&](THTextParser& S, const std::string&, TTagType, std::unique_ptr<TTagAttributeList>&) {
    Seen.push_back("tag " + std::to_string(S.TokenStart() - S.TextStart()) + "+" + std::to_string(S.TokenLength()) +
                   " at " + std::to_string(S.Position() - S.TextStart()) + " " + S.TagName());
  };
  P.ParseText(Text);
  EXPECT_EQ(std::vector<std::string>({"text 0+2", "tag 2+9 at 11 X"}), Seen);
  EXPECT_EQ(nullptr, P.TextStart());  // nothing is kept between parses
}

TEST(MarkupTokenizer, HandlersMoveThePositionOrStop) {
  TEventLog L({});
  auto Logged = L.Parser.OnTag;
  L.Parser.OnTag = [&](THTextParser& P, const std::string& Name, TTagType T, std::unique_ptr<TTagAttributeList>& A) {
    Logged(P, Name, T, A);
    if (Name == "BACK") P.SetPosition(P.TextStart() - 5);  // clamped to the start
    if (Name == "JUMP") P.SetPosition(P.Position() + 3);
    if (Name == "FAR") P.SetPosition(P.TextStart() + 1000);  // clamped to the end
    if (Name == "STOP") P.Stop();
    if (Name == "BACK") L.Parser.OnTag = Logged;  // once
  };
  EXPECT_EQ("[A open][BACK open][A open][BACK open][text 'x']", L.Run("<a><back>x"));
  L.Parser.OnTag = [&](THTextParser& P, const std::string& Name, TTagType T, std::unique_ptr<TTagAttributeList>& A) {
    Logged(P, Name, T, A);
    if (Name == "JUMP") P.SetPosition(P.Position() + 3);
    if (Name == "STOP") P.Stop();
  };
  EXPECT_EQ("[JUMP open][text 'yz'][STOP open]", L.Run("<jump>xxxyz<stop>after"));
}

TEST(MarkupTokenizer, HandedOverObjectsBelongToTheHandler) {
  THTextParser P;
  P.Options = {poHandlerFrees};
  std::vector<std::unique_ptr<TTagAttributeList>> Lists;
  std::vector<std::unique_ptr<THTextData>> Texts;
  P.OnTag = [&](THTextParser&, const std::string&, TTagType, std::unique_ptr<TTagAttributeList>& A) {
    if (A) Lists.push_back(std::move(A));
  };
  P.OnText = [&](THTextParser&, std::unique_ptr<THTextData>& T) { Texts.push_back(std::move(T)); };
  P.ParseText(u"<a x=1>one<b y=2>two<c/>");
  ASSERT_EQ(2u, Lists.size());
  EXPECT_EQ(u"1", Lists[0]->GetItem(0)->Value);
  EXPECT_EQ(u"2", Lists[1]->GetItem(0)->Value);
  EXPECT_EQ(1, Lists[1]->Count());
  ASSERT_EQ(2u, Texts.size());
  EXPECT_EQ(u"one", Texts[0]->GetNormalizedText());
  EXPECT_EQ(u"two", Texts[1]->GetNormalizedText());

  // Without the option the parser reuses what a handler leaves it.
  THTextParser Q;
  std::vector<const TTagAttributeList*> Seen;
  Q.OnTag = [&](THTextParser&, const std::string&, TTagType, std::unique_ptr<TTagAttributeList>& A) {
    Seen.push_back(A.get());
    if (A) {
      EXPECT_EQ(1, A->Count());
    }
  };
  Q.ParseText(u"<a x=1><b y=2>");
  ASSERT_EQ(2u, Seen.size());
  EXPECT_EQ(Seen[0], Seen[1]);
}

TEST(MarkupTokenizer, AHandlerThatRaisesLeavesTheParserUsable) {
  TEventLog L({poHandlerFrees});
  auto Logged = L.Parser.OnTag;
  L.Parser.OnTag = [&](THTextParser& P, const std::string& Name, TTagType T, std::unique_ptr<TTagAttributeList>& A) {
    if (Name == "BAD") throw std::runtime_error("bad tag");
    Logged(P, Name, T, A);
  };
  EXPECT_THROW(L.Run("x<bad a=1>y"), std::runtime_error);
  EXPECT_EQ(nullptr, L.Parser.TextStart());
  EXPECT_EQ("[text 'x'][A open b=2][text 'y']", L.Run("x<a b=2>y"));
}

// ParseBytes reads ASCII and UTF-8 in place: with every option and handler
// answer, its events are those of ParseString, which decodes the text
// first, and Stop works there too.
TEST(MarkupTokenizer, BytesReadInPlaceGiveTheDecodedTextsEvents) {
  const std::vector<std::string> Pieces = {
      "<a", "<Bx", "</a>", "<c/>", ">", "/>", "?>", "<?pi", " ", "\n", "\r\n", "\xC2\xA0", "\xC2\x85", "=", "\"",
      "'", " y=\"1\"", " z='a\"b'", " w=v/", "&amp;", "&#10;", "&foo;", "&", "Стрільба", "\xF0\x9F\x98\x80",
      "<!--", "-->", "<![CDATA[", "]]>", "<![IF x]>", "<![ELSE]>", "<![ENDIF]>", "<!--[if y]>", "<STOP>", "text", "-",
      " v=\"мішень\"", " r='a&amp;b'", "x:y.z-w=\"\"", " a-long-attribute-name.x=\"&amp;0123456789abcdefghij\"",
      " u=\"Стрільба 0123456789abcdef\"", " n=\"&#0x41;&#;&#0;&#x110000;&apos;&abcdefghijklm;\"", " e='€\t😀'",
  };
  std::mt19937 Rng(20250317);
  for (int Round = 0; Round < 2000; ++Round) {
    std::string Bytes;
    for (int N = 1 + static_cast<int>(Rng() % 30); N > 0; --N) Bytes += Pieces[Rng() % Pieces.size()];
    THTextParserOptions Options;
    for (THTextParserOption O : {poAllowCDATA, poAllowConditions, poParseInComments, poHandlerFrees})
      if (Rng() % 2) Options.Include(O);
    TEventLog Decoded(Options, Round % 5 != 0), InPlace(Options, Round % 5 != 0);
    for (TEventLog* L : {&Decoded, &InPlace}) {
      L->Parser.PreText = Round % 3 == 0;
      L->Parser.NoTrim = Round % 4 == 0;
      L->Parser.OnParseAttributes = [](THTextParser&, const std::string& Name, bool& DoParse) { DoParse = Name[0] != 'B'; };
      const auto OnTag = L->Parser.OnTag;
      // Some keep every list (so that the parser makes a new one each time).
      const bool Keep = Round % 3 == 1;
      L->Parser.OnTag = [OnTag, Keep](THTextParser& P, const std::string& Name, TTagType T,
                                      std::unique_ptr<TTagAttributeList>& A) {
        OnTag(P, Name, T, A);
        if (Keep) std::unique_ptr<TTagAttributeList> Kept = std::move(A);
        if (Name == "STOP") P.Stop();
      };
      L->Answer = [&Round](const std::string&, const std::string&) { return Round % 2 == 0; };
    }
    Decoded.Parser.ParseString(Bytes, "UTF-8");
    InPlace.Parser.ParseBytes(Bytes, "UTF-8");
    ASSERT_EQ(Decoded.Log, InPlace.Log) << Bytes;
  }
}

// Text without a mark is taken as UTF-8 exactly when every sequence is well
// formed, and it holds no control character besides TAB, LF, FF and CR
// unless it is ASCII: long texts, so that well formed stretches and the
// sequences or bytes that break them stand at every place of the blocks the
// check takes at a time. (Read as UTF-8, the text is the same whatever
// 8-bit charset is the default.)
TEST(MarkupTokenizer, TextIsTakenAsUtf8ExactlyWhenItIsWellFormed) {
  const std::vector<std::string> Plain = {"a", "<x y=\"1\">", " ", "\n", "\r\n", "\t", "Стрільба", "ї", "0123456789"};
  const std::vector<std::string> Odd = {
      "\f", "\v", "\x01", "\x1F", "\x7F", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\xEF\xBF\xBE", "\xC2", "\xDF",
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\xA0", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80", "\xFF", "\xD0"};
  // The rule by its letter, a byte at a time.
  auto IsUtf8 = [](const std::string& S) {
    bool Multi = false, Control = false;
    for (size_t I = 0; I < S.size();) {
      const auto B = static_cast<unsigned char>(S[I]);
      if (B < 0x80) {
        Control |= (B < 0x20 && B != 9 && B != 10 && B != 12 && B != 13) || B == 0x7F;
        ++I;
        continue;
      }
      const size_t N = B >= 0xC2 && B <= 0xDF ? 2 : B >= 0xE0 && B <= 0xEF ? 3 : B >= 0xF0 && B <= 0xF4 ? 4 : 0;
      if (N == 0 || I + N > S.size()) return false;
      uint32_t C = B & (0x7F >> N);
      for (size_t K = 1; K < N; ++K) {
        const auto U = static_cast<unsigned char>(S[I + K]);
        if ((U & 0xC0) != 0x80) return false;
        C = C << 6 | (U & 0x3F);
      }
      if ((N == 3 && C < 0x800) || (N == 4 && (C < 0x10000 || C > 0x10FFFF)) || (C >= 0xD800 && C <= 0xDFFF))
        return false;
      Multi = true;
      I += N;
    }
    return !(Multi && Control);
  };
  std::mt19937 Rng(20250318);
  int Taken = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    std::string Bytes;
    const size_t Length = 2 + Rng() % 400;
    while (Bytes.size() < Length)
      Bytes += Rng() % 40 == 0 ? Odd[Rng() % Odd.size()] : Plain[Rng() % Plain.size()];
    const bool Want = IsUtf8(Bytes);
    Taken += Want;
    ASSERT_EQ(Want, THTextParser::DecodeString(Bytes, "cp1251") == THTextParser::DecodeString(Bytes, "koi8-r"))
        << Bytes;
  }
  EXPECT_GT(Taken, 300);
  EXPECT_LT(Taken, 2700);
}

TEST(MarkupTokenizer, TextWithoutItsTerminatorIsCopied) {
  // Parse reads one unit past the text only to find its terminator.
  const std::u16string Buffer = u"<a>x<b>";
  TEventLog L({});
  L.Parser.Parse(Buffer.data(), 4);
  EXPECT_EQ("[A open][text 'x']", L.Log);
}

TEST(MarkupTokenizer, HostileMarkupStaysLinear) {
  // Unterminated comments once made the tokenizer search to the end of the
  // text again for each of them; these must finish at once.
  constexpr int N = 20000;
  std::string Comments, Conditions;
  for (int I = 0; I < N; ++I) Comments += "<!--x";
  for (int I = 0; I < N; ++I) Conditions += "<!--[note x]>";
  TEventLog L({poAllowConditions});
  const std::string Log = L.Run(Comments);
  size_t Texts = 0;
  for (size_t At = Log.find("[text 'x']"); At != std::string::npos; At = Log.find("[text 'x']", At + 1)) ++Texts;
  EXPECT_EQ(static_cast<size_t>(N), Texts);
  // Each refused one skips its comment up to the next ">", the next tag's.
  EXPECT_EQ(static_cast<size_t>(N / 2) * std::string("[NOTE 'x' -> refuse]").size(), L.Run(Conditions).size());

  // Sections that never close: each refused one searched the rest of the
  // text for its end.
  std::string Unclosed;
  for (int I = 0; I < N; ++I) Unclosed += "<![IF x]>";
  const std::string Events = L.Run(Unclosed + "<![ENDIF]>y");
  EXPECT_EQ(0u, Events.find("[IF 'x' -> refuse][end ENDIF][IF 'x' -> refuse][end ENDIF]"));
  // ... until the last, which the ENDIF closes.
  EXPECT_EQ(Events.size() - std::string("[IF 'x' -> refuse][end ENDIF][text 'y']").size(),
            Events.rfind("[IF 'x' -> refuse][end ENDIF][text 'y']"));
}
