// The about box and the version texts of the four window programs, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>

#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "TestEnv.h"
#include "vekAbout.h"
#include "vekProgramVersions.h"

namespace {

using testenv::TempDir;
using testenv::WriteFileBytes;

// Installs a program's version information for one test.
class TVersionScope {
 public:
  // The constructor installs Info and keeps what SetVersionInfo hands back, and the destructor
  // reinstalls that value, so scopes can nest. Info's address stays installed for the whole scope,
  // so it must outlive it.
  explicit TVersionScope(const TVersionInfo& Info) : FPrevious(SetVersionInfo(&Info)) {}
  ~TVersionScope() { SetVersionInfo(FPrevious); }

 private:
  // The version information that was installed before this scope, restored on destruction.
  const TVersionInfo* FPrevious;
};

// This test program is built as the staff editor (vek_program_version_info).
TEST(AboutTest, TheBuildInstallsTheProgramsInformationBeforeMain) {
  // No scope is active here, so this checks what the build installed before any test ran.
  EXPECT_EQ(&LindorVersionInfo, &GetVersionInfo());
  std::string Title;
  GetApplicationTitle(Title);
  EXPECT_EQ("Krovel Staff Editor v25.2.28", Title);
}

// QLabel text comes back as QString; converting it lets the checks compare against plain literals
// and std::string values.
std::string Text(const QLabel* L) { return L->text().toStdString(); }

TEST(AboutTest, TitlesAndVersionsOfEachProgram) {
  // Each row pairs a program's version information with the texts expected from it. Info is a
  // reference, so the rows point at the global records rather than copying them.
  const struct {
    const TVersionInfo& Info;
    const char* Title;
    const char* Description;
    const char* Version;
  } Programs[] = {
      {KrovelVersionInfo, "Ardentis v25.3.9", "Ardentis", "Version 25.3.9"},
      {HalvernVersionInfo, "Krovel Halvern v25.2.28", "Krovel Halvern", "Version 25.2.28"},
      {CorvinVersionInfo, "Krovel Exercise Editor v25.2.28", "Krovel Exercise Editor",
       "Version 25.2.28"},
      {LindorVersionInfo, "Krovel Staff Editor v25.2.28", "Krovel Staff Editor",
       "Version 25.2.28"},
  };
  TempDir Tmp;
  for (const auto& P : Programs) {
    SCOPED_TRACE(P.Title);
    TVersionScope Scope(P.Info);
    std::string Title, Description, Version, Copyright;
    GetApplicationTitle(Title);
    EXPECT_EQ(P.Title, Title);
    GetVersionInfoTexts(Description, Version, Copyright);
    EXPECT_EQ(P.Description, Description);
    EXPECT_EQ(P.Version, Version);
    EXPECT_EQ(std::string(P.Info.LegalCopyright) + ", " + P.Info.Comments + " " +
                  P.Info.CompanyName,
              Copyright);

    // The form is built while the scope is active, so its labels read the current program's texts.
    // The last argument is a directory path ending in a slash, where the form looks for the
    // licence file.
    TfrmAbout Form(nullptr, false, Tmp.Path() + "/");
    EXPECT_EQ("Про програму " + Description, Form.windowTitle().toStdString());
    EXPECT_EQ(Description, Text(Form.lblProgramName));
    EXPECT_EQ(Version, Text(Form.lblProgramVersion));
    EXPECT_EQ(Copyright, Text(Form.lblCopyright));
  }
}

TEST(AboutTest, FormAndPages) {
  TVersionScope Scope(LindorVersionInfo);
  TempDir Tmp;
  TfrmAbout Form(nullptr, false, Tmp.Path() + "/");
  EXPECT_EQ(QSize(717, 334), Form.size());
  EXPECT_EQ(QSize(490, 271), Form.minimumSize());
  EXPECT_EQ(64, Form.imgLogo->width());
  EXPECT_EQ(120, Form.imgCaption->height());
  ASSERT_EQ(4, Form.pctlAbout->count());
  EXPECT_EQ(0, Form.pctlAbout->currentIndex());
  const char* Pages[] = {"Про програму", "Контакти", "Подяки", "Ліцензійна угода"};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Pages[I], Form.pctlAbout->tabText(I).toStdString());
  EXPECT_EQ(
      "Програма знаходиться у стадії розробки, тому деякі компоненти можуть не працювати або "
      "працювати неправильно!\nУ разі виникнення проблем будь ласка повідомте про них розробнику.",
      Text(Form.lblInfo));
  EXPECT_TRUE(Form.lblInfo->wordWrap());
  const std::string Thanks = Form.memoAcknowledgments->toPlainText().toStdString();
  // A find result of 0 means the heading begins the text. Contributors then follow, each on its
  // own line indented by four spaces.
  EXPECT_EQ(0u, Thanks.find("Розробники, що прийняли участь у проекті:\n    "));
  EXPECT_NE(std::string::npos, Thanks.find(std::string("\n    ") + AboutContributors[0]));
  EXPECT_TRUE(Form.memoAcknowledgments->isReadOnly());
  EXPECT_TRUE(Form.memoLicense->isReadOnly());
  // Every named component carries its name.
  for (const char* Name : {"imgLogo", "pctlAbout", "tshtAbout", "imgCaption", "lblProgramName",
                           "lblProgramVersion", "lblCopyright", "lblInfo", "tshtContacts",
                           "lblDeveloper", "lblHomepage", "lblEmail", "tshtAcknowledgments",
                           "tshtLicense", "memoLicense"})
    EXPECT_NE(nullptr, Form.findChild<QWidget*>(Name)) << Name;
}

