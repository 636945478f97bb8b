// The editor's reading and writing of documents through its controls: the
// sub-unit types, weapons, time of day and stop conditions, what a document
// without options leaves, and the targets, cars and ratings in the lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <map>

#include "CorvinTestSupport.h"
#include "ExerciseDocTexts.h"
#include "crvCheckGroup.h"
#include "keHDocReaderDocument.h"

namespace {

using corvintest::DocumentWith;
using corvintest::TCorvinEnv;

// Loads XML texts into a started editor form through ReadExercise, then checks the controls and
// the text that ExerciseText writes back. ReadText parses a string as UTF-8 into a THDocument and
// passes on ReadExercise's result. WrittenOptions cuts the options element out of the written
// text. UnitBoxes turns the sub-unit check boxes and their groups into one compact string,
// asserting along the way that the groups of unchecked branches are hidden and empty. Each test
// reuses one form across its cases, so each read must replace the previous state; the one
// exception is the sub-unit types, which survive a document without options. A refused document
// raises one error prompt and leaves the written text unchanged.
bool ReadText(TfrmMain& Form, const std::string& Text) {
  THDocument Document;
  Document.LoadFromString(Text, "UTF-8");
  return Form.ReadExercise(Document);
}

// The written options element.
std::string WrittenOptions(TfrmMain& Form) {
  const std::string Text = Form.ExerciseText();
  // The cut runs from "<options" up to and including the first "/>" after it; the +2 keeps those
  // two characters. For example, in "x<options a/>", From is 1 and "/>" is at 11, so 12 bytes are
  // taken.
  const size_t From = Text.find("<options");
  return Text.substr(From, Text.find("/>", From) + 2 - From);
}

// The sub-unit choice as the boxes show it: "*" for the any-type box, else
// each checked branch letter, with ":" and the checked items' letters for a
// branch with a group; the groups of unchecked branches must be hidden and empty.
std::string UnitBoxes(TfrmMain& F) {
  // The letters' order here is the fixed order the written attribute uses. That is why "I:IS,B,E"
  // is written back as "B,I:IS,E".
  const std::pair<char, QCheckBox*> Boxes[] = {
      {'G', F.cbxTypeGroungForces}, {'A', F.cbxTypeAirForces},
      {'N', F.cbxTypeNavalForces}, {'O', F.cbxTypeSpecialOperationsForces},
      {'L', F.cbxTypeAssaultForces}, {'T', F.cbxTypeTerritorialDefenseForces},
      {'X', F.cbxTypeOtherArmedForces}, {'B', F.cbxTypeBorderGuard},
      {'I', F.cbxTypeNationalGuard}, {'P', F.cbxTypeNationalPolice},
      {'S', F.cbxTypeSecurityService}, {'E', F.cbxTypeOtherStateAuthority}};
  // Only these six branches have a group of types. The other branches are whole-branch boxes with
  // nothing after their letter.
  const std::map<char, TCheckGroup*> Groups = {
      {'G', F.ckgrpTypeGroundForces}, {'A', F.ckgrpTypeAirForces}, {'N', F.ckgrpTypeNavalForces},
      {'I', F.ckgrpTypeNationalGuard}, {'P', F.ckgrpTypeNationalPolice}, {'S', F.ckgrpTypeSecurityService}};
  // The any box gives "*". Checked branch letters would still follow it after a comma.
  std::string S = F.cbxTypeAny->isChecked() ? "*" : "";
  for (const auto& [Letter, Box] : Boxes) {
    const auto G = Groups.find(Letter);
    if (!Box->isChecked()) {
      if (G != Groups.end()) {
        EXPECT_TRUE(G->second->isHidden()) << Letter;
        for (int I = 0; I < G->second->Count(); ++I) EXPECT_FALSE(G->second->Checked(I)) << Letter;
      }
      continue;
    }
    if (!S.empty()) S += ',';
    S += Letter;
    if (G == Groups.end()) continue;
    EXPECT_FALSE(G->second->isHidden()) << Letter;
    S += ':';
    // ItemObject holds each item's letter, appended in group order. A checked branch with nothing
    // checked in its group shows as "G:".
    for (int I = 0; I < G->second->Count(); ++I)
      if (G->second->Checked(I)) S += G->second->ItemObject(I).toString().toStdString();
  }
  return S;
}

TEST(CrvDocumentTest, SubUnitTypesReadIntoTheBoxesAndWrittenBack) {
  // Boxes is what UnitBoxes shows after the read; Written is the unittype attribute written back.
  // Lower case and spaces are accepted. A bare branch checks every item of its group but is
  // written back bare. "*", an empty value or only unknown branch letters give "any".
  const struct {
    const char* Options;
    const char* Boxes;
    const char* Written;
  } Cases[] = {
      {"unittype=\"G\"", "G:MTIRASD", "G"},
      {"unittype=\"g:mt, a\"", "G:MT,A:BAFNTD", "G:MT,A"},
      {"unittype=\"I:IS,B,E\"", "B,I:IS,E", "B,I:IS,E"},
      {"unittype=\"E,L,O\"", "O,L,E", "O,L,E"},
      {"unittype=\"*G\"", "*", "*"},
      {"unittype=\"G:M,*\"", "*", "*"},
      {"unittype=\"\"", "*", "*"},
      {"unittype=\"Q:M\"", "*", "*"},
      // Only unknown type letters: the branch without types, written as the whole branch.
      {"unittype=\"S:Q\"", "S:", "S"},
      // The older attribute, read when unittype is absent.
      {"type=\"IS\"", "I:IS", "I:IS"},
      {"type=\"*\"", "*", "*"},
      {"unittype=\"P\" type=\"IS\"", "P:KPIGSE", "P"},
  };
  TCorvinEnv Env;
  auto Form = Env.Start();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    // stopon="T" is kept in each case. The absent weapons, time of day and duration come back as
    // weapons="", timesofday="*" and no duration attribute.
    ASSERT_TRUE(ReadText(*Form, DocumentWith("x", std::string("<options ") + C.Options + " stopon=\"T\"/>")));
    EXPECT_EQ(C.Boxes, UnitBoxes(*Form));
    EXPECT_EQ(std::string("<options unittype=\"") + C.Written + "\" weapons=\"\" timesofday=\"*\" stopon=\"T\"/>",
              WrittenOptions(*Form));
  }
  // None of these documents, not even the ones with unknown letters, raises a prompt.
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
}

