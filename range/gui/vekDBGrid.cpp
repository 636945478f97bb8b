/*
 * Shows a TDBQuery's rows read-only. The data goes through a TDBGridModel snapshot, which a
 * TDBGridProxy sorts and filters, and a TDBGridHeader carries one filter field per column. Reload
 * rebuilds the snapshot and keeps widths and hidden columns when the field names match. It then
 * reapplies the filters and puts the grid on the dataset's record. CurrentRowChanged maps each
 * current-row change back to a model row and sets the dataset's RecNo to that row + 1; FLoading
 * silences it while the grid moves its own selection. The quick filter, the filter dialog and
 * SetColumnFilter all write into FFilters, which ApplyFilters pushes to the proxy.
 */
#include "vekDBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <memory>

#include "keDialogsQt.h"
#include "keStrUtils.h"
#include "vekDBGridDialogs.h"
#include "vekDBGridHeader.h"

namespace {

// Cells fitted to their content when no width is set stay below this.
constexpr int MaxFittedWidth = 400;

// --- Frame of the current cell -------------------------------------------------------

class TDBGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // An invalid colour (the default) leaves the style's focus frame alone; a valid one replaces
  // that frame with a one-pixel rectangle in this colour.
  QColor FocusColor;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    QStyleOptionViewItem O = Option;
    // Only the copy loses the focus flag, so the style paints no frame of its own; the untouched
    // Option still tells below whether this cell has focus.
    if (FocusColor.isValid()) O.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(Painter, O, Index);
    if (FocusColor.isValid() && (Option.state & QStyle::State_HasFocus)) {
      Painter->save();
      Painter->setPen(FocusColor);
      // Shrinking by one pixel keeps the rectangle's right and bottom lines inside this cell
      // instead of on its neighbours.
      Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
      Painter->restore();
    }
  }
};

}  // namespace

// --- Grid ----------------------------------------------------------------------------

TRxDBGrid::TRxDBGrid(QWidget* Parent) : QTableView(Parent), FHeader(new TDBGridHeader(this)) {
  FProxy.setSourceModel(&FModel);
  setHorizontalHeader(FHeader);
  // The view shows the proxy, so currentIndex and view rows are proxy indexes. The code uses proxy
  // column numbers as model column numbers throughout.
  setModel(&FProxy);
  // SetFocusColor static_casts itemDelegate() to this type, so the delegate must stay a
  // TDBGridDelegate.
  setItemDelegate(new TDBGridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font height + 6; for example, a 16-pixel font gives 22-pixel
  // rows.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  FHeader->setSectionsClickable(true);
  FHeader->setHighlightSections(false);
  // A sort indicator of -1 means that enabling sorting on the next line sorts by no column, so the
  // rows start in the dataset's order.
  FHeader->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);

  // currentRowChanged fires only when the row changes, so moving between cells of one row leaves
  // the dataset where it is.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current) { CurrentRowChanged(Current); });
  // After the proxy reorders its rows, for example on a sort, this scrolls the current row back
  // into view.
  connect(&FProxy, &QAbstractItemModel::layoutChanged, this, [this] {
    if (currentIndex().isValid()) scrollTo(currentIndex());
  });
  connect(FHeader, &QHeaderView::sectionDoubleClicked, this,
          [this](int Column) { resizeColumnToContents(Column); });
  FHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built on each request, so its checks show the current hidden columns; PopupMenu
  // deletes it after it closes.
  connect(FHeader, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
    PopupMenu(CreateColumnsMenu(this), FHeader->mapToGlobal(Pos));
  });
  // Text the user types in a header field goes through SetColumnFilter, which stores it and
  // filters; the field already holds that text, so it is not set again.
  FHeader->OnFilterEdited = [this](int Column, const QString& Text) {
    SetColumnFilter(Column, Text.toStdString());
  };
}

TRxDBGrid::~TRxDBGrid() {
  // The models are members: the view lets go of them before they go.
  setModel(nullptr);
}

void TRxDBGrid::SetDataSet(TDBQuery* DataSet) { FDataSet = DataSet; }

void TRxDBGrid::SetFieldSpecs(std::vector<TDBGridFieldSpec> Specs) { FSpecs = std::move(Specs); }

