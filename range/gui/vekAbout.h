// vekAbout: the about dialog of the window programs (the range program, the
// package manager, the exercise editor and the staff editor): the program's
// title, version and copyright lines, the contacts, the contributors and the
// licence text of the "Copyright" file beside the executable. The version
// texts it shows are those of vekVersionInfo.h.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <string>

#include "vekVersionInfo.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  // With UseAppIcon the logo is the application's icon. Dir is the
  // folder of the "Copyright" file, with a trailing "/" (empty: the folder
  // of the running executable).
  TfrmAbout(QWidget* Owner, bool UseAppIcon, const std::string& Dir = "");

  QLabel* imgLogo;
  QTabWidget* pctlAbout;
  QWidget* tshtAbout;
  QLabel* imgCaption;
  QLabel* lblProgramName;
  QLabel* lblProgramVersion;
  QLabel* lblCopyright;
  QLabel* lblInfo;
  QWidget* tshtContacts;
  QLabel* lblDeveloper;
  QLabel* lblHomepage;
  QLabel* lblEmail;
  QWidget* tshtAcknowledgments;
  QPlainTextEdit* memoAcknowledgments;
  QWidget* tshtLicense;
  QPlainTextEdit* memoLicense;

 public slots:
  // Fills the form: first page, logo, captions, licence text.
  void FormCreate();
  // Opens the label's hint, or its caption when the hint is empty, in the browser.
  void URLClick(QLabel* Sender);
  // Underlines the link under the mouse; leaving it removes the underline.
  void URLMouseEnter(QLabel* Sender);
  void URLMouseLeave(QLabel* Sender);

 protected:
  // The form sees every key first: Escape closes it on any page.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void FormKeyPress(int Key);

 private:
  bool FUseAppIcon;
  std::string FProgramDir;
};

// The product logo (a target, 64 x 64 pixels) of the about box and the
// session set-up dialog.
[[nodiscard]] QPixmap ProductLogoPixmap();

// Shows the about dialog modally, owned by Owner.
void ShowAboutDialogFor(QWidget* Owner, bool UseAppIcon);
// ShowAboutDialogFor with the application's main form as owner.
void ShowAboutDialog(bool UseAppIcon);
