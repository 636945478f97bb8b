/*
 * Builds two list pages of the main window, the target purposes and the target links, on one
 * shared grid type. TListGridModel asks the page's cell callback for every cell, and TListGrid
 * passes each key to the page's handler first. Each page keeps its list and grid in TImpl and
 * takes the entry of the current row from the list. After an add or delete the page resets the row
 * count, keeping the current row in range; after an edit, connect or disconnect it only repaints.
 * UpdateActions runs at construction, after each list change, when the current row changes and
 * before the popup opens.
 */
#include "vekMainPurposes.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Graphics.h"
#include "keDialogs.h"
#include "keDialogsQt.h"
#include "vekApplication.h"
#include "vekExercise.h"
#include "vekGridSelection.h"
#include "vekGround.h"
#include "vekLinkEdit.h"
#include "vekMainHost.h"
#include "vekPurposeEdit.h"
#include "vekQtGlue.h"

namespace {

// The text of a disconnected and of a connected link ($BBGGRR).
constexpr TColor DisconnectedLinkColor = 0x808080;
constexpr TColor ConnectedLinkColor = 0x000000;

// What a cell shows in a role.
using TCellEvent = std::function<QVariant(int Row, int Column, int Role)>;

// Title is UTF-8 text; Width is the column's starting width in pixels.
struct TListGridColumn {
  const char* Title;
  int Width;
};

// The rows of a list grid: as many as the page sets, each cell asked of the
// page; the vertical header numbers the rows from 1.
class TListGridModel : public QAbstractTableModel {
 public:
  TListGridModel(std::vector<TListGridColumn> Columns, TCellEvent OnCell, QObject* Parent)
      : QAbstractTableModel(Parent), FColumns(std::move(Columns)), FOnCell(std::move(OnCell)) {}

  // The reset makes the view drop its current index and selection; SetRowCount restores the row
  // afterwards.
  void SetRows(int Rows) {
    beginResetModel();
    FRows = Rows;
    endResetModel();
  }
  void Repaint() {
    // Redraws every cell without a reset, so the current row and selection stay. With no rows
    // nothing is emitted.
    if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
  }
  [[nodiscard]] const std::vector<TListGridColumn>& Columns() const { return FColumns; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override {
    return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    // Rows beyond FRows return an empty value before the callback is asked.
    if (!Index.isValid() || Index.row() >= FRows) return QVariant();
    return FOnCell(Index.row(), Index.column(), Role);
  }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation == Qt::Horizontal) {
      if (Role == Qt::DisplayRole && Section >= 0 && Section < columnCount())
        return QString::fromUtf8(FColumns[Section].Title);
      return QVariant();
    }
    // The vertical header numbers rows from 1, right-aligned; Section 0 shows 1.
    if (Role == Qt::DisplayRole) return Section + 1;
    if (Role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
  }

