// vekDBGridHeader: the titles of the database grid (vekDBGrid.h) with its
// quick filter - a text field under each column's title, shown on demand,
// that reports the user's edits (OnFilterEdited).
#pragma once

#include <QHeaderView>

#include <functional>
#include <vector>

#include "vekDBGridModel.h"

class QLineEdit;

class TDBGridHeader : public QHeaderView {
 public:
  explicit TDBGridHeader(QWidget* Parent);

  // Called when the user edits a column's filter field.
  std::function<void(int Column, const QString& Text)> OnFilterEdited;

  // One empty, hidden filter field per column (object name "edtQuickFilter_" + field).
  void RebuildEdits(const std::vector<TDBGridModel::TColumn>& Columns);

  // The filter field of the column; null outside the columns.
  [[nodiscard]] QLineEdit* Edit(int Column) const;

  // Shows the filter fields under the titles (the titles grow by their height) or hides them.
  void SetFilterVisible(bool Value);
  [[nodiscard]] bool FilterVisible() const { return FFilterVisible; }

  QSize sizeHint() const override;

  // Puts each shown column's filter field under its title.
  void PlaceEdits();

 protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Index) const override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  int EditHeight() const { return fontMetrics().height() + 10; }

  std::vector<QLineEdit*> FEdits;
  bool FFilterVisible = false;
};
