/*
 * Tests the template producer. It copies template text through unchanged and replaces each <#NAME>
 * tag with what OnTemplateTag returns. It decides <![IF]>, <![ELSE]>, <![WHILE]> and
 * <![REPEAT]>…<![UNTIL]> sections through OnCondition and reports entering, ending and leaving
 * sections through its hooks. TScript supplies scripted answers and records each hook call in Log.
 * With that log the tests can check both the produced text and the order of events. Further tests
 * cover a producer with no handlers, the nesting bound, exceptions thrown by handlers, comments,
 * stream and file templates, and TIndexStack.
 */
#include "keHDocProducer.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes.h"
#include "MarkupTestSupport.h"
#include "TestEnv.h"

using markuptest::U16;
using markuptest::U8;
using testenv::MessageOf;
using testenv::TempDir;

namespace {

// A producer with scripted answers; every event is noted in Log.
struct TScript {
  THDocProducer P;
  // The value a plain tag is replaced with. EMPTY checks that an empty replacement leaves nothing
  // behind.
  std::map<std::string, std::string> Values{{"NAME", "42"}, {"EMPTY", ""}};
  // Condition -> passes it holds for (a WHILE condition "r" holds while LoopIndex < 3).
  std::map<std::string, int> Passes;
  std::vector<std::string> Log;

  TScript() {
    P.OnTemplateTag = [this](THTextParser&, const std::string& Name, TTagType, const TTagAttributeList* A,
                             std::u16string& Text) {
      // The loop index is logged with each tag so the log shows which pass produced it.
      Log.push_back("tag " + Name + "@" + std::to_string(P.LoopIndex()));
      // ROW yields "r" plus the loop index, so the output shows each pass, as in r0,r1,r2.
      if (Name == "ROW") Text = U16("r" + std::to_string(P.LoopIndex()));
      else if (Name == "ATTR" && A) Text = A->GetValue("v");
      else if (Values.count(Name)) Text = U16(Values[Name]);
    };
    P.OnCondition = [this](THDocProducer& S, const std::string& Name, const std::u16string& C, bool& Allow) {
      const std::string Cond = U8(C);
      // A scripted condition holds while LoopIndex is below its count. With r at 3, it holds at
      // indexes 0, 1 and 2 and fails at 3, giving three passes. An unscripted condition never
      // holds.
      Allow = Passes.count(Cond) && S.LoopIndex() < Passes[Cond];
      // For UNTIL, holding means repeat again, and the count is decremented on every check. With c
      // at 2 the checks give yes, yes, no, so the body runs three times: xr0xr1xr2.
      if (Name == "UNTIL" && Passes.count(Cond)) Allow = Passes[Cond]-- > 0;
      Log.push_back(Name + " " + Cond + (Allow ? " yes" : " no"));
    };
    P.OnConditionEnter = [this](THDocProducer&, const std::string& Name) { Log.push_back("enter " + Name); };
    P.OnLoopEnd = [this](THDocProducer&, const std::string& Name) { Log.push_back("end " + Name); };
    P.OnConditionLeave = [this](THDocProducer&, const std::string& Name) { Log.push_back("leave " + Name); };
  }

  // The log is cleared for each run. SetTemplate must come before Produce, which returns the whole
  // output.
  std::string Run(const std::string& Template) {
    Log.clear();
    P.SetTemplate(U16(Template));
    return U8(P.Produce());
  }
};

}  // namespace

