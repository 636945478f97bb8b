// The roster half of the main window: the commander and soldier grids with
// their toolbars, context menus, keys and status bar, the commands on the two
// lists, and the layout that hides toolbar captions when space runs short.
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "keDialogs.h"
#include "lndMainForm.h"
#include "lndSoldierEdit.h"
#include "vekQtGlue.h"

namespace {

// The splitter keeps each area at least this high.
constexpr int AreaMinHeight = 52;

// The status bar panel's own width.
const char* const PanelWidthProperty = "PanelWidth";

// Both grids' move-first, move-up and move-down actions share these hints, so the two toolbars
// read the same for the same move.
const char* const MoveFirstHint = "Перемістити в першу позицію в списку";
const char* const MoveUpHint = "Перемістити вище в списку";
const char* const MoveDownHint = "Перемістити нижче в списку";

// Builds a toolbar whose buttons show their captions beside the icons until FormResize hides them;
// a null entry in Actions becomes a separator, so the caller groups buttons with nullptr.
QToolBar* NewToolBar(QWidget* Parent, const char* Name, std::initializer_list<QAction*> Actions) {
  auto* T = new QToolBar(Parent);
  T->setObjectName(Name);
  T->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (QAction* A : Actions)
    if (A == nullptr)
      T->addSeparator();
    else
      T->addAction(A);
  return T;
}

// The context-menu twin of NewToolBar, with the same rule: a null entry becomes a separator, so a
// grid's menu can mirror its toolbar's grouping from the same list.
QMenu* NewMenu(QWidget* Parent, const char* Name, std::initializer_list<QAction*> Actions) {
  auto* M = new QMenu(Parent);
  M->setObjectName(Name);
  for (QAction* A : Actions)
    if (A == nullptr)
      M->addSeparator();
    else
      M->addAction(A);
  return M;
}

// A caption panel: the caption label and, beside or below it, the italic
// name label (placed by LayOutCaption).
QWidget* NewCaptionPanel(QWidget* Parent, const char* Name, QLabel*& Caption, const char* CaptionName,
                         const char* CaptionText, QLabel*& Note, const char* NoteName, const char* NoteText) {
  // The panel gets no layout: LayOutCaption places both labels by hand and fixes the panel's
  // height, so the labels' positions are set only there.
  auto* Panel = new QWidget(Parent);
  Panel->setObjectName(Name);
  Caption = new QLabel(QString::fromUtf8(CaptionText), Panel);
  Caption->setObjectName(CaptionName);
  Note = new QLabel(QString::fromUtf8(NoteText), Panel);
  Note->setObjectName(NoteName);
  QFont Italic = Note->font();
  Italic.setItalic(true);
  Note->setFont(Italic);
  return Panel;
}

// Stacks Parts without margins or spacing and reparents each into the area, so callers may create
// them under another parent first.
QWidget* NewArea(QWidget* Parent, const char* Name, std::initializer_list<QWidget*> Parts) {
  auto* Area = new QWidget(Parent);
  Area->setObjectName(Name);
  auto* Layout = new QVBoxLayout(Area);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  for (QWidget* W : Parts) {
    W->setParent(Area);
    // Only the grid gets stretch 1, so all spare height of the area goes to the list while the
    // caption and toolbar keep their own heights.
    Layout->addWidget(W, qobject_cast<TLndStaffGrid*>(W) ? 1 : 0);
  }
  // FormResize may later raise this minimum when a wrapped caption needs more height.
  Area->setMinimumHeight(AreaMinHeight);
  return Area;
}

}  // namespace

