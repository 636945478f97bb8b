// crvRatingEdit: the dialog that edits one rating band - a mark and the
// range of point sums that earns it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TVekExerciseRatingItem;

class TfrmRatingEdit : public QDialog {
  Q_OBJECT
 public:
  // Shows the initial band: "задовільно", 0 .. 0.
  explicit TfrmRatingEdit(QWidget* Owner);

  // Shows Item's mark (a "bad" mark leaves "задовільно") and bounds.
  void LoadItem(const TVekExerciseRatingItem& Item);
  // Stores the chosen mark and bounds in Item.
  void ApplyItem(TVekExerciseRatingItem& Item) const;

  QLabel* lblMark;
  QRadioButton* rbtnMarkLow;
  QRadioButton* rbtnMarkMiddle;
  QRadioButton* rbtnMarkHigh;
  QLabel* lblValue;
  QSpinBox* sedtValueMin;
  QSpinBox* sedtValueMax;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancel;

 public slots:
  // The two labels get one width, so that the inputs line up.
  void FormCreate();
  // The upper bound can go no lower than the lower one.
  void sedtValueMinChange();
};

// Shows the initial band; True (applied to Item) when closed with OK.
bool RatingDialogNew(QWidget* Owner, TVekExerciseRatingItem& Item);
// Shows Item; True (applied) when closed with OK.
bool RatingDialogEdit(QWidget* Owner, TVekExerciseRatingItem& Item);
