/*
 * A modal dialog lists one name table through a query on the data module's connection. Toolbar,
 * menu, keys and double click let the operator pick, add, rename and delete names. Each change
 * runs as its own parameterised statement on a fresh query, after which the dialog's query is
 * refreshed and the grid reloaded. EditNameList runs the dialog and reads the picked name from its
 * query while the query is still open.
 */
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
#include "vekQtGlue.h"

namespace {

// Runs a statement with bound values on the data module's connection.
void ExecStatement(const TSQLConst& SQL, const TDBParamValues& Params) {
  // The query is freed on return, and its parameters are bound from Params, each given as a name
  // and a value.
  const std::unique_ptr<TDBQuery> Q = dmoMain->NewQuery();
  Q->SQL.SetText(SQL.Text());
  Q->SetParams(Params);
  Q->ExecSQL();
}

}  // namespace

TfrmNameEdit::TfrmNameEdit(QWidget* Owner, const TSQLConst& Table, const TSQLConst& IDField,
                           const std::string& Suffix)
    : QDialog(Owner), query(&dmoMain->DBConnection), FTable(Table), FIDField(IDField), FSuffix(Suffix) {
  setObjectName("frmNameEdit");
  setWindowTitle(QString::fromStdString("Редактор імен" + Suffix));
  resize(550, 530);

  // The hints name the list (Suffix); the shortcuts work within the dialog.
  const auto Look = [&Suffix](const char* Caption, QKeySequence ShortCut) {
    return TVekActionLook{.Hint = Q(Caption + Suffix), .ShortCut = ShortCut, .LocalShortCut = true, .AddToOwner = true};
  };
  using T = TfrmNameEdit;
  NewActions(this, *this, this,
             {{&T::actUse, "actUse", "Обрати", &T::actUseExecute, Look("Обрати", {})},
              {&T::actAdd, "actAdd", "Додати", &T::actAddExecute, Look("Додати", Qt::Key_Insert)},
              {&T::actDelete, "actDelete", "Видалити", &T::actDeleteExecute, Look("Видалити", Qt::Key_Delete)},
              {&T::actEdit, "actEdit", "Редагувати ім'я", &T::actEditExecute, Look("Редагувати ім'я", Qt::Key_F2)}});

  tbrNames = new QToolBar(this);
  tbrNames->setObjectName("tbrNames");
  tbrNames->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrNames->addActions({actUse, actAdd, actDelete, actEdit});

  dbgrid = new TRxDBGrid(this);
  dbgrid->setObjectName("dbgrid");
  dbgrid->SetAlternateColor(0xF5FFF5);
  dbgrid->SetDataSet(&query);
  dbgrid->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { dbgridKeyDown(Key, Shift); };
  // A double click renames, just as F2 does.
  connect(dbgrid, &QAbstractItemView::doubleClicked, actEdit, &QAction::trigger);
  pmnuNames = new QMenu(this);
  pmnuNames->setObjectName("pmnuNames");
  pmnuNames->addActions({actAdd, actDelete, actEdit});
  dbgrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Pos is in the viewport's coordinates, so it is mapped from the viewport rather than from the
  // grid.
  connect(dbgrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { pmnuNames->popup(dbgrid->viewport()->mapToGlobal(Pos)); });

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(tbrNames);
  Layout->addWidget(dbgrid, 1);

  // The table and id column are spliced into the text as identifiers, and the only other column is
  // Name. Example: Operator with idOperator gives select idOperator, Name from `Operator`.
  query.SQL.SetText((TSQLConst("select ") + IDField + ", Name from `" + Table + "`").Text());
  // Fields exist before Open so that the id can be hidden and Name labelled and sized, and
  // FieldByName needs them.
  CreateDatasetFields(query);
  query.FieldByName(IDField.Text()).Visible = false;
  TDBField& Name = query.FieldByName("Name");
  Name.DisplayLabel = "Ім'я";
  Name.DisplayWidth = 50;
  query.Open();
  // The grid is reloaded after each Open or refresh of the query.
  dbgrid->Reload();
  dbgrid->setFocus();
}

TfrmNameEdit::~TfrmNameEdit() { query.Close(); }

void TfrmNameEdit::Refresh() {
  RefreshDataset(query, true);
  dbgrid->Reload();
}

void TfrmNameEdit::actUseExecute() {
  // With no current row nothing happens and the dialog stays open.
  if (dbgrid->HasCurrentRecord()) accept();
}

void TfrmNameEdit::actAddExecute() {
  std::string Name;
  // The prompt starts empty, and Cancel adds nothing.
  if (!InputQuery("Додати" + FSuffix, "Ім'я", Name)) return;
  ExecStatement(TSQLConst("insert into `") + FTable + "` set Name=:Name", {{"Name", Name}});
  Refresh();
}

void TfrmNameEdit::actEditExecute() {
  if (!dbgrid->HasCurrentRecord()) return;
  std::string Name = query.FieldByName("Name").AsString();
  // Name and id are read before the prompt, so the update targets the row that was current when
  // the action started.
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
  // The question joins the caption, the suffix and the quoted name.
  if (!Confirm("Видалити" + FSuffix + "\"" + Name + "\"", "Підтвердження")) return;
  ExecStatement(TSQLConst("delete from `") + FTable + "` where " + FIDField + "=:ID", {{"ID", ID}});
  Refresh();
}

void TfrmNameEdit::dbgridKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // Any modifier leaves the key alone, and Key is set to 0 only for the two keys acted on.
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
  // Cleared first, so every false return leaves Name empty.
  Name.clear();
  TfrmNameEdit Form(Owner, Table, IDField, Suffix);
  // A pick needs both the Accepted result and a current row in the list.
  const bool Picked = Form.exec() == QDialog::Accepted && Form.dbgrid->HasCurrentRecord();
  // Form is still alive here, so its query still stands on the picked row.
  if (Picked) Name = Form.query.FieldByName("Name").AsString();
  return Picked;
}

bool EditHeadShootingNames(QWidget* Owner, std::string& Name) {
  return EditNameList(Owner, "HeadShooting", "idHeadShooting", " керівника стрільби", Name);
}

bool EditOperatorNames(QWidget* Owner, std::string& Name) {
  return EditNameList(Owner, "Operator", "idOperator", " оператора", Name);
}
