// vekDBGridHeader: the titles of the database grid (vekDBGrid.h) with its
// quick filter - a text field under each column's title, shown on demand,
// that reports the user's edits (OnFilterEdited).
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>

#include <functional>
#include <vector>

#include "vekDBGridModel.h"

class TDBGridHeader : public QHeaderView {
 public:
  explicit TDBGridHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
    connect(this, &QHeaderView::sectionResized, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEdits(); });
  }

  // Called when the user edits a column's filter field.
  std::function<void(int Column, const QString& Text)> OnFilterEdited;

  void RebuildEdits(const std::vector<TDBGridModel::TColumn>& Columns) {
    for (QLineEdit* E : FEdits) delete E;
    FEdits.clear();
    for (size_t C = 0; C < Columns.size(); ++C) {
      auto* E = new QLineEdit(viewport());
      E->setObjectName(QString::fromStdString("edtQuickFilter_" + Columns[C].FieldName));
      E->setClearButtonEnabled(true);
      E->setVisible(false);
      const int Column = static_cast<int>(C);
      connect(E, &QLineEdit::textEdited, this, [this, Column](const QString& Text) {
        if (OnFilterEdited) OnFilterEdited(Column, Text);
      });
      FEdits.push_back(E);
    }
    PlaceEdits();
  }

  [[nodiscard]] QLineEdit* Edit(int Column) const {
    return Column >= 0 && Column < static_cast<int>(FEdits.size()) ? FEdits[Column] : nullptr;
  }

  void SetFilterVisible(bool Value) {
    FFilterVisible = Value;
    if (!Value)
      for (QLineEdit* E : FEdits) E->setVisible(false);
    updateGeometry();
    PlaceEdits();
  }
  [[nodiscard]] bool FilterVisible() const { return FFilterVisible; }

  QSize sizeHint() const override {
    QSize S = QHeaderView::sizeHint();
    if (FFilterVisible) S.rheight() += EditHeight();
    return S;
  }

  void PlaceEdits() {
    if (!FFilterVisible) return;
    const int H = EditHeight();
    const int Y = viewport()->height() - H;
    for (size_t C = 0; C < FEdits.size(); ++C) {
      const int Column = static_cast<int>(C);
      if (isSectionHidden(Column)) {
        FEdits[C]->setVisible(false);
        continue;
      }
      FEdits[C]->setGeometry(sectionViewportPosition(Column), Y, sectionSize(Column), H);
      FEdits[C]->setVisible(true);
    }
  }

 protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Index) const override {
    QHeaderView::paintSection(Painter, FFilterVisible ? Rect.adjusted(0, 0, 0, -EditHeight()) : Rect,
                              Index);
  }
  void resizeEvent(QResizeEvent* Event) override {
    QHeaderView::resizeEvent(Event);
    PlaceEdits();
  }

 private:
  int EditHeight() const { return fontMetrics().height() + 10; }

  std::vector<QLineEdit*> FEdits;
  bool FFilterVisible = false;
};