// Builds the two roster areas in a vertical splitter below the header, then the status bar, and
// wires grid keys, selection changes, double clicks and the resize and tooltip filters; pnlHeader
// and tbrMain must already exist, since both are used here.
void TfrmMain::CreateRoster() {
  auto* Central = new QWidget(this);
  Central->setObjectName("pnlClient");
  setCentralWidget(Central);

  // Commanders.
  NewActions(this, *this, this,
             {{&TfrmMain::actCommanderNew, "actCommanderNew", "Додати", &TfrmMain::actCommanderNewExecute,
               {.Hint = Q("Додати командира"), .Icon = QStyle::SP_FileDialogNewFolder, .FullIconText = true}},
              {&TfrmMain::actCommanderEdit, "actCommanderEdit", "Редагувати", &TfrmMain::actCommanderEditExecute,
               {.Hint = Q("Редагувати командира"), .Icon = QStyle::SP_FileDialogDetailedView, .FullIconText = true}},
              {&TfrmMain::actCommanderDelete, "actCommanderDelete", "Видалити", &TfrmMain::actCommanderDeleteExecute,
               {.Hint = Q("Видалити командира"), .Icon = QStyle::SP_TrashIcon, .FullIconText = true}},
              {&TfrmMain::actCommanderMoveFirst, "actCommanderMoveFirst", "Перший",
               &TfrmMain::actCommanderMoveFirstExecute,
               {.Hint = Q(MoveFirstHint), .Icon = QStyle::SP_MediaSkipBackward, .FullIconText = true}},
              {&TfrmMain::actCommanderMoveUp, "actCommanderMoveUp", "Вверх", &TfrmMain::actCommanderMoveUpExecute,
               {.Hint = Q(MoveUpHint), .Icon = QStyle::SP_ArrowUp, .FullIconText = true}},
              {&TfrmMain::actCommanderMoveDown, "actCommanderMoveDown", "Вниз", &TfrmMain::actCommanderMoveDownExecute,
               {.Hint = Q(MoveDownHint), .Icon = QStyle::SP_ArrowDown, .FullIconText = true}}});
  // The name label starts as "---", the text RefreshCommanders also shows while the list is empty.
  pnlCommanderCaption = NewCaptionPanel(
      Central, "pnlCommanderCaption", lblCommander, "lblCommander",
      "Командир підрозділу. При виконанні стрільб буде задіяний перший командир зі списку:", lblCommanderName,
      "lblCommanderName", "---");
  // The null entry separates the edit commands from the move commands; the commander list has no
  // move-last command.
  tbrCommander = NewToolBar(Central, "tbrCommander",
                            {actCommanderNew, actCommanderEdit, actCommanderDelete, nullptr, actCommanderMoveFirst,
                             actCommanderMoveUp, actCommanderMoveDown});
  // The grid is built on the Commanders list itself, so a list change shows only after
  // sgrdCommander->Refresh().
  sgrdCommander = new TLndStaffGrid(Commanders, gkCommanders, Central);
  sgrdCommander->setObjectName("sgrdCommander");
  // The menu's parent is the window rather than the grid, and the grid opens it through PopupMenu.
  pmnuCommander = NewMenu(this, "pmnuCommander",
                          {actCommanderNew, actCommanderEdit, actCommanderDelete, nullptr, actCommanderMoveFirst,
                           actCommanderMoveUp, actCommanderMoveDown});
  sgrdCommander->PopupMenu = pmnuCommander;

  // Soldiers.
  NewActions(this, *this, this,
             {{&TfrmMain::actStaffNew, "actStaffNew", "Додати", &TfrmMain::actStaffNewExecute,
               {.Hint = Q("Додати"), .ShortCut = Qt::Key_Insert,
                .Icon = QStyle::SP_FileDialogNewFolder, .FullIconText = true}},
              {&TfrmMain::actStaffEdit, "actStaffEdit", "Редагувати", &TfrmMain::actStaffEditExecute,
               {.Hint = Q("Редагувати"), .Icon = QStyle::SP_FileDialogDetailedView, .FullIconText = true}},
              {&TfrmMain::actStaffDelete, "actStaffDelete", "Видалити", &TfrmMain::actStaffDeleteExecute,
               {.Hint = Q("Видалити"), .Icon = QStyle::SP_TrashIcon, .FullIconText = true}},
              {&TfrmMain::actStaffExclude, "actStaffExclude", "Виключити", &TfrmMain::actStaffExcludeExecute,
               {.Hint = Q("Виключити"), .Icon = QStyle::SP_DialogNoButton, .FullIconText = true}},
              {&TfrmMain::actStaffInclude, "actStaffInclude", "Включити", &TfrmMain::actStaffIncludeExecute,
               {.Hint = Q("Включити"), .Icon = QStyle::SP_DialogYesButton, .FullIconText = true}},
              {&TfrmMain::actStaffMoveFirst, "actStaffMoveFirst", "Перший", &TfrmMain::actStaffMoveFirstExecute,
               {.Hint = Q(MoveFirstHint), .Icon = QStyle::SP_MediaSkipBackward, .FullIconText = true}},
              {&TfrmMain::actStaffMoveUp, "actStaffMoveUp", "Вверх", &TfrmMain::actStaffMoveUpExecute,
               {.Hint = Q(MoveUpHint), .Icon = QStyle::SP_ArrowUp, .FullIconText = true}},
              {&TfrmMain::actStaffMoveDown, "actStaffMoveDown", "Вниз", &TfrmMain::actStaffMoveDownExecute,
               {.Hint = Q(MoveDownHint), .Icon = QStyle::SP_ArrowDown, .FullIconText = true}},
              {&TfrmMain::actStaffMoveLast, "actStaffMoveLast", "Останній", &TfrmMain::actStaffMoveLastExecute,
               {.Hint = Q("Перемістити в останню позицію в списку"),
                .Icon = QStyle::SP_MediaSkipForward, .FullIconText = true}}});
  pnlStaffCaption = NewCaptionPanel(
      Central, "pnlStaffCaption", lblStaff, "lblStaff",
      "Особовий склад. Задана послідовність списку визначає чергу при виконанні стрільб.", lblStaffNote,
      "lblStaffNote", "Відсутніх необхідно виключити");
  // Two separators split this toolbar into editing, exclude/include and moving groups; FormResize
  // counts buttons, not separators, when it takes the first seven.
  tbrStaff = NewToolBar(Central, "tbrStaff",
                        {actStaffNew, actStaffEdit, actStaffDelete, nullptr, actStaffExclude, actStaffInclude, nullptr,
                         actStaffMoveFirst, actStaffMoveUp, actStaffMoveDown, actStaffMoveLast});
  sgrdStaff = new TLndStaffGrid(Soldiers, gkSoldiers, Central);
  sgrdStaff->setObjectName("sgrdStaff");
  pmnuStaff = NewMenu(this, "pmnuStaff",
                      {actStaffNew, actStaffEdit, actStaffDelete, nullptr, actStaffExclude, actStaffInclude, nullptr,
                       actStaffMoveFirst, actStaffMoveUp, actStaffMoveDown, actStaffMoveLast});
  sgrdStaff->PopupMenu = pmnuStaff;

  // Children cannot be collapsed, so neither the commander nor the soldier area can be dragged
  // down to zero height.
  splMain = new QSplitter(Qt::Vertical, Central);
  splMain->setObjectName("splMain");
  splMain->setChildrenCollapsible(false);
  pnlCommanders = NewArea(splMain, "pnlCommanders", {pnlCommanderCaption, tbrCommander, sgrdCommander});
  pnlStaff = NewArea(splMain, "pnlStaff", {pnlStaffCaption, tbrStaff, sgrdStaff});
  splMain->addWidget(pnlCommanders);
  splMain->addWidget(pnlStaff);
  // Index 1 is the soldier area: when the window grows or shrinks, the change goes to it and the
  // commander area keeps its height.
  splMain->setStretchFactor(1, 1);
  // The initial split is 170 pixels for the commanders and 400 for the soldiers, before
  // stretching.
  splMain->setSizes({170, 400});

  auto* Layout = new QVBoxLayout(Central);
  // No bottom margin, so the splitter reaches the status bar.
  Layout->setContentsMargins(4, 4, 4, 0);
  Layout->addWidget(pnlHeader);
  Layout->addWidget(splMain, 1);

  sbrStaff = statusBar();
  sbrStaff->setObjectName("sbrStaff");
  // The window is never narrower than the panels' texts (a status bar's own
  // width counts for nothing by default).
  sbrStaff->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Each panel's width is also its stretch factor, so spare room is shared 102:306:409 up to each
  // panel's maximum.
  const struct {
    QLabel*& Panel;
    const char* Name;
    int Width;
  } Panels[] = {{sbpTotal, "sbpTotal", 102}, {sbpEnabled, "sbpEnabled", 306}, {sbpWeapons, "sbpWeapons", 409}};
  // A panel has its own width where the bar has room for it, else the bar's
  // width shared by the panels' own widths; never less than its text needs.
  for (const auto& P : Panels) {
    P.Panel = new QLabel(sbrStaff);
    P.Panel->setObjectName(P.Name);
    // Kept as a property so RefreshSoldiers can go back to this width after a long text widened
    // the panel.
    P.Panel->setProperty(PanelWidthProperty, P.Width);
    P.Panel->setMaximumWidth(P.Width);
    sbrStaff->addWidget(P.Panel, P.Width);
  }

  // A grid's key commands and selection changes both lead to UpdateActions, so enabled states
  // follow the selection.
  for (TLndStaffGrid* Grid : {sgrdCommander, sgrdStaff}) {
    // The lambda keeps Grid so GridCommand can tell the commander grid from the soldier grid.
    Grid->OnCommand = [this, Grid](TLndGridCommand Command) { GridCommand(Grid, Command); };
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMain::UpdateActions);
  }
  // A double click goes through the edit action, and the edit handler checks again for a single
  // selected entry.
  connect(sgrdCommander, &QAbstractItemView::doubleClicked, actCommanderEdit, &QAction::trigger);
  connect(sgrdStaff, &QAbstractItemView::doubleClicked, actStaffEdit, &QAction::trigger);

  // Resizes of these toolbars and caption panels reach eventFilter, which reruns FormResize, so
  // captions adapt even when only one part changes size.
  for (QObject* O : std::initializer_list<QObject*>{tbrMain, tbrCommander, tbrStaff, pnlCommanderCaption, pnlStaffCaption})
    O->installEventFilter(this);
  // These buttons get the filter for their tooltips, which eventFilter drops while the button
  // shows its caption.
  for (QAction* A : {actStaffMoveFirst, actStaffMoveUp, actStaffMoveDown, actStaffMoveLast})
    tbrStaff->widgetForAction(A)->installEventFilter(this);
}

