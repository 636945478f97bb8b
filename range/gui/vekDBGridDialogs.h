// vekDBGridDialogs: the dialogs of the database grid (vekDBGrid.h) - the
// find dialog (TDBGridFindDialog), a tool window that stays open beside the
// grid; the filter dialog is TRxDBGrid::ShowFilterDialog (vekDBGridDialogs.cpp).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vekDBGrid.h"

class TDBGridFindDialog : public QDialog {
 public:
  explicit TDBGridFindDialog(TRxDBGrid* Grid) : QDialog(Grid, Qt::Tool), FGrid(Grid) {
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
    chkFindPartial->setChecked(true);
    lblFindResult = new QLabel(this);
    lblFindResult->setObjectName("lblFindResult");
    auto* btnFindNext = new QPushButton("Знайти далі", this);
    btnFindNext->setObjectName("btnFindNext");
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
    connect(btnFindClose, &QPushButton::clicked, this, &QDialog::close);
  }

  // Fills the field list from the grid's shown columns and shows the dialog.
  void Open() {
    const int Chosen = cmbFindField->currentData().isValid() ? cmbFindField->currentData().toInt() : -1;
    cmbFindField->clear();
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

  void FindNext() {
    const bool Found = FGrid->Find(edtFindText->text().toStdString(),
                                   cmbFindField->currentData().toInt(),
                                   chkFindCaseSensitive->isChecked(), chkFindPartial->isChecked());
    lblFindResult->setText(Found ? QString() : QString("Не знайдено"));
  }

 private:
  TRxDBGrid* FGrid;
  QLineEdit* edtFindText;
  QComboBox* cmbFindField;
  QCheckBox* chkFindCaseSensitive;
  QCheckBox* chkFindPartial;
  QLabel* lblFindResult;
};
