// The targets and ratings pages: a grid over each list.
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <QAction>
#include <QItemSelectionModel>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <array>

#include <memory>

#include "crvGridModels.h"
#include "crvMainForm.h"
#include "crvRatingEdit.h"
#include "crvTargetEdit.h"
#include "keDialogs.h"
#include "vekQtGlue.h"

namespace {

// The actions in the page's tool bar and pop-up menu, a separator before the last.
void AddListActions(QToolBar* Bar, QMenu* Menu, std::initializer_list<QAction*> Actions) {
  // The last action is set apart by a separator in both the bar and the menu: for {New, AddOnCar,
  // Edit, Delete} the separator comes just before Delete. Actions must hold at least one action
  // for end() - 1 to name one.
  const QAction* Last = *(Actions.end() - 1);
  for (QAction* A : Actions) {
    if (A == Last) {
      Bar->addSeparator();
      Menu->addSeparator();
    }
    Bar->addAction(A);
    Menu->addAction(A);
  }
}

// Grids select whole rows in one contiguous block and are never edited in place, so changes go
// through the page's actions. The custom context menu policy makes the grid emit
// customContextMenuRequested, which BuildListPage turns into its pop-up menu.
QTableView* NewGrid(QWidget* Page, const char* Name, QAbstractItemModel* Model) {
  auto* Grid = new QTableView(Page);
  Grid->setObjectName(Name);
  Grid->setModel(Model);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  // Rows keep a fixed height of 37 pixels; the hidden vertical header still sets it.
  Grid->verticalHeader()->setDefaultSectionSize(37);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return Grid;
}

// Starting widths for the rating grid, as TCrvRatingGridModel::Widths is for the target grid; the
// two listed entries are the model's Width.
constexpr std::array<int, TCrvRatingGridModel::ColumnCount> RatingWidths = {TCrvRatingGridModel::Width,
                                                                          TCrvRatingGridModel::Width};

// Each column gets its own width, or what its title and its cells need
// (in the fonts they are drawn in) when that is more.
template <size_t N>
void FitColumns(QTableView* Grid, const std::array<int, N>& Widths) {
  const QAbstractItemModel& Model = *Grid->model();
  // The option takes the grid's state, palette and font, so the delegate measures each cell as the
  // grid draws it.
  QStyleOptionViewItem Option;
  Option.initFrom(Grid);
  Option.font = Grid->font();
  for (int C = 0; C < static_cast<int>(N); ++C) {
    // Example: a given width of 80, a header hint of 95 and a widest cell of 120 give the column
    // 120. The cells of every row are measured each time the grid is refitted.
    int Width = std::max(Widths[static_cast<size_t>(C)], Grid->horizontalHeader()->sectionSizeHint(C));
    for (int R = 0; R < Model.rowCount(); ++R)
      Width = std::max(Width, Grid->itemDelegate()->sizeHint(Option, Model.index(R, C)).width());
    Grid->setColumnWidth(C, Width);
  }
}

// A list page: a tool bar over the grid, and the grid's pop-up menu.
void BuildListPage(QWidget* Page, QAbstractItemModel* Model, const char* BarName, QToolBar*& Bar,
                   const char* GridName, QTableView*& Grid, const char* MenuName, QMenu*& Menu) {
  auto* Layout = new QVBoxLayout(Page);
  Bar = new QToolBar(Page);
  Bar->setObjectName(BarName);
  Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Grid = NewGrid(Page, GridName, Model);
  // The menu is a child of the grid, so it is destroyed with the grid.
  Menu = new QMenu(Grid);
  Menu->setObjectName(MenuName);
  Layout->addWidget(Bar);
  Layout->addWidget(Grid);
  // The lambda captures copies of the two pointers, not the reference parameters, which are bound
  // only for this call.
  QTableView* View = Grid;
  QMenu* Popup = Menu;
  // The requested position is in viewport coordinates, so it is mapped from the viewport to the
  // screen.
  QObject::connect(Grid, &QWidget::customContextMenuRequested, Grid,
                   [View, Popup](const QPoint& At) { Popup->popup(View->viewport()->mapToGlobal(At)); });
}

}  // namespace

