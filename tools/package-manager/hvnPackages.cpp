/*
 * Implements the package window. On its first activation it fetches the server's catalogue through
 * one HTTP client, set up from the TPackageServer settings, lists the valid package names and
 * shows the chosen package's description. Installing downloads the archive into a new private
 * folder, unpacks it, asks for the overwrite mode, then walks the folder and imports each .xml
 * document through the owner form. Results are counted in FStats and documents cut short are
 * collected in FCutShort. A scope guard deletes the folder on every way out of the install.
 */
#include "hvnPackages.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "hvnExercises.h"
#include "hvnMainForm.h"
#include "hvnOverwriteQuery.h"
#include "keDialogs.h"
#include "keFileUtils.h"
#include "keHttpClient.h"
#include "vekApplication.h"
#include "vekQtGlue.h"

// Builds the widgets and the HTTP client. The catalogue is not fetched here but on the first
// activation, through changeEvent.
TfrmPackages::TfrmPackages(TfrmMain* Owner, TPackageServer Server)
    : QDialog(Owner), FOwner(Owner), FServer(std::move(Server)) {
  setObjectName("frmPackages");
  setWindowTitle("Пакунки");
  resize(720, 460);

  actRefresh = NewAction(this, "actRefresh", Q("Оновити"), [this] { actRefreshExecute(); });
  actInstall = NewAction(this, "actInstall", Q("Встановити"), [this] { actInstallExecute(); });

  tbrPackages = new QToolBar(this);
  tbrPackages->setObjectName("tbrPackages");
  tbrPackages->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrPackages->addActions({actRefresh, actInstall});

  splPackages = new QSplitter(Qt::Horizontal, this);
  splPackages->setObjectName("splPackages");
  lbxPackages = new QListWidget(splPackages);
  lbxPackages->setObjectName("lbxPackages");
  memoPackageInfo = new QPlainTextEdit(splPackages);
  memoPackageInfo->setObjectName("memoPackageInfo");
  memoPackageInfo->setReadOnly(true);
  splPackages->setStretchFactor(1, 1);
  // Changing the row shows that package's description and enables Install only while some row is
  // current.
  connect(lbxPackages, &QListWidget::currentRowChanged, this, [this] {
    lbxPackagesSelectionChange();
    actInstallUpdate();
  });

  sbrPackages = new QStatusBar(this);
  sbrPackages->setObjectName("sbrPackages");
  sbrPackages->setSizeGripEnabled(false);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(tbrPackages);
  Layout->addWidget(splPackages, 1);
  Layout->addWidget(sbrPackages);

  // FormCreate must run before any fetch, because Fetch dereferences FHttpClient.
  FormCreate();
  actInstallUpdate();
}

TfrmPackages::~TfrmPackages() { FormDestroy(); }

void TfrmPackages::FormCreate() {
  FHttpClient = std::make_unique<THttpClient>();
  FHttpClient->SetTimeouts(FServer.Timeouts);
  FHttpClient->CAFile = FServer.CAFile;
}

void TfrmPackages::FormDestroy() {
  FPackages.clear();
  FHttpClient.reset();
}

void TfrmPackages::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // Every activation reaches FormActivate, but it acts only once.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Only the first activation fetches: the message boxes of a fetch
// activate the window again when they close.
void TfrmPackages::FormActivate() {
  if (FActivated) return;
  FActivated = true;
  actRefresh->trigger();
}

std::string TfrmPackages::Fetch(const std::string& URL, int64_t MaxSize, std::string* Body,
                                const std::string& ToFile) {
  // The wait cursor stays up for the whole blocking request, including the exception path.
  const TVekWaitCursor Wait(true);
  try {
    // The size limit is set on each request because the catalogue and the archive share one client
    // but have different limits.
    FHttpClient->MaxSize = MaxSize;
    // A non-null Body selects an in-memory GET; otherwise the answer is written to the file
    // ToFile.
    const int32_t Status = Body ? FHttpClient->Get(URL, *Body) : FHttpClient->GetToFile(URL, ToFile);
    return Status == 200 ? std::string() : FHttpClient->ResponseStatusText();
  } catch (const Exception& E) {
    // An exception with an empty message still returns a non-empty text, so callers that test for
    // "" see an error.
    return E.Message().empty() ? std::string("?") : E.Message();
  }
}

void TfrmPackages::actRefreshExecute() {
  std::string Body;
  const std::string Error = Fetch(FServer.CatalogueURL(), MaxCatalogueSize, &Body, "");
  if (!Error.empty()) {
    ShowError("Помилка при отриманні інформації про пакунки:\r\n" + Error, "ПОМИЛКА");
    return;
  }
  // The list is cleared before parsing, so a catalogue that fails leaves it empty, matching
  // FPackages, which the reader empties on failure.
  lbxPackages->clear();
  const std::string Failure = ReadPackageCatalogue(Body, FPackages);
  if (!Failure.empty()) {
    ShowError(Failure, "ПОМИЛКА");
    return;
  }
  lbxPackages->setUpdatesEnabled(false);
  for (const TPackageInfo& P : FPackages) lbxPackages->addItem(QString::fromStdString(P.Name));
  lbxPackages->setUpdatesEnabled(true);
  actInstallUpdate();
}