// Before loading, this records each old column's field name, width and hidden state by column
// index, to restore them if the new columns match.
void TRxDBGrid::Reload() {
  std::vector<std::string> OldNames;
  std::vector<int> Widths;
  std::vector<bool> Hidden;
  for (size_t C = 0; C < FModel.Columns().size(); ++C) {
    OldNames.push_back(FModel.Columns()[C].FieldName);
    Widths.push_back(columnWidth(static_cast<int>(C)));
    Hidden.push_back(isColumnHidden(static_cast<int>(C)));
  }
  {
    // While FLoading is set, the model reset's selection changes do not move the dataset. TDone
    // clears the flag even when Load throws, for example on a spec naming an unknown field.
    FLoading = true;
    struct TDone {
      bool& F;
      ~TDone() { F = false; }
    } Done{FLoading};
    FModel.Load(FDataSet, FSpecs);
  }
  const auto& Columns = FModel.Columns();
  // Old and new columns count as the same only when the old ones were not empty and every name
  // matches in order. Old A,B,C with new A,B,C restores widths; new A,C,B rebuilds. The first load
  // always rebuilds.
  bool Same = !OldNames.empty() && OldNames.size() == Columns.size();
  for (size_t C = 0; Same && C < Columns.size(); ++C) Same = OldNames[C] == Columns[C].FieldName;
  // In this branch FFilters and the header fields keep their texts, and ApplyFilters below
  // reapplies them to the new rows.
  if (Same) {
    for (size_t C = 0; C < Columns.size(); ++C) {
      setColumnWidth(static_cast<int>(C), Widths[C]);
      setColumnHidden(static_cast<int>(C), Hidden[C]);
    }
  } else {
    // Rebuilding resets every filter to empty, one per column; this keeps FFilters the same size
    // as the model's columns.
    FFilters.assign(Columns.size(), std::string());
    FHeader->RebuildEdits(Columns);
    // Width is a count of digit widths plus 8 pixels; for example, Width 10 with a 7-pixel digit
    // gives 78 pixels.
    const int Digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (size_t C = 0; C < Columns.size(); ++C) {
      const int Column = static_cast<int>(C);
      if (Columns[C].Width > 0) {
        setColumnWidth(Column, Columns[C].Width * Digit + 8);
      } else {
        // A column without a width is fitted to its content, then capped at MaxFittedWidth.
        resizeColumnToContents(Column);
        if (columnWidth(Column) > MaxFittedWidth) setColumnWidth(Column, MaxFittedWidth);
      }
    }
  }
  // Filtering can drop the current row, and FLoading keeps that from moving the dataset before
  // SelectRecord places the grid.
  FLoading = true;
  ApplyFilters();
  FLoading = false;
  // RecNo is 1-based; when there is no active dataset, SelectRecord clears the selection and only
  // emits CurrentRecordChanged.
  SelectRecord(FDataSet && FDataSet->Active() ? FDataSet->RecNo() : 0);
}

bool TRxDBGrid::HasCurrentRecord() const { return currentIndex().isValid(); }

// Returns the current cell's column if it is shown; otherwise the first shown column in on-screen
// order; otherwise 0.
int TRxDBGrid::CurrentColumn() const {
  const QModelIndex Current = currentIndex();
  if (Current.isValid() && !isColumnHidden(Current.column())) return Current.column();
  for (int Visual = 0; Visual < FHeader->count(); ++Visual) {
    const int Column = FHeader->logicalIndex(Visual);
    if (!isColumnHidden(Column)) return Column;
  }
  return 0;
}

