/*
 * The package manager's main window shows the Exercise table in a grid fed by queryExercises, and
 * routes its toolbar, context menu and double-click to actions. FormCreate must run after
 * construction to connect, open the query and select the row named on the command line. Editing
 * works on a file in a private temporary folder: the current row's document, or no file for a new
 * exercise. It runs the editor on that file and polls it, importing each real change with
 * omReplace and carrying the row id across renames. Imports refresh the list through
 * ImportExerciseDocument's callback, and the selection then moves to the stored row.
 */
#include "hvnMainForm.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QThread>
#include <QToolBar>

#include <algorithm>

#include "StrConv.h"
#include "hvnExercises.h"
#include "hvnPackages.h"
#include "keCredentialsChecksums.h"
#include "keDialogs.h"
#include "keFileUtils.h"
#include "vekAbout.h"
#include "vekApplication.h"
#include "vekConnect.h"
#include "vekConfig.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekQtGlue.h"
#include "vekVersionInfo.h"
#include "vekWorkArea.h"

namespace {

// The file dialogs' extension and filter of exercise documents.
constexpr const char* SExerciseFileExt = ".exercise";
// Each description is followed by its patterns, all separated by vertical bars.
constexpr const char* SExerciseFileFilter =
    "Exercise and XML files|*.exercise;*.xml|Exercise files|*.exercise|XML files|*.xml|All files|*";

// The block size of the edited file's checksum.
constexpr int32_t EditCRCBlockSize = 4096;

// What tells a saved file from the one seen before: its modification time to
// the nanosecond and its size (two writes within one tick of the file
// system's clock still differ in size, as a truncation and the write after it do).
struct TFileStamp {
  // False for a missing or non-regular file; the other fields then stay zero.
  bool Exists = false;
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
  int64_t Size = 0;
  // Defaulted equality compares all four members, so any change in time or size makes two stamps
  // differ.
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// stat follows links; a failing stat or anything but a regular file yields the default stamp with
// Exists false.
TFileStamp StampOf(const std::string& FileName) {
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return {};
  return {true, static_cast<int64_t>(St.st_mtim.tv_sec), static_cast<int64_t>(St.st_mtim.tv_nsec),
          static_cast<int64_t>(St.st_size)};
}

}  // namespace

// Only builds the window; the database is first touched in FormCreate.
TfrmMain::TfrmMain(std::string ConfigFile, std::vector<std::string> Params, QWidget* Parent)
    : QMainWindow(Parent),
      queryExercises(&DBConnection),
      EditorPath(ProgramDir() + "Corvin"),
      FConfigFile(std::move(ConfigFile)),
      FParams(std::move(Params)) {
  setObjectName("frmMain");
  resize(900, 560);

  DBConnection.Protocol = "mysql";
  DBConnection.HostName = "localhost";
  DBConnection.Database = "Krovel";
  DBConnection.User = "root";
  DBConnection.Properties.Add("AutoEncodeStrings=True");
  DBConnection.Properties.Add("controls_cp=CP_UTF8");
  // Runs DBConnectionAfterConnect on each connect.
  DBConnection.AfterConnect = [this] { DBConnectionAfterConnect(); };

  queryExercises.SQL.SetText("select * from Exercise order by Caption");

  for (TFileDialog* D : std::initializer_list<TFileDialog*>{&dlgOpen, &dlgSave}) {
    D->DefaultExt = SExerciseFileExt;
    D->Filter = SExerciseFileFilter;
  }
  dlgOpen.Title = "Відкрити існуючий файл вправи";
  dlgSave.Title = "Зберегти файл вправи";
  // Asks before an existing file is replaced.
  dlgSave.Options = ofOverwritePrompt;

  // Each entry binds a member pointer, object name, caption and slot; Insert and Delete are the
  // keys for new and delete.
  NewActions(this, *this, this,
             {{&TfrmMain::actExerciseNew, "actExerciseNew", "Нова", &TfrmMain::actExerciseNewExecute,
               {.Hint = Q("Створити нову вправу"), .ShortCut = Qt::Key_Insert, .AddToOwner = true}},
              {&TfrmMain::actImportFile, "actImportFile", "Імпорт...", &TfrmMain::actImportFileExecute,
               {.AddToOwner = true}},
              {&TfrmMain::actExportFile, "actExportFile", "Експорт...", &TfrmMain::actExportFileExecute,
               {.AddToOwner = true}},
              {&TfrmMain::actCorvin, "actCorvin", "Редагувати", &TfrmMain::actCorvinExecute,
               {.Hint = Q("Редагувати вибрану вправу"), .AddToOwner = true}},
              {&TfrmMain::actExerciseDelete, "actExerciseDelete", "Видалити...", &TfrmMain::actExerciseDeleteExecute,
               {.Hint = Q("Видалити вибрану вправу"), .ShortCut = Qt::Key_Delete, .AddToOwner = true}},
              {&TfrmMain::actExportClipboard, "actExportClipboard", "Експорт в Буфер",
               &TfrmMain::actExportClipboardExecute,
               {.AddToOwner = true}},
              {&TfrmMain::actPackages, "actPackages", "Пакунки...", &TfrmMain::actPackagesExecute,
               {.AddToOwner = true}},
              {&TfrmMain::actAbout, "actAbout", "Про програму...", &TfrmMain::actAboutExecute, {.AddToOwner = true}}});

  tbrMain = new QToolBar(this);
  tbrMain->setObjectName("tbrMain");
  tbrMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrMain->setMovable(false);
  tbrMain->addActions({actExerciseNew, actCorvin, actExerciseDelete});
  tbrMain->addSeparator();
  tbrMain->addActions({actImportFile, actExportFile, actExportClipboard});
  tbrMain->addSeparator();
  tbrMain->addActions({actPackages, actAbout});
  addToolBar(tbrMain);

  dbgrdExercises = new TRxDBGrid(this);
  dbgrdExercises->setObjectName("dbgrdExercises");
  dbgrdExercises->SetDataSet(&queryExercises);
  dbgrdExercises->SetFieldSpecs({
      {.FieldName = "idExercise", .Visible = false},
      {.FieldName = "Caption", .Label = "Назва", .Width = 70},
      {.FieldName = "SubUnitTypes", .Label = "Підрозділ", .Width = 8},
      {.FieldName = "WeaponTypes", .Label = "Зброя", .Width = 8},
      {.FieldName = "TimesOfDay", .Label = "Час доби", .Width = 8},
      {.FieldName = "XML", .Visible = false},
  });
  // A double-click is the same as the Edit action, including its check for a current row.
  connect(dbgrdExercises, &QAbstractItemView::doubleClicked, actCorvin, &QAction::trigger);
  setCentralWidget(dbgrdExercises);

  pmnuExercises = new QMenu(this);
  pmnuExercises->setObjectName("pmnuExercises");
  pmnuExercises->addActions({actCorvin, actExerciseDelete});
  pmnuExercises->addSeparator();
  pmnuExercises->addActions({actExportFile, actExportClipboard});
  dbgrdExercises->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll-area widget Qt reports Pos in viewport coordinates, hence the mapping through the
  // viewport.
  connect(dbgrdExercises, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
    pmnuExercises->popup(dbgrdExercises->viewport()->mapToGlobal(Pos));
  });
}

