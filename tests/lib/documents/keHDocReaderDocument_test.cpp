#include "keHDocReaderDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Classes.h"
#include "ExerciseDocTexts.h"
#include "MarkupTestSupport.h"
#include "TestEnv.h"
#include "keConvEncodingConvert.h"

using markuptest::U16;
using markuptest::U8;
using testenv::Hex;
using testenv::MessageOf;
using testenv::TempDir;

namespace {

// A document that notes the close tags it adds or appends.
class TRecordingDocument : public THDocument {
 public:
  std::vector<int32_t> Closed;
  bool RaiseAtEnd = false;

 protected:
  void CloseTagAdded(THDocItemTag*, int32_t Index) override { Closed.push_back(Index); }
  void AfterLoad() override {
    if (RaiseAtEnd) throw EConvertError("after load");
  }
};

// One line per item: "<level> <item> ^<parent>", the item "<NAME a=v>",
// "</NAME>", "<NAME/>", "'normalised text'" or "!comment".
std::string Dump(THDocument& D) {
  std::string S;
  for (int32_t I = 0; I < D.Count(); ++I) {
    THDocItem* Item = D.GetItem(I);
    S += std::to_string(Item->Level) + " ";
    if (Item->ItemType == ditTag) {
      auto* T = static_cast<THDocItemTag*>(Item);
      S += T->TagType == ttClose ? "</" : "<";
      S += T->Name + markuptest::AttributesOf(T->Attributes.get());
      S += T->TagType == ttSingle ? "/>" : T->TagType == ttSpecial ? "?>" : ">";
    } else if (Item->ItemType == ditText) {
      S += "'" + U8(static_cast<THDocItemText*>(Item)->TextData->GetNormalizedText()) + "'";
    } else {
      S += "!" + U8(static_cast<THDocItemComment*>(Item)->Text);
    }
    S += " ^" + (Item->Parent ? Item->Parent->Name : std::string("-"));
    S += "\n";
  }
  return S;
}

std::string Loaded(const std::string& Markup) {
  THDocument D;
  D.LoadFromText(U16(Markup));
  return Dump(D);
}

std::string Bytes(const TMemoryStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(const_cast<TMemoryStream&>(S).GetSize()));
}

// The attributes of every tag through the lookups, keys and values of the
// packed form, before any record is made.
std::string ThroughLookups(THDocument& D) {
  std::string S;
  for (int32_t I = 0; I < D.Count(); ++I) {
    auto* T = D.GetItem(I)->ItemType == ditTag ? static_cast<THDocItemTag*>(D.GetItem(I)) : nullptr;
    if (T == nullptr || !T->Attributes) continue;
    const TTagAttributeList& A = *T->Attributes;
    S += std::to_string(I) + ":" + std::to_string(A.Count());
    for (int32_t K = 0; K < A.Count(); ++K) {
      const std::string Name(A.NameAt(K));
      S += " " + A.KeyAt(K) + "/" + Name + "=" + U8(std::u16string(A.ValueAt(K))) + "@" +
           std::to_string(A.IndexOfName(Name)) + ":" + U8(A.GetValue(Name));
    }
    S += "\n";
  }
  return S;
}

// Every block of the documents' memory made while it lives has the size
// given (a document loaded under it meets many block ends); then the size
// before it again.
class TArenaBlocks {
 public:
  explicit TArenaBlocks(size_t Size) : FWas(THDocArena::BlockSize()) { THDocArena::SetBlockSize(Size); }
  ~TArenaBlocks() { THDocArena::SetBlockSize(FWas); }
  TArenaBlocks(const TArenaBlocks&) = delete;
  TArenaBlocks& operator=(const TArenaBlocks&) = delete;

 private:
  size_t FWas;
};


// The document of Bytes read in place must be the one of the text decoded
// first: items, levels, parents, attributes (through lookups, and as
// records), texts and comments; also where its memory comes in small blocks
// (of a size of the document's own, so that the block ends fall at other
// places in each).
void ExpectReadInPlaceAsDecoded(const std::string& Bytes) {
  const std::u16string Text = THTextParser::DecodeString(Bytes, "UTF-8");
  THDocument InPlace, Decoded;
  InPlace.LoadFromString(Bytes, "UTF-8");
  Decoded.LoadFromText(Text);
  ASSERT_EQ(ThroughLookups(Decoded), ThroughLookups(InPlace)) << Hex(Bytes);
  ASSERT_EQ(Dump(Decoded), Dump(InPlace)) << Hex(Bytes);
  ASSERT_EQ(Decoded.GetText(), InPlace.GetText()) << Hex(Bytes);
  const TArenaBlocks Blocks(64 + 8 * (Bytes.size() % 40));
  THDocument Small;
  Small.LoadFromString(Bytes, "UTF-8");
  ASSERT_EQ(Dump(Decoded), Dump(Small)) << Hex(Bytes);
  ASSERT_EQ(ThroughLookups(Decoded), ThroughLookups(Small)) << Hex(Bytes);
}

}  // namespace

