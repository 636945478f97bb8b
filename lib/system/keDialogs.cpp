#include "keDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

TPrompter* CurrentPrompter = nullptr;

// Text for display: CR LF and a lone CR become a line break.
QString DisplayText(const std::string& Text) {
  std::string S;
  S.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r') {
      S += Text[I];
    } else {
      S += '\n';
      if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    }
  }
  return QString::fromStdString(S);
}

QMessageBox::Icon IconOf(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

TPrompter* SetPrompter(TPrompter* Prompter) {
  TPrompter* Previous = CurrentPrompter;
  CurrentPrompter = Prompter;
  return Previous;
}

QColor ColorToQColor(TColor Color) {
  if ((static_cast<uint32_t>(Color) & 0xFF000000u) != 0) return QColor();
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int32_t HelpCtx) {
  if (CurrentPrompter) return CurrentPrompter->MessageDlg(Caption, Msg, DlgType, Buttons, HelpCtx);
  QMessageBox Box;
  Box.setWindowTitle(QString::fromStdString(Caption));
  Box.setTextFormat(Qt::PlainText);  // a "<" in a message is just a character
  Box.setText(DisplayText(Msg));
  Box.setIcon(IconOf(DlgType));
  QMessageBox::StandardButtons Standard;
  if (Buttons & mbYes) Standard |= QMessageBox::Yes;
  if (Buttons & mbNo) Standard |= QMessageBox::No;
  if (Buttons & mbOK) Standard |= QMessageBox::Ok;
  Box.setStandardButtons(Standard);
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

void ShowError(const std::string& Text, const std::string& Caption) {
  MessageDlg(Caption, Text, mtError, mbOK, 0);
}

void ShowInfo(const std::string& Text, const std::string& Caption) {
  MessageDlg(Caption, Text, mtInformation, mbOK, 0);
}

bool Confirm(const std::string& Text, const std::string& Caption) {
  return MessageDlg(Caption, Text, mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t Width,
                    int32_t Height, bool WordWrap, TColor Color) {
  if (CurrentPrompter) {
    CurrentPrompter->ShowTextWindow(Text, Caption, Width, Height, WordWrap, Color);
    return;
  }
  // Freed with its children when this returns, also by an exception.
  auto Form = std::make_unique<QDialog>(nullptr, Qt::Tool);
  Form->setWindowTitle(QString::fromStdString(Caption));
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
  QObject::connect(Button, &QPushButton::clicked, Form.get(), &QDialog::reject);

  auto* Memo = new QPlainTextEdit(Form.get());
  Memo->setReadOnly(true);
  Memo->setPlainText(DisplayText(Text));
  const QColor Back = ColorToQColor(Color);
  if (Back.isValid()) {
    QPalette P = Memo->palette();
    P.setColor(QPalette::Base, Back);
    Memo->setPalette(P);
  }
  Memo->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(WordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* Layout = new QVBoxLayout(Form.get());
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Memo);
  Memo->setFocus();

  Form->exec();
}