// Closes the query before the connection it reads from.
TfrmMain::~TfrmMain() {
  queryExercises.Close();
  DBConnection.Disconnect();
}

bool TfrmMain::FormCreate() {
  std::string Title;
  GetApplicationTitle(Title);
  setWindowTitle(QString::fromStdString(Title));

  // A failed connect ends the start-up with false.
  if (!ConnectFromConfig(DBConnection, FConfigFile)) return false;
  try {
    queryExercises.Open();
    dbgrdExercises->Reload();
    // The first argument is parsed as an integer, or 0 when absent or not a number. With no
    // argument the row of id 0 is sought and, if none exists, the first row is taken; -1 selects
    // the first row directly.
    LocateExercise(StrToIntDef(FParams.empty() ? std::string() : FParams[0], 0));
  } catch (const std::exception& E) {
    ShowStartError(StartErrorText(E), "ПОМИЛКА");
    return false;
  }

  // A white base palette gets the light tints and grid lines; any other gets a dark alternate
  // colour, and the grid lines are left as they are.
  if (dbgrdExercises->palette().color(QPalette::Base) == QColor(Qt::white)) {
    dbgrdExercises->SetAlternateColor(0xF5FFF5);
    dbgrdExercises->SetGridLineColor(0xC0C0C0);
  } else {
    dbgrdExercises->SetAlternateColor(0x2B2D2B);
  }

  // The window's own size where the screen's work area has room for it; a
  // window larger than that fits the work area and is maximised.
  if (FitWindowToWorkArea(this, size())) setWindowState(windowState() | Qt::WindowMaximized);
  return true;
}