TEST(MarkupDocument, ItemsWithLevelsParentsAndAddedCloseTags) {
  struct Case {
    const char* Markup;
    const char* Items;
  } Cases[] = {
      {"<a><b>x</a>", "0 <A> ^-\n1 <B> ^A\n2 'x' ^B\n1 </B> ^B\n0 </A> ^A\n"},
      {"<a></b></a>", "0 <A> ^-\n0 </A> ^A\n"},
      {"<a><b>", "0 <A> ^-\n1 <B> ^A\n1 </B> ^B\n0 </A> ^A\n"},
      {"<!DOCTYPE html><html></html>", "0 <!DOCTYPE html=> ^-\n1 <HTML> ^!DOCTYPE\n1 </HTML> ^HTML\n0 </!DOCTYPE> ^!DOCTYPE\n"},
      {"<a>\n  <b/>\n  \t\n</a>", "0 <A> ^-\n1 <B/> ^A\n0 </A> ^A\n"},
      {"<p>  x  </p>", "0 <P> ^-\n1 'x ' ^P\n0 </P> ^P\n"},
      {"<?xml version=\"1.0\"?><r><!-- c --><!----></r>",
       "0 <XML version=1.0?> ^-\n0 <R> ^-\n1 ! c  ^R\n0 </R> ^R\n"},
      {"<r><![CDATA[ a  <b> ]]><![IF x]>in<![ENDIF]><![IF FALSE]>out<![ENDIF]></r>",
       "0 <R> ^-\n1 ' a  <b> ' ^R\n1 'in' ^R\n0 </R> ^R\n"},
      {"<a><b><c></b>t</a>", "0 <A> ^-\n1 <B> ^A\n2 <C> ^B\n2 </C> ^C\n1 </B> ^B\n1 't' ^A\n0 </A> ^A\n"},
      {"</x>text<Y a=1></y></Y>", "0 'text' ^-\n0 <Y a=1> ^-\n0 </Y> ^Y\n"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Items, Loaded(C.Markup)) << C.Markup;

  TRecordingDocument D;
  D.LoadFromText(u"<a><b>x</a>");
  EXPECT_EQ(std::vector<int32_t>({3, 4}), D.Closed);
  EXPECT_EQ(dsCompleted, D.State());
  EXPECT_EQ(0, D.Level());

  THDocumentTagsOnly T;
  T.LoadFromText(u"<a>text<!--c--></a>");
  EXPECT_EQ("0 <A> ^-\n1 !c ^A\n0 </A> ^A\n", Dump(T));
}

// A document cut short, or ended early by a zero character, leaves tags
// open for the load to close: so it is told from a whole one, whether read
// as text, as bytes in place or decoded from UTF-16.
TEST(MarkupDocument, ADocumentCutShortIsToldFromAWholeOne) {
  using namespace std::string_literals;
  const struct {
    std::string Markup;
    int32_t OpenAtEnd;
  } Cases[] = {
      {"<?xml version=\"1.0\"?>\n<a>\n  <b>x</b>\n</a>\n", 0},
      {"<a></b></a>", 0},  // not well formed, but closed
      {"<a><b>x</b></a", 0},  // cut in its last close tag: no content is lost
      {"<a><b>x</b>", 1},
      {"<a><b>x", 2},
      {"<a><b>x\0y</b></a>"s, 2},
      {"<a><b>x</b></a>\0<c>"s, 0},  // the zero comes after the whole document
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(Hex(C.Markup));
    THDocument D;
    std::u16string Text = U16(C.Markup);
    D.LoadFromText(Text);
    EXPECT_EQ(C.OpenAtEnd, D.OpenAtEnd());
    D.LoadFromString("\xEF\xBB\xBF" + C.Markup, "UTF-8");
    EXPECT_EQ(C.OpenAtEnd, D.OpenAtEnd());
    std::string Utf16 = "\xFF\xFE";
    for (char16_t U : Text) Utf16 += {static_cast<char>(U & 0xFF), static_cast<char>(U >> 8)};
    D.LoadFromString(Utf16, "UTF-8");
    EXPECT_EQ(C.OpenAtEnd, D.OpenAtEnd());
    D.Clear();
    EXPECT_EQ(0, D.OpenAtEnd());
  }
}

// The tokenizer uses its text data again from run to run, each item holding
// a copy: runs longer and shorter than the one before, with references, a
// pre-formatted one, read in place and decoded, each item's text its own
// (changing one leaves the others as they were) and its mode kept.
TEST(MarkupDocument, EachTextItemHoldsItsOwnText) {
  const std::vector<std::string> Runs = {"a", std::string(700, 'x') + "ї", "bc", "d &amp; e", std::string(40, 'y'), "f"};
  std::string Markup = "<r>";
  for (const std::string& R : Runs) Markup += "<p>" + R + "</p>";
  Markup += "<![CDATA[ g  h ]]></r>";
  std::vector<std::string> Expected(Runs);
  Expected[3] = "d & e";
  Expected.push_back(" g  h ");
  for (const bool InPlace : {true, false}) {
    SCOPED_TRACE(InPlace ? "in place" : "decoded");
    THDocument D;
    if (InPlace)
      D.LoadFromString(Markup, "UTF-8");
    else
      D.LoadFromText(U16(Markup));
    std::vector<THDocItemText*> Items;
    for (D.First(); THDocItemText* T = D.NextText();) Items.push_back(T);
    ASSERT_EQ(Expected.size(), Items.size());
    for (size_t I = 0; I < Items.size(); ++I) EXPECT_EQ(Expected[I], U8(Items[I]->TextData->GetNormalizedText())) << I;
    EXPECT_EQ(twsPre, Items.back()->TextData->WhiteSpace);
    EXPECT_EQ(twsNormal, Items[0]->TextData->WhiteSpace);
    Items[1]->TextData->SetText(u"z");
    EXPECT_EQ("a", U8(Items[0]->TextData->GetNormalizedText()));
    EXPECT_EQ("z", U8(Items[1]->TextData->GetNormalizedText()));
    EXPECT_EQ("bc", U8(Items[2]->TextData->GetNormalizedText()));
  }
}

TEST(MarkupDocument, NavigationAndSearches) {
  THDocument D;
  D.LoadFromText(u"<?xml?><exercise><name>N</name><!--x--><options a=1/><car><target/></car></exercise>");
  // 0 ?XML 1 EXERCISE 2 NAME 3 'N' 4 /NAME 5 !x 6 OPTIONS/ 7 CAR 8 TARGET/ 9 /CAR 10 /EXERCISE
  ASSERT_EQ(11, D.Count());
  EXPECT_EQ(-1, D.Index());
  EXPECT_TRUE(D.AtEnd());
  EXPECT_EQ(nullptr, D.Next());  // no current item: no move

  EXPECT_NE(nullptr, D.First());
  EXPECT_EQ(1, D.FindNextTag("EXERCISE", ttOpen)->Index());
  EXPECT_EQ(0, D.Level());
  EXPECT_EQ(u"N", D.NextText()->TextData->GetNormalizedText());
  THDocItemTag* Tag = nullptr;
  EXPECT_TRUE(D.TryFindNextTag("OPTIONS", ttSingle, Tag));  // passes the text, close tag and comment
  EXPECT_EQ(6, D.Index());
  D.SavePosition();
  EXPECT_EQ(nullptr, D.FindNextTag("NAME", ttOpen));
  EXPECT_EQ(-1, D.Index());
  EXPECT_EQ(-1, D.Level());
  EXPECT_EQ(nullptr, D.Next());  // stays at -1
  EXPECT_EQ(6, D.RestorePosition()->Index());
  D.ClearBookmark();
  EXPECT_EQ(nullptr, D.RestorePosition());

  // NextTag(tosOpen) takes single tags; PrevTag(tosOpen) only open ones.
  D.GoTo(7);
  EXPECT_EQ(8, D.NextTag(tosOpen)->Index());
  EXPECT_EQ(7, D.PrevTag(tosOpen)->Index());
  EXPECT_EQ(6, D.PrevTag(tosClose)->Index());
  EXPECT_EQ(4, D.PrevTag(tosClose)->Index());
  D.GoTo(10);
  EXPECT_TRUE(D.AtEnd());
  EXPECT_TRUE(D.CurrentIsCloseTag("EXERCISE"));
  EXPECT_TRUE(D.CurrentIsCloseTag());
  EXPECT_FALSE(D.CurrentIsOpenTag());
  EXPECT_EQ(nullptr, D.Next());
  EXPECT_EQ(nullptr, D.GoTo(11));
  EXPECT_EQ(nullptr, D.Prev());

  // Children and siblings.
  D.GoTo(7);
  EXPECT_EQ(8, D.NextChildTag()->Index());
  EXPECT_EQ(nullptr, D.NextChildTag());  // a single tag is not an open tag
  EXPECT_EQ(8, D.GoTo(8)->Index());
  D.GoTo(2);
  EXPECT_EQ(nullptr, D.NextChildTag());  // NAME holds no tag: -1
  EXPECT_EQ(-1, D.Index());
  D.GoTo(2);
  EXPECT_EQ(5, D.NextSibling()->Index());  // the comment
  EXPECT_EQ(6, D.NextSibling()->Index());
  EXPECT_EQ(7, D.NextSibling()->Index());
  EXPECT_EQ(nullptr, D.NextSibling());
  D.GoTo(1);
  EXPECT_TRUE(D.CurrentHasChildTag());
  EXPECT_FALSE(D.CurrentHasText());
  D.GoTo(2);
  EXPECT_FALSE(D.CurrentHasChildTag());
  EXPECT_TRUE(D.CurrentHasText());

  // Element text: from the open tag, from its close tag, past comments.
  THDocItem* Item = D.GetItem(4);
  EXPECT_TRUE(D.GoToElementText(Item));
  EXPECT_EQ(3, Item->Index());
  Item = D.GetItem(7);
  EXPECT_FALSE(D.GoToElementText(Item));
  Item = D.GetItem(5);
  EXPECT_FALSE(D.GoToElementText(Item));  // past the comment is a single tag without text before </EXERCISE>
  EXPECT_EQ("List index (11) out of bounds", MessageOf<EListError>([&] { (void)D.GetItem(11); }));
}

TEST(MarkupDocument, ElementQueriesDeletesAndMoves) {
  THDocument D;
  D.LoadFromText(u"<r><a><x/></a><b>t</b></r>");
  // 0 R 1 A 2 X/ 3 /A 4 B 5 't' 6 /B 7 /R
  EXPECT_EQ(3, D.IndexOfCloseTag(1));
  EXPECT_EQ(1, D.IndexOfOpenTag(3));
  EXPECT_EQ(2, D.IndexOfCloseTag(2));
  EXPECT_EQ(5, D.IndexOfOpenTag(D.GetItem(5)));
  EXPECT_EQ(7, static_cast<THDocItemTag*>(D.GetItem(0))->CloseTagIndex());
  THDocItem* Item = D.GetItem(6);
  EXPECT_TRUE(D.GoToOpenTag(Item));
  EXPECT_EQ(4, D.Index());
  EXPECT_FALSE(D.GoToOpenTag(Item));  // an open tag
  EXPECT_TRUE(D.GoToCloseTag(Item));
  EXPECT_EQ(6, Item->Index());

  // Move B before A: its levels and parent follow the item at To.
  int32_t To = 1;
  D.GoTo(5);
  EXPECT_EQ(3, D.MoveElement(4, To));
  EXPECT_EQ(4, To);
  EXPECT_EQ("0 <R> ^-\n1 <B> ^R\n2 't' ^B\n1 </B> ^B\n1 <A> ^R\n2 <X/> ^A\n1 </A> ^A\n0 </R> ^R\n", Dump(D));
  EXPECT_EQ(2, D.Index());  // the current item moved with its element
  // A into B, one level deeper.
  To = 2;
  EXPECT_EQ(3, D.MoveElement(4, To));
  EXPECT_EQ(5, To);
  EXPECT_EQ("0 <R> ^-\n1 <B> ^R\n2 <A> ^B\n3 <X/> ^A\n2 </A> ^A\n2 't' ^B\n1 </B> ^B\n0 </R> ^R\n", Dump(D));
  To = 1;
  EXPECT_EQ("List index (1) out of bounds", MessageOf<EListError>([&] { D.MoveElement(1, To); }));
  To = -1;
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { D.MoveElement(3, To); }));
  To = 0;
  EXPECT_EQ("List index (99) out of bounds", MessageOf<EListError>([&] { D.MoveElement(99, To); }));
}

