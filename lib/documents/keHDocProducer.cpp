/*
 * Fills a template by running THTextParser over it. The text between handled tags is copied into
 * FOutput, and tags starting with '#' are replaced through OnTemplateTag. IF/ELSE/ENDIF,
 * WHILE/ENDWHILE and REPEAT/UNTIL are handled by moving the parser's position, either back to a
 * saved loop start or past a section. The event handlers share FCopyFrom, FLoopStarts,
 * FLoopCounters, FIfs and FParser, and these hold meaning only while Produce runs. TIndexStack
 * keeps one pass counter for each open loop.
 */
#include "keHDocProducer.h"

#include "keHDocUtilsScan.h"

int32_t TIndexStack::Pop() {
  // An empty stack pops as 0, so IncTop on an empty stack pushes 1.
  if (FItems.empty()) return 0;
  const int32_t V = FItems.back();
  FItems.pop_back();
  return V;
}

int32_t TIndexStack::IncTop() {
  // For example, a top of 2 becomes 3, and 3 is returned.
  const int32_t V = Pop() + 1;
  Push(V);
  return V;
}

THDocProducer::THDocProducer() = default;
THDocProducer::~THDocProducer() = default;

void THDocProducer::SetTemplate(const std::u16string& Text) {
  // The three template sources exclude one another: setting one clears the others.
  FTemplateText = Text;
  FOwnedStream.reset();
  FTemplateStream = nullptr;
}

void THDocProducer::SetTemplateStream(TStream* Stream) {
  FTemplateText.clear();
  FOwnedStream.reset();
  // The stream is not owned and must stay valid through Produce.
  FTemplateStream = Stream;
}

void THDocProducer::LoadTemplateFile(const std::string& FileName) {
  FTemplateText.clear();
  FOwnedStream.reset();
  FTemplateStream = nullptr;
  // If opening throws, the previous template has already been cleared.
  FOwnedStream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
  FTemplateStream = FOwnedStream.get();
}

bool THDocProducer::ParseComments() const {
  // Reads the running parser's option during Produce, and FParseComments at other times.
  return FParser != nullptr ? FParser->Options.Has(poParseInComments) : FParseComments;
}

void THDocProducer::SetParseComments(bool Value) {
  // Without a running parser this does nothing.
  if (FParser == nullptr) return;
  if (Value)
    FParser->Options.Include(poParseInComments);
  else
    FParser->Options.Exclude(poParseInComments);
}

std::u16string THDocProducer::Produce() {
  std::u16string R;
  Produce(R);
  return R;
}

void THDocProducer::Produce(std::u16string& Result) {
  Result.clear();
  FOutput.Clear();
  FLoopIndex = 0;
  FCopyFrom = nullptr;
  FLoopStarts.clear();
  FLoopCounters.Clear();
  FIfs.clear();
  // With no template or no OnTemplateTag, Result stays empty; not even the plain text is copied.
  if ((FTemplateText.empty() && FTemplateStream == nullptr) || !OnTemplateTag) return;

  THTextParser Parser;
  Parser.Options = {poAllowConditions, poParseInComments};
  Parser.OnTag = [this](THTextParser&, const std::string& Name, TTagType Type,
                        std::unique_ptr<TTagAttributeList>& Attributes) { TagEvent(Name, Type, Attributes.get()); };
  Parser.OnCondition = [this](THTextParser&, const std::string& Name, const std::u16string& Condition, bool,
                              bool& Allow, bool& CanElse, std::string& CloseTagName) {
    ConditionEvent(Name, Condition, false, Allow, CanElse, CloseTagName);
  };
  Parser.OnConditionLiteral = [this](THTextParser&, const std::string& Name, const std::u16string& Condition, bool,
                                     bool& Allow, bool& CanElse, std::string& CloseTagName) {
    ConditionEvent(Name, Condition, true, Allow, CanElse, CloseTagName);
  };
  Parser.OnConditionEnd = [this](THTextParser&, const std::string& Name) { SectionEnd(Name); };

  // Clears the pointers into Parser and the template on every exit, including an exception thrown
  // by a handler.
  struct TDone {
    THDocProducer& P;
    ~TDone() {
      P.FParser = nullptr;
      P.FTextStart = nullptr;
      P.FCopyFrom = nullptr;
    }
  } Done{*this};
  FParser = &Parser;
  const std::u16string Text =
      FTemplateStream != nullptr ? THTextParser::DecodeStream(*FTemplateStream, TemplateEncoding) : std::u16string();
  // Template refers either to the decoded Text or to FTemplateText. FTextStart and the loop
  // positions point into it, so it must not change while parsing.
  const std::u16string& Template = FTemplateStream != nullptr ? Text : FTemplateText;
  FOutput.EnsureCapacity(static_cast<int32_t>(Template.size()) + 1);
  FTextStart = Template.c_str();
  Parser.ParseText(Template);
  // Copies the tail after the last handled tag, or the whole template when no tag was handled.
  const char16_t* From = FCopyFrom != nullptr ? FCopyFrom : FTextStart;
  FOutput.AddBuffer(From, static_cast<int32_t>(Template.c_str() + Template.size() - From));
  FOutput.GetText(Result, true);
}