// --- Refresh ----------------------------------------------------------------------------

void TfrmMain::RefreshCommanders() {
  // The first commander is the one used at firing, so the label shows only that entry: its rank, a
  // blank and its short name.
  if (Commanders.Count() > 0) {
    const TLndStaffItem* First = Commanders.GetItem(0);
    std::string Name;
    First->ShortName(Name);
    lblCommanderName->setText(Q(First->Rank + " " + Name));
  } else {
    lblCommanderName->setText("---");
  }
  sgrdCommander->Refresh();
  // The name's width changed, so the caption panel is laid out again: the name may move beside or
  // below the caption.
  LayOutCaption(pnlCommanderCaption, lblCommander, lblCommanderName);
  // Every refresh marks the document modified, so this is called only after a list change.
  SetModified(true);
  UpdateActions();
}

void TfrmMain::RefreshSoldiers() {
  sgrdStaff->Refresh();
  std::string Weapons;
  Soldiers.WeaponSummary(Weapons);
  // The three panels show the number of soldiers, how many are not excluded, and the list's weapon
  // summary.
  sbpTotal->setText(Q("Всього: " + std::to_string(Soldiers.Count())));
  sbpEnabled->setText(Q("Включено до проведення стрільб: " + std::to_string(Soldiers.EnabledCount())));
  sbpWeapons->setText(Q("Зброя: " + Weapons));
  // A text longer than the panel's own width widens it.
  for (QLabel* Panel : {sbpTotal, sbpEnabled, sbpWeapons})
    Panel->setMaximumWidth(std::max(Panel->property(PanelWidthProperty).toInt(), Panel->sizeHint().width()));
  // As in RefreshCommanders, every refresh marks the document modified.
  SetModified(true);
  UpdateActions();
}