TEST(AboutTest, LicencePageShowsTheCopyrightFileBesideTheProgram) {
  TempDir Tmp;
  const std::string Dir = Tmp.Path() + "/";
  {
    TfrmAbout Form(nullptr, false, Dir);
    EXPECT_EQ("", Form.memoLicense->toPlainText().toStdString());
  }
  std::filesystem::create_directory(Tmp / "Copyright");
  {
    TfrmAbout Form(nullptr, false, Dir);
    EXPECT_EQ("", Form.memoLicense->toPlainText().toStdString());
  }
  std::filesystem::remove(Tmp / "Copyright");
  // The file uses CRLF line ends, and the memo shows them as single newlines.
  WriteFileBytes(Tmp / "Copyright", "Ліцензія Krovel\r\n\r\n1. Умови\r\nостанній рядок");
  TfrmAbout Form(nullptr, false, Dir);
  EXPECT_EQ("Ліцензія Krovel\n\n1. Умови\nостанній рядок",
            Form.memoLicense->toPlainText().toStdString());
}

TEST(AboutTest, EscapeClosesTheDialogOnEveryPage) {
  TempDir Tmp;
  for (int Page = 0; Page < 4; ++Page) {
    SCOPED_TRACE(Page);
    TfrmAbout Form(nullptr, false, Tmp.Path() + "/");
    Form.show();
    Form.pctlAbout->setCurrentIndex(Page);
    // Pages 2 and 3 focus their read-only memo, and the other pages focus the tab control. This
    // checks that Escape still closes the dialog when a text widget holds focus.
    QWidget* Target = Page == 2   ? static_cast<QWidget*>(Form.memoAcknowledgments)
                      : Page == 3 ? static_cast<QWidget*>(Form.memoLicense)
                                  : static_cast<QWidget*>(Form.pctlAbout);
    Target->setFocus();
    QTest::keyClick(Target, Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
  }
}

TEST(AboutTest, LinkLabelsUnderlineUnderTheMouseAndOpenTheirAddress) {
  TempDir Tmp;
  // While this object lives, each address the form starts is recorded in Started instead of being
  // opened.
  testenv::TRecordingDialogs Starts;
  TfrmAbout Form(nullptr, false, Tmp.Path() + "/");
  Form.show();
  Form.pctlAbout->setCurrentIndex(1);
  EXPECT_EQ(AboutHomepage, Text(Form.lblHomepage));
  EXPECT_EQ(AboutEmail, Text(Form.lblEmail));
  EXPECT_EQ(std::string("mailto:") + AboutEmail, Form.lblEmail->toolTip().toStdString());
  for (QLabel* L : {Form.lblHomepage, Form.lblEmail}) {
    SCOPED_TRACE(L->objectName().toStdString());
    EXPECT_EQ(QColor(Qt::blue), L->palette().color(QPalette::WindowText));
    EXPECT_EQ(Qt::PointingHandCursor, L->cursor().shape());
    EXPECT_FALSE(L->font().underline());
    // Enter and Leave are sent straight to the label, with no real mouse. The underline must
    // follow each event.
    QEvent Enter(QEvent::Enter);
    QApplication::sendEvent(L, &Enter);
    EXPECT_TRUE(L->font().underline());
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(L, &Leave);
    EXPECT_FALSE(L->font().underline());
    QTest::mouseClick(L, Qt::LeftButton);
  }
  // One start per click, recorded in loop order: the homepage first, then the email.
  ASSERT_EQ(2u, Starts.Started.size());
  // The web site has no hint: its caption is the address.
  EXPECT_EQ(testenv::TStartKind::URL, Starts.Started[0].Kind);
  EXPECT_EQ(AboutHomepage, Starts.Started[0].Target);
  EXPECT_EQ(std::string("mailto:") + AboutEmail, Starts.Started[1].Target);
}

TEST(AboutTest, ApplicationIconAsLogo) {
  // The icon is restored before the pixmaps are checked, so each form must take its logo when it
  // is constructed.
  const QIcon Saved = QApplication::windowIcon();
  QPixmap Red(64, 64);
  Red.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(Red));
  TempDir Tmp;
  TfrmAbout WithIcon(nullptr, true, Tmp.Path() + "/");
  TfrmAbout WithLogo(nullptr, false, Tmp.Path() + "/");
  QApplication::setWindowIcon(Saved);
  // Samples the centre pixel of the 64-pixel logo. The form given true shows the red application
  // icon, and the form given false does not.
  const auto Centre = [](const QLabel* L) { return L->pixmap(Qt::ReturnByValue).toImage().pixelColor(32, 32); };
  EXPECT_EQ(QColor(Qt::red), Centre(WithIcon.imgLogo));
  EXPECT_NE(QColor(Qt::red), Centre(WithLogo.imgLogo));
}

TEST(AboutTest, ShownModallyOverItsOwnerUntilEscape) {
  TVersionScope Scope(HalvernVersionInfo);
  QWidget Owner;
  Owner.show();
  std::string Seen;
  QWidget* SeenOwner = nullptr;
  // The callback runs once the dialog becomes modal. It records the title and parent, then presses
  // Escape so that ShowAboutDialogFor returns.
  testenv::OnModal<TfrmAbout>([&](TfrmAbout& Form) {
    Seen = Form.windowTitle().toStdString();
    SeenOwner = Form.parentWidget();
    QTest::keyClick(Form.pctlAbout, Qt::Key_Escape);
  });
  ShowAboutDialogFor(&Owner, true);
  // The title comes from the Halvern information installed by the scope, and the dialog's parent
  // is the owner that was passed in.
  EXPECT_EQ("Про програму Krovel Halvern", Seen);
  EXPECT_EQ(&Owner, SeenOwner);
}

}  // namespace