void TRxDBGrid::SelectRecord(int32_t RecNo) {
  QModelIndex Target;
  if (FDataSet && FDataSet->Active() && FModel.rowCount() > 0) {
    // RecNo is read back after setting it, so the record the dataset actually landed on picks the
    // row; record n is model row n - 1.
    FDataSet->SetRecNo(RecNo);
    Target = FProxy.mapFromSource(FModel.index(FDataSet->RecNo() - 1, 0));
    // When the filter hides that row, the first shown row is used; CurrentRowChanged below then
    // moves the dataset to it.
    if (!Target.isValid() && FProxy.rowCount() > 0) Target = FProxy.index(0, 0);
    if (Target.isValid()) Target = Target.sibling(Target.row(), CurrentColumn());
  }
  {
    // The selection changes with the handler silenced. The explicit call below then syncs the
    // dataset, so CurrentRecordChanged is emitted once per call.
    FLoading = true;
    struct TDone {
      bool& F;
      ~TDone() { F = false; }
    } Done{FLoading};
    if (Target.isValid())
      selectionModel()->setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    else
      selectionModel()->clear();
  }
  if (Target.isValid()) {
    scrollTo(Target);
    CurrentRowChanged(Target);
  } else {
    emit CurrentRecordChanged();
  }
}

// Maps the proxy row to its model row; for example, after sorting, proxy row 0 may be model row 7,
// which sets RecNo 8. It emits even when no dataset is active.
void TRxDBGrid::CurrentRowChanged(const QModelIndex& Current) {
  if (FLoading) return;
  if (Current.isValid() && FDataSet && FDataSet->Active()) {
    const QModelIndex Source = FProxy.mapToSource(Current);
    if (Source.isValid()) FDataSet->SetRecNo(Source.row() + 1);
  }
  emit CurrentRecordChanged();
}

// Compares with SameTextAnsi and returns a model column number.
int TRxDBGrid::ColumnOfField(std::string_view FieldName) const {
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C)
    if (SameTextAnsi(Columns[C].FieldName, std::string(FieldName))) return static_cast<int>(C);
  return -1;
}

// --- Find ---

bool TRxDBGrid::Find(const std::string& Text, int Column, bool CaseSensitive, bool Partial) {
  // The settings are saved before the early returns, so FindNext repeats even an empty or failed
  // search.
  FLastFind = TLastFind{Text, Column, CaseSensitive, Partial};
  const int Rows = FProxy.rowCount();
  if (Rows == 0 || Text.empty()) return false;
  const QString Wanted = QString::fromStdString(Text);
  const Qt::CaseSensitivity CS = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::vector<int> Columns;
  // A Column outside the proxy's columns searches every shown column, in on-screen order.
  if (Column >= 0 && Column < FProxy.columnCount()) {
    Columns.push_back(Column);
  } else {
    for (int Visual = 0; Visual < FHeader->count(); ++Visual) {
      const int C = FHeader->logicalIndex(Visual);
      if (!isColumnHidden(C)) Columns.push_back(C);
    }
  }
  // The search starts after the current row and wraps. With 5 rows and row 3 current, it visits 4,
  // 0, 1, 2, 3, so a later match in the current row is reached only after wrapping round.
  const int Start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
  for (int I = 0; I < Rows; ++I) {
    const int Row = (Start + I) % Rows;
    for (int C : Columns) {
      const QString Cell = FProxy.index(Row, C).data().toString();
      // Matches on display text: Partial finds the text anywhere in the cell, otherwise the whole
      // cell must equal it.
      if (Partial ? Cell.contains(Wanted, CS) : Cell.compare(Wanted, CS) == 0) {
        // Moving the current index to another row moves the dataset through CurrentRowChanged.
        setCurrentIndex(FProxy.index(Row, C));
        scrollTo(currentIndex());
        return true;
      }
    }
  }
  return false;
}

bool TRxDBGrid::FindNext() {
  if (!FLastFind) return false;
  // A copy is taken because Find overwrites FLastFind.
  const TLastFind F = *FLastFind;
  return Find(F.Text, F.Column, F.CaseSensitive, F.Partial);
}

void TRxDBGrid::ShowFindDialog() {
  // Created once and kept, so the dialog keeps its text and options between openings.
  if (!FFindDialog) FFindDialog = new TDBGridFindDialog(this);
  FFindDialog->Open();
}

// --- Filter ---