// --- Enabling -----------------------------------------------------------------------------

namespace {

// The rules of the grid commands on the grid's selection.
bool CanEdit(const TLndStaffGrid* Grid) {
  // Row R of a grid shows entry R-1 of its list, so rows start at 1 and a Top below 1 means no
  // entry is selected.
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  return Top >= 1 && Top == Bottom;
}
bool CanChange(const TLndStaffGrid* Grid) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  // Deleting, excluding and including work on any range that touches an entry; the handlers clamp
  // Bottom to the list's size.
  return Top >= 1 && Bottom >= 1;
}
bool CanMoveUp(const TLndStaffGrid* Grid) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  // Row 1 is the first entry, so a range starting there cannot move up or to the first position.
  return Top > 1;
}
bool CanMoveDown(const TLndStaffGrid* Grid) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  // The last entry is in row RowCount()-1; with 5 entries, a range ending in row 5 cannot move
  // down.
  return Bottom < Grid->RowCount() - 1;
}

}  // namespace

void TfrmMain::actCommanderEditUpdate() { actCommanderEdit->setEnabled(CanEdit(sgrdCommander)); }
void TfrmMain::actCommanderDeleteUpdate() { actCommanderDelete->setEnabled(CanChange(sgrdCommander)); }
void TfrmMain::actCommanderMoveUpUpdate() {
  const bool Can = CanMoveUp(sgrdCommander);
  actCommanderMoveUp->setEnabled(Can);
  // Moving to first shares the move-up rule, since both need a row above the range.
  actCommanderMoveFirst->setEnabled(Can);
}
void TfrmMain::actCommanderMoveDownUpdate() { actCommanderMoveDown->setEnabled(CanMoveDown(sgrdCommander)); }

