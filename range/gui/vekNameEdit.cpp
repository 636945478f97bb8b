#include "vekNameEdit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "keDialogs.h"
#include "vekApplication.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekPrompts.h"

namespace {

// Runs a statement with bound values on the data module's connection.
void ExecStatement(const TSQLConst& SQL, const TDBParamValues& Params) {
  const std::unique_ptr<TDBQuery> Q = dmoMain->NewQuery();
  Q->SQL.SetText(SQL.Text());
  Q->SetParams(Params);
  Q->ExecSQL();
}

QAction* NewAction(QWidget* Owner, const char* Name, const std::string& Caption,
                   const std::string& Suffix, const QKeySequence& ShortCut) {
  auto* A = new QAction(QString::fromStdString(Caption), Owner);
  A->setObjectName(Name);
  A->setToolTip(QString::fromStdString(Caption + Suffix));
  A->setShortcut(ShortCut);
  A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Owner->addAction(A);
  return A;
}

}  // namespace

TfrmNameEdit::TfrmNameEdit(QWidget* Owner, const TSQLConst& Table, const TSQLConst& IDField,
                           const std::string& Suffix)
    : QDialog(Owner), query(&dmoMain->DBConnection), FTable(Table), FIDField(IDField), FSuffix(Suffix) {
  setObjectName("frmNameEdit");
  setWindowTitle(QString::fromStdString("Редактор імен" + Suffix));
  resize(550, 530);

  actUse = NewAction(this, "actUse", "Обрати", Suffix, QKeySequence());
  actAdd = NewAction(this, "actAdd", "Додати", Suffix, QKeySequence(Qt::Key_Insert));
  actDelete = NewAction(this, "actDelete", "Видалити", Suffix, QKeySequence(Qt::Key_Delete));
  actEdit = NewAction(this, "actEdit", "Редагувати ім'я", Suffix, QKeySequence(Qt::Key_F2));
  const auto Guarded = [this](void (TfrmNameEdit::*Handler)()) {
    return [this, Handler] { RunAction([this, Handler] { (this->*Handler)(); }); };
  };
  connect(actUse, &QAction::triggered, this, Guarded(&TfrmNameEdit::actUseExecute));
  connect(actAdd, &QAction::triggered, this, Guarded(&TfrmNameEdit::actAddExecute));
  connect(actDelete, &QAction::triggered, this, Guarded(&TfrmNameEdit::actDeleteExecute));
  connect(actEdit, &QAction::triggered, this, Guarded(&TfrmNameEdit::actEditExecute));

  tbrNames = new QToolBar(this);
  tbrNames->setObjectName("tbrNames");
  tbrNames->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrNames->addActions({actUse, actAdd, actDelete, actEdit});

  dbgrid = new TRxDBGrid(this);
  dbgrid->setObjectName("dbgrid");
  dbgrid->SetAlternateColor(0xF5FFF5);
  dbgrid->SetDataSet(&query);
  dbgrid->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { dbgridKeyDown(Key, Shift); };
  connect(dbgrid, &QAbstractItemView::doubleClicked, actEdit, &QAction::trigger);
  pmnuNames = new QMenu(this);
  pmnuNames->setObjectName("pmnuNames");
  pmnuNames->addActions({actAdd, actDelete, actEdit});
  dbgrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { pmnuNames->popup(dbgrid->viewport()->mapToGlobal(Pos)); });

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(tbrNames);
  Layout->addWidget(dbgrid, 1);

  query.SQL.SetText((TSQLConst("select ") + IDField + ", Name from `" + Table + "`").Text());
  CreateDatasetFields(query);
  query.FieldByName(IDField.Text()).Visible = false;
  TDBField& Name = query.FieldByName("Name");
  Name.DisplayLabel = "Ім'я";
  Name.DisplayWidth = 50;
  query.Open();
  dbgrid->Reload();
  dbgrid->setFocus();
}

TfrmNameEdit::~TfrmNameEdit() { query.Close(); }

void TfrmNameEdit::Refresh() {
  RefreshDataset(query, true);
  dbgrid->Reload();
}

void TfrmNameEdit::actUseExecute() {
  if (dbgrid->HasCurrentRecord()) accept();
}

void TfrmNameEdit::actAddExecute() {
  std::string Name;
  if (!InputQuery("Додати" + FSuffix, "Ім'я", Name)) return;
  ExecStatement(TSQLConst("insert into `") + FTable + "` set Name=:Name", {{"Name", Name}});
  Refresh();
}

void TfrmNameEdit::actEditExecute() {
  if (!dbgrid->HasCurrentRecord()) return;
  std::string Name = query.FieldByName("Name").AsString();
  const int64_t ID = query.FieldByName(FIDField.Text()).AsLargeInt();
  if (!InputQuery("Редагувати ім'я" + FSuffix, "Ім'я", Name)) return;
  ExecStatement(TSQLConst("update `") + FTable + "` set Name=:Name where " + FIDField + "=:ID",
                {{"Name", Name}, {"ID", ID}});
  Refresh();
}

void TfrmNameEdit::actDeleteExecute() {
  if (!dbgrid->HasCurrentRecord()) return;
  const std::string Name = query.FieldByName("Name").AsString();
  const int64_t ID = query.FieldByName(FIDField.Text()).AsLargeInt();
  if (!Confirm("Видалити" + FSuffix + "\"" + Name + "\"", "Підтвердження")) return;
  ExecStatement(TSQLConst("delete from `") + FTable + "` where " + FIDField + "=:ID", {{"ID", ID}});
  Refresh();
}

void TfrmNameEdit::dbgridKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    Key = 0;
    actEdit->trigger();
  } else if (Key == Qt::Key_Escape) {
    Key = 0;
    reject();
  }
}

bool EditNameList(QWidget* Owner, const TSQLConst& Table, const TSQLConst& IDField,
                  const std::string& Suffix, std::string& Name) {
  Name.clear();
  TfrmNameEdit Form(Owner, Table, IDField, Suffix);
  const bool Picked = Form.exec() == QDialog::Accepted && Form.dbgrid->HasCurrentRecord();
  if (Picked) Name = Form.query.FieldByName("Name").AsString();
  return Picked;
}

bool EditHeadShootingNames(QWidget* Owner, std::string& Name) {
  return EditNameList(Owner, "HeadShooting", "idHeadShooting", " керівника стрільби", Name);
}

bool EditOperatorNames(QWidget* Owner, std::string& Name) {
  return EditNameList(Owner, "Operator", "idOperator", " оператора", Name);
}