void TfrmMain::DBConnectionAfterConnect() { DBConnection.ExecuteDirect(SSetNamesUtf8); }

std::string TfrmMain::LastDBError() const { return DBConnection.LastError(); }

// Scans from the first row, comparing idExercise. For example, ID 7 that no row holds runs to Eof
// and falls back to First; a negative ID never scans. The grid is then selected by record number.
void TfrmMain::LocateExercise(int64_t ID) {
  if (!queryExercises.Active()) return;
  queryExercises.First();
  if (ID >= 0) {
    while (!queryExercises.Eof() && queryExercises.FieldByName("idExercise").AsLargeInt() != ID)
      queryExercises.Next();
    if (queryExercises.Eof()) queryExercises.First();
  }
  dbgrdExercises->SelectRecord(queryExercises.RecNo());
}

void TfrmMain::RefreshExercises() {
  RefreshDataset(queryExercises, true);
  dbgrdExercises->Reload();
}

bool TfrmMain::HasCurrentExercise() const {
  // All three must hold: an open query, at least one row, and a grid that stands on one.
  return queryExercises.Active() && !queryExercises.IsEmpty() && dbgrdExercises->HasCurrentRecord();
}

int32_t TfrmMain::ImportExerciseFile(const std::string& FileName, int32_t Mode, bool Silent,
                                     std::string* LeftOpen) {
  // ReplaceID -1: an import from here never deletes a row by id, only rows of the same name.
  return ImportExerciseDocument(DBConnection, FileName, Mode, Silent, -1, [this] { RefreshExercises(); }, LeftOpen);
}

bool TfrmMain::ExportExerciseFile(const std::string& FileName) {
  // Reads the current row's XML, so callers first check HasCurrentExercise.
  return ExportExerciseDocument(queryExercises.FieldByName("XML").AsString(), FileName);
}

void TfrmMain::EditExerciseFile(const std::string& FileName) {
  const std::string CannotRun = "Неможливо виконати програму \"" + EditorPath + "\"";
  // Refused when the path is not executable or is a folder, since a folder may carry the execute
  // bit.
  if (!FileIsExecutableAnsi(EditorPath) || DirExistsAnsi(EditorPath)) {
    ShowError(CannotRun, "ПОМИЛКА");
    return;
  }

  // ID -1 and a default stamp mean a new exercise. The first save is imported without replacing a
  // row by id, and since Age has Exists false any saved file counts as changed.
  int64_t ID = -1;
  TFileStamp Age;
  uint32_t Sum = 0;
  if (FileExistsAnsi(FileName)) {
    // The file exists only when actCorvinExecute exported the current row, so that row's id is the
    // one later replaced.
    ID = queryExercises.FieldByName("idExercise").AsLargeInt();
    Age = StampOf(FileName);
    // Taken before the editor starts, as the baseline a save must differ from.
    Sum = FileCRC32(FileName, EditCRCBlockSize);
  }

  // Parented to this window, so Qt deletes it with the window if it is not deleted earlier.
  auto* Process = new QProcess(this);
  Process->setObjectName("prcEditor");
  // The editor writes to this program's terminal; nothing waits on its output.
  Process->setProcessChannelMode(QProcess::ForwardedChannels);
  Process->setInputChannelMode(QProcess::ForwardedInputChannel);
  Process->start(QString::fromStdString(EditorPath),
                 {QStringLiteral("-emode"), QString::fromStdString(FileName)});
  // On a failed start the process object is deleted at once and nothing is hidden.
  if (!Process->waitForStarted()) {
    delete Process;
    ShowError(CannotRun, "ПОМИЛКА");
    return;
  }

  // A negative pause is treated as zero.
  QThread::msleep(static_cast<unsigned long>(std::max(EditorStartPause, 0)));
  hide();
  // Lets the hide take effect before the loop below blocks the event loop.
  QApplication::processEvents();

  const auto Restore = [this] {
    show();
    raise();
    activateWindow();
    dbgrdExercises->setFocus();
  };
  try {
    // The editor's running state is read before each look at the file, so
    // a save made just before the editor ended is still taken.
    for (;;) {
      // An editor already ended is not waited on. Otherwise waitForFinished with the poll interval
      // serves as the pause between looks and returns early once the editor ends. Clamping at 0
      // keeps a negative setting from becoming -1, which would wait forever.
      const bool Ended = Process->state() == QProcess::NotRunning ||
                         Process->waitForFinished(std::max(EditorPollInterval, 0));
      const TFileStamp Now = StampOf(FileName);
      // The cheap stamp comparison comes first; the content is checksummed only when time or size
      // moved. A save that rewrites identical bytes changes the stamp but not the sum, so nothing
      // is imported.
      if (Now.Exists && Now != Age) {
        uint32_t NewSum = Sum;
        bool Read = true;
        try {
          NewSum = FileCRC32(FileName, EditCRCBlockSize);
        } catch (const EInOutError&) {
          Read = false;  // replaced while we looked; seen on the next turn
        }
        if (Read && NewSum != Sum) {
          // Only a document that stores replaces the row: a broken save keeps it.
          const int32_t NewID =
              ImportExerciseDocument(DBConnection, FileName, omReplace, true, ID, [this] { RefreshExercises(); });
          if (NewID >= 0) ID = NewID;
          // Sum and Age advance even when the import failed, so the same broken save is not
          // retried; the next real change triggers a new attempt.
          Sum = NewSum;
          Age = Now;
        }
      }
      // Breaks only after the last look, so a save made just before the editor exits is still
      // handled.
      if (Ended) break;
    }
  } catch (...) {
    // The editor keeps running; its process object goes when it ends.
    if (Process->state() == QProcess::NotRunning)
      delete Process;
    else
      connect(Process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), Process, &QObject::deleteLater);
    // Shows the window again before the exception leaves.
    Restore();
    throw;
  }
  // Reached only after the editor has ended, so the object can go at once.
  delete Process;
  Restore();
  // Selects the last stored id, or the first row when nothing was stored and ID is still -1.
  LocateExercise(ID);
}