TEST(MarkupDocument, DeletingNeverLeavesDanglingItems) {
  THDocument D;
  D.LoadFromText(u"<r><a><x/>t</a><b/></r>");
  // 0 R 1 A 2 X/ 3 't' 4 /A 5 B/ 6 /R
  D.GoTo(3);
  EXPECT_EQ(4, D.DeleteElement(1));
  EXPECT_EQ("0 <R> ^-\n1 <B/> ^R\n0 </R> ^R\n", Dump(D));
  // The current item went: the position is what Index now names, here none.
  EXPECT_EQ(-1, D.Index());
  EXPECT_EQ(nullptr, D.Current());

  D.LoadFromText(u"<r><a><x/>t</a><b/></r>");
  D.GoTo(2);
  THDocItem* const X = D.Current();
  D.Delete(4);  // the close tag alone: A now has none
  EXPECT_EQ(1, D.DeleteElement(1));  // so only A goes; its children take R
  EXPECT_EQ("0 <R> ^-\n2 <X/> ^R\n2 't' ^R\n1 <B/> ^R\n0 </R> ^R\n", Dump(D));
  EXPECT_EQ(2, D.Index());  // not adjusted
  EXPECT_EQ(X, D.Current());
  D.GoTo(3);
  D.Delete(3);  // the current item: the one now at its index takes its place
  EXPECT_EQ(3, D.Index());
  EXPECT_EQ(D.GetItem(3), D.Current());
  EXPECT_EQ("List index (4) out of bounds", MessageOf<EListError>([&] { D.Delete(4); }));
}