// Appends the template text not yet copied up to the tag being handled; the
// next copy starts after that tag.
void THDocProducer::CopyStep() {
  const char16_t* From = FCopyFrom != nullptr ? FCopyFrom : FTextStart;
  const char16_t* To = FParser->TokenStart();
  // The To > From test skips the copy when nothing lies between the copy point and the tag.
  if (To > From) FOutput.AddBuffer(From, static_cast<int32_t>(To - From));
  FCopyFrom = FParser->Position();
}

void THDocProducer::CheckNesting(size_t Depth) const {
  if (Depth >= static_cast<size_t>(MaxTemplateNesting))
    throw EDocProducer(Format("Template sections nested deeper than %d levels", MaxTemplateNesting));
}

void THDocProducer::TagEvent(const std::string& Name, TTagType Type, const TTagAttributeList* Attributes) {
  // Tags without '#' are not handled here, so they reach the output as ordinary text.
  if (Name.empty() || Name[0] != '#') return;
  std::u16string ReplaceText;
  OnTemplateTag(*FParser, Name.substr(1), Type, Attributes, ReplaceText);
  CopyStep();
  // An empty ReplaceText removes the tag and writes nothing in its place.
  if (!ReplaceText.empty()) FOutput.Add(ReplaceText);
}

bool THDocProducer::ToInnermost(TLoopKind Kind) {
  // Finds the innermost loop of Kind and drops the loops of other kinds opened inside it, with
  // their counters. For example, with [REPEAT, WHILE] and Kind lkRepeat, the WHILE goes and the
  // REPEAT stays on top. When no loop matches, nothing changes.
  size_t I = FLoopStarts.size();
  while (I > 0 && FLoopStarts[I - 1].Kind != Kind) --I;
  if (I == 0) return false;
  while (FLoopStarts.size() > I) {
    FLoopStarts.pop_back();
    FLoopCounters.Pop();
  }
  return true;
}

// Back to the start of the innermost loop for its next pass.
void THDocProducer::JumpBack() {
  const TLoop& L = FLoopStarts.back();
  FParser->SetPosition(L.Position);
  FCopyFrom = L.Position;
  // IF entries opened inside the loop are dropped. The counter gives FLoopIndex 1 on the second
  // pass, 2 on the third.
  FIfs.resize(L.IfDepth);
  FLoopIndex = FLoopCounters.IncTop();
}

