/*
 * Shows keDialogs' message boxes and text window as modal Qt dialogs through TWindowPrompter.
 * InstallWindowDialogs registers one such prompter together with DesktopKeyState as the key-state
 * query. Both dialog kinds pass their text through DisplayText before showing it. ColorToQColor
 * converts a TColor, and the text window uses it for its background.
 */
#include "keDialogsQt.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

#include "keDialogs.h"
#include "keSysUtilsKeys.h"

namespace {

QString ToDisplay(const std::string& Text) { return QString::fromStdString(DisplayText(Text)); }

QMessageBox::Icon IconOf(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
  }
  // Any other dialog type shows no icon.
  return QMessageBox::NoIcon;
}

// The boxes and the text window as modal Qt windows.
class TWindowPrompter final : public TPrompter {
 public:
  TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                          TMsgDlgButtons Buttons, int32_t) override {
    QMessageBox Box;
    Box.setWindowTitle(QString::fromStdString(Caption));
    Box.setTextFormat(Qt::PlainText);  // a "<" in a message is just a character
    Box.setText(ToDisplay(Msg));
    Box.setIcon(IconOf(DlgType));
    QMessageBox::StandardButtons Standard;
    if (Buttons & mbYes) Standard |= QMessageBox::Yes;
    if (Buttons & mbNo) Standard |= QMessageBox::No;
    if (Buttons & mbOK) Standard |= QMessageBox::Ok;
    if (Buttons & mbCancel) Standard |= QMessageBox::Cancel;
    Box.setStandardButtons(Standard);
    // exec returns the standard button that was pressed; closing the box in any other way falls to
    // mrCancel.
    switch (Box.exec()) {
      case QMessageBox::Yes:
        return mrYes;
      case QMessageBox::No:
        return mrNo;
      case QMessageBox::Ok:
        return mrOk;
      default:
        return mrCancel;
    }
  }

  void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                      int32_t Height, bool WordWrap, TColor Color) override {
    // Freed with its children when this returns, also by an exception.
    auto Form = std::make_unique<QDialog>(nullptr, Qt::Tool);
    Form->setWindowTitle(QString::fromStdString(Caption));
    // Width and Height are used as given. The window is centred on the primary screen's available
    // area, and without a screen it keeps Qt's default place.
    Form->resize(Width, Height);
    if (QScreen* Screen = QGuiApplication::primaryScreen()) {
      QRect R(QPoint(0, 0), Form->size());
      R.moveCenter(Screen->availableGeometry().center());
      Form->move(R.topLeft());
    }

    // Never seen (the memo lies over it): it lets Enter close the window, as
    // Escape does for every dialog.
    auto* Button = new QPushButton(Form.get());
    Button->setDefault(true);
    // reject closes the dialog; exec's result is not used.
    QObject::connect(Button, &QPushButton::clicked, Form.get(), &QDialog::reject);

    auto* Memo = new QPlainTextEdit(Form.get());
    Memo->setReadOnly(true);
    Memo->setPlainText(ToDisplay(Text));
    const QColor Back = ColorToQColor(Color);
    // An invalid colour leaves the memo's own palette unchanged.
    if (Back.isValid()) {
      QPalette P = Memo->palette();
      P.setColor(QPalette::Base, Back);
      Memo->setPalette(P);
    }
    // With word wrap, lines wrap at the widget's width and no horizontal bar is shown; without it,
    // lines stay whole and a horizontal bar appears as needed.
    Memo->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(WordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* Layout = new QVBoxLayout(Form.get());
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Memo);
    Memo->setFocus();

    // Blocks until the window closes; Form then frees the dialog and all of its widgets.
    Form->exec();
  }
};

}  // namespace

void InstallWindowDialogs() {
  // Never destroyed: a box may still be asked for while the program ends.
  static auto* Windows = new TWindowPrompter;
  SetWindowPrompter(Windows);
  SetKeyStateQuery(DesktopKeyState);
}

QColor ColorToQColor(TColor Color) {
  // Any bit in the top byte gives an invalid colour.
  if ((static_cast<uint32_t>(Color) & 0xFF000000u) != 0) return QColor();
  // The low byte is red, the next green and the third blue: 0x00336699 gives red 0x99, green 0x66
  // and blue 0x33.
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}