TEST(MarkupDocument, ReadsEachEncoding) {
  const std::string Doc = "<r n=\"Стрільба\">Мішень ґ</r>";
  const std::string Want = "0 <R n=Стрільба> ^-\n1 'Мішень ґ' ^R\n0 </R> ^R\n";
  auto Utf16 = [](const std::string& Utf8, bool Big) {
    std::string B;
    for (char16_t U : U16(Utf8)) {
      const char Lo = static_cast<char>(U & 0xFF), Hi = static_cast<char>(U >> 8);
      B += Big ? std::string{Hi, Lo} : std::string{Lo, Hi};
    }
    return B;
  };
  auto Utf32 = [](const std::string& Utf8, bool Big) {
    std::string B;
    for (char16_t U : U16(Utf8)) {
      const std::string LE{static_cast<char>(U & 0xFF), static_cast<char>(U >> 8), 0, 0};
      B += Big ? std::string(LE.rbegin(), LE.rend()) : LE;
    }
    return B;
  };
  auto In = [](const std::string& Utf8, const char* Charset) {
    std::string B;
    Utf8ToCharset(B, Utf8, Charset);
    return B;
  };
  const std::string Html1251 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp1251\">";
  const std::string Xml1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Want;
  } Cases[] = {
      {"UTF-8", Doc, Want},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Doc, Want},
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(Doc, false), Want},
      {"UTF-16BE with its mark", "\xFE\xFF" + Utf16(Doc, true), Want},
      {"UTF-32LE with its mark", std::string("\xFF\xFE\0\0", 4) + Utf32(Doc, false), Want},
      {"UTF-32BE with its mark", std::string("\0\0\xFE\xFF", 4) + Utf32(Doc, true), Want},
      {"UTF-16LE without a mark", Utf16(Doc, false), Want},
      {"UTF-16BE without a mark", Utf16(Doc, true), Want},
      {"CP1251 named by a meta tag", In(Html1251 + Doc, "cp1251"), "0 <META http-equiv=Content-Type content=text/html; charset=cp1251> ^-\n1 <R n=Стрільба> ^META\n2 'Мішень ґ' ^R\n1 </R> ^R\n0 </META> ^META\n"},
      {"CP1251 named by the XML declaration", In(Xml1251 + Doc, "cp1251"), "0 <XML version=1.0 encoding=windows-1251?> ^-\n" + Want},
      {"KOI8-U named in capitals", In("<x CHARSET=koi8-u/>" + Doc, "koi8u"), "0 <X CHARSET=koi8-u/> ^-\n" + Want},
      {"8-bit text with an unknown charset", In("<x charset=nonesuch/>" + Doc, "cp1251"), ""},
      {"a mark alone", "\xFF\xFE", ""},
      {"one unit after the mark", std::string("\xFF\xFE\x41\0", 4), "0 'A' ^-\n"},
      {"one byte", "A", ""},
  };
  for (const Case& C : Cases) {
    THDocument D;
    D.LoadFromString(C.Bytes, "UTF-8");
    if (C.Want.empty() && C.Bytes.find("nonesuch") != std::string::npos) {
      // Taken as UTF-8: malformed letters become "?"; the markup is kept.
      ASSERT_EQ(4, D.Count()) << C.What;
      EXPECT_NE(std::u16string::npos, static_cast<THDocItemText*>(D.GetItem(2))->TextData->GetNormalizedText().find(u'?'));
      continue;
    }
    EXPECT_EQ(C.Want, Dump(D)) << C.What;
    TStringStream S(C.Bytes);
    D.LoadFromStream(S, "UTF-8");
    EXPECT_EQ(C.Want, Dump(D)) << C.What << " (stream)";
  }
  // 8-bit text without a charset is read in the default.
  THDocument D;
  D.LoadFromString(In(Doc, "cp1251"), "cp1251");
  EXPECT_EQ(Want, Dump(D));
}

