/*
 * Serves one TLndStaffList to a table view as a flat model, with the column set chosen by the grid
 * kind, and shows it as whole rows selected as one contiguous range. A selection change flows from
 * the view's selection model through SelectionChanged and GetSelection (rows from 1) into the
 * model's SetSelectedRows (entries from 0). The model then repaints the background role, so the
 * delegate draws the selection from the model's colours. Keys go through CommandOfKey twice: once
 * to claim them ahead of window shortcuts, once to run OnCommand. The model keeps only a reference
 * to the list, so Refresh must follow any change to it.
 */
#include "lndStaffGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

#include "keDialogsQt.h"

namespace {

constexpr std::array<const char*, 5> CommanderTitles = {"Посада", "Військове звання", "Прізвище", "Ім’я",
                                                        "По батькові"};
// The soldier columns put the weapon at index 2; CellText moves the later columns down by one so
// they share the commander layout.
constexpr std::array<const char*, 6> SoldierTitles = {"Посада",   "Військове звання", "Зброя",
                                                      "Прізвище", "Ім’я",             "По батькові"};

QString Q(const std::string& S) { return QString::fromStdString(S); }

// Draws each cell from its roles alone: the model's fill stands for the
// selection, so the style's own highlight is left out.
class TRoleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Clearing the selected state stops the style from painting its own highlight; selected rows get
  // their fill from the model's BackgroundRole instead.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->state &= ~QStyle::State_Selected;
  }
};

}  // namespace

// --- TLndStaffGridModel ---------------------------------------------------------------

TLndStaffGridModel::TLndStaffGridModel(TLndStaffList& List, TLndGridKind Kind, QObject* Parent)
    : QAbstractTableModel(Parent), FList(List), FKind(Kind) {}

int TLndStaffGridModel::rowCount(const QModelIndex& Parent) const {
  // The table is flat, so a valid parent, which would be a cell, has no child rows.
  return Parent.isValid() ? 0 : FList.Count();
}

int TLndStaffGridModel::columnCount(const QModelIndex& Parent) const {
  if (Parent.isValid()) return 0;
  return FKind == gkCommanders ? static_cast<int>(CommanderTitles.size())
                               : static_cast<int>(SoldierTitles.size());
}

std::string TLndStaffGridModel::ColumnTitle(int Column) const {
  // Any section may be asked for through headerData, so a column outside the titles gives an empty
  // title.
  if (Column < 0 || Column >= columnCount()) return std::string();
  return FKind == gkCommanders ? CommanderTitles[static_cast<size_t>(Column)]
                               : SoldierTitles[static_cast<size_t>(Column)];
}

std::string TLndStaffGridModel::CellText(int Row, int Column) const {
  if (Row < 0 || Row >= FList.Count()) return std::string();
  const TLndStaffItem& Item = *FList.GetItem(Row);
  // Soldiers have the weapon as their third column; the names follow.
  if (FKind == gkSoldiers) {
    // For soldiers, column 3 becomes 2 (LastName) and column 5 becomes 4 (MiddleName); commander
    // columns map directly, so commander column 2 is LastName.
    if (Column == 2) {
      std::string S;
      Item.GetWeaponText(S);
      return S;
    }
    if (Column > 2) --Column;
  }
  switch (Column) {
    case 0:
      return Item.Post;
    case 1:
      return Item.Rank;
    case 2:
      return Item.LastName;
    case 3:
      return Item.FirstName;
    case 4:
      return Item.MiddleName;
    default:
      return std::string();
  }
}

bool TLndStaffGridModel::IsGreyRow(int Row) const {
  if (Row < 0 || Row >= FList.Count()) return false;
  // Among commanders only row 0, the one who leads the firing, is drawn normally; a soldier is
  // grey exactly when Disabled.
  return FKind == gkCommanders ? Row > 0 : FList.GetItem(Row)->Disabled;
}

