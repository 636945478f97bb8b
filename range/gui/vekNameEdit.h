// vekNameEdit: the name editor of the range program - a dialog over a table
// of names (an id column and a Name column) in which the operator adds,
// renames and deletes names and picks one. The range program keeps two such
// lists: the heads of shooting and the operators.
//
// Names are stored exactly as typed: they reach the statements as bound
// parameters. Works on the data module's connection (dmoMain).
#pragma once

#include <QDialog>

#include <string>

#include "DBQuery.h"
#include "DBSqlConst.h"

class QAction;
class QMenu;
class QToolBar;
class TRxDBGrid;

class TfrmNameEdit : public QDialog {
  Q_OBJECT
 public:
  // The list of Table (id column IDField), with Suffix after the caption and
  // each hint; the query is opened. Database errors pass out.
  TfrmNameEdit(QWidget* Owner, const TSQLConst& Table, const TSQLConst& IDField,
               const std::string& Suffix);
  ~TfrmNameEdit() override;

  TDBQuery query;
  TRxDBGrid* dbgrid;
  QToolBar* tbrNames;
  QMenu* pmnuNames;
  QAction* actUse;
  QAction* actAdd;
  QAction* actDelete;
  QAction* actEdit;

 public slots:
  void actUseExecute();
  void actAddExecute();
  void actDeleteExecute();
  void actEditExecute();

 protected:
  // Enter renames the current name; Escape closes the dialog with Cancel.
  void dbgridKeyDown(int& Key, Qt::KeyboardModifiers Shift);

 private:
  // The query read again on the same record number, and the grid with it.
  void Refresh();

  TSQLConst FTable;
  TSQLConst FIDField;
  std::string FSuffix;
};

// Shows the name editor over Table modally. True with Name = the current
// row's name when the operator picked one (Use); else False, Name empty.
bool EditNameList(QWidget* Owner, const TSQLConst& Table, const TSQLConst& IDField,
                  const std::string& Suffix, std::string& Name);
// The heads of shooting (table HeadShooting).
bool EditHeadShootingNames(QWidget* Owner, std::string& Name);
// The operators (table Operator).
bool EditOperatorNames(QWidget* Owner, std::string& Name);