// Among the cases below, literal TRUE and FALSE need no handler. Stray ELSE, ENDIF, ENDWHILE and
// UNTIL markers are dropped while the text around them is kept. An unfinished IF keeps its body
// when the condition holds. A section name the producer does not know is copied out as it stands.
TEST(TemplateProducer, TagsConditionsAndLoops) {
  struct Case {
    const char* Template;
    std::map<std::string, int> Passes;
    const char* Want;
  } Cases[] = {
      {"plain <b class='x'>text</b> &amp; <!-- c --><![CDATA[d]]>", {}, "plain <b class='x'>text</b> &amp; <!-- c --><![CDATA[d]]>"},
      {"<td><#NAME></td>", {}, "<td>42</td>"},
      {"<td><#empty/></td><#NAME></#NAME>", {}, "<td></td>4242"},
      {"<#attr v='«x»' w=1>", {}, "«x»"},
      {"<#attr v='\"x\"'>", {}, "x"},
      {"a<![IF x]>b<![ENDIF]>c", {{"x", 1}}, "abc"},
      {"a<![IF x]>b<![ENDIF]>c", {}, "ac"},
      {"a<![IF x]>b<![ELSE]>d<![ENDIF]>c", {}, "adc"},
      {"a<![IF x]>b<![ELSE]>d<![ENDIF]>c", {{"x", 1}}, "abc"},
      {"a<![IF x]>b<![IF y]>B<![ELSE]>D<![ENDIF]>e<![ELSE]>f<![ENDIF]>c", {{"x", 1}}, "abDec"},
      {"a<![IF x]>b<![IF y]>B<![ELSE]>D<![ENDIF]>e<![ELSE]>f<![ENDIF]>c", {{"y", 1}}, "afc"},
      {"<![WHILE r]><#ROW>,<![ENDWHILE]>.", {{"r", 3}}, "r0,r1,r2,."},
      {"<![WHILE r]>[<![WHILE no]>x<![ENDWHILE]>]<![ENDWHILE]>", {{"r", 3}}, "[][][]"},
      {"<![WHILE r]><#ROW><![IF x]>+<![ELSE]>-<![ENDIF]><![ENDWHILE]>", {{"r", 2}, {"x", 1}}, "r0+r1-"},
      {"<![REPEAT]>x<![UNTIL c]>y", {}, "xy"},
      {"<![REPEAT]>x<#ROW><![UNTIL c]>y", {{"c", 2}}, "xr0xr1xr2y"},
      {"<!-- <#NAME> --><!--[IF x]-->a<!--[ENDIF]-->", {{"x", 1}}, "<!-- 42 -->a"},
      {"a<!--[IF x]-->b<![ENDIF]-->c", {}, "ac"},
      // Literal conditions take their copy step too; a literal loop runs once.
      {"a<![IF TRUE]>b<![ENDIF]>c", {}, "abc"},
      {"a<![IF false]>b<![ELSE]>d<![ENDIF]>c", {}, "adc"},
      {"a<![IF TRUE]>b<![ELSE]>d<![ENDIF]>c", {}, "abc"},
      {"a<![WHILE TRUE]>b<![ENDWHILE]>c<![WHILE FALSE]>d<![ENDWHILE]>e", {}, "abce"},
      {"<![REPEAT]>x<![UNTIL TRUE]>y<![REPEAT]>z<![UNTIL FALSE]>.", {}, "xyz."},
      // Unbalanced and mismatched sections.
      {"a<![ENDIF]>b<![ENDWHILE]>c<![ELSE]>d<![UNTIL x]>e", {}, "abcde"},
      {"a<![IF x]>b", {}, "ab"},
      {"<![WHILE r]><![REPEAT]>x<![ENDWHILE]>.", {{"r", 3}}, "xxx."},
      {"<![REPEAT]><![WHILE r]>x<![UNTIL c]>.", {{"r", 5}, {"c", 1}}, "xx."},
      {"<![note x]>kept", {}, "<![note x]>kept"},
  };
  for (const Case& C : Cases) {
    // Each case gets a fresh TScript, so UNTIL counts decremented in one case cannot carry over to
    // the next.
    TScript S;
    S.Passes = C.Passes;
    EXPECT_EQ(C.Want, S.Run(C.Template)) << C.Template;
  }
}

TEST(TemplateProducer, EventsOfALoop) {
  TScript S;
  S.Passes = {{"r", 3}};
  EXPECT_EQ("r0r1r2", S.Run("<![WHILE r]><#ROW><![ENDWHILE]>"));
  // The enter event comes once, before the first pass. Each pass ends with "end ENDWHILE", and the
  // final failing check is followed by "leave ENDWHILE".
  EXPECT_EQ(std::vector<std::string>({"WHILE r yes", "enter WHILE", "tag ROW@0", "end ENDWHILE", "WHILE r yes",
                                      "tag ROW@1", "end ENDWHILE", "WHILE r yes", "tag ROW@2", "end ENDWHILE",
                                      "WHILE r no", "leave ENDWHILE"}),
            S.Log);
  S.Passes = {{"x", 1}};
  EXPECT_EQ("ab", S.Run("a<![IF x]>b<![ELSE]>c<![ENDIF]>"));
  EXPECT_EQ(std::vector<std::string>({"IF x yes", "enter IF", "leave ENDIF"}), S.Log);
  S.Passes = {};
  EXPECT_EQ("ac", S.Run("a<![IF x]>b<![ELSE]>c<![ENDIF]>"));
  // A failed IF logs an end event for its skipped branch before leaving. A passing IF logs enter
  // and leave only.
  EXPECT_EQ(std::vector<std::string>({"IF x no", "end ENDIF", "leave ENDIF"}), S.Log);
}