void TfrmPackages::lbxPackagesSelectionChange() {
  const int Row = lbxPackages->currentRow();
  // A row outside FPackages, such as -1 after the list is cleared, shows no description.
  if (Row < 0 || static_cast<size_t>(Row) >= FPackages.size()) {
    memoPackageInfo->clear();
    return;
  }
  memoPackageInfo->setPlainText(QString::fromStdString(FPackages[static_cast<size_t>(Row)].Info));
}

void TfrmPackages::actInstallUpdate() { actInstall->setEnabled(lbxPackages->currentRow() >= 0); }

bool TfrmPackages::ImportPackageFile(const std::string& FileName) {
  std::string LeftOpen;
  const int32_t Result = FOwner->ImportExerciseFile(FileName, FOverwriteMode, true, &LeftOpen);
  if (!LeftOpen.empty()) {
    // The name in the message is made relative to the unpack folder when FileName lies inside it,
    // e.g. FFolder "/tmp/p_0" and "/tmp/p_0/a/b.xml" give "a/b.xml".
    const std::string Prefix = FFolder + "/";
    const std::string Name = FileName.rfind(Prefix, 0) == 0 ? FileName.substr(Prefix.size()) : FileName;
    FCutShort += "\n" + Name + " (не закрито: " + LeftOpen + ")";
  }
  // Each document counts in Total. A non-negative result counts as imported and ImportFailed
  // counts as an error. Any other negative result counts only in Total, which the statistics text
  // shows as skipped.
  ++FStats.Total;
  if (Result >= 0) ++FStats.Imported;
  if (Result == ImportFailed) ++FStats.Errors;
  return Result != ImportFailed;
}

void TfrmPackages::actInstallExecute() {
  const int Row = lbxPackages->currentRow();
  if (Row < 0 || static_cast<size_t>(Row) >= FPackages.size()) return;
  const std::string Name = FPackages[static_cast<size_t>(Row)].Name;

  // This throws EInOutError when no folder can be made; the guard does not exist yet, so nothing
  // is removed.
  const std::string Folder = CreatePackageFolder(Name);
  // From here on the guard deletes the whole folder on every exit, including early returns and
  // exceptions. It holds a reference, so Folder, declared first, must outlive it.
  struct TRemove {
    const std::string& Folder;
    ~TRemove() { DeleteDirectoryTree(Folder); }
  } Remove{Folder};

  // The archive is saved inside the private folder under the package name, which the catalogue
  // check keeps free of path separators.
  const std::string Archive = Folder + "/" + Name + ".zip";
  const std::string Error = Fetch(FServer.ArchiveURL(Name), MaxArchiveSize, nullptr, Archive);
  if (!Error.empty()) {
    ShowError("Помилка при отриманні пакунку:\r\n" + Error, "ПОМИЛКА");
    return;
  }
  // The archive is deleted right after unpacking, whether or not the unpacking succeeded.
  const bool Unpacked = UnzipPackage(Archive, Folder, UnzipLimits);
  ::unlink(Archive.c_str());
  if (!Unpacked) {
    ShowError("Не вдалося розгорнути пакунок", "ПОМИЛКА");
    return;
  }

  // The counters and FFolder are reset even when the operator cancels, so Stats() then reports an
  // empty installation.
  const bool Confirmed = QueryOverwriteMode(this, FOverwriteMode);
  FStats = TPackageStats();
  FFolder = Folder;
  FCutShort.clear();
  if (!Confirmed) return;
  // Every file is walked (a folder without documents is no error); the
  // documents are imported until one fails.
  const TScanDirectoryResult Walk =
      ScanDirectory(Folder, "*", true, true, false, [this](const std::string& FullName, const TRawbyteSearchRec& Rec) {
        // Files that do not match *.xml return true so the walk goes on; a failed import returns
        // false and stops it.
        return !MatchesMask(Rec.Name, "*.xml") || ImportPackageFile(FullName);
      });
  // Documents cut short are named: the count of those skipped holds them.
  const std::string CutShort =
      FCutShort.empty() ? "" : "\nДокументи вправ, що обриваються, не дійшовши до кінця (не додано):" + FCutShort;
  // Success needs a complete walk and at least one document, so a package with no .xml file is
  // reported as a warning with zero counts.
  if (Walk == sdrOk && FStats.Total > 0)
    ShowInfo("Пакунок успішно встановлено." + PackageStatsText(FStats) + CutShort, "Інформація");
  else
    ShowError("При встановленні пакунку виникли помилки" + PackageStatsText(FStats) + CutShort, "Попередження");
}

void ShowPackages(TfrmMain* Owner) {
  // The window lives on the stack for the modal loop, and its destructor runs FormDestroy.
  TfrmPackages Form(Owner, ReadPackageServer(Owner->ConfigFile()));
  Form.exec();
}