 private:
  std::vector<TListGridColumn> FColumns;
  TCellEvent FOnCell;
  int FRows = 0;
};

// The grid of a list page: one title row, numbered rows, whole-row
// selection, resizable columns; the page's key handler sees every key first.
class TListGrid : public QTableView {
 public:
  TListGrid(const char* Name, std::vector<TListGridColumn> Columns, TCellEvent OnCell, QWidget* Parent)
      : QTableView(Parent), FModel(std::move(Columns), std::move(OnCell), this) {
    setObjectName(Name);
    setModel(&FModel);
    setItemDelegate(new TVekGridSelectionDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // The custom policy makes the view emit customContextMenuRequested, which LayOutPage ties to
    // the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    for (size_t C = 0; C < FModel.Columns().size(); ++C)
      setColumnWidth(static_cast<int>(C), FModel.Columns()[C].Width);
  }
  // Detaches the model before the member model is destroyed, so the view never points at a model
  // that is gone.
  ~TListGrid() override { setModel(nullptr); }

  // The handler may set Key to 0 to consume the key.
  std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

  // The row count becomes Rows; the current row stays, within the rows (the
  // first row when there was none).
  void SetRowCount(int Rows) {
    // Read before the reset, which clears it. Current 5 with Rows 3 selects row 2; Current -1
    // selects row 0; Rows 0 selects nothing.
    const int Current = CurrentRow();
    FModel.SetRows(Rows);
    if (Rows > 0) SelectRow(Current < 0 ? 0 : std::min(Current, Rows - 1));
  }
  void Repaint() { FModel.Repaint(); }
  // The current row, -1 when there is none.
  [[nodiscard]] int CurrentRow() const {
    const QModelIndex I = currentIndex();
    return I.isValid() ? I.row() : -1;
  }
  void SelectRow(int Row) {
    // Out-of-range rows, including -1, are ignored.
    if (Row < 0 || Row >= FModel.rowCount()) return;
    selectionModel()->setCurrentIndex(FModel.index(Row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    int Key = Event->key();
    if (OnKeyDown) OnKeyDown(Key, Event->modifiers());
    // A consumed key never reaches QTableView, so, for example, Return does not also move the
    // current row. Any other key goes on as the original event, whatever the handler did to Key.
    if (Key == 0) {
      Event->accept();
      return;
    }
    QTableView::keyPressEvent(Event);
  }

 private:
  TListGridModel FModel;
};

// Fills the page's tool bar or popup with its actions (null: a divider).
template <class TBar>
void AddActions(TBar* Bar, const std::vector<QAction*>& Actions) {
  for (QAction* A : Actions) {
    // A null entry becomes a divider.
    if (A)
      Bar->addAction(A);
    else
      Bar->addSeparator();
  }
}

// Tool bar above the grid; the popup on the grid.
void LayOutPage(QWidget* Page, QToolBar* Bar, TListGrid* Grid, QMenu* Popup, const std::function<void()>& Update) {
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(Bar);
  Layout->addWidget(Grid, 1);
  QObject::connect(Grid, &QWidget::customContextMenuRequested, Page, [Grid, Popup, Update](const QPoint& Pos) {
    // The actions are updated before the popup shows, so their enabled state matches the current
    // row.
    Update();
    Popup->popup(Grid->viewport()->mapToGlobal(Pos));
  });
  // Keeps the enabled state of the tool bar and popup in step with the current row.
  QObject::connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, Page, [Update] { Update(); });
}

// Runs the handler of Key, if it has one, as a user operation; Key then
// becomes 0.
void RunKeyAction(int& Key, std::initializer_list<std::pair<int, std::function<void()>>> Handlers) {
  // The first pair with a matching key wins; when nothing matches, Key keeps its value and the
  // grid handles the key as usual.
  for (const auto& [K, Run] : Handlers) {
    if (K != Key) continue;
    Key = 0;
    RunAction(Run);
    return;
  }
}

QVariant CentredText(int Role, const QString& Text) {
  if (Role == Qt::DisplayRole) return Text;
  if (Role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
  return QVariant();
}

std::string NameOfPurpose(TVekTargetPurpose Purpose) {
  std::string S;
  PurposeName(S, Purpose);
  return S;
}

// The item index of the purpose dialog as a purpose; false for none.
bool PurposeOfIndex(int32_t Index, TVekTargetPurpose& Purpose) {
  // The dialog's item index is taken as the enum value; only tpGround and tpOnCar are accepted,
  // and any other index drops the dialog's result.
  if (Index != tpGround && Index != tpOnCar) return false;
  Purpose = static_cast<TVekTargetPurpose>(Index);
  return true;
}

std::string LinkText(const TVekTargetLinkRec& Link) {
  return std::to_string(Link.TargetID1) + " --> " + std::to_string(Link.TargetID2);
}

}  // namespace

// --- Purposes -------------------------------------------------------------------------

struct TVekPurposesPage::TImpl {
  TImpl(IVekMainHost& H, TVekTargetPurposeList& L) : Host(H), List(L) {}
  IVekMainHost& Host;
  TVekTargetPurposeList& List;
  TListGrid* Grid = nullptr;

  // The entry of the current row, or null.
  PVekTargetPurposeRec Current() const {
    const int Row = Grid->CurrentRow();
    // Checks the row against the list, so a row left over after the list shrank gives null.
    return Row >= 0 && Row < List.Count() ? List.GetItem(Row) : nullptr;
  }
};

TVekPurposesPage::TVekPurposesPage(IVekMainHost& Host, QWidget* Parent)
    : TVekPurposesPage(Host, GetTargetPurposeList(), Parent) {}

TVekPurposesPage::TVekPurposesPage(IVekMainHost& Host, TVekTargetPurposeList& List, QWidget* Parent)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>(Host, List)) {
  setObjectName("tshtPurposes");
  setWindowTitle("Призначення");

  // The same three actions fill the tool bar and the popup, so enabling one affects both.
  actPurposeAdd = NewAction(this, "actPurposeAdd", Q("Додати призначення..."), [this] { actPurposeAddExecute(); },
                            {.Category = "Purpose"});
  actPurposeEdit = NewAction(this, "actPurposeEdit", Q("Редагувати призначення..."),
                             [this] { actPurposeEditExecute(); }, {.Category = "Purpose"});
  actPurposeDelete = NewAction(this, "actPurposeDelete", Q("Видалити призначення"),
                               [this] { actPurposeDeleteExecute(); }, {.Category = "Purpose"});

  tbrPurpose = new QToolBar(this);
  tbrPurpose->setObjectName("tbrPurpose");
  tbrPurpose->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AddActions(tbrPurpose, {actPurposeAdd, actPurposeEdit, actPurposeDelete});
  pmnuPurpose = new QMenu(this);
  pmnuPurpose->setObjectName("pmnuPurpose");
  AddActions(pmnuPurpose, {actPurposeAdd, actPurposeEdit, actPurposeDelete});

  auto* Grid = new TListGrid("gridPurposes", {{"Номер мішені", 160}, {"Призначення", 250}},
                             [this](int Row, int Column, int Role) { return gridPurposesDrawCell(Row, Column, Role); },
                             this);
  Grid->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { gridPurposesKeyDown(Key, Shift); };
  // A double click edits the entry, run as a user operation like the key and menu paths.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { RunAction([this] { actPurposeEditExecute(); }); });
  FImpl->Grid = Grid;
  gridPurposes = Grid;
  LayOutPage(this, tbrPurpose, Grid, pmnuPurpose, [this] { UpdateActions(); });

  // The grid starts with the list's entries; SetRowCount selects row 0 when there are any.
  Grid->SetRowCount(List.Count());
  UpdateActions();
}

TVekPurposesPage::~TVekPurposesPage() = default;

QVariant TVekPurposesPage::gridPurposesDrawCell(int Row, int Column, int Role) const {
  // A row outside the list shows nothing.
  if (Row < 0 || Row >= FImpl->List.Count()) return QVariant();
  const TVekTargetPurposeRec& R = *FImpl->List.GetItem(Row);
  switch (Column) {
    case 0:
      return CentredText(Role, QString::number(R.TargetID));
    case 1:
      return CentredText(Role, QString::fromStdString(NameOfPurpose(R.Purpose)));
    default:
      return QVariant();
  }
}

void TVekPurposesPage::gridPurposesKeyDown(int& Key, Qt::KeyboardModifiers /*Shift*/) {
  // Return and Enter both edit; because RunKeyAction sets Key to 0, the grid does not also handle
  // them.
  RunKeyAction(Key, {{Qt::Key_Return, [this] { actPurposeEditExecute(); }},
                     {Qt::Key_Enter, [this] { actPurposeEditExecute(); }},
                     {Qt::Key_Insert, [this] { actPurposeAddExecute(); }},
                     {Qt::Key_Delete, [this] { actPurposeDeleteExecute(); }}});
}

void TVekPurposesPage::UpdateActions() {
  actPurposeEditUpdate();
  actPurposeDeleteUpdate();
}

// Edit and delete need an entry on the current row.
void TVekPurposesPage::actPurposeEditUpdate() { actPurposeEdit->setEnabled(FImpl->Current() != nullptr); }

void TVekPurposesPage::actPurposeDeleteUpdate() { actPurposeDelete->setEnabled(FImpl->Current() != nullptr); }

void TVekPurposesPage::actPurposeAddExecute() {
  uint8_t TargetID = 0;
  // Index holds the dialog's item index going in; after List.Add it is used as a row.
  int32_t Index = tpGround;
  TVekTargetPurpose Purpose = tpGround;
  if (!AddTargetPurposeDialog(TargetID, Index) || !PurposeOfIndex(Index, Purpose)) return;
  if (FImpl->List.Add(TargetID, Purpose, Index)) {
    FImpl->Grid->SetRowCount(FImpl->List.Count());
    UpdateActions();
    return;
  }
  // Add refused the target; the row that Add left in Index is selected before the error shows.
  FImpl->Grid->SelectRow(Index);
  ShowError("Призначення для мішені " + std::to_string(TargetID) + " вже існує. Ви можете редагувати його",
            "ПОМИЛКА");
}

void TVekPurposesPage::actPurposeEditExecute() {
  const PVekTargetPurposeRec R = FImpl->Current();
  if (!R) return;
  // TargetID is const, so the edit dialog can change only the purpose.
  const uint8_t TargetID = R->TargetID;
  int32_t Index = R->Purpose;
  TVekTargetPurpose Purpose = tpGround;
  if (!EditTargetPurposeDialog(TargetID, Index) || !PurposeOfIndex(Index, Purpose)) return;
  FImpl->List.Change(TargetID, Purpose, Index);
  // Editing keeps the row count the same, so a repaint is enough.
  FImpl->Grid->Repaint();
}

void TVekPurposesPage::actPurposeDeleteExecute() {
  const PVekTargetPurposeRec R = FImpl->Current();
  if (!R) return;
  // The target ID is copied before the confirmation dialog; the delete then goes by that ID.
  const uint8_t TargetID = R->TargetID;
  if (!Confirm("Ви дійсно бажаєте видалити призначення " + std::to_string(TargetID) + " (" +
                   NameOfPurpose(R->Purpose) + ") ?",
               "Запит"))
    return;
  FImpl->List.Delete(TargetID);
  FImpl->Grid->SetRowCount(FImpl->List.Count());
  UpdateActions();
}

void TVekPurposesPage::PurposeChanged(uint8_t TargetID, TVekTargetPurpose Purpose, TVekTargetPurposeAction /*Action*/) {
  // The range view's lock is held for the lookup and the change, as every walk of its targets
  // requires.
  TVekGround& Ground = FImpl->Host.Ground();
  TVekTargetsLock Lock(Ground.Lock());
  TVekTarget* Target = Ground.FindTargetByAddress(TargetID);
  // A purpose for a target the range view does not have changes nothing.
  if (!Target) return;
  // Without cars in the exercise there is nothing to ride on.
  if (Purpose == tpOnCar && !(Ground.Exercise() && Ground.Exercise()->Targets.HasType(ttCar))) Purpose = tpGround;
  Target->SetPurpose(Purpose);
  // When cars are placed, the on-car targets are placed again so the new purpose takes effect on
  // the view.
  if (Ground.HasPlacedCars()) Ground.PlaceOnCarTargets();
}

// --- Links ----------------------------------------------------------------------------

struct TVekLinksPage::TImpl {
  TImpl(IVekMainHost& H, TVekTargetLinkList& L) : Host(H), List(L) {}
  IVekMainHost& Host;
  TVekTargetLinkList& List;
  TListGrid* Grid = nullptr;
};

TVekLinksPage::TVekLinksPage(IVekMainHost& Host, QWidget* Parent)
    : TVekLinksPage(Host, GetTargetLinkList(), Parent) {}

TVekLinksPage::TVekLinksPage(IVekMainHost& Host, TVekTargetLinkList& List, QWidget* Parent)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>(Host, List)) {
  setObjectName("tshtLink");
  setWindowTitle("Зчеплення");

  actLinkAdd =
      NewAction(this, "actLinkAdd", Q("Додати зчеплення..."), [this] { actLinkAddExecute(); }, {.Category = "Link"});
  actLinkDelete = NewAction(this, "actLinkDelete", Q("Видалити зчеплення"), [this] { actLinkDeleteExecute(); },
                            {.Category = "Link"});
  actLinkConnect =
      NewAction(this, "actLinkConnect", Q("З'єднати"), [this] { actLinkConnectExecute(); }, {.Category = "Link"});
  actLinkDisconnect = NewAction(this, "actLinkDisconnect", Q("Роз'єднати"), [this] { actLinkDisconnectExecute(); },
                                {.Category = "Link"});

  tbrLink = new QToolBar(this);
  tbrLink->setObjectName("tbrLink");
  tbrLink->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The divider separates the add and delete pair from the connect and disconnect pair.
  AddActions(tbrLink, {actLinkAdd, actLinkDelete, nullptr, actLinkConnect, actLinkDisconnect});
  pmnuLink = new QMenu(this);
  pmnuLink->setObjectName("pmnuLink");
  AddActions(pmnuLink, {actLinkAdd, actLinkDelete, nullptr, actLinkDisconnect, actLinkConnect});

  auto* Grid = new TListGrid("gridLink", {{"Номер візка 1", 160}, {"Номер візка 2", 160}, {"З'єднано", 100}},
                             [this](int Row, int Column, int Role) { return gridLinkDrawCell(Row, Column, Role); },
                             this);
  Grid->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { gridLinkKeyDown(Key, Shift); };
  FImpl->Grid = Grid;
  gridLink = Grid;
  LayOutPage(this, tbrLink, Grid, pmnuLink, [this] { UpdateActions(); });

  Grid->SetRowCount(List.Count());
  UpdateActions();
}

TVekLinksPage::~TVekLinksPage() = default;

PVekTargetLinkRec TVekLinksPage::CurrentLink() const {
  const int Row = FImpl->Grid->CurrentRow();
  // Same bounds check as the purpose page: a stale row gives null.
  return Row >= 0 && Row < FImpl->List.Count() ? FImpl->List.GetItem(Row) : nullptr;
}

QVariant TVekLinksPage::gridLinkDrawCell(int Row, int Column, int Role) const {
  if (Row < 0 || Row >= FImpl->List.Count()) return QVariant();
  const TVekTargetLinkRec& L = *FImpl->List.GetItem(Row);
  // Checked before the column switch, so all three columns of a disconnected link are drawn in the
  // disconnected colour.
  if (Role == Qt::ForegroundRole && Column >= 0 && Column <= 2)
    return ColorToQColor(L.Disconnected ? DisconnectedLinkColor : ConnectedLinkColor);
  switch (Column) {
    case 0:
      return CentredText(Role, QString::number(L.TargetID1));
    case 1:
      return CentredText(Role, QString::number(L.TargetID2));
    case 2:
      // "+" marks a connected link, "-" a disconnected one.
      return CentredText(Role, L.Disconnected ? "-" : "+");
    default:
      return QVariant();
  }
}

void TVekLinksPage::gridLinkKeyDown(int& Key, Qt::KeyboardModifiers /*Shift*/) {
  // Links have no edit, so only Insert and Delete are mapped; Return goes to the grid.
  RunKeyAction(Key, {{Qt::Key_Insert, [this] { actLinkAddExecute(); }},
                     {Qt::Key_Delete, [this] { actLinkDeleteExecute(); }}});
}

void TVekLinksPage::UpdateActions() {
  actLinkDeleteUpdate();
  actLinkConnectUpdate();
  actLinkDisconnectUpdate();
}

void TVekLinksPage::actLinkDeleteUpdate() { actLinkDelete->setEnabled(CurrentLink() != nullptr); }

void TVekLinksPage::actLinkConnectUpdate() {
  const PVekTargetLinkRec L = CurrentLink();
  // Connect is enabled only for a disconnected link and disconnect only for a connected one, so at
  // most one of them is enabled.
  actLinkConnect->setEnabled(L && L->Disconnected);
}

void TVekLinksPage::actLinkDisconnectUpdate() {
  const PVekTargetLinkRec L = CurrentLink();
  actLinkDisconnect->setEnabled(L && !L->Disconnected);
}

void TVekLinksPage::actLinkAddExecute() {
  uint8_t TargetID1 = 0, TargetID2 = 0;
  if (!AddTargetLinkDialog(TargetID1, TargetID2)) return;
  // If Add refuses without setting Index, it stays -1 and SelectRow ignores it.
  int32_t Index = -1;
  if (FImpl->List.Add(TargetID1, TargetID2, false, Index)) {
    FImpl->Grid->SetRowCount(FImpl->List.Count());
    UpdateActions();
    return;
  }
  FImpl->Grid->SelectRow(Index);
  ShowError("Зв'язка мішеней " + LinkText({TargetID1, TargetID2}) + " вже існує.", "ПОМИЛКА");
}

void TVekLinksPage::actLinkDeleteExecute() {
  const PVekTargetLinkRec L = CurrentLink();
  if (!L) return;
  // A copy of the link is taken before the dialog; DeleteLink gets this copy, not the list's
  // pointer.
  const TVekTargetLinkRec Link = *L;
  if (!Confirm("Ви дійсно бажаєте видалити зчеплення " + LinkText(Link) + " ?", "Запит")) return;
  FImpl->List.DeleteLink(Link);
  FImpl->Grid->SetRowCount(FImpl->List.Count());
  UpdateActions();
}

void TVekLinksPage::actLinkConnectExecute() {
  const PVekTargetLinkRec L = CurrentLink();
  if (!L) return;
  FImpl->List.Connect(*L);
  // The state just changed decides which of connect and disconnect is enabled, so the actions are
  // updated after the repaint.
  FImpl->Grid->Repaint();
  UpdateActions();
}

void TVekLinksPage::actLinkDisconnectExecute() {
  const PVekTargetLinkRec L = CurrentLink();
  if (!L) return;
  FImpl->List.Disconnect(*L);
  FImpl->Grid->Repaint();
  UpdateActions();
}
