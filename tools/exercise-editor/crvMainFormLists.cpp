// The targets and ratings pages: a grid over each list.
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "crvGridModels.h"
#include "crvMainForm.h"

namespace {

QTableView* NewGrid(QWidget* Page, const char* Name, QAbstractItemModel* Model) {
  auto* Grid = new QTableView(Page);
  Grid->setObjectName(Name);
  Grid->setModel(Model);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(37);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return Grid;
}

// A list page: a tool bar over the grid, and the grid's pop-up menu.
void BuildListPage(QWidget* Page, QAbstractItemModel* Model, const char* BarName, QToolBar*& Bar,
                   const char* GridName, QTableView*& Grid, const char* MenuName, QMenu*& Menu) {
  auto* Layout = new QVBoxLayout(Page);
  Bar = new QToolBar(Page);
  Bar->setObjectName(BarName);
  Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Grid = NewGrid(Page, GridName, Model);
  Menu = new QMenu(Grid);
  Menu->setObjectName(MenuName);
  Layout->addWidget(Bar);
  Layout->addWidget(Grid);
  QTableView* View = Grid;
  QMenu* Popup = Menu;
  QObject::connect(Grid, &QWidget::customContextMenuRequested, Grid,
                   [View, Popup](const QPoint& At) { Popup->popup(View->viewport()->mapToGlobal(At)); });
}

}  // namespace

void TfrmMain::BuildTargetsPage() {
  FTargetModel = new TCrvTargetGridModel(*FTargets, this);
  BuildListPage(tshtTargets, FTargetModel, "tbrTargets", tbrTargets, "gridTargets", gridTargets, "pmnuTargets",
                pmnuTargets);
  for (int C = 0; C < TCrvTargetGridModel::ColumnCount; ++C)
    gridTargets->setColumnWidth(C, TCrvTargetGridModel::Widths[static_cast<size_t>(C)]);
}

void TfrmMain::BuildRatingsPage() {
  FRatingModel = new TCrvRatingGridModel(*FRatings, this);
  BuildListPage(tshtRatings, FRatingModel, "tbrRatings", tbrRatings, "gridRatings", gridRatings, "pmnuRatings",
                pmnuRatings);
  for (int C = 0; C < TCrvRatingGridModel::ColumnCount; ++C) gridRatings->setColumnWidth(C, TCrvRatingGridModel::Width);
}

void TfrmMain::RefreshGrid(QTableView* Grid, const std::function<void()>& Reset) {
  const int Row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : -1;
  Reset();
  if (Row >= 0 && Row < Grid->model()->rowCount()) Grid->selectRow(Row);
}

void TfrmMain::RefreshTargets() {
  RefreshGrid(gridTargets, [this] { FTargetModel->Refresh(); });
  SetModified(true);
}

void TfrmMain::RefreshRatings() {
  RefreshGrid(gridRatings, [this] { FRatingModel->Refresh(); });
  SetModified(true);
}