void TRxDBGrid::SetColumnFilter(int Column, const std::string& Text) {
  // Out-of-range columns are ignored; FFilters has entries only for columns loaded by Reload.
  if (Column < 0 || Column >= static_cast<int>(FFilters.size())) return;
  FFilters[Column] = Text;
  // setText does not emit textEdited, so updating the field does not call back here.
  if (QLineEdit* E = FHeader->Edit(Column); E && E->text().toStdString() != Text)
    E->setText(QString::fromStdString(Text));
  ApplyFilters();
  // If the filter removed the current row, the first shown row becomes current.
  EnsureCurrentRow();
}

std::string TRxDBGrid::ColumnFilter(int Column) const {
  return Column >= 0 && Column < static_cast<int>(FFilters.size()) ? FFilters[Column]
                                                                    : std::string();
}

void TRxDBGrid::ClearFilters() {
  for (size_t C = 0; C < FFilters.size(); ++C) {
    FFilters[C].clear();
    if (QLineEdit* E = FHeader->Edit(static_cast<int>(C))) E->clear();
  }
  ApplyFilters();
  EnsureCurrentRow();
}

// Every column's filter goes to the proxy in one call; the proxy does the matching.
void TRxDBGrid::ApplyFilters() {
  std::vector<QString> Filters;
  for (const std::string& F : FFilters) Filters.push_back(QString::fromStdString(F));
  FProxy.SetFilters(std::move(Filters));
}

// Only acts when no row is current. It goes through the selection model, so currentRowChanged
// moves the dataset.
void TRxDBGrid::EnsureCurrentRow() {
  if (!currentIndex().isValid() && FProxy.rowCount() > 0)
    selectionModel()->setCurrentIndex(FProxy.index(0, CurrentColumn()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TRxDBGrid::SetQuickFilterVisible(bool Value) {
  FHeader->SetFilterVisible(Value);
  // The header's height changes with the filter row, so the view re-lays out its header and
  // viewport.
  updateGeometries();
  if (Value) {
    if (QLineEdit* E = FHeader->Edit(CurrentColumn())) E->setFocus();
  } else {
    setFocus();
  }
}

bool TRxDBGrid::QuickFilterVisible() const { return FHeader->FilterVisible(); }

QLineEdit* TRxDBGrid::QuickFilterEdit(int Column) const { return FHeader->Edit(Column); }

// --- Sort and columns ---

void TRxDBGrid::SortBy(int Column, Qt::SortOrder Order) {
  // Any column outside the proxy's range becomes -1, which restores the dataset's order.
  sortByColumn(Column < 0 || Column >= FProxy.columnCount() ? -1 : Column, Order);
}

QMenu* TRxDBGrid::CreateSortMenu(QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName("pmnuSort");
  const int Sorted = FHeader->sortIndicatorSection();
  const Qt::SortOrder Order = FHeader->sortIndicatorOrder();
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isColumnHidden(Column)) continue;
    QAction* A = Menu->addAction(Columns[C].Label);
    A->setObjectName(QString::fromStdString("actSort_" + Columns[C].FieldName));
    A->setCheckable(true);
    A->setChecked(Column == Sorted && Column < FProxy.columnCount());
    // Picking a column keeps the order direction in force when the menu was built.
    connect(A, &QAction::triggered, this, [this, Column, Order] { SortBy(Column, Order); });
  }
  Menu->addSeparator();
  const bool HasSort = Sorted >= 0 && Sorted < FProxy.columnCount();
  // Ascending and descending apply to the sorted column, or to the current column when nothing is
  // sorted.
  const int Target = HasSort ? Sorted : CurrentColumn();
  QAction* Asc = Menu->addAction("За зростанням");
  Asc->setObjectName("actSortAscending");
  Asc->setCheckable(true);
  Asc->setChecked(HasSort && Order == Qt::AscendingOrder);
  connect(Asc, &QAction::triggered, this, [this, Target] { SortBy(Target, Qt::AscendingOrder); });
  QAction* Desc = Menu->addAction("За спаданням");
  Desc->setObjectName("actSortDescending");
  Desc->setCheckable(true);
  Desc->setChecked(HasSort && Order == Qt::DescendingOrder);
  connect(Desc, &QAction::triggered, this, [this, Target] { SortBy(Target, Qt::DescendingOrder); });
  Menu->addSeparator();
  QAction* None = Menu->addAction("Без сортування");
  None->setObjectName("actSortNone");
  connect(None, &QAction::triggered, this, [this] { SortBy(-1, Qt::AscendingOrder); });
  return Menu;
}

QMenu* TRxDBGrid::CreateColumnsMenu(QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName("pmnuColumns");
  const auto& Columns = FModel.Columns();
  int Shown = 0;
  for (size_t C = 0; C < Columns.size(); ++C) Shown += isColumnHidden(static_cast<int>(C)) ? 0 : 1;
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    QAction* A = Menu->addAction(Columns[C].Label);
    A->setObjectName(QString::fromStdString("actColumn_" + Columns[C].FieldName));
    A->setCheckable(true);
    A->setChecked(!isColumnHidden(Column));
    // The last column shown stays.
    A->setEnabled(!(Shown == 1 && A->isChecked()));
    connect(A, &QAction::toggled, this, [this, Column](bool On) {
      setColumnHidden(Column, !On);
      FHeader->PlaceEdits();
    });
  }
  return Menu;
}