void TfrmMain::actStaffEditUpdate() { actStaffEdit->setEnabled(CanEdit(sgrdStaff)); }
void TfrmMain::actStaffDeleteUpdate() {
  const bool Can = CanChange(sgrdStaff);
  // Delete, exclude and include share the same enabling, so the three are on or off together.
  for (QAction* A : {actStaffDelete, actStaffExclude, actStaffInclude}) A->setEnabled(Can);
}
void TfrmMain::actStaffMoveUpUpdate() {
  const bool Can = CanMoveUp(sgrdStaff);
  actStaffMoveUp->setEnabled(Can);
  actStaffMoveFirst->setEnabled(Can);
}
void TfrmMain::actStaffMoveDownUpdate() {
  const bool Can = CanMoveDown(sgrdStaff);
  actStaffMoveDown->setEnabled(Can);
  actStaffMoveLast->setEnabled(Can);
}

void TfrmMain::UpdateActions() {
  // Runs every update handler in turn, so a caller needs only this one call after any change of
  // list or selection.
  actSaveUpdate();
  actCommanderEditUpdate();
  actCommanderDeleteUpdate();
  actCommanderMoveUpUpdate();
  actCommanderMoveDownUpdate();
  actStaffEditUpdate();
  actStaffDeleteUpdate();
  actStaffMoveUpUpdate();
  actStaffMoveDownUpdate();
}

void TfrmMain::GridCommand(TLndStaffGrid* Grid, TLndGridCommand Command) {
  // Any grid that is not the soldier grid is treated as the commander grid.
  const bool Staff = Grid == sgrdStaff;
  QAction* A = nullptr;
  switch (Command) {
    case gcNew:
      A = Staff ? actStaffNew : actCommanderNew;
      break;
    case gcEdit:
      A = Staff ? actStaffEdit : actCommanderEdit;
      break;
    case gcDelete:
      A = Staff ? actStaffDelete : actCommanderDelete;
      break;
    case gcMoveUp:
      A = Staff ? actStaffMoveUp : actCommanderMoveUp;
      break;
    case gcMoveDown:
      A = Staff ? actStaffMoveDown : actCommanderMoveDown;
      break;
    case gcMoveFirst:
      A = Staff ? actStaffMoveFirst : actCommanderMoveFirst;
      break;
    case gcMoveLast:
      // The commander list has no move-last action, so that key does nothing there.
      A = Staff ? actStaffMoveLast : nullptr;
      break;
  }
  // Enabling is brought up to date first, so the isEnabled test below sees the current selection.
  UpdateActions();
  // A command whose action is missing or disabled is dropped silently; a command not named in the
  // switch leaves A null.
  if (A != nullptr && A->isEnabled()) A->trigger();
}

