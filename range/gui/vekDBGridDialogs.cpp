/*
 * Holds the find dialog and the grid's filter dialog. The find dialog is a reusable tool window:
 * Open refreshes its field list from the shown columns, and each press of its find button calls
 * TRxDBGrid::Find. The filter dialog is modal and built on each call. It shows a field per shown
 * column and writes FFilters and the header's fields only when accepted.
 */
#include "vekDBGridDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "vekDBGridHeader.h"

// --- Find dialog ---------------------------------------------------------------------

TDBGridFindDialog::TDBGridFindDialog(TRxDBGrid* Grid) : QDialog(Grid, Qt::Tool), FGrid(Grid) {
  setObjectName("frmFind");
  setWindowTitle("Пошук");
  edtFindText = new QLineEdit(this);
  edtFindText->setObjectName("edtFindText");
  cmbFindField = new QComboBox(this);
  cmbFindField->setObjectName("cmbFindField");
  chkFindCaseSensitive = new QCheckBox("З урахуванням регістру", this);
  chkFindCaseSensitive->setObjectName("chkFindCaseSensitive");
  chkFindPartial = new QCheckBox("Частковий збіг", this);
  chkFindPartial->setObjectName("chkFindPartial");
  // Partial match starts on, like the TLastFind defaults.
  chkFindPartial->setChecked(true);
  lblFindResult = new QLabel(this);
  lblFindResult->setObjectName("lblFindResult");
  auto* btnFindNext = new QPushButton("Знайти далі", this);
  btnFindNext->setObjectName("btnFindNext");
  // As the default button, Enter in the text field runs the search.
  btnFindNext->setDefault(true);
  auto* btnFindClose = new QPushButton("Закрити", this);
  btnFindClose->setObjectName("btnFindClose");

  auto* Form = new QFormLayout;
  Form->addRow("Текст:", edtFindText);
  Form->addRow("Поле:", cmbFindField);
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(lblFindResult, 1);
  Buttons->addWidget(btnFindNext);
  Buttons->addWidget(btnFindClose);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Form);
  Layout->addWidget(chkFindCaseSensitive);
  Layout->addWidget(chkFindPartial);
  Layout->addLayout(Buttons);

  connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
  // Closing only hides the dialog, which the grid keeps for reuse.
  connect(btnFindClose, &QPushButton::clicked, this, &QDialog::close);
}

void TDBGridFindDialog::Open() {
  // The chosen column is remembered by its column number. If it is hidden now, findData fails and
  // the dialog falls back to all fields.
  const int Chosen = cmbFindField->currentData().isValid() ? cmbFindField->currentData().toInt() : -1;
  cmbFindField->clear();
  // The value -1 makes Find search every shown column.
  cmbFindField->addItem("Всі поля", -1);
  const auto& Columns = FGrid->Model().Columns();
  for (size_t C = 0; C < Columns.size(); ++C)
    if (!FGrid->isColumnHidden(static_cast<int>(C)))
      cmbFindField->addItem(Columns[C].Label, static_cast<int>(C));
  const int At = cmbFindField->findData(Chosen);
  cmbFindField->setCurrentIndex(At >= 0 ? At : 0);
  lblFindResult->clear();
  show();
  raise();
  activateWindow();
  edtFindText->setFocus();
  edtFindText->selectAll();
}

void TDBGridFindDialog::FindNext() {
  const bool Found = FGrid->Find(edtFindText->text().toStdString(),
                                 cmbFindField->currentData().toInt(),
                                 chkFindCaseSensitive->isChecked(), chkFindPartial->isChecked());
  // An empty text makes Find return false, so the not-found text shows.
  lblFindResult->setText(Found ? QString() : QString("Не знайдено"));
}

// --- Filter dialog ---------------------------------------------------------------------

void TRxDBGrid::ShowFilterDialog() {
  // The dialog lives on the stack; its fields are its children and go with it when this returns.
  QDialog Dialog(this);
  Dialog.setObjectName("frmFilter");
  Dialog.setWindowTitle("Фільтр");
  auto* Form = new QFormLayout;
  std::vector<std::pair<int, QLineEdit*>> Edits;
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isColumnHidden(Column)) continue;
    // FFilters is indexed by model column and has one entry per column after Reload, so C is in
    // range.
    auto* E = new QLineEdit(QString::fromStdString(FFilters[C]), &Dialog);
    E->setObjectName(QString::fromStdString("edtFilter_" + Columns[C].FieldName));
    Form->addRow(Columns[C].Label + ":", E);
    Edits.emplace_back(Column, E);
  }
  auto* Buttons = new QDialogButtonBox(&Dialog);
  QPushButton* Ok = Buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  Ok->setObjectName("btnFilterOK");
  Ok->setDefault(true);
  QPushButton* Clear = Buttons->addButton("Очистити", QDialogButtonBox::ResetRole);
  Clear->setObjectName("btnFilterClear");
  Buttons->addButton("Скасувати", QDialogButtonBox::RejectRole)->setObjectName("btnFilterCancel");
  connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  // Clearing only empties the fields; the filters change only on OK. Capturing Edits by reference
  // works because exec runs inside this scope.
  connect(Clear, &QPushButton::clicked, &Dialog, [&Edits] {
    for (auto& [Column, E] : Edits) E->clear();
  });
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addLayout(Form);
  Layout->addWidget(Buttons);
  // Cancel leaves every filter as it was; filters of hidden columns are never touched.
  if (Dialog.exec() != QDialog::Accepted) return;
  for (auto& [Column, E] : Edits) {
    FFilters[Column] = E->text().toStdString();
    // The header's filter fields are kept showing the same texts as FFilters.
    if (QLineEdit* Q = FHeader->Edit(Column)) Q->setText(E->text());
  }
  ApplyFilters();
  EnsureCurrentRow();
}