// ASCII and UTF-8 bytes are read in place, the common attribute form by a
// quicker step of its own; whatever the markup, the document must be the
// one read from the decoded text - items, levels, parents, attributes (read
// through lookups before any record is made, and as records), texts and
// comments.
TEST(MarkupDocument, BytesReadInPlaceGiveTheDecodedTextsDocument) {
  const std::vector<std::string> Pieces = {
      "<a", "<B", "</a>", "</b>", "<c/>", ">", "/>", "/", "?>", "<?xml", " ", "  ", "\n", "\r\n", "\t",
      "\xC2\xA0", "\xC2\x85", "=", "\"", "'", "x=", " y=\"1\"", " z='a\"b'", " w=v/", " q=\"it''s\"", "&amp;",
      "&#65;", "&#x4A;", "&#10;", "&foo;", "&", "#", "Стрільба", "мішень", "\xE2\x80\x94", "\xF0\x9F\x98\x80",
      "\xEF\xBF\xBE", "\xEF\xBF\xBF", "<!--", "-->", " c ", "<![CDATA[", "]]>", "<![IF FALSE]>", "<![ENDIF]>",
      "<!DOCTYPE html>", "text", "<1", "a<", "-", "Ім'я=\"ї\"", " v=\"мішень\"", " r='a&amp;b'", "x:y.z-w=\"\"",
      " a-long-attribute-name.x=\"&amp;0123456789abcdefghij\"", " u=\"Стрільба 0123456789abcdef\"",
      " n=\"&#0x41;&#;&#x;&#0;&#x110000;&#xD800;&#128512;&apos;&AMP;&abcdefghijklm;\"", " e='€ x\t'", " f='\x0B\x0C'",
      " s=\"0123456789abcdefghijklmnopqrstuvwxyz\"", " m=\"Ї&#8470;😀\"",
  };
  std::mt19937 Rng(20250316);
  // Then a few large documents, and tags whose attributes run past the
  // blocks the document's memory is handed out from: plain values and
  // decoded ones, each longer than such a block or many together.
  std::string Long = "<a b=\"x\"/>";
  for (int I = 0; I < 30; ++I) Long += "<t a=\"" + std::string(static_cast<size_t>(I) * 700, 'v') + "\" b=\"ї&amp;\">";
  Long += "<t a=\"";
  for (int I = 0; I < 40000; ++I) Long += "ab&amp;ї";
  Long += "\" b='" + std::string(200000, 'w') + "'>";
  for (int Round = 0; Round < 3006; ++Round) {
    std::string Bytes = Round % 7 == 0 ? "\xEF\xBB\xBF" : "";
    const int Count = Round < 3000 ? 1 + static_cast<int>(Rng() % 40) : 20000;
    for (int N = Count; N > 0; --N) Bytes += Pieces[Rng() % Pieces.size()];
    if (Round == 3005) Bytes = Long;
    ExpectReadInPlaceAsDecoded(Bytes);
  }
}