// --- Commands -------------------------------------------------------------------------------

void TfrmMain::actCommanderNewExecute() {
  std::string Post, Rank, FirstName, MiddleName, LastName;
  // When the dialog returns false, the list and the modified flag stay untouched.
  if (!NewCommander(Post, Rank, FirstName, MiddleName, LastName)) return;
  Commanders.AddCommander(Post, Rank, FirstName, MiddleName, LastName);
  RefreshCommanders();
}

void TfrmMain::actCommanderEditExecute() {
  int Top, Bottom;
  sgrdCommander->GetSelection(Top, Bottom);
  // The entry is edited in place through its pointer, and the grid is refreshed only when the
  // dialog reports a change.
  if (Top >= 1 && Top == Bottom && EditCommanderItem(Commanders.GetItem(Top - 1))) RefreshCommanders();
}

void TfrmMain::actCommanderDeleteExecute() {
  if (DeleteSelected(sgrdCommander, Commanders)) RefreshCommanders();
}

void TfrmMain::actCommanderMoveFirstExecute() {
  MoveFirst(sgrdCommander, Commanders);
  RefreshCommanders();
}

void TfrmMain::actCommanderMoveUpExecute() {
  MoveUp(sgrdCommander, Commanders);
  RefreshCommanders();
}

void TfrmMain::actCommanderMoveDownExecute() {
  MoveDown(sgrdCommander, Commanders);
  RefreshCommanders();
}

void TfrmMain::actStaffNewExecute() {
  char WeaponType;
  std::string WeaponModel, Post, Rank, FirstName, MiddleName, LastName;
  if (!NewSoldier(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName)) return;
  Soldiers.AddSoldier(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  RefreshSoldiers();
}

void TfrmMain::actStaffEditExecute() {
  int Top, Bottom;
  sgrdStaff->GetSelection(Top, Bottom);
  if (Top >= 1 && Top == Bottom && EditSoldierItem(Soldiers.GetItem(Top - 1))) RefreshSoldiers();
}

void TfrmMain::actStaffDeleteExecute() {
  if (DeleteSelected(sgrdStaff, Soldiers)) RefreshSoldiers();
}

void TfrmMain::actStaffExcludeExecute() { SetSelectedDisabled(true); }

void TfrmMain::actStaffIncludeExecute() { SetSelectedDisabled(false); }

void TfrmMain::actStaffMoveFirstExecute() {
  MoveFirst(sgrdStaff, Soldiers);
  RefreshSoldiers();
}

void TfrmMain::actStaffMoveUpExecute() {
  MoveUp(sgrdStaff, Soldiers);
  RefreshSoldiers();
}

void TfrmMain::actStaffMoveDownExecute() {
  MoveDown(sgrdStaff, Soldiers);
  RefreshSoldiers();
}

void TfrmMain::actStaffMoveLastExecute() {
  MoveLast(sgrdStaff, Soldiers);
  RefreshSoldiers();
}

bool TfrmMain::DeleteSelected(TLndStaffGrid* Grid, TLndStaffList& List) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  if (Top < 1 || Bottom < 1) return false;
  if (!Confirm("Ви впевнені, що бажаєте видалити вибрані записи?", "Запит")) return false;
  // Deletes from the bottom of the range upward, so each index still names the same entry; with
  // Top 2, Bottom 4 and 3 entries it deletes indices 2 and then 1.
  for (int I = std::min(Bottom, List.Count()) - 1; I >= Top - 1; --I) List.Delete(I);
  return true;
}

void TfrmMain::SetSelectedDisabled(bool Value) {
  int Top, Bottom;
  sgrdStaff->GetSelection(Top, Bottom);
  if (Top < 1) return;
  // Bottom is clamped to the list's size; with Top 2, Bottom 9 and 4 entries, indices 1 to 3 are
  // flagged.
  for (int I = Top - 1; I <= std::min(Bottom, Soldiers.Count()) - 1; ++I) Soldiers.GetItem(I)->Disabled = Value;
  RefreshSoldiers();
}