void THDocProducer::ConditionEvent(const std::string& Name, const std::u16string& Condition, bool Literal,
                                   bool& Allow, bool& CanElse, std::string& CloseTagName) {
  // The incoming Allow carries the value of a literal condition.
  const bool LiteralValue = Literal && Allow;
  Allow = false;
  CanElse = false;
  if (Name == "IF") {
    CopyStep();
    CanElse = true;
    if (Literal)
      Allow = LiteralValue;
    else if (OnCondition)
      OnCondition(*this, "IF", Condition, Allow);
    // Throws before the push once MaxTemplateNesting levels are open.
    CheckNesting(FIfs.size());
    FIfs.push_back(Allow);
    if (Allow && OnConditionEnter) OnConditionEnter(*this, "IF");
  } else if (Name == "ELSE") {
    if (!FIfs.empty() && FIfs.back()) {
      // The IF part was produced: what it wrote is kept, and the else part
      // is passed up to its ENDIF (when there is one).
      CopyStep();
      const char16_t* ClosePos = nullptr;
      const char16_t* After = FindSectionEnd(FParser->Position(), "IF", "ENDIF", ClosePos);
      if (*ClosePos != 0) {
        FParser->SetPosition(After);
        FCopyFrom = After;
      }
    } else if (!FIfs.empty()) {
      // Reached by skipping the IF part: the else part is produced.
      FCopyFrom = FParser->Position();
      FIfs.back() = true;
    } else {
      CopyStep();  // an ELSE without IF: only the tag goes
    }
  } else if (Name == "ENDIF") {
    CopyStep();
    if (OnLoopEnd) OnLoopEnd(*this, CloseTagName);
  } else if (Name == "WHILE") {
    CloseTagName = "ENDWHILE";
    const char16_t* const Tag = FParser->TokenStart();
    // A loop's saved position is its WHILE tag's own start, so Again is true when JumpBack has
    // just returned to this tag. Only a first entry pushes a counter.
    const bool Again =
        !FLoopStarts.empty() && FLoopStarts.back().Kind == lkWhile && FLoopStarts.back().Position == Tag;
    if (Literal) {
      // Decided as written, and never repeated: no loop is kept for it.
      Allow = LiteralValue;
      if (Allow && OnConditionEnter) OnConditionEnter(*this, "WHILE");
    } else if (OnCondition) {
      if (!Again) FLoopCounters.Push(0);
      FLoopIndex = FLoopCounters.Peek();
      OnCondition(*this, "WHILE", Condition, Allow);
      // On a false condition the counter goes; a kept loop start is removed by SectionEnd, which
      // FWhileEntered tells to do so.
      if (!Allow) FLoopCounters.Pop();
      if (Allow && !Again) {
        CheckNesting(FLoopStarts.size());
        FLoopStarts.push_back({lkWhile, Tag, FIfs.size()});
        if (OnConditionEnter) OnConditionEnter(*this, "WHILE");
      }
    }
    FWhileEntered = Again;
    CopyStep();
  } else if (Name == "ENDWHILE") {
    CloseTagName = "ENDWHILE";
    CopyStep();
    // JumpBack puts the parser on the WHILE tag, so its condition is tested again for the next
    // pass.
    Allow = true;
    if (ToInnermost(lkWhile)) {
      JumpBack();
      if (OnLoopEnd) OnLoopEnd(*this, "ENDWHILE");
    }
  } else if (Name == "REPEAT") {
    CopyStep();
    CheckNesting(FLoopStarts.size());
    // Unlike WHILE, the saved position lies after the tag, so each pass reruns the body without
    // meeting REPEAT again and pushing a second loop.
    FLoopStarts.push_back({lkRepeat, FParser->Position(), FIfs.size()});
    FLoopCounters.Push(0);
    FLoopIndex = 0;
    Allow = true;
    if (OnConditionEnter) OnConditionEnter(*this, "REPEAT");
  } else if (Name == "UNTIL") {
    CopyStep();
    CloseTagName = "UNTIL";
    if (Literal) {
      // Decided as written, and never repeated: TRUE ends the loop here,
      // FALSE by the section's end.
      Allow = LiteralValue;
      if (Allow && ToInnermost(lkRepeat)) {
        FLoopStarts.pop_back();
        FLoopCounters.Pop();
      }
      return;
    }
    // With no OnCondition, Allow is false and the loop is not repeated. Otherwise an Allow of true
    // from OnCondition sends the parser back for another pass.
    Allow = static_cast<bool>(OnCondition);
    if (ToInnermost(lkRepeat)) {
      FLoopIndex = FLoopCounters.Peek();
      if (OnCondition) OnCondition(*this, "UNTIL", Condition, Allow);
      if (Allow) JumpBack();
    }
  }
}

void THDocProducer::SectionEnd(const std::string& CloseTagName) {
  if (CloseTagName == "ENDWHILE") {
    if (FWhileEntered && !FLoopStarts.empty() && FLoopStarts.back().Kind == lkWhile) FLoopStarts.pop_back();
    FWhileEntered = false;
  } else if (CloseTagName == "UNTIL") {
    if (ToInnermost(lkRepeat)) {
      FLoopStarts.pop_back();
      FLoopCounters.Pop();
    }
  } else if (CloseTagName == "ENDIF") {
    if (!FIfs.empty()) FIfs.pop_back();
  }
  // Copying restarts after the closing tag, so a skipped section and its closing tag write
  // nothing.
  FCopyFrom = FParser->Position();
  if (OnConditionLeave) OnConditionLeave(*this, CloseTagName);
}
