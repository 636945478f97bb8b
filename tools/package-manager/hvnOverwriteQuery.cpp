/*
 * A modal dialog asks how an import should treat exercises whose names already exist. It offers
 * the three overwrite modes as radio buttons, with replace preselected. QueryOverwriteMode builds
 * it, runs it, and maps the checked button to omReplace, omAsk or omSkip.
 */
#include "hvnOverwriteQuery.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "hvnExercises.h"

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <class T>
T* Named(T* W, const char* Name) {
  W->setObjectName(Name);
  return W;
}

}  // namespace

TfrmOverwriteMode::TfrmOverwriteMode(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmOverwriteMode");
  setWindowTitle("Запит");

  lblQuery = Named(new QLabel(
      "Що робити якщо існують вправи, назви яких співпадають з назвами вправ у пакунку?", this), "lblQuery");
  lblQuery->setWordWrap(true);
  rbtnOverwrite = Named(new QRadioButton("Автоматично замінити", this), "rbtnOverwrite");
  rbtnAskOverwrite = Named(new QRadioButton("Запитувати при співпадінні назв", this), "rbtnAskOverwrite");
  rbtnNoOverwrite = Named(new QRadioButton("Не заміняти (пропустити)", this), "rbtnNoOverwrite");
  // Replace starts checked, matching ChosenMode's fallback.
  rbtnOverwrite->setChecked(true);

  // Qt's own buttons, in the programs' language (LoadQtTranslations).
  pnlButtons = Named(new QWidget(this), "pnlButtons");
  auto* Box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pnlButtons);
  bbtnOk = Named(Box->button(QDialogButtonBox::Ok), "bbtnOk");
  bbtnCancel = Named(Box->button(QDialogButtonBox::Cancel), "bbtnCancel");
  bbtnOk->setDefault(true);
  connect(Box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Buttons = new QHBoxLayout(pnlButtons);
  Buttons->setContentsMargins(0, 0, 0, 0);
  Buttons->addWidget(Box);

  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(lblQuery);
  Layout->addWidget(rbtnOverwrite);
  Layout->addWidget(rbtnAskOverwrite);
  Layout->addWidget(rbtnNoOverwrite);
  Layout->addWidget(pnlButtons);
  // The dialog takes its layout's size and cannot be resized; the label's minimum width keeps the
  // wrapped question from becoming narrow.
  Layout->setSizeConstraint(QLayout::SetFixedSize);
  lblQuery->setMinimumWidth(360);
}

// Skip and ask are tested first; any other state gives omReplace.
int32_t TfrmOverwriteMode::ChosenMode() const {
  if (rbtnNoOverwrite->isChecked()) return omSkip;
  if (rbtnAskOverwrite->isChecked()) return omAsk;
  return omReplace;
}

bool QueryOverwriteMode(QWidget* Owner, int32_t& Mode) {
  // Set before the dialog runs, so a cancel leaves omReplace.
  Mode = omReplace;
  TfrmOverwriteMode Form(Owner);
  if (Form.exec() != QDialog::Accepted) return false;
  Mode = Form.ChosenMode();
  return true;
}