TEST(CrvDocumentTest, SomeButNotAllTypesOfABranchAreWrittenWithTheirLetters) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  // Checking a branch unchecks the any box. Its group starts with nothing checked, yet the
  // attribute is written as the whole branch "G".
  Form->cbxTypeGroungForces->setChecked(true);
  EXPECT_FALSE(Form->cbxTypeAny->isChecked());
  TCheckGroup& G = *Form->ckgrpTypeGroundForces;
  EXPECT_EQ(7, G.Count());
  EXPECT_EQ("G:", UnitBoxes(*Form));
  EXPECT_EQ("<options unittype=\"G\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>", WrittenOptions(*Form));
  // All seven items checked are written as bare "G". Unchecking item 2 writes the six remaining
  // letters.
  G.SetAllChecked(true);
  EXPECT_EQ("<options unittype=\"G\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>", WrittenOptions(*Form));
  G.SetChecked(2, false);
  EXPECT_EQ("<options unittype=\"G:MTRASD\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>", WrittenOptions(*Form));
  // With no branch left the document gets "any".
  Form->cbxTypeGroungForces->setChecked(false);
  // With the last branch unchecked, UnitBoxes shows nothing, because the any box is not checked
  // again on screen.
  EXPECT_EQ("", UnitBoxes(*Form));
  EXPECT_EQ("<options unittype=\"*\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>", WrittenOptions(*Form));
}

TEST(CrvDocumentTest, WeaponsTimesOfDayStopConditionsAndDuration) {
  // Read is the attributes as given, Written is how they come back, and TimeIndex and Duration are
  // the combo index and spin value after the read. Weapons are upper-cased, stripped of unknown
  // characters and put in a fixed order ("ma" becomes "AM"). Stop conditions are read from letters
  // or from names such as timeout and hitall. The lower-case "d" is not taken as "D", while
  // "Night" gives index 2. An empty stopon is written as "T", and a duration of 0 is left out.
  const struct {
    const char* Read;
    const char* Written;
    int TimeIndex;
    int Duration;
  } Cases[] = {
      {"weapons=\"ma\" timesofday=\"D\" stopon=\"\"", "weapons=\"AM\" timesofday=\"D\" stopon=\"T\"", 1, 0},
      {"weapons=\"W?x1N\" timesofday=\"Night\" stopon=\"timeout,hitall\" duration=\"90\"",
       "weapons=\"NW\" timesofday=\"N\" stopon=\"TH\" duration=\"90\"", 2, 90},
      {"weapons=\"AMRSPUOTCNW\" timesofday=\"d\" stopon=\"hitall\"",
       "weapons=\"AMRSPUOTCNW\" timesofday=\"*\" stopon=\"H\"", 0, 0},
      {"weapons=\"\" timesofday=\"*\" stopon=\"CxD\" duration=\"0\"", "weapons=\"\" timesofday=\"*\" stopon=\"DC\"", 0, 0},
      {"stopon=\"downall;carstop\" duration=\"86400\"",
       "weapons=\"\" timesofday=\"*\" stopon=\"DC\" duration=\"86400\"", 0, 86400},
  };
  TCorvinEnv Env;
  auto Form = Env.Start();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Read);
    ASSERT_TRUE(ReadText(*Form, DocumentWith("x", std::string("<options unittype=\"*\" ") + C.Read + "/>")));
    EXPECT_EQ(C.TimeIndex, Form->cmbTimesOfDay->currentIndex());
    EXPECT_EQ(C.Duration, Form->sedtDuration->value());
    EXPECT_EQ(std::string("<options unittype=\"*\" ") + C.Written + "/>", WrittenOptions(*Form));
  }
}