QVariant TLndStaffGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return QVariant();
  const int Row = Index.row();
  // The stored range counts entries from 0; the initial 0..-1 matches no row, and neither does the
  // -1..-1 that is set when nothing is selected.
  const bool Selected = Row >= FSelFirst && Row <= FSelLast;
  switch (Role) {
    case Qt::DisplayRole:
      return Q(CellText(Row, Index.column()));
    case Qt::BackgroundRole:
      // The selection fill takes precedence over the grey fill; returning no value lets the
      // palette's alternating base show through.
      if (Selected) return ColorToQColor(LndSelectedRowColor);
      if (IsGreyRow(Row)) return ColorToQColor(LndGreyRowColor);
      return QVariant();
    case Qt::ForegroundRole:
      // The text stays grey on a selected grey row, since only the fill follows the selection.
      return IsGreyRow(Row) ? ColorToQColor(LndGreyTextColor) : QColor(Qt::black);
    case Qt::TextAlignmentRole: {
      // Post and rank (and a soldier's weapon) are centred.
      const int Centred = FKind == gkCommanders ? 2 : 3;
      return Index.column() < Centred ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
      return QVariant();
  }
}

QVariant TLndStaffGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation == Qt::Horizontal) {
    if (Role == Qt::DisplayRole) return Q(ColumnTitle(Section));
    return QVariant();
  }
  // Row numbers start at 1, matching the header's count, where row r shows entry r - 1.
  if (Role == Qt::DisplayRole) return Section + 1;
  if (Role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  return QVariant();
}

void TLndStaffGridModel::Reload() {
  // Nothing is cached, so an empty reset is enough to make the view query every cell again.
  beginResetModel();
  endResetModel();
}