void TfrmMain::BuildTargetsPage() {
  // The model reads the target list and is parented to the form; the columns are fitted once here
  // and again after each refresh.
  FTargetModel = new TCrvTargetGridModel(*FTargets, this);
  BuildListPage(tshtTargets, FTargetModel, "tbrTargets", tbrTargets, "gridTargets", gridTargets, "pmnuTargets",
                pmnuTargets);
  FitColumns(gridTargets, TCrvTargetGridModel::Widths);
  actTargetNew = NewAction(this, "actTargetNew", Q("Нова ціль..."), [this] { actTargetNewExecute(); });
  actTargetAddOnCar =
      NewAction(this, "actTargetAddOnCar", Q("Додати на возик..."), [this] { actTargetAddOnCarExecute(); });
  actTargetEdit = NewAction(this, "actTargetEdit", Q("Редагувати ціль..."), [this] { actTargetEditExecute(); });
  actTargetDelete = NewAction(this, "actTargetDelete", Q("Видалити ціль"), [this] { actTargetDeleteExecute(); });
  AddListActions(tbrTargets, pmnuTargets, {actTargetNew, actTargetAddOnCar, actTargetEdit, actTargetDelete});
  // Any selection change enables or disables the actions of both pages.
  ConnectHandler(gridTargets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                 &TfrmMain::UpdateListActions);
  // Double-clicking a row runs the edit action, which itself checks that exactly one row is
  // selected.
  connect(gridTargets, &QAbstractItemView::doubleClicked, actTargetEdit, &QAction::trigger);
}

void TfrmMain::BuildRatingsPage() {
  FRatingModel = new TCrvRatingGridModel(*FRatings, this);
  BuildListPage(tshtRatings, FRatingModel, "tbrRatings", tbrRatings, "gridRatings", gridRatings, "pmnuRatings",
                pmnuRatings);
  FitColumns(gridRatings, RatingWidths);
  actRatingNew = NewAction(this, "actRatingNew", Q("Новий рейтинг..."), [this] { actRatingNewExecute(); });
  actRatingEdit = NewAction(this, "actRatingEdit", Q("Редагувати рейтинг..."), [this] { actRatingEditExecute(); });
  actRatingDelete = NewAction(this, "actRatingDelete", Q("Видалити рейтинг"), [this] { actRatingDeleteExecute(); });
  AddListActions(tbrRatings, pmnuRatings, {actRatingNew, actRatingEdit, actRatingDelete});
  ConnectHandler(gridRatings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                 &TfrmMain::UpdateListActions);
  connect(gridRatings, &QAbstractItemView::doubleClicked, actRatingEdit, &QAction::trigger);
  // UpdateListActions also touches the target actions, so the targets page must be built before
  // this one.
  UpdateListActions();
}

void TfrmMain::RefreshGrid(QTableView* Grid, const std::function<void()>& Reset) {
  int Top = 0, Bottom = 0;
  // The selected span is taken before Reset, which may drop the grid's selection along with the
  // old rows.
  const bool Selected = SelectedRows(Grid, Top, Bottom);
  Reset();
  // The selected rows stay selected as far as they still exist.
  const int Rows = Grid->model()->rowCount();
  // Example: rows 3 to 7 selected with 5 rows left give rows 3 to 4; with only 3 rows left nothing
  // is reselected. No selection stays no selection.
  if (!Selected || Top >= Rows) return;
  Bottom = std::min(Bottom, Rows - 1);
  const QModelIndex First = Grid->model()->index(Top, 0);
  // The current index moves to the span's first row without touching the selection, which the next
  // call sets across every column of the span.
  Grid->selectionModel()->setCurrentIndex(First, QItemSelectionModel::NoUpdate);
  Grid->selectionModel()->select(
      QItemSelection(First, Grid->model()->index(Bottom, Grid->model()->columnCount() - 1)),
      QItemSelectionModel::ClearAndSelect);
}

void TfrmMain::RefreshTargets() {
  // Called after every change to the target list: the model reloads, the columns refit to the new
  // texts, the actions follow the restored selection, and the exercise is marked modified.
  RefreshGrid(gridTargets, [this] { FTargetModel->Refresh(); });
  FitColumns(gridTargets, TCrvTargetGridModel::Widths);
  UpdateListActions();
  SetModified(true);
}

void TfrmMain::RefreshRatings() {
  RefreshGrid(gridRatings, [this] { FRatingModel->Refresh(); });
  FitColumns(gridRatings, RatingWidths);
  UpdateListActions();
  SetModified(true);
}

bool TfrmMain::SelectedRows(const QTableView* Grid, int& Top, int& Bottom) {
  // selectedRows lists only rows whose every column is selected. Top and Bottom get the lowest and
  // highest of them, and they are left unchanged when there are none.
  const QModelIndexList Rows = Grid->selectionModel()->selectedRows();
  if (Rows.isEmpty()) return false;
  Top = Bottom = Rows.front().row();
  for (const QModelIndex& R : Rows) {
    Top = std::min(Top, R.row());
    Bottom = std::max(Bottom, R.row());
  }
  return true;
}

