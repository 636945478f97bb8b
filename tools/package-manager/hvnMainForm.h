// hvnMainForm: the main window of the package manager Halvern - the list of
// the exercises stored in the Exercise table, with their creation and editing
// in the exercise editor Corvin, import and export of exercise documents,
// deletion, the copy of a document to the clipboard and the package window.
//
// Command line: the id of the exercise to select at start (decimal; the
// range program passes -1 when none is selected).
//
// Editing hands a document file to Corvin in its embedded mode ("-emode" and
// the file as two arguments) and hides this window while the editor runs;
// each time the editor has saved a real change (a new modification time or
// size and a new CRC-32 of the content) the saved document replaces the
// exercise in the database, provided it is an exercise document with a name.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DBConnection.h"
#include "DBQuery.h"
#include "vekPrompts.h"

class QAction;
class QMenu;
class QToolBar;
class TRxDBGrid;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // ConfigFile is the shared configuration file (normally ConfigFilePath());
  // Params are the command-line arguments after the program name.
  TfrmMain(std::string ConfigFile, std::vector<std::string> Params, QWidget* Parent = nullptr);
  ~TfrmMain() override;

  TDBConnection DBConnection;
  TDBQuery queryExercises;
  TRxDBGrid* dbgrdExercises;
  QToolBar* tbrMain;
  QMenu* pmnuExercises;
  TOpenDialog dlgOpen;
  TSaveDialog dlgSave;

  QAction* actExerciseNew;
  QAction* actImportFile;
  QAction* actExportFile;
  QAction* actCorvin;
  QAction* actExerciseDelete;
  QAction* actExportClipboard;
  QAction* actPackages;
  QAction* actAbout;

  // The exercise editor (Corvin beside this program's executable).
  std::string EditorPath;
  // Milliseconds from the editor's start until this window hides, and
  // between two looks at the edited file.
  int32_t EditorStartPause = 1000;
  int32_t EditorPollInterval = 500;

  [[nodiscard]] const std::string& ConfigFile() const { return FConfigFile; }

  // Start-up: caption, configuration, connection, list, selected row,
  // colours. False (after its message) when the program cannot run.
  bool FormCreate();
  // After every connect: the session's character set and collation.
  void DBConnectionAfterConnect();
  // The client library's last error text on the connection.
  [[nodiscard]] std::string LastDBError() const;
  // Puts the list on the row of idExercise ID; on its first row when ID is
  // negative or no row has it.
  void LocateExercise(int64_t ID);
  // The list read again on the same row number.
  void RefreshExercises();
  // True when the list stands on a row.
  [[nodiscard]] bool HasCurrentExercise() const;

  // ImportExerciseDocument on this window's connection; the list is
  // refreshed after a stored document.
  int32_t ImportExerciseFile(const std::string& FileName, int32_t Mode, bool Silent,
                             std::string* LeftOpen = nullptr);
  // Writes the current row's document to FileName (ExportExerciseDocument).
  bool ExportExerciseFile(const std::string& FileName);
  // Edits FileName in the exercise editor (see the header comment); a file
  // that exists is the document of the current row, a missing one a new
  // exercise.
  void EditExerciseFile(const std::string& FileName);

 public slots:
  void actExerciseNewExecute();
  void actImportFileExecute();
  void actExportFileExecute();
  void actCorvinExecute();
  void actExerciseDeleteExecute();
  void actExportClipboardExecute();
  void actPackagesExecute();
  void actAboutExecute();

 private:
  // Runs Edit on a temporary file name in a private folder, removed afterwards.
  void WithTemporaryFile(const std::function<void(const std::string&)>& Edit);

  std::string FConfigFile;
  std::vector<std::string> FParams;
};