TEST(TemplateProducer, WithoutTemplateHandlersOrBalance) {
  THDocProducer P;
  P.SetTemplate(u"<#X>");
  // Without OnTemplateTag a tag produces nothing. Assigning the handler afterwards takes effect on
  // the next Produce.
  EXPECT_EQ(u"", P.Produce());  // no OnTemplateTag
  P.OnTemplateTag = [](THTextParser&, const std::string&, TTagType, const TTagAttributeList*, std::u16string& T) {
    T = u"v";
  };
  EXPECT_EQ(u"v", P.Produce());
  P.SetTemplate(u"");
  EXPECT_EQ(u"", P.Produce());
  // Without a condition handler IF and WHILE sections are dropped.
  P.SetTemplate(u"a<![IF x]>b<![ENDIF]><![WHILE y]>c<![ENDWHILE]>d");
  EXPECT_EQ(u"ad", P.Produce());

  // Nesting has a bound.
  std::u16string Deep;
  // The <= loop makes MaxTemplateNesting + 1 nested sections, one past the bound, which raises
  // EDocProducer.
  for (int I = 0; I <= MaxTemplateNesting; ++I) Deep += u"<![IF TRUE]>";
  P.SetTemplate(Deep);
  EXPECT_EQ("Template sections nested deeper than 256 levels", MessageOf<EDocProducer>([&] { (void)P.Produce(); }));

  // A handler's exception passes; the producer works on.
  P.OnTemplateTag = [](THTextParser&, const std::string& Name, TTagType, const TTagAttributeList*, std::u16string& T) {
    if (Name == "BAD") throw std::runtime_error("bad");
    T = u"ok";
  };
  P.SetTemplate(u"<#BAD>");
  // The handler's exception reaches the caller unchanged. The next template still produces, so the
  // failed run leaves the producer usable.
  EXPECT_THROW((void)P.Produce(), std::runtime_error);
  P.SetTemplate(u"<#GOOD>");
  EXPECT_EQ(u"ok", P.Produce());
}

TEST(TemplateProducer, CommentsCanBeLeftUnread) {
  THDocProducer P;
  P.OnTemplateTag = [&](THTextParser&, const std::string& Name, TTagType, const TTagAttributeList*, std::u16string& T) {
    T = u"v";
    // Turning comment parsing off inside a handler applies to the comments that follow. That is
    // why <#X> in the second comment is copied unreplaced.
    if (Name == "OFF") P.SetParseComments(false);
    EXPECT_TRUE(Name != "IN" || P.InComment());
  };
  P.SetTemplate(u"<!--<#IN>--><#OFF><!--<#X>--><#Y>");
  EXPECT_TRUE(P.ParseComments());
  EXPECT_EQ(u"<!--v-->v<!--<#X>-->v", P.Produce());
}

TEST(TemplateProducer, StreamAndFileTemplates) {
  THDocProducer P;
  P.OnTemplateTag = [](THTextParser&, const std::string&, TTagType, const TTagAttributeList*, std::u16string& T) {
    T = u"Ж";
  };
  // The stream starts with a UTF-8 byte-order mark, which does not appear in the output.
  TStringStream S("\xEF\xBB\xBF<p><#A></p>");
  P.SetTemplateStream(&S);
  EXPECT_EQ(u"<p>Ж</p>", P.Produce());
  // Produce reads on from the stream's current position. Once the stream is at its end the result
  // is empty, until SetPosition(0) rewinds it.
  EXPECT_EQ(u"", P.Produce());  // read to its end
  S.SetPosition(0);
  EXPECT_EQ(u"<p>Ж</p>", P.Produce());

  TempDir Dir;
  // The output shows that a charset meta tag placed after the text still decides how the file's
  // bytes are read.
  testenv::WriteFileBytes(Dir / "t.html", "<b>\xCF\xF0\xE8<#A></b><meta charset=cp1251>");
  P.LoadTemplateFile(Dir / "t.html");
  EXPECT_EQ(u"<b>ПриЖ</b><meta charset=cp1251>", P.Produce());
  EXPECT_THROW(P.LoadTemplateFile(Dir / "missing"), EFOpenError);
}

TEST(TemplateProducer, IndexStack) {
  TIndexStack S;
  // On an empty stack, Pop and Peek both give 0, and IncTop pushes a 1. Traced: IncTop gives 1,
  // Push(5), IncTop gives 6, Count is 2, Pop gives 6, and Peek gives 1.
  EXPECT_EQ(0, S.Pop());
  EXPECT_EQ(0, S.Peek());
  EXPECT_EQ(1, S.IncTop());
  S.Push(5);
  EXPECT_EQ(6, S.IncTop());
  EXPECT_EQ(2, S.Count());
  EXPECT_EQ(6, S.Pop());
  EXPECT_EQ(1, S.Peek());
}