bool TfrmMain::SingleSelectedRow(const QTableView* Grid, int& Row) {
  int Bottom = 0;
  // True only for a selection of one row, which Row then holds. Example: with rows 4 to 6
  // selected, Row is set to 4 but the result is false.
  return SelectedRows(Grid, Row, Bottom) && Row == Bottom;
}

void TfrmMain::UpdateListActions() {
  int Top = 0, Bottom = 0, Row = 0;
  const bool OneTarget = SingleSelectedRow(gridTargets, Row);
  // Adding on a car needs one selected target that is a car, while deletion takes any selection.
  // The new-item actions are never disabled here.
  actTargetAddOnCar->setEnabled(OneTarget && FTargets->GetItem(Row)->IsCar());
  actTargetEdit->setEnabled(OneTarget);
  actTargetDelete->setEnabled(SelectedRows(gridTargets, Top, Bottom));
  actRatingEdit->setEnabled(SingleSelectedRow(gridRatings, Row));
  actRatingDelete->setEnabled(SelectedRows(gridRatings, Top, Bottom));
}

// --- Target actions ---------------------------------------------------------------------

void TfrmMain::actTargetNewExecute() {
  auto Entry = std::make_unique<TCrvTargetItem>();
  // The unique pointer deletes the new item if the dialog is cancelled; it is released only after
  // Add has taken the item.
  if (!TargetDialogNew(gridTargets, *Entry)) return;
  FTargets->Add(static_cast<void*>(Entry.get()));
  Entry.release();  // the list owns it now
  RefreshTargets();
}

void TfrmMain::actTargetAddOnCarExecute() {
  int Row = 0;
  // The selected row must be a car; its item goes to the dialog alongside the new target.
  if (!SingleSelectedRow(gridTargets, Row) || !FTargets->GetItem(Row)->IsCar()) return;
  auto Entry = std::make_unique<TCrvTargetItem>();
  if (!TargetDialogAddOnCar(gridTargets, *Entry, *FTargets->GetItem(Row))) return;
  FTargets->Add(static_cast<void*>(Entry.get()));
  Entry.release();
  RefreshTargets();
}

void TfrmMain::actTargetEditExecute() {
  int Row = 0;
  if (!SingleSelectedRow(gridTargets, Row)) return;
  // A car changed from the dialog is a change even when the dialog is cancelled.
  if (TargetDialogEdit(gridTargets, *FTargets->GetItem(Row), [this] { RefreshTargets(); })) RefreshTargets();
}

void TfrmMain::actTargetDeleteExecute() {
  int Top = 0, Bottom = 0;
  if (!SelectedRows(gridTargets, Top, Bottom)) return;
  if (!Confirm("Ви впевнені, що бажаєте видалити вибрані цілі?", "Запит")) return;
  // Rows are deleted from the bottom up, so each deletion leaves the indices still to delete
  // unchanged: rows 2 to 4 go as 4, 3, 2.
  for (int Row = Bottom; Row >= Top; --Row) FTargets->Delete(Row);
  RefreshTargets();
}

// --- Rating actions ----------------------------------------------------------------------

void TfrmMain::actRatingNewExecute() {
  TVekExerciseRatingItem Item;
  if (!RatingDialogNew(gridRatings, Item)) return;
  // Only the mark and the value range pass to the list, which makes its own entry from them.
  FRatings->AddRange(Item.Mark(), Item.ValueMin(), Item.ValueMax());
  RefreshRatings();
}

void TfrmMain::actRatingEditExecute() {
  int Row = 0;
  if (!SingleSelectedRow(gridRatings, Row)) return;
  TVekExerciseRatingItem Copy;
  // The dialog works on a copy, so a cancel leaves the list as it was. A confirmed edit deletes
  // the rating and adds its range anew rather than changing it in place.
  Copy.Assign(*FRatings->GetItem(Row));
  if (!RatingDialogEdit(gridRatings, Copy)) return;
  FRatings->Delete(Row);
  FRatings->AddRange(Copy.Mark(), Copy.ValueMin(), Copy.ValueMax());
  RefreshRatings();
}

void TfrmMain::actRatingDeleteExecute() {
  int Top = 0, Bottom = 0;
  if (!SelectedRows(gridRatings, Top, Bottom)) return;
  if (!Confirm("Ви впевнені, що бажаєте видалити вибрані рейтинги?", "Запит")) return;
  // Bottom up, as for targets.
  for (int Row = Bottom; Row >= Top; --Row) FRatings->Delete(Row);
  RefreshRatings();
}