// A tag's attributes are first expected to have the shape of those of the
// last tag of its kind (names, blanks, value lengths): tags that repeat,
// each part kept or changed now and then - blanks, names (one the start of
// another), quotes, values of other lengths, forms and characters, more or
// fewer attributes, other ends and the end of the text - give the
// document of the decoded text all the same.
TEST(MarkupDocument, RepeatedTagsReadInPlaceGiveTheDecodedTextsDocument) {
  // The first of each list are the common ones.
  const std::vector<std::string> Blanks = {" ", "  ", "\t", "\n", "\r\n", "\xC2\xA0", ""};
  const std::vector<std::string> Names = {"a", "rate", "rater", "x:y", "a-b.c", "returnonhit", "Rate", "ї", "b c"};
  const std::vector<std::string> Values = {"1", "12", "", "123", "123456789012345", "1234567890123456", "a&amp;b",
                                           "&#65;", "ї", "a'b", "x\ty", "a\rb", "a\nb", "&#10;", "\"", "/", ">",
                                           "a b", "0123456789abcdefghij"};
  const std::vector<std::string> Quotes = {"\"", "'", ""};
  const std::vector<std::string> Ends = {">", "/>", " />", "?>", "", ">x<"};
  struct TAttr {
    size_t Blank, Name, Quote, Value;
  };
  // Tags that look like the one before them but are read otherwise (with
  // more text after them than the reader looks ahead).
  const std::string After(64, ' ');
  for (const char* Pair : {
           "<t x=\"1\" y='2'><t x=\"1' y='2'>",      // the other quote where the value ended
           "<t x=\"5\" y=\"2\"><t x=1b1 y=\"2\">",  // no quote where one was
           "<t x=\"5\"><t x='5'><t x='5\">",         // the other quote, then both
           "<t x=\"5\" y=\"6\"><t x=\"5\"y=\"6\">",  // no blank after the value
           "<t x=\"5\"/><t x=\"5\"?><?t x=\"5\"?><?t x=\"5?\">",
           "<t x=\"5\"><t x=\"5\"\xC2\xA0y=\"6\"><t x=\"5\" y=\"6\">",
           "<t ab=\"5\"><t a=\"b=\"5\"><t abc=\"5\">",
           "<t x=\"12\"><t x=\"1&\"><t x=\"1\x01\"><t x=\"1\n\"><t x=\"ї\">",
           "<t x=\"0123456789abcdefghij\" y=\"1\"><t x=\"0123456789abcdefghij\" y=\"1\">",
           // A tag that repeats the names of the last one of its kind (and
           // the lengths of its values) shares them: values decoded before,
           // of the length of their first run, long ones, more or fewer
           // attributes. (The kind is also the name of the tag before.)
           "<t><t x=\"1\" y=\"2\"><t x=\"3\" y=\"4\"><t x=\"5\" y=\"6\"><t x=\"78\" y=\"9\"><t x=\"1\" y=\"23\">",
           "<t><t x=\"a&amp;b\"><t x=\"1\"><t x=\"1\"><t x=\"&#65;\"><t x=\"\">",
           "<t><t x=\"ї\" y=\"1\"><t x=\"\" y=\"1\"><t x=\"ї\" y=\"1\">",
           "<t><t x=\"0123456789abcdefghij\"><t x=\"0123456789abcdef\"><t x=\"0123456789abcdef\">",
           "<t><t x=\"1\" y=\"2\"><t x=\"1\"><t x=\"1\" y=\"2\" z=\"3\"><t x=\"1\" y=\"2\">",
       })
    ExpectReadInPlaceAsDecoded(std::string("<r>") + Pair + After);

  // Values that kept their lengths over many tags of the kind, so that the
  // next one is expected to keep them too, then another length, form or end
  // (the last value followed by what may not follow it, too).
  for (const char* Then : {"<t x=\"12\" y=\"2\">", "<t x=\"\" y=\"2\">", "<t x=\"1\" y=\"23\">", "<t x=\"&#65;\" y=\"2\">",
                           "<t x=\"ї\" y=\"2\">", "<t x=\"1\n\" y=\"2\">", "<t x=\"1\" y=\"2'>", "<t x=\"1\" y='2\">",
                           "<t x=\"1\" y=\"2\"z>", "<t x=\"1\"y=\"2\">", "<t x=\"1\" y=\"2\" z=\"3\">", "<t x=\"1\">",
                           "<t x=\"1\" y=\"2", "<t x=\"1\" y=\""}) {
    std::string Bytes = "<r>";
    for (int I = 0; I < 40; ++I) Bytes += "<t x=\"" + std::to_string(I % 10) + "\" y=\"2\">";
    ExpectReadInPlaceAsDecoded(Bytes + Then + "<t x=\"1\" y=\"2\">" + After);
    ExpectReadInPlaceAsDecoded(Bytes + Then);
  }

  std::mt19937 Rng(20250318);
  // Mostly one of the first Common, else any.
  const auto Pick = [&Rng](size_t N, size_t Common = 0) {
    return static_cast<size_t>(Common > 0 && Rng() % 4 != 0 ? Rng() % Common : Rng() % N);
  };
  const auto NewAttr = [&] { return TAttr{0, Pick(Names.size(), 6), 0, Pick(Values.size(), 5)}; };
  for (int Round = 0; Round < 400; ++Round) {
    std::vector<TAttr> Shape(1 + Pick(6));
    for (TAttr& A : Shape) A = NewAttr();
    std::string Bytes = Round % 5 == 0 ? "\xEF\xBB\xBF<r>" : "<r>";
    for (int Tag = 0, Tags = 2 + static_cast<int>(Pick(30)); Tag < Tags; ++Tag) {
      // Now and then a part of a tag changes, or the tag gets more or fewer.
      for (TAttr& A : Shape) {
        if (Pick(10) == 0) A.Blank = Pick(Blanks.size());
        if (Pick(15) == 0) A.Name = Pick(Names.size());
        if (Pick(15) == 0) A.Quote = Pick(Quotes.size());
        if (Pick(5) == 0) A.Value = Pick(Values.size(), 5);
      }
      if (Pick(12) == 0) Shape.push_back(NewAttr());
      if (Pick(12) == 0 && Shape.size() > 1) Shape.pop_back();
      Bytes += Pick(12) == 0 ? "<u" : Pick(15) == 0 ? "<?t" : "<t";
      for (size_t I = 0; I < Shape.size(); ++I) {
        const TAttr& A = Shape[I];
        Bytes += (I == 0 && Blanks[A.Blank].empty() ? std::string(" ") : Blanks[A.Blank]) + Names[A.Name] + "=" +
                 Quotes[A.Quote] + Values[A.Value] + Quotes[A.Quote];
      }
      Bytes += Ends[Pick(Ends.size(), 1)];
      if (Pick(6) == 0) Bytes += "\n  ";
    }
    // Mostly more text after the last tag than the reader looks ahead.
    if (Round % 4 != 0) Bytes += "</r>" + std::string(static_cast<size_t>(Pick(80)), ' ');
    ExpectReadInPlaceAsDecoded(Bytes);
  }
}

