/*
 * Builds a fixed-size dialog for one rating band: a row of three mark radio buttons, a row with
 * the lower and upper point sums, and OK and Cancel buttons. LoadItem copies a band into the
 * widgets, and ApplyItem copies the widgets back. RatingDialogNew and RatingDialogEdit run the
 * dialog modally and apply only when it is accepted, so Cancel leaves the item as it was. While
 * the dialog is open, raising the lower sum raises the upper spin box's floor, so the upper bound
 * never reads below the lower one.
 */
#include "crvRatingEdit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

#include "vekExerciseRating.h"
#include "vekQtGlue.h"

namespace {

// Sets the object name and hands back the same widget, so each widget can be created, named and
// stored in one expression.
template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmRatingEdit::TfrmRatingEdit(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmRatingEdit");
  setWindowTitle(Q("Редактор рейтингу"));
  auto* Layout = new QGridLayout(this);
  // The dialog takes its size from the layout and cannot be resized by the user.
  Layout->setSizeConstraint(QLayout::SetFixedSize);
  lblMark = Named(new QLabel(Q("Оцінка"), this), "lblMark");
  rbtnMarkLow = Named(new QRadioButton(Q("задовільно"), this), "rbtnMarkLow");
  rbtnMarkMiddle = Named(new QRadioButton(Q("добре"), this), "rbtnMarkMiddle");
  rbtnMarkHigh = Named(new QRadioButton(Q("відмінно"), this), "rbtnMarkHigh");
  // The three buttons share a parent, so Qt makes them exclusive; checking the low one gives a
  // fresh dialog a mark.
  rbtnMarkLow->setChecked(true);
  auto* Marks = new QHBoxLayout;
  for (QRadioButton* B : {rbtnMarkLow, rbtnMarkMiddle, rbtnMarkHigh}) Marks->addWidget(B);
  Layout->addWidget(lblMark, 0, 0);
  Layout->addLayout(Marks, 0, 1);

  lblValue = Named(new QLabel(Q("Сума балів"), this), "lblValue");
  sedtValueMin = Named(new QSpinBox(this), "sedtValueMin");
  sedtValueMax = Named(new QSpinBox(this), "sedtValueMax");
  // Both bounds accept 0 to 65535 points.
  for (QSpinBox* S : {sedtValueMin, sedtValueMax}) S->setRange(0, 65535);
  auto* Values = new QHBoxLayout;
  Values->addWidget(sedtValueMin);
  Values->addWidget(new QLabel(Q(" .. "), this));
  Values->addWidget(sedtValueMax);
  Values->addStretch(1);
  Layout->addWidget(lblValue, 1, 0);
  Layout->addLayout(Values, 1, 1);

  auto* Buttons = new QHBoxLayout;
  bbtnOK = Named(new QPushButton(Q("OK"), this), "bbtnOK");
  bbtnOK->setDefault(true);
  bbtnCancel = Named(new QPushButton(Q("Скасувати"), this), "bbtnCancel");
  Buttons->addStretch(1);
  Buttons->addWidget(bbtnOK);
  Buttons->addWidget(bbtnCancel);
  Layout->addLayout(Buttons, 2, 0, 1, 2);

  connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  ConnectHandler(sedtValueMin, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmRatingEdit::sedtValueMinChange);
  FormCreate();
}

void TfrmRatingEdit::FormCreate() {
  // The caption's width plus two extra characters of margin, measured in the label's own font.
  const auto Width = [](const QLabel* L) { return L->fontMetrics().horizontalAdvance(L->text() + "++"); };
  const int W = std::max(Width(lblMark), Width(lblValue));
  lblMark->setFixedWidth(W);
  lblValue->setFixedWidth(W);
}

// setMinimum also lifts the upper value when it lies below: a lower 10 with an upper 5 turns the
// upper to 10.
void TfrmRatingEdit::sedtValueMinChange() { sedtValueMax->setMinimum(sedtValueMin->value()); }

void TfrmRatingEdit::LoadItem(const TVekExerciseRatingItem& Item) {
  switch (Item.Mark()) {
    case rmMiddle:
      rbtnMarkMiddle->setChecked(true);
      break;
    case rmHigh:
      rbtnMarkHigh->setChecked(true);
      break;
    // Any other mark, including one with no button here, shows as the low mark.
    default:
      rbtnMarkLow->setChecked(true);
  }
  // The lower bound is set first, so the upper spin box already has its floor when the upper value
  // arrives.
  sedtValueMin->setValue(Item.ValueMin());
  sedtValueMax->setValue(Item.ValueMax());
}

void TfrmRatingEdit::ApplyItem(TVekExerciseRatingItem& Item) const {
  // High takes precedence over middle, and with neither checked the mark is low.
  Item.SetMark(rbtnMarkHigh->isChecked() ? rmHigh : rbtnMarkMiddle->isChecked() ? rmMiddle : rmLow);
  Item.SetValueMin(sedtValueMin->value());
  Item.SetValueMax(sedtValueMax->value());
}

namespace {

bool ShowRating(TfrmRatingEdit& Dialog, TVekExerciseRatingItem& Item) {
  // Only an accepted dialog writes into Item; a rejected or closed dialog leaves Item untouched.
  if (Dialog.exec() != QDialog::Accepted) return false;
  Dialog.ApplyItem(Item);
  return true;
}

}  // namespace

bool RatingDialogNew(QWidget* Owner, TVekExerciseRatingItem& Item) {
  TfrmRatingEdit Dialog(Owner);
  return ShowRating(Dialog, Item);
}

bool RatingDialogEdit(QWidget* Owner, TVekExerciseRatingItem& Item) {
  TfrmRatingEdit Dialog(Owner);
  Dialog.LoadItem(Item);
  return ShowRating(Dialog, Item);
}
