// vekSubUnitsEdit: the sub-unit editor of the range program - a dialog over
// the stored sub-units in which the operator chooses one for the session,
// deletes one or all, imports a staff document as a sub-unit, exports one
// as a staff document, or edits one in the staff editor Lindor, which the
// dialog starts and waits for. The database side is vekStaffImport.
//
// The folders last used for import and export are kept in the per-user
// settings (section LastSession, keys ImportDir and ExportDir); a file of
// the removable-media folder itself leaves the key out, so that the next
// dialog opens there again.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "DBQuery.h"
#include "vekPrompts.h"

class QAction;
class QMenu;
class QToolBar;
class TRxDBGrid;

enum TSubUnitEditResult { suerCancel, suerSelected, suerChanged };

class TfrmSubUnitsEdit : public QDialog {
  Q_OBJECT
 public:
  // The dialog over ViewSubUnit; the list is opened by OpenList.
  explicit TfrmSubUnitsEdit(QWidget* Owner);
  ~TfrmSubUnitsEdit() override;

  TDBQuery querySubUnit;
  TRxDBGrid* dbgridSubUnit;
  QToolBar* tbrSubUnits;
  QMenu* pmnuSubUnits;
  QAction* actUse;
  QAction* actEdit;
  QAction* actImport;
  QAction* actExport;
  QAction* actDelete;
  QAction* actClear;
  TOpenDialog dlgOpen;
  TSaveDialog dlgSave;
  // Set by every change the dialog makes in the database.
  bool Changed = false;

  // Opens the list on its first row.
  void OpenList();
  // Deletes the current row's sub-unit (vekStaffImport's DeleteSubUnit)
  // and stands on the row before it.
  void DeleteSubUnit();
  // Asks for a staff document and imports it; True with the unit and
  // sub-unit when it was stored. The list, when open, stands on it.
  bool ImportStaffWithDialog(int32_t& UnitID, int32_t& SubUnitID);
  // Asks for a file and exports the current row's sub-unit into it; True
  // when written.
  bool ExportStaffWithDialog();
  // Moves the list to the row of the sub-unit; False when it has none.
  bool LocateSubUnit(int32_t SubUnitID);

 public slots:
  void actUseExecute();
  void actEditExecute();
  void actImportExecute();
  void actExportExecute();
  void actDeleteExecute();
  void actClearExecute();

 protected:
  // Enter closes the dialog with OK, Escape with Cancel.
  void dbgridSubUnitKeyDown(int& Key, Qt::KeyboardModifiers Shift);

 private:
  void RefreshList();
  [[nodiscard]] int32_t CurrentSubUnitID() const;
};

// Shows the sub-unit editor modally, owned by Owner. suerSelected with the
// unit and sub-unit of the current row when the operator chose one;
// otherwise suerChanged when the dialog changed the database, else suerCancel.
TSubUnitEditResult SelectSubUnit(QWidget* Owner, int32_t& UnitID, int32_t& SubUnitID);
// Asks for a staff document and imports it, without showing the editor;
// True with the unit and sub-unit when it was stored.
bool ImportStaffFile(int32_t& UnitID, int32_t& SubUnitID);
