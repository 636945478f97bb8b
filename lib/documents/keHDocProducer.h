// keHDocProducer: THDocProducer fills a markup template. It copies the
// template text as written except for template tags, which it replaces by
// the text its OnTemplateTag event returns, and conditional sections, which
// it keeps, drops or repeats as its OnCondition event decides:
//
//   <#NAME attr=value>              a template tag (also </#NAME>, <#NAME/>)
//   <![IF c]> ... <![ELSE]> ... <![ENDIF]>
//   <![WHILE c]> ... <![ENDWHILE]>  repeated while c holds (LoopIndex 0, 1, ...)
//   <![REPEAT]> ... <![UNTIL c]>    repeated again while c is answered true
//
// also written <!--[KEYWORD c]--> or <!--[KEYWORD c]>. Conditions are the
// caller's: the producer evaluates none (a literal TRUE or FALSE is decided
// as written; a loop on a literal makes at most one pass). A closing tag
// closes the nearest open section of its kind; one without its opening tag
// is dropped. Comments are read as markup, so tags inside them act too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "keHDocReaderParser.h"

// Sections nested deeper than MaxTemplateNesting raise this.
KE_DECLARE_EXCEPTION(EDocProducer, Exception);
inline constexpr int32_t MaxTemplateNesting = 256;

// A stack of 32-bit integers.
class TIndexStack {
 public:
  void Push(int32_t Value) { FItems.push_back(Value); }
  // The top removed; 0 when empty.
  int32_t Pop();
  // The top; 0 when empty.
  [[nodiscard]] int32_t Peek() const { return FItems.empty() ? 0 : FItems.back(); }
  // Pops the top (0 when empty), pushes it plus one and returns that.
  int32_t IncTop();
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<int32_t> FItems;
};

class THDocProducer;

// The text of template tag TagName (without "#"); Sender is the tokenizer.
using TOnTemplateTagEvent =
    std::function<void(THTextParser& Sender, const std::string& TagName, TTagType TagType,
                       const TTagAttributeList* Attributes, std::u16string& ReplaceText)>;
// Whether the condition of an IF, WHILE or UNTIL holds (UNTIL: whether to
// repeat once more); Allow comes false (true for UNTIL).
using TOnConditionEvent = std::function<void(THDocProducer& Sender, const std::string& TagName,
                                             const std::u16string& Condition, bool& Allow)>;
using TOnProducerNotifyEvent = std::function<void(THDocProducer& Sender, const std::string& TagName)>;

class THDocProducer {
 public:
  THDocProducer();
  ~THDocProducer();
  THDocProducer(const THDocProducer&) = delete;
  THDocProducer& operator=(const THDocProducer&) = delete;

  TOnTemplateTagEvent OnTemplateTag;
  TOnConditionEvent OnCondition;
  // A section is entered: an IF whose condition holds, a WHILE on its first
  // pass, a REPEAT.
  TOnProducerNotifyEvent OnConditionEnter;
  // The end of a section's body is reached: "ENDIF", "ENDWHILE" (each pass).
  TOnProducerNotifyEvent OnLoopEnd;
  // A section has been left or skipped: "ENDIF", "ENDWHILE", "UNTIL".
  TOnProducerNotifyEvent OnConditionLeave;

  // Default charset of a stream or file template.
  std::string TemplateEncoding = "UTF-8";

  // The template as text; a stream the producer opened is closed.
  void SetTemplate(const std::u16string& Text);
  // The template from Stream's position on (read at each Produce; the
  // caller rewinds it); not owned.
  void SetTemplateStream(TStream* Stream);
  // The template from a file, opened now (others may read and write it);
  // open errors raise.
  void LoadTemplateFile(const std::string& FileName);

  // The produced text; empty without a template or an OnTemplateTag
  // handler. Handler exceptions propagate.
  void Produce(std::u16string& Result);
  [[nodiscard]] std::u16string Produce();

  // --- For the handlers, during Produce ---

  // The pass of the innermost loop, from 0.
  [[nodiscard]] int32_t LoopIndex() const { return FLoopIndex; }
  // The tokenizer is inside a comment whose content it reads.
  [[nodiscard]] bool InComment() const { return FParser != nullptr && FParser->InComment(); }
  // Whether comments are read as markup (true at the start of Produce).
  [[nodiscard]] bool ParseComments() const;
  void SetParseComments(bool Value);

 private:
  enum TLoopKind : uint8_t { lkWhile, lkRepeat };
  struct TLoop {
    TLoopKind Kind;
    // WHILE: its tag; REPEAT: just after its tag.
    const char16_t* Position;
    // The number of IF sections open when the loop began.
    size_t IfDepth;
  };

  void CopyStep();
  void TagEvent(const std::string& Name, TTagType Type, const TTagAttributeList* Attributes);
  void ConditionEvent(const std::string& Name, const std::u16string& Condition, bool Literal, bool& Allow,
                      bool& CanElse, std::string& CloseTagName);
  void SectionEnd(const std::string& CloseTagName);
  // Drops the loops above the innermost one of Kind; false when there is none.
  bool ToInnermost(TLoopKind Kind);
  void JumpBack();
  void CheckNesting(size_t Depth) const;

  std::u16string FTemplateText;
  TStream* FTemplateStream = nullptr;
  std::unique_ptr<TStream> FOwnedStream;
  THTextParser* FParser = nullptr;
  TWideCharBuffer FOutput{512, 128};
  const char16_t* FTextStart = nullptr;
  const char16_t* FCopyFrom = nullptr;
  std::vector<TLoop> FLoopStarts;
  TIndexStack FLoopCounters;
  int32_t FLoopIndex = 0;
  // One entry per IF section being read: true while its produced part runs.
  std::vector<bool> FIfs;
  // The WHILE whose condition just failed was on FLoopStarts.
  bool FWhileEntered = false;
  bool FParseComments = true;
};
