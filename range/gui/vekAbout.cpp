/*
 * Builds the about dialog in code: a logo column beside a tab widget with pages for program info,
 * contacts, contributors and licence text, with the logo and banner drawn by painter routines. The
 * constructor lays out every widget, then makes the dialog the event filter of all its children
 * and calls FormCreate. FormCreate fills in what depends on the running program: the window title,
 * the version lines, the optional application icon and the text of the licence file. eventFilter
 * turns Escape into closing and gives the homepage and e-mail labels link behaviour: an underline
 * on hover and opening on a left-button release.
 */
#include "vekAbout.h"

#include <sys/stat.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "vekApplication.h"
#include "vekCommonGui.h"
#include "vekConfig.h"
#include "vekProgramVersions.h"
#include "vekPrompts.h"

namespace {

// A licence text beyond this is shown cut off.
constexpr qint64 MaxLicenseSize = 1 << 20;

// The banner across the top of the first page.
QPixmap CaptionPixmap() {
  // The gradient runs left to right across the full 600-pixel width; the rings centred at (520,
  // 60) grow in 20-pixel steps from radius 20 to 100, so the larger ones are cut off at the
  // pixmap's edges.
  QPixmap P(600, 120);
  QPainter G(&P);
  QLinearGradient Back(0, 0, 600, 0);
  Back.setColorAt(0, QColor(0x1F, 0x3D, 0x1F));
  Back.setColorAt(1, QColor(0x6B, 0x8E, 0x4E));
  G.fillRect(P.rect(), Back);
  G.setRenderHint(QPainter::Antialiasing);
  G.setPen(QPen(QColor(255, 255, 255, 90), 3));
  for (int R = 20; R <= 100; R += 20) G.drawEllipse(QPoint(520, 60), R, R);
  QFont F = G.font();
  F.setPixelSize(48);
  F.setBold(true);
  G.setFont(F);
  G.setPen(Qt::white);
  G.drawText(QRect(24, 0, 400, 120), Qt::AlignVCenter | Qt::AlignLeft, "Krovel");
  return P;
}

// Gives the memo the tooltip's base and text colours and puts a vertical layout holding only the
// memo on Page; a widget takes only one layout, so each page can get at most one memo this way.
QPlainTextEdit* HintMemo(QWidget* Page, const char* Name) {
  auto* M = new QPlainTextEdit(Page);
  M->setObjectName(Name);
  M->setReadOnly(true);
  QPalette P = M->palette();
  P.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  P.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
  M->setPalette(P);
  auto* L = new QVBoxLayout(Page);
  L->addWidget(M);
  return M;
}

QLabel* NamedLabel(QWidget* Parent, const char* Name) {
  auto* L = new QLabel(Parent);
  L->setObjectName(Name);
  return L;
}

// Sets only the look of a link, blue text and a hand cursor; the underline and the click come from
// TfrmAbout::eventFilter.
void MakeLink(QLabel* L) {
  QPalette P = L->palette();
  P.setColor(QPalette::WindowText, Qt::blue);
  L->setPalette(P);
  L->setCursor(Qt::PointingHandCursor);
}

// The text of a regular file, at most MaxLicenseSize bytes; "" when there is none.
QString ReadTextFile(const std::string& FileName) {
  // stat runs first so that a missing path, a directory or a device gives empty text and is never
  // opened.
  struct stat St {};
  if (stat(FileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return QString();
  QFile F(QString::fromStdString(FileName));
  if (!F.open(QIODevice::ReadOnly)) return QString();
  // At most MaxLicenseSize bytes are read. CRLF is folded before any lone CR, so one CRLF becomes
  // one line break and not two.
  QString Text = QString::fromUtf8(F.read(MaxLicenseSize));
  Text.replace("\r\n", "\n");
  Text.replace('\r', '\n');
  return Text;
}

}  // namespace

QPixmap ProductLogoPixmap() {
  QPixmap P(64, 64);
  // The transparent fill keeps the corners outside the rings clear.
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  const QColor Rings[] = {QColor(0x2E, 0x5E, 0x2E), Qt::white, QColor(0x2E, 0x5E, 0x2E), Qt::white,
                          QColor(0xC0, 0x20, 0x20)};
  // Five filled circles, each inset 6 pixels more than the one before (insets 2, 8, 14, 20 and
  // 26); each smaller one covers the middle of the last, and the innermost is 64 - 2 * 26 = 12
  // pixels wide.
  for (int I = 0; I < 5; ++I) {
    const int Inset = 2 + I * 6;
    G.setPen(Qt::NoPen);
    G.setBrush(Rings[I]);
    G.drawEllipse(QRect(Inset, Inset, 64 - 2 * Inset, 64 - 2 * Inset));
  }
  return P;
}

TfrmAbout::TfrmAbout(QWidget* Owner, bool UseAppIcon, const std::string& Dir)
    : QDialog(Owner), FUseAppIcon(UseAppIcon), FProgramDir(Dir.empty() ? ProgramDir() : Dir) {
  setObjectName("frmAbout");
  // The trailing space separates this caption from the program title that FormCreate appends to
  // it.
  setWindowTitle("Про програму ");
  resize(717, 334);
  setMinimumSize(490, 271);

  imgLogo = NamedLabel(this, "imgLogo");
  imgLogo->setFixedWidth(64);
  imgLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  imgLogo->setPixmap(ProductLogoPixmap());

  pctlAbout = new QTabWidget(this);
  pctlAbout->setObjectName("pctlAbout");

  // The pages are made without a parent; addTab reparents each one to the tab widget, which then
  // owns it.
  tshtAbout = new QWidget;
  tshtAbout->setObjectName("tshtAbout");
  imgCaption = NamedLabel(tshtAbout, "imgCaption");
  imgCaption->setFixedHeight(120);
  // Scaled contents stretch the 600-pixel banner to the label's width while its height stays fixed
  // at 120.
  imgCaption->setScaledContents(true);
  imgCaption->setPixmap(CaptionPixmap());
  lblProgramName = NamedLabel(tshtAbout, "lblProgramName");
  QFont Big = lblProgramName->font();
  Big.setBold(true);
  Big.setPointSizeF(Big.pointSizeF() * 1.25);
  lblProgramName->setFont(Big);
  lblProgramVersion = NamedLabel(tshtAbout, "lblProgramVersion");
  lblCopyright = NamedLabel(tshtAbout, "lblCopyright");
  lblInfo = NamedLabel(tshtAbout, "lblInfo");
  lblInfo->setWordWrap(true);
  lblInfo->setText(
      "Програма знаходиться у стадії розробки, тому деякі компоненти можуть не працювати або "
      "працювати неправильно!\nУ разі виникнення проблем будь ласка повідомте про них розробнику.");
  auto* AboutLayout = new QVBoxLayout(tshtAbout);
  AboutLayout->setContentsMargins(6, 6, 6, 6);
  AboutLayout->setSpacing(2);
  AboutLayout->addWidget(imgCaption);
  AboutLayout->addWidget(lblProgramName);
  AboutLayout->addWidget(lblProgramVersion);
  AboutLayout->addWidget(lblCopyright);
  // The stretch pushes lblInfo to the bottom of the page.
  AboutLayout->addStretch(1);
  AboutLayout->addWidget(lblInfo);
  pctlAbout->addTab(tshtAbout, "Про програму");

  tshtContacts = new QWidget;
  tshtContacts->setObjectName("tshtContacts");
  lblDeveloper = NamedLabel(tshtContacts, "lblDeveloper");
  lblDeveloper->setText(AboutDeveloper);
  lblHomepage = NamedLabel(tshtContacts, "lblHomepage");
  lblHomepage->setText(AboutHomepage);
  lblEmail = NamedLabel(tshtContacts, "lblEmail");
  lblEmail->setText(AboutEmail);
  // URLClick prefers the tooltip to the caption, so this label opens a mailto link, while the
  // homepage label, which has no tooltip, opens its caption.
  lblEmail->setToolTip(QString("mailto:") + AboutEmail);
  MakeLink(lblHomepage);
  MakeLink(lblEmail);
  auto* ContactsLayout = new QVBoxLayout(tshtContacts);
  ContactsLayout->addWidget(lblDeveloper);
  ContactsLayout->addWidget(lblHomepage);
  ContactsLayout->addWidget(lblEmail);
  ContactsLayout->addStretch(1);
  pctlAbout->addTab(tshtContacts, "Контакти");

  tshtAcknowledgments = new QWidget;
  tshtAcknowledgments->setObjectName("tshtAcknowledgments");
  memoAcknowledgments = HintMemo(tshtAcknowledgments, "memoAcknowledgments");
  QString Thanks = "Розробники, що прийняли участь у проекті:";
  // Each contributor goes on its own indented line under the heading.
  for (const char* Name : AboutContributors) Thanks += QString("\n    ") + Name;
  memoAcknowledgments->setPlainText(Thanks);
  pctlAbout->addTab(tshtAcknowledgments, "Подяки");

  tshtLicense = new QWidget;
  tshtLicense->setObjectName("tshtLicense");
  memoLicense = HintMemo(tshtLicense, "memoLicense");
  pctlAbout->addTab(tshtLicense, "Ліцензійна угода");

  auto* Layout = new QHBoxLayout(this);
  Layout->addWidget(imgLogo);
  Layout->addWidget(pctlAbout, 1);

  // Filtering every child lets Escape close the form even when a memo or the tab bar has focus,
  // and routes the link labels' enter, leave and release events to eventFilter. Widgets added
  // after this line would not be filtered.
  for (QWidget* W : findChildren<QWidget*>()) W->installEventFilter(this);
  // FormCreate runs last because it fills widgets that must already exist.
  FormCreate();
}

void TfrmAbout::FormCreate() {
  SetFormColorOnGtk2(this);
  pctlAbout->setCurrentIndex(0);
  if (FUseAppIcon) {
    const QIcon Icon = QApplication::windowIcon();
    // When the application has no icon, the drawn product logo stays.
    if (!Icon.isNull()) imgLogo->setPixmap(Icon.pixmap(64, 64));
  }
  std::string Title, Version, Copyright;
  GetVersionInfoTexts(Title, Version, Copyright);
  setWindowTitle(windowTitle() + QString::fromStdString(Title));
  lblProgramName->setText(QString::fromStdString(Title));
  lblProgramVersion->setText(QString::fromStdString(Version));
  lblCopyright->setText(QString::fromStdString(Copyright));
  // A missing or unreadable file leaves the licence page empty.
  memoLicense->setPlainText(ReadTextFile(FProgramDir + "Copyright"));
}

void TfrmAbout::FormKeyPress(int Key) {
  if (Key == Qt::Key_Escape) close();
}

void TfrmAbout::URLClick(QLabel* Sender) {
  const QString Hint = Sender->toolTip();
  const std::string URL = (Hint.isEmpty() ? Sender->text() : Hint).toStdString();
  // RunAction shows an exception from launching as an error box instead of letting it leave the
  // handler. The lambda runs inside RunAction, before URL goes out of scope.
  RunAction([&URL] { LaunchURL(URL); });
}

void TfrmAbout::URLMouseEnter(QLabel* Sender) {
  QFont F = Sender->font();
  F.setUnderline(true);
  Sender->setFont(F);
}

void TfrmAbout::URLMouseLeave(QLabel* Sender) {
  QFont F = Sender->font();
  F.setUnderline(false);
  Sender->setFont(F);
}

bool TfrmAbout::eventFilter(QObject* Watched, QEvent* Event) {
  // Escape is handled for every filtered widget and swallowed, so the focused child never gets it.
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Escape) {
      FormKeyPress(Key);
      return true;
    }
  }
  if (Watched == lblHomepage || Watched == lblEmail) {
    // The cast holds because only the two link labels reach this point.
    auto* L = static_cast<QLabel*>(Watched);
    switch (Event->type()) {
      case QEvent::Enter:
        URLMouseEnter(L);
        break;
      case QEvent::Leave:
        URLMouseLeave(L);
        break;
      case QEvent::MouseButtonRelease:
        // Opening on release, and only while the pointer is still over the label, means a press
        // that is dragged off the label opens nothing.
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
            L->rect().contains(static_cast<QMouseEvent*>(Event)->pos())) {
          URLClick(L);
          return true;
        }
        break;
      default:
        break;
    }
  }
  // All other events go on to the base filter.
  return QDialog::eventFilter(Watched, Event);
}

void ShowAboutDialogFor(QWidget* Owner, bool UseAppIcon) {
  // The dialog lives on the stack: exec blocks until it closes, and the dialog is destroyed on
  // return.
  TfrmAbout Form(Owner, UseAppIcon);
  Form.exec();
}

// With neither a main window nor an active window, the owner is null and the dialog has no parent.
void ShowAboutDialog(bool UseAppIcon) { ShowAboutDialogFor(ApplicationMainForm(), UseAppIcon); }