// Words of two-byte characters (Cyrillic) after a space or another sign
// each, of each length up to past a block of sixteen bytes, in a value, a
// text and a comment, the text ending at each place after them: read in
// place as decoded, the value and the text being the words.
TEST(MarkupDocument, WordsOfTwoByteCharactersReadInPlaceAsDecoded) {
  const std::string Letters = "абвгдежзийклмнопрстуфхцчшщїєґію";
  const auto Word = [&Letters](size_t N, size_t From) {
    std::string W;
    for (size_t I = 0; I < N; ++I) W += Letters.substr(2 * ((From + I) % (Letters.size() / 2)), 2);
    return W;
  };
  for (const char* Sign : {" ", "  ", ",", " - ", "1", "ї"})
    for (size_t N = 1; N <= 10; ++N) {
      const std::string Words = Word(N, 0) + Sign + Word(N + 1, 3) + Sign + Word(1, 7) + Sign + Word(9 - N % 9, 11);
      const std::string Markup = "<r><t a=\"" + Words + "\" b='" + Words + " '>" + Words + "<!--" + Words + "--></t></r>";
      for (const size_t After : {size_t{0}, size_t{1}, size_t{7}, size_t{40}})
        ExpectReadInPlaceAsDecoded(Markup + std::string(After, ' '));
      for (size_t Cut = Markup.size() - 40; Cut < Markup.size(); ++Cut)
        if ((static_cast<unsigned char>(Markup[Cut]) & 0xC0) != 0x80) ExpectReadInPlaceAsDecoded(Markup.substr(0, Cut));
      THDocument D;
      D.LoadFromString(Markup + std::string(40, ' '), "UTF-8");
      ASSERT_EQ(6, D.Count());
      const auto* T = static_cast<const THDocItemTag*>(D.GetItem(1));
      EXPECT_EQ(Words, U8(std::u16string(T->Attributes->ValueAt(0))));
      EXPECT_EQ(Words + " ", U8(std::u16string(T->Attributes->ValueAt(1))));
      std::u16string Text;
      static_cast<THDocItemText*>(D.GetItem(2))->TextData->GetText(Text, true);  // as read, not normalised
      EXPECT_EQ(Words, U8(Text));
      EXPECT_EQ(Words, U8(static_cast<THDocItemComment*>(D.GetItem(3))->Text));
    }
}

TEST(MarkupDocument, LoadsFilesAndReportsWhatCannotBeRead) {
  TempDir Dir;
  THDocument D;
  D.LoadFromText(u"<old/>");
  EXPECT_FALSE(D.LoadFromFile(Dir / "missing.xml", "UTF-8"));
  EXPECT_EQ(0, D.Count());
  EXPECT_EQ(dsEmpty, D.State());
  EXPECT_FALSE(D.LoadFromFile(Dir.Path(), "UTF-8"));  // a folder opens but cannot be read
  EXPECT_EQ(dsCompleted, D.State());
  testenv::WriteFileBytes(Dir / "x.xml", "\xEF\xBB\xBF<a>x</a>");
  EXPECT_TRUE(D.LoadFromFile(Dir / "x.xml", "UTF-8"));
  EXPECT_EQ(3, D.Count());

  // An exception from a hook passes, and the load still ends.
  TRecordingDocument R;
  R.RaiseAtEnd = true;
  EXPECT_EQ("after load", MessageOf<EConvertError>([&] { R.LoadFromText(u"<a>"); }));
  EXPECT_EQ(dsCompleted, R.State());
}

