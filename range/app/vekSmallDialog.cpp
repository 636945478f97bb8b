/*
 * Builds the frame of the small dialogs: a vertical body holding the form's rows and, later, the
 * OK button, with an event filter that sends each key press through FormKeyDown. A subclass adds
 * its rows, e.g. with AddTargetSpinEdit, and then calls PreviewKeys, which puts OK last and
 * installs the filter on every child that exists at that moment.
 */
#include "vekSmallDialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "vekApplication.h"

namespace {

// Target numbers: 0 and the numbers the devices use, 1..254.
constexpr int MaxTargetNumber = 254;

}  // namespace

TVekSmallDialog::TVekSmallDialog(const std::string& Caption) : QDialog(ApplicationMainForm()) {
  setWindowTitle(QString::fromStdString(Caption));

  Body = new QVBoxLayout(this);
  Body->setSizeConstraint(QLayout::SetFixedSize);
  Rows = new QFormLayout;
  Body->addLayout(Rows);

  bbtnOk = new QPushButton("OK", this);
  bbtnOk->setObjectName("bbtnOk");
  bbtnOk->setDefault(true);
  connect(bbtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

QSpinBox* TVekSmallDialog::AddTargetSpinEdit(const char* Name, const std::string& Label, int Value) {
  auto* Edit = new QSpinBox(this);
  Edit->setObjectName(Name);
  Edit->setRange(0, MaxTargetNumber);
  Edit->setValue(Value);
  auto* Caption = new QLabel(QString::fromStdString(Label), this);
  Caption->setBuddy(Edit);
  Rows->addRow(Caption, Edit);
  return Edit;
}

void TVekSmallDialog::PreviewKeys() {
  // Added here rather than in the constructor, so OK comes below whatever the subclass has already
  // put into Body.
  Body->addWidget(bbtnOk, 0, Qt::AlignRight);
  // Only children existing now get the filter; controls made later do not reach FormKeyDown.
  for (QWidget* W : findChildren<QWidget*>()) W->installEventFilter(this);
}

void TVekSmallDialog::FormKeyDown(int& Key, Qt::KeyboardModifiers) {
  // Every other key is left unchanged and passes on.
  if (Key != Qt::Key_Escape) return;
  Key = 0;
  reject();
}

bool TVekSmallDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    int Key = K->key();
    FormKeyDown(Key, K->modifiers());
    // A key that FormKeyDown set to 0 is consumed and reaches no control.
    if (Key == 0) return true;
  }
  return QDialog::eventFilter(Watched, Event);
}
