#include "vekDBGridDialogs.h"

#include <QDialogButtonBox>

#include <utility>
#include <vector>

#include "vekDBGridHeader.h"

// --- Filter dialog ---------------------------------------------------------------------

void TRxDBGrid::ShowFilterDialog() {
  QDialog Dialog(this);
  Dialog.setObjectName("frmFilter");
  Dialog.setWindowTitle("Фільтр");
  auto* Form = new QFormLayout;
  std::vector<std::pair<int, QLineEdit*>> Edits;
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isColumnHidden(Column)) continue;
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
  connect(Clear, &QPushButton::clicked, &Dialog, [&Edits] {
    for (auto& [Column, E] : Edits) E->clear();
  });
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addLayout(Form);
  Layout->addWidget(Buttons);
  if (Dialog.exec() != QDialog::Accepted) return;
  for (auto& [Column, E] : Edits) {
    FFilters[Column] = E->text().toStdString();
    if (QLineEdit* Q = FHeader->Edit(Column)) Q->setText(E->text());
  }
  ApplyFilters();
  EnsureCurrentRow();
}
