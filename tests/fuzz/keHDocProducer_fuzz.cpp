// Fuzz target of the report template producer: the bytes after the first are
// a template, given as text (UTF-8, as the report reads it from the
// database) or as a stream (bit 0 of the first byte; bit 1 picks the
// default charset). Tags are replaced by a bracketed name, an IF holds when
// its condition begins with "!", WHILE and UNTIL hold for a few passes in
// all. Producing ends without a fault other than the nesting limit, the
// producer asks for no more than it read, a text without tags or sections
// comes out as it went in, and the output holds at most one copy of the
// template per pass plus the replacements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzMaxInput.h"
#include "Unicode.h"
#include "keHDocProducer.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// True answers to WHILE and UNTIL per produce.
constexpr int32_t LoopBudget = 6;

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > KeFuzzMaxInput) return 0;
  const uint8_t Mode = Data[0];
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);

  THDocProducer P;
  size_t Tags = 0, Replaced = 0, LoopAnswers = 0, Events = 0;
  int32_t Budget = LoopBudget;
  // Every event counts: the producer must not spin without reading on.
  const size_t MaxEvents = 64 * (Size + 1);
  P.OnTemplateTag = [&](THTextParser&, const std::string& Name, TTagType, const TTagAttributeList*,
                        std::u16string& Text) {
    Check(++Events <= MaxEvents);
    ++Tags;
    Text = u"[" + UTF8ToUTF16(Name) + u"]";
    Replaced += Text.size();
  };
  P.OnCondition = [&](THDocProducer& Sender, const std::string& Name, const std::u16string& Condition,
                      bool& Allow) {
    Check(++Events <= MaxEvents);
    Check(Sender.LoopIndex() >= 0 && Sender.LoopIndex() <= LoopBudget);
    if (Name == "IF") {
      Check(!Allow);
      Allow = !Condition.empty() && Condition[0] == u'!';
      return;
    }
    Check(Name == "WHILE" || Name == "UNTIL");
    ++LoopAnswers;
    Allow = Budget > 0;
    if (Allow) --Budget;
  };
  P.OnLoopEnd = [&](THDocProducer&, const std::string&) { Check(++Events <= MaxEvents); };

  std::u16string Template;
  TStringStream Stream(Bytes);
  if (Mode & 1) {
    P.TemplateEncoding = Mode & 2 ? "windows-1251" : "UTF-8";
    P.SetTemplateStream(&Stream);
    Template = THTextParser::DecodeStream(Stream, P.TemplateEncoding);
    Stream.SetPosition(0);
  } else {
    Template = UTF8ToUTF16(Bytes);
    P.SetTemplate(Template);
  }

  std::u16string Out;
  try {
    P.Produce(Out);
  } catch (const EDocProducer&) {
    return 0;  // nested deeper than the limit
  }
  if (Template.find(u'<') == std::u16string::npos) Check(Out == Template);
  // Each pass copies the template at most once; only a loop answer starts
  // another pass.
  Check(Out.size() <= (LoopAnswers + 1) * Template.size() + Replaced);
  Check(Tags <= (LoopAnswers + 1) * Template.size());
  return 0;
}