void TfrmMain::MoveUp(TLndStaffGrid* Grid, TLndStaffList& List) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  if (Top <= 1) return;
  // Moves entries top-down, each into the place above it; with Top 3 and Bottom 4 it calls Move(2,
  // 1) and then Move(3, 2), and the selection follows the range up one row.
  for (int I = Top - 1; I <= Bottom - 1; ++I) List.Move(I, I - 1);
  Grid->SetSelection(Top - 1, Bottom - 1);
}

void TfrmMain::MoveDown(TLndStaffGrid* Grid, TLndStaffList& List) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  if (Bottom >= Grid->RowCount() - 1) return;
  // A range starting above row 1 is moved as if it started in row 1.
  Top = std::max(Top, 1);
  // Moves bottom-up so each step shifts an entry not yet moved; the selection then follows one row
  // down.
  for (int I = Bottom - 1; I >= Top - 1; --I) List.Move(I, I + 1);
  Grid->SetSelection(Top + 1, Bottom + 1);
}

void TfrmMain::MoveFirst(TLndStaffGrid* Grid, TLndStaffList& List) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  if (Top <= 1) return;
  // Entry K of the range is moved to index K; with Top 3 and Bottom 4 this calls Move(2, 0) and
  // then Move(3, 1), and selects rows 1 and 2.
  for (int K = 0; K <= Bottom - Top; ++K) List.Move(Top - 1 + K, K);
  Grid->SetSelection(1, Bottom - Top + 1);
}

void TfrmMain::MoveLast(TLndStaffGrid* Grid, TLndStaffList& List) {
  int Top, Bottom;
  Grid->GetSelection(Top, Bottom);
  if (Top < 1 || Bottom >= Grid->RowCount() - 1) return;
  const int N = Bottom - Top + 1;
  // Moves the entry at Top-1 to the end N times: each move lets the next selected entry slide into
  // index Top-1.
  for (int K = 0; K < N; ++K) List.Move(Top - 1, List.Count() - 1);
  // Selects the last N rows; with 5 entries and a range of 2, that is rows 4 and 5.
  Grid->SetSelection(List.Count() - N + 1, List.Count());
}

// --- Layout -----------------------------------------------------------------------------------

int TfrmMain::ToolBarNeededWidth(QToolBar* ToolBar, int Limit) {
  int Width = 0, Buttons = 0;
  // Invisible actions count for nothing; separators add their widget's width but do not count
  // toward Limit.
  for (QAction* A : ToolBar->actions()) {
    if (!A->isVisible()) continue;
    QWidget* W = ToolBar->widgetForAction(A);
    if (A->isSeparator()) {
      if (W != nullptr) Width += W->sizeHint().width();
      continue;
    }
    const QFont Font = W != nullptr ? W->font() : ToolBar->font();
    Width += QFontMetrics(Font).horizontalAdvance(A->iconText() + "++");
    if (!A->icon().isNull()) Width += ToolBar->iconSize().width();
    // With Limit 7 on the soldier toolbar, counting stops after Move up, the seventh button after
    // New, Edit, Delete, Exclude, Include and Move first.
    if (++Buttons == Limit) break;
  }
  return Width;
}