void TLndStaffGridModel::SetSelectedRows(int First, int Last) {
  if (First == FSelFirst && Last == FSelLast) return;
  FSelFirst = First;
  FSelLast = Last;
  // The whole table is repainted because both the old range and the new one change colour; with no
  // rows, index(-1, …) would be invalid, so it is skipped.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// --- TLndStaffGrid ---------------------------------------------------------------------

TLndStaffGrid::TLndStaffGrid(TLndStaffList& List, TLndGridKind Kind, QWidget* Parent)
    : QTableView(Parent), FModel(List, Kind, this) {
  setModel(&FModel);
  setItemDelegate(new TRoleDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A contiguous selection lets GetSelection reduce it to its lowest and highest row without gaps.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setAlternatingRowColors(true);
  QPalette P = palette();
  P.setColor(QPalette::AlternateBase, ColorToQColor(LndAlternateRowColor));
  setPalette(P);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  verticalHeader()->setHighlightSections(false);
  // setModel creates the selection model, so this connection is made after it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TLndStaffGrid::SelectionChanged);
}

void TLndStaffGrid::GetSelection(int& Top, int& Bottom) const {
  // For example, entries 2, 3 and 4 selected give Top 3 and Bottom 5; with none selected both stay
  // 0.
  Top = Bottom = 0;
  const QModelIndexList Rows = selectionModel()->selectedRows();
  for (const QModelIndex& I : Rows) {
    const int R = I.row() + 1;
    if (Top == 0 || R < Top) Top = R;
    if (R > Bottom) Bottom = R;
  }
}

void TLndStaffGrid::SetSelection(int Top, int Bottom) {
  const int Rows = FModel.rowCount();
  if (Rows == 0) {
    selectionModel()->clearSelection();
    return;
  }
  // If the list has shrunk, the range is pulled back inside it: with 4 rows, 6..7 becomes 4..4. A
  // Bottom above Top is raised to Top.
  Top = std::clamp(Top, 1, Rows);
  Bottom = std::clamp(Bottom, Top, Rows);
  const int Column = std::max(currentIndex().column(), 0);
  // NoUpdate moves the current cell without touching the selection; the next call replaces the
  // whole selection with the range.
  selectionModel()->setCurrentIndex(FModel.index(Top - 1, Column), QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(FModel.index(Top - 1, 0), FModel.index(Bottom - 1, 0)),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TLndStaffGrid::Refresh() {
  int Top, Bottom;
  // The selection is read before the reset, which clears it in the selection model.
  GetSelection(Top, Bottom);
  FModel.Reload();
  if (Top == 0) Top = Bottom = 1;
  SetSelection(Top, Bottom);
  // Called directly so the model's stored range follows the selection even when no
  // selectionChanged signal fires, as when the list is now empty.
  SelectionChanged();
  FitColumns();
  viewport()->update();
}

void TLndStaffGrid::FitColumns() {
  // The widest text, not the one of most characters: a shorter text of wide
  // letters would be cut otherwise ("молодший сержант" beside its title).
  const QFontMetrics Metrics(font());
  for (int C = 0; C < FModel.columnCount(); ++C) {
    // The "++" adds a margin of two characters' width beyond the text.
    int Widest = Metrics.horizontalAdvance(Q(FModel.ColumnTitle(C) + "++"));
    for (int R = 0; R < FModel.rowCount(); ++R)
      Widest = std::max(Widest, Metrics.horizontalAdvance(Q(FModel.CellText(R, C) + "++")));
    setColumnWidth(C, Widest);
  }
}

bool TLndStaffGrid::CommandOfKey(int Key, Qt::KeyboardModifiers Modifiers, TLndGridCommand& Command) const {
  const bool Ctrl = Modifiers & Qt::ControlModifier;
  // Only the keypad "+" counts; the "+" on the main keyboard is left to the view.
  if (Key == Qt::Key_Insert || (Key == Qt::Key_Plus && (Modifiers & Qt::KeypadModifier)))
    Command = gcNew;
  else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
    Command = gcEdit;
  else if (Key == Qt::Key_Delete)
    Command = gcDelete;
  else if (Ctrl && Key == Qt::Key_Up)
    Command = gcMoveUp;
  else if (Ctrl && Key == Qt::Key_Down)
    Command = gcMoveDown;
  else if (Ctrl && Key == Qt::Key_Home)
    Command = gcMoveFirst;
  else if (Ctrl && Key == Qt::Key_End && FModel.Kind() == gkSoldiers)
    Command = gcMoveLast;
  else
    return false;
  return true;
}

bool TLndStaffGrid::event(QEvent* Event) {
  // The grid's keys are its own, before any shortcut of the window.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    TLndGridCommand Command;
    // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing a window
    // shortcut; the command runs there.
    if (CommandOfKey(Key->key(), Key->modifiers(), Command)) {
      Event->accept();
      return true;
    }
  }
  return QTableView::event(Event);
}

void TLndStaffGrid::keyPressEvent(QKeyEvent* Event) {
  TLndGridCommand Command;
  if (CommandOfKey(Event->key(), Event->modifiers(), Command)) {
    Event->accept();
    // The key is consumed even when no handler is set.
    if (OnCommand) OnCommand(Command);
    return;
  }
  QTableView::keyPressEvent(Event);
}

void TLndStaffGrid::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::RightButton) {
    QTableView::mousePressEvent(Event);
    return;
  }
  // A right click outside the selection selects the row under the mouse
  // alone, so that the context menu acts on it; inside, the selection stays.
  const int Row = rowAt(Event->pos().y());
  if (Row >= 0) {
    int Top, Bottom;
    GetSelection(Top, Bottom);
    // rowAt gives -1 below the last row, which changes nothing; the comparison uses rows counted
    // from 1.
    if (Row + 1 < Top || Row + 1 > Bottom) SetSelection(Row + 1, Row + 1);
  }
  // The base handler never sees a right press, so it cannot alter the selection or the current
  // cell.
  Event->accept();
}

void TLndStaffGrid::contextMenuEvent(QContextMenuEvent* Event) {
  if (PopupMenu) PopupMenu->popup(Event->globalPos());
  Event->accept();
}

void TLndStaffGrid::SelectionChanged() {
  int Top, Bottom;
  GetSelection(Top, Bottom);
  // Converts rows counted from 1 into entries counted from 0.
  FModel.SetSelectedRows(Top - 1, Bottom - 1);
}