// Unlike Reload, this does not cap the fitted widths at MaxFittedWidth.
void TRxDBGrid::FitColumns() {
  for (int C = 0; C < FProxy.columnCount(); ++C)
    if (!isColumnHidden(C)) resizeColumnToContents(C);
}

void TRxDBGrid::PopupMenu(QMenu* Menu, const QPoint& GlobalPos) {
  // Owning the menu deletes it once exec returns, even though it has a parent.
  std::unique_ptr<QMenu> Owned(Menu);
  Menu->exec(GlobalPos);
}

// --- Look ---

void TRxDBGrid::SetAlternateColor(TColor Color) {
  QPalette P = palette();
  const QColor C = ColorToQColor(Color);
  // An invalid colour falls back to a default palette's alternate colour.
  P.setColor(QPalette::AlternateBase, C.isValid() ? C : QPalette().color(QPalette::AlternateBase));
  setPalette(P);
}

void TRxDBGrid::SetFocusColor(TColor Color) {
  static_cast<TDBGridDelegate*>(itemDelegate())->FocusColor = ColorToQColor(Color);
  viewport()->update();
}

void TRxDBGrid::SetGridLineColor(TColor Color) {
  const QColor C = ColorToQColor(Color);
  // An invalid colour sets an empty style sheet, which removes the grid's whole style sheet.
  setStyleSheet(C.isValid() ? QString("QTableView { gridline-color: %1; }").arg(C.name())
                            : QString());
}

// --- Keys ---

void TRxDBGrid::keyPressEvent(QKeyEvent* Event) {
  // Only a Key set to 0 changes anything; the code below reads Event->key() again, so a different
  // non-zero value has no effect.
  if (OnKeyDown) {
    int Key = Event->key();
    OnKeyDown(Key, Event->modifiers());
    if (Key == 0) {
      Event->accept();
      return;
    }
  }
  // Only the four modifiers are kept, so keypad flags do not block the shortcuts below.
  const Qt::KeyboardModifiers Mods =
      Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  const int Key = Event->key();
  // The test is Ctrl plus any other modifiers, so Ctrl+Shift+= also fits the columns.
  if ((Mods & Qt::ControlModifier) && (Key == Qt::Key_Plus || Key == Qt::Key_Equal)) {
    FitColumns();
    return;
  }
  if (Mods == Qt::ControlModifier) {
    // Menus open under the current cell; with no current cell, the point falls near the viewport's
    // top-left.
    const QPoint At = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    switch (Key) {
      case Qt::Key_F:
        ShowFindDialog();
        return;
      case Qt::Key_Q:
        SetQuickFilterVisible(true);
        return;
      case Qt::Key_H:
        SetQuickFilterVisible(false);
        return;
      case Qt::Key_T:
        ShowFilterDialog();
        return;
      case Qt::Key_S:
        PopupMenu(CreateSortMenu(this), At);
        return;
      case Qt::Key_W:
        PopupMenu(CreateColumnsMenu(this), At);
        return;
      default:
        break;
    }
  }
  if (Mods == Qt::NoModifier && Key == Qt::Key_F3) {
    FindNext();
    return;
  }
  QTableView::keyPressEvent(Event);
}