TEST(CrvDocumentTest, ADocumentWithoutOptionsClearsThemButKeepsTheSubUnitTypes) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  // The sample leaves the boxes at "G:MT,B", so the reads below can show that the boxes are kept.
  ASSERT_TRUE(ReadText(*Form, corvintest::SampleDocument));
  ASSERT_EQ("G:MT,B", UnitBoxes(*Form));
  for (const char* Options : {"", "<options/>"}) {
    SCOPED_TRACE(Options);
    // With no options element or an empty one, the weapons, time of day and stop conditions fall
    // back to their empty defaults. The name and both lists are replaced, and only the sub-unit
    // boxes keep the earlier document's choice.
    ASSERT_TRUE(ReadText(*Form, DocumentWith("Без опцій", Options)));
    EXPECT_EQ("Без опцій", Form->edtExerciseName->text().toStdString());
    EXPECT_EQ("G:MT,B", UnitBoxes(*Form));
    EXPECT_EQ("<options unittype=\"G:MT,B\" weapons=\"\" timesofday=\"*\" stopon=\"\"/>", WrittenOptions(*Form));
    EXPECT_EQ(0, Form->Targets().Count());
    EXPECT_EQ(0, Form->Ratings().Count());
  }
}

TEST(CrvDocumentTest, NoExerciseDocumentIsRefusedAndChangesNothing) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  ASSERT_TRUE(ReadText(*Form, corvintest::SampleDocument));
  const std::string Before = Form->ExerciseText();
  // The three texts are a declaration-less exercise, a wrong root element and an empty string, and
  // each is refused.
  for (const char* Text : {"<exercise><name>X</name></exercise>", "<?xml version=\"1.0\"?>\n<exercises/>", ""}) {
    SCOPED_TRACE(Text);
    // The prompts are cleared for each text, so exactly one prompt per refusal is counted.
    Env.Prompter.Prompts.clear();
    EXPECT_FALSE(ReadText(*Form, Text));
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    EXPECT_EQ("Некоректний XML-документ", Env.Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
    EXPECT_EQ(Before, Form->ExerciseText());
  }
}