void TfrmMain::LayOutCaption(QWidget* Panel, QLabel* Caption, QLabel* Name) {
  // The caption's width on one line.
  Caption->setWordWrap(false);
  // Read with wrapping off, the caption's hint is its one-line width.
  const QSize C = Caption->sizeHint();
  const QSize N = Name->sizeHint();
  // A blank's width keeps the name off the caption's last word.
  const int Gap = Caption->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  // The name needs its width plus a "+" to be placed beside the caption.
  const int NameWidth = QFontMetrics(Name->font()).horizontalAdvance(Name->text() + "+");
  // Never narrower than the name below the caption or the caption's widest
  // word: on a narrow panel the caption takes more lines.
  int Word = 0;
  for (const QString& W : Caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    Word = std::max(Word, Caption->fontMetrics().horizontalAdvance(W));
  // The minimum is the smaller of the full caption and its widest word plus a blank, but never
  // below the name's width.
  Panel->setMinimumWidth(std::max(std::min(C.width(), Word + Gap), N.width()));
  int Height;
  // Three cases: both on one line; the caption on one line with the name below it; or the caption
  // wrapped to the panel's width with the name below it.
  if (Panel->width() >= C.width() + Gap + NameWidth) {
    Caption->setGeometry(0, 0, C.width(), C.height());
    Name->setGeometry(C.width() + Gap, 0, N.width(), N.height());
    Height = std::max(C.height(), N.height());
  } else {
    int CaptionHeight = C.height();
    if (Panel->width() >= C.width()) {
      Caption->setGeometry(0, 0, C.width(), C.height());
    } else {
      // Wrapping is turned on only here; the next layout turns it off again before measuring.
      Caption->setWordWrap(true);
      CaptionHeight = Caption->heightForWidth(Panel->width());
      Caption->setGeometry(0, 0, Panel->width(), CaptionHeight);
    }
    Name->setGeometry(0, CaptionHeight, N.width(), N.height());
    Height = CaptionHeight + N.height();
  }
  // The fixed height lets the area's layout reserve exactly the caption's lines.
  Panel->setFixedHeight(Height);
}

void TfrmMain::FormResize() {
  // Changing button styles and label geometry raises resize events that lead back here through
  // eventFilter, so the flag stops the nested run.
  if (FInResize) return;
  FInResize = true;
  const auto ShowCaptions = [](QToolBar* T, bool On) {
    T->setToolButtonStyle(On ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  };
  // The main and commander toolbars show all captions or none, depending on whether the full width
  // fits.
  ShowCaptions(tbrMain, tbrMain->contentsRect().width() >= ToolBarNeededWidth(tbrMain));
  ShowCaptions(tbrCommander, tbrCommander->contentsRect().width() >= ToolBarNeededWidth(tbrCommander));

  // The soldier toolbar: the captions of its first seven buttons decide; with
  // room to spare the move buttons show theirs when the whole toolbar fits.
  const int Width = tbrStaff->contentsRect().width();
  const int Need = ToolBarNeededWidth(tbrStaff, 7);
  // FMoveCaptions changes only while the first seven buttons fit; otherwise it keeps its last
  // value.
  if (Width > Need) FMoveCaptions = Width > ToolBarNeededWidth(tbrStaff);
  ShowCaptions(tbrStaff, Width >= Need);
  for (QAction* A : {actStaffMoveFirst, actStaffMoveUp, actStaffMoveDown, actStaffMoveLast}) {
    auto* Button = qobject_cast<QToolButton*>(tbrStaff->widgetForAction(A));
    if (Button == nullptr) continue;
    // While the toolbar shows captions, each move button gets its own style, with captions only
    // when the whole toolbar fits.
    if (Width >= Need) Button->setToolButtonStyle(FMoveCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // The flag read by eventFilter: a move button's tooltip shows only while FMoveCaptions is
    // false.
    Button->setProperty("ShowHint", !FMoveCaptions);
  }

  LayOutCaption(pnlCommanderCaption, lblCommander, lblCommanderName);
  LayOutCaption(pnlStaffCaption, lblStaff, lblStaffNote);
  // The splitter keeps each area at least that high, and never lower than
  // its caption, toolbar and grid need (a narrow caption takes more lines).
  for (QWidget* Area : {pnlCommanders, pnlStaff})
    Area->setMinimumHeight(std::max(AreaMinHeight, Area->layout()->minimumSize().height()));
  // Cleared only at the end, so any resize raised while this runs is ignored.
  FInResize = false;
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
  // The base handler runs first, then the captions and toolbars are laid out again for the new
  // size.
  QMainWindow::resizeEvent(Event);
  FormResize();
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  // A resize of any filtered toolbar, caption panel or move button lays out the window again.
  if (Event->type() == QEvent::Resize) {
    FormResize();
  } else if (Event->type() == QEvent::ToolTip) {
    // The move buttons show their hints only while their captions are hidden.
    const QVariant Show = Watched->property("ShowHint");
    // Returning true drops the tooltip; objects without the property get the default handling.
    if (Show.isValid() && !Show.toBool()) return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}