void TfrmMain::WithTemporaryFile(const std::function<void(const std::string&)>& Edit) {
  // Creates a new folder under the system temporary directory with the given prefix; an empty
  // result means it could not be made.
  const std::string Dir = CreateTempDirectory("", "Halvern-");
  if (Dir.empty()) throw EInOutError("Cannot create a temporary folder in " + GetTempDirectory(false));
  // Declared after Dir, so it is destroyed first and its reference stays valid. The folder tree is
  // removed on normal return and on an exception from Edit.
  struct TRemove {
    const std::string& Dir;
    ~TRemove() { DeleteDirectoryTree(Dir); }
  } Remove{Dir};
  // Only a name inside the folder is made here; the file exists only if Edit's code writes it.
  Edit(MakeTempFileName(Dir, ""));
}

void TfrmMain::actExerciseNewExecute() {
  WithTemporaryFile([this](const std::string& FileName) { EditExerciseFile(FileName); });
}

void TfrmMain::actCorvinExecute() {
  if (!HasCurrentExercise()) return;
  WithTemporaryFile([this](const std::string& FileName) {
    // The editor starts only when the export returned true.
    if (ExportExerciseFile(FileName)) EditExerciseFile(FileName);
  });
}

void TfrmMain::actExerciseDeleteExecute() {
  if (!HasCurrentExercise()) return;
  if (!Confirm("Ви бажаєте видалити вибрану вправу?", "Запит")) return;
  TDBQuery Q(&DBConnection);
  Q.SQL.SetText("delete from `Exercise` where idExercise=:ID");
  // Deletes by the current row's id, not its caption; the list is then read again.
  Q.ParamByName("ID").Value = queryExercises.FieldByName("idExercise").AsLargeInt();
  Q.ExecSQL();
  RefreshExercises();
}

void TfrmMain::actImportFileExecute() {
  if (!dlgOpen.Execute()) return;
  // A skip (-1) or a failure (the lowest int32) is negative, so LocateExercise falls back to the
  // first row.
  LocateExercise(ImportExerciseFile(dlgOpen.FileName, omAsk, false));
}

void TfrmMain::actExportFileExecute() {
  if (!HasCurrentExercise()) return;
  // Suggests the exercise's caption plus the .exercise extension.
  dlgSave.FileName = queryExercises.FieldByName("Caption").AsString() + SExerciseFileExt;
  if (dlgSave.Execute()) ExportExerciseFile(dlgSave.FileName);
}

void TfrmMain::actExportClipboardExecute() {
  if (!HasCurrentExercise()) return;
  // Copies the stored text as it is, without the mark that a file export adds.
  QApplication::clipboard()->setText(QString::fromStdString(queryExercises.FieldByName("XML").AsString()));
}

void TfrmMain::actPackagesExecute() { ShowPackages(this); }

void TfrmMain::actAboutExecute() { ShowAboutDialog(true); }