TEST(CrvDocumentTest, TargetsCarsAndRatingsFillTheLists) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  // Modified is cleared first, so the read alone must set it.
  Form->SetModified(false);
  ASSERT_TRUE(ReadText(*Form, corvintest::SampleDocument));
  // Reading marks the exercise modified; only a load from a file clears it.
  EXPECT_TRUE(Form->Modified());
  const TCrvTargetList& L = Form->Targets();
  // The car and each target mounted on it take their own rows: free target, car, two mounted
  // targets, platform.
  ASSERT_EQ(5, L.Count());
  const TCrvTargetItem& Swivel = *L.GetItem(0);
  EXPECT_EQ(ttSwivel, Swivel.TargetType);
  EXPECT_EQ(12, Swivel.Interval);
  EXPECT_EQ(17, Swivel.Imitation);
  EXPECT_EQ(irhrHigh, Swivel.Heater);
  EXPECT_TRUE(Swivel.OnHit);
  const TCrvTargetItem* Car = L.GetItem(1);
  EXPECT_TRUE(Car->IsCar());
  EXPECT_EQ(38, Car->Speed);
  EXPECT_EQ(30, Car->Interval);
  EXPECT_TRUE(Car->OnHit);
  EXPECT_EQ(32, Car->Imitation);
  // The mounted targets point at their car item and take its milestone 100, though their own
  // elements carry none.
  for (int I : {2, 3}) {
    EXPECT_EQ(Car, L.GetItem(I)->Car);
    EXPECT_EQ(100, L.GetItem(I)->Milestone);
  }
  EXPECT_EQ(ttLift, L.GetItem(2)->TargetType);
  // The lift has only rate="5", and its BRate comes out 5 as well, while the T target's brate="3"
  // is kept.
  EXPECT_EQ(5, L.GetItem(2)->BRate);
  EXPECT_EQ(7, L.GetItem(3)->Rate);
  EXPECT_EQ(3, L.GetItem(3)->BRate);
  EXPECT_EQ(ttPlatform, L.GetItem(4)->TargetType);
  ASSERT_EQ(2, Form->Ratings().Count());
  EXPECT_EQ(rmLow, Form->Ratings().GetItem(0)->Mark());
  // The low band keeps both ends, 5..9, so it is read as a range.
  EXPECT_EQ(9, Form->Ratings().GetItem(0)->ValueMax());

  // The older and looser forms: a bare car is no car and its targets stand
  // free on their own milestones; lamp, arate, an unknown type letter and heater.
  ASSERT_TRUE(ReadText(*Form,
                       "<?xml version=\"1.0\"?>\n<exercise>\n<targets>\n"
                       "<car>\n<target type=\"S\" milestone=\"70\" rate=\"2\"/>\n</car>\n"
                       "<car milestone=\"40\" speed=\"0\">\n<target type=\"x\" arate=\"6\" lamp=\"3\" "
                       "imitation=\"0\" heater=\"auto\"/>\n</car>\n"
                       "<target/>\n</targets>\n<ratings><rating mark=\"mid\" valuemin=\"9\" valuemax=\"5\"/></ratings>\n"
                       "</exercise>\n"));
  // Three items come from this document. The first car has no milestone, so it is no car and its
  // target stands free. The second car's speed 0 is read as 50, and the empty <target/> adds no
  // item.
  ASSERT_EQ(3, L.Count());
  EXPECT_TRUE(L.GetItem(0)->IsCar());
  EXPECT_EQ(50, L.GetItem(0)->Speed);
  EXPECT_EQ(ttTarget, L.GetItem(1)->TargetType);
  EXPECT_EQ(L.GetItem(0), L.GetItem(1)->Car);
  // The unknown type letter gives ttTarget, and arate sets both Rate and BRate to 6. With
  // lamp="3", Imitation reads 4 although imitation is "0", and heater="auto" reads as irhrLow.
  EXPECT_EQ(6, L.GetItem(1)->Rate);
  EXPECT_EQ(6, L.GetItem(1)->BRate);
  EXPECT_EQ(4, L.GetItem(1)->Imitation);
  EXPECT_EQ(irhrLow, L.GetItem(1)->Heater);
  EXPECT_EQ(nullptr, L.GetItem(2)->Car);
  // The target freed from the bare car keeps its own milestone 70 and its type S.
  EXPECT_EQ(70, L.GetItem(2)->Milestone);
  EXPECT_EQ(ttSwivel, L.GetItem(2)->TargetType);
  // The reversed band valuemin 9, valuemax 5 becomes the single value 9. The unknown mark "mid" is
  // still accepted.
  ASSERT_EQ(1, Form->Ratings().Count());
  EXPECT_EQ(9, Form->Ratings().GetItem(0)->ValueMin());
  EXPECT_FALSE(Form->Ratings().GetItem(0)->IsRange());
}

}  // namespace

// Files whose values hold ASCII and then words of Cyrillic letters open
// whole: an exercise whose targets carry such a caption fills the lists, a
// document of such values that is no exercise is refused with a message.
TEST(CrvDocumentTest, DocumentsOfCyrillicWordsOpenWhole) {
  // Start with a file argument loads that file. The CaptionedTargetsExercise document holds 600
  // captioned targets.
  TCorvinEnv Env;
  auto Form = Env.Start({Env.Write("captions.exercise", testenv::CaptionedTargetsExercise(600))});
  EXPECT_EQ(600, Form->Targets().Count());
  EXPECT_EQ(testenv::CyrillicCaption, Form->edtExerciseName->text().toStdString());
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
  // The failed load returns false with one error prompt and keeps the 600 targets already in the
  // lists.
  EXPECT_FALSE(Form->LoadExerciseFile(Env.Write("words.xml", testenv::CyrillicWordsDocument(500))));
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ(testenv::TPromptKind::Error, Env.Prompter.Prompts[0].Kind);
  EXPECT_EQ(600, Form->Targets().Count());
}
