/*
 * A horizontal header that keeps one line edit per column in its viewport, under the titles.
 * sizeHint adds their height and paintSection draws the titles above them. PlaceEdits moves the
 * fields whenever sections resize or move, geometry changes or the header resizes. User typing is
 * passed on through OnFilterEdited.
 */
#include "vekDBGridHeader.h"

#include <QLineEdit>
#include <QPainter>

TDBGridHeader::TDBGridHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
  connect(this, &QHeaderView::sectionResized, this, [this] { PlaceEdits(); });
  connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEdits(); });
  connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEdits(); });
}

void TDBGridHeader::RebuildEdits(const std::vector<TDBGridModel::TColumn>& Columns) {
  // The old fields are deleted outright, and FEdits is rebuilt to match the new columns.
  for (QLineEdit* E : FEdits) delete E;
  FEdits.clear();
  for (size_t C = 0; C < Columns.size(); ++C) {
    auto* E = new QLineEdit(viewport());
    E->setObjectName(QString::fromStdString("edtQuickFilter_" + Columns[C].FieldName));
    E->setClearButtonEnabled(true);
    E->setVisible(false);
    const int Column = static_cast<int>(C);
    // textEdited fires only for user edits, not for setText or clear.
    connect(E, &QLineEdit::textEdited, this, [this, Column](const QString& Text) {
      if (OnFilterEdited) OnFilterEdited(Column, Text);
    });
    FEdits.push_back(E);
  }
  PlaceEdits();
}

QLineEdit* TDBGridHeader::Edit(int Column) const {
  return Column >= 0 && Column < static_cast<int>(FEdits.size()) ? FEdits[Column] : nullptr;
}

void TDBGridHeader::SetFilterVisible(bool Value) {
  FFilterVisible = Value;
  // PlaceEdits returns early while hidden, so the fields must be hidden here.
  if (!Value)
    for (QLineEdit* E : FEdits) E->setVisible(false);
  // updateGeometry makes the view ask sizeHint again and pick up the changed height.
  updateGeometry();
  PlaceEdits();
}

QSize TDBGridHeader::sizeHint() const {
  QSize S = QHeaderView::sizeHint();
  if (FFilterVisible) S.rheight() += EditHeight();
  return S;
}

void TDBGridHeader::PlaceEdits() {
  if (!FFilterVisible) return;
  const int H = EditHeight();
  // The fields fill the bottom strip; for example, a 50-pixel viewport with H 26 puts them at Y
  // 24.
  const int Y = viewport()->height() - H;
  for (size_t C = 0; C < FEdits.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isSectionHidden(Column)) {
      FEdits[C]->setVisible(false);
      continue;
    }
    // sectionViewportPosition follows horizontal scrolling and moved columns.
    FEdits[C]->setGeometry(sectionViewportPosition(Column), Y, sectionSize(Column), H);
    FEdits[C]->setVisible(true);
  }
}

void TDBGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int Index) const {
  // With the filter shown, titles are drawn in the top part only, so the fields do not cover them.
  QHeaderView::paintSection(Painter, FFilterVisible ? Rect.adjusted(0, 0, 0, -EditHeight()) : Rect,
                            Index);
}

void TDBGridHeader::resizeEvent(QResizeEvent* Event) {
  QHeaderView::resizeEvent(Event);
  PlaceEdits();
}