TEST(MarkupDocument, WritesItsItemsAndReadsThemBack) {
  THDocument D;
  D.LoadFromText(u"<p class=\"x\">a&amp;b</p>");
  EXPECT_EQ("<P CLASS=\"x\">\r\n  a&amp;b\r\n</P>\r\n", D.GetTextUTF8());

  // Values keep what they hold when the text is read again.
  D.LoadFromText(u"<r a='say \"hi\" &amp; go' b=\"x&#10;y\" c><br/><!-- note --><i>  two  words\n</i></r>");
  const std::string Written = D.GetTextUTF8();
  EXPECT_EQ("<R A=\"say &quot;hi&quot; &amp; go\" B=\"x&#10;y\" C>\r\n  <BR/>\r\n  <!-- note -->\r\n  <I>\r\n"
            "    two words \r\n  </I>\r\n</R>\r\n",
            Written);
  THDocument Again;
  Again.LoadFromString(Written, "UTF-8");
  EXPECT_EQ(u"say \"hi\" & go", static_cast<THDocItemTag*>(Again.GetItem(0))->Attributes->GetItem(0)->Value);
  EXPECT_EQ(u"x\ny", static_cast<THDocItemTag*>(Again.GetItem(0))->Attributes->GetItem(1)->Value);
  EXPECT_EQ(Written, Again.GetTextUTF8());

  D.LoadFromText(u"<a>я</a>");
  TMemoryStream S8, S16;
  D.SaveToStream(S8, true);
  D.SaveToStream(S16, false);
  EXPECT_EQ("EF BB BF 3C 41 3E 0D 0A 20 20 D1 8F 0D 0A 3C 2F 41 3E 0D 0A", Hex(Bytes(S8)));
  EXPECT_EQ("FF FE 3C 00", Hex(Bytes(S16).substr(0, 4)));
  EXPECT_FALSE(D.SaveToFile("", true));
  TempDir Dir;
  EXPECT_TRUE(D.SaveToFile(Dir / "a.xml", false));
  EXPECT_EQ(Bytes(S16), testenv::ReadFileBytes(Dir / "a.xml"));
}

TEST(MarkupDocument, HostileNestingStaysLinear) {
  // Deep nesting and close tags that match nothing once cost a search of
  // the whole open-tag stack each.
  constexpr int N = 50000;
  std::u16string Text;
  for (int I = 0; I < N; ++I) Text += u"<a>";
  for (int I = 0; I < N; ++I) Text += u"</b>";
  Text += u"<c></a>";
  THDocument D;
  D.LoadFromText(Text);
  EXPECT_EQ(2 * N + 2, D.Count());
  EXPECT_EQ(N, D.GetItem(N + 1)->Level);  // C, closed with the innermost A
  EXPECT_EQ(N - 1, D.GetItem(N + 2)->Level);
}

// Values and texts of ASCII then words of two-byte characters (Cyrillic),
// as exercise documents hold them, many to a document and each shifted a
// byte at a time against the ends of the blocks the document's memory comes
// in: read in place whole, every value and text as written.
TEST(MarkupDocument, CyrillicWordsReadWholeAcrossBlockEnds) {
  const std::string Words = "bbbbbbbbbbbbbbbЖЖЖЖЖЖЖЖ ЖЖЖЖЖЖЖЖ ЖЖЖЖЖЖЖЖ";
  const std::string Caption = "Test No 42: Стрільба лежачи з упору";
  for (const size_t Block : {size_t{0}, size_t{4096}, size_t{200}}) {
    const TArenaBlocks Blocks(Block);
    for (size_t Shift = 0; Shift < 24; ++Shift) {
      std::string Bytes = "<r>";
      std::vector<std::string> Pads;
      for (size_t I = 0; I < 120; ++I) {
        Pads.push_back(std::string(1 + (Shift + I) % 23, 'x'));
        Bytes += "<a p=\"" + Pads.back() + "\" v=\"" + Words + "\"/><t caption=\"" + Caption + "\">" + Words +
                 "</t>\n";
      }
      Bytes += "</r>";
      THDocument D;
      D.LoadFromString(Bytes, "UTF-8");
      ASSERT_EQ(2 + 120 * 4, D.Count()) << Block << " " << Shift;
      for (size_t I = 0; I < 120; ++I) {
        const auto* A = static_cast<const THDocItemTag*>(D.GetItem(static_cast<int32_t>(1 + 4 * I)));
        ASSERT_EQ(Pads[I], U8(std::u16string(A->Attributes->ValueAt(0))));
        ASSERT_EQ(Words, U8(std::u16string(A->Attributes->ValueAt(1))));
        const auto* T = static_cast<const THDocItemTag*>(D.GetItem(static_cast<int32_t>(2 + 4 * I)));
        ASSERT_EQ(Caption, U8(std::u16string(T->Attributes->ValueAt(0))));
        std::u16string Text;
        static_cast<THDocItemText*>(D.GetItem(static_cast<int32_t>(3 + 4 * I)))->TextData->GetText(Text, true);
        ASSERT_EQ(Words, U8(Text));
      }
      if (Shift % 8 == 0) ExpectReadInPlaceAsDecoded(Bytes);
    }
  }
  // The whole file of 500 such tags, in blocks of the sizes a document's
  // memory comes in.
  const std::string File = testenv::CyrillicWordsDocument(500);
  THDocument D;
  D.LoadFromString(File, "UTF-8");
  ASSERT_EQ(500, D.Count());
  for (int32_t I = 0; I < D.Count(); ++I)
    ASSERT_EQ(Words, U8(std::u16string(static_cast<const THDocItemTag*>(D.GetItem(I))->Attributes->ValueAt(1)))) << I;
  ExpectReadInPlaceAsDecoded(File);
}
