// hvnPackages: the package window "Пакунки" - the catalogue of the package
// server with each package's description, and the installation of the
// chosen package: its archive is downloaded into a private folder, unpacked
// there, and every exercise document in it ("*.xml", the folder walked
// files first, then its sub-folders) is imported as the operator chose
// (replace, skip or ask about exercises of the same name). The folder is
// removed afterwards in every case.
//
// Only package names that may name a file are listed (IsValidPackageName).
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hvnPackageFiles.h"

class QAction;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class TfrmMain;
class THttpClient;

class TfrmPackages : public QDialog {
  Q_OBJECT
 public:
  // Imports go to Owner's database and list.
  TfrmPackages(TfrmMain* Owner, TPackageServer Server);
  ~TfrmPackages() override;

  QToolBar* tbrPackages;
  QListWidget* lbxPackages;
  QSplitter* splPackages;
  QPlainTextEdit* memoPackageInfo;
  QStatusBar* sbrPackages;
  QAction* actRefresh;
  QAction* actInstall;

  // The largest catalogue and archive accepted, in bytes, and the bounds of
  // unpacking.
  int64_t MaxCatalogueSize = int64_t(16) << 20;
  int64_t MaxArchiveSize = int64_t(64) << 20;
  TUnzipLimits UnzipLimits;

  [[nodiscard]] THttpClient& HttpClient() { return *FHttpClient; }
  [[nodiscard]] const TPackageServer& Server() const { return FServer; }
  // The counters of the last installation and its overwrite mode.
  [[nodiscard]] const TPackageStats& Stats() const { return FStats; }

  // The per-file step of an installation: imports FileName in the chosen
  // mode, silently, and counts it (a document cut short as skipped, and
  // named in the installation's message); False only for a document that
  // could not be imported.
  bool ImportPackageFile(const std::string& FileName);

 public slots:
  void FormCreate();
  void FormDestroy();
  // The first activation fetches the catalogue.
  void FormActivate();
  void actRefreshExecute();
  void actInstallUpdate();
  void actInstallExecute();
  void lbxPackagesSelectionChange();

 protected:
  void changeEvent(QEvent* Event) override;

 private:
  // GETs URL into Body (or into the file ToFile); "" when the answer was
  // 200, else the error text.
  std::string Fetch(const std::string& URL, int64_t MaxSize, std::string* Body, const std::string& ToFile);

  TfrmMain* FOwner;
  TPackageServer FServer;
  std::unique_ptr<THttpClient> FHttpClient;
  // The packages of the last catalogue read.
  std::vector<TPackageInfo> FPackages;
  TPackageStats FStats;
  // The folder the package is unpacked in, and its documents cut short:
  // a line each, LF first.
  std::string FFolder;
  std::string FCutShort;
  int32_t FOverwriteMode = 0;
  bool FActivated = false;
};

// Shows the package window modally, owned by Owner, with the package server
// of Owner's configuration file.
void ShowPackages(TfrmMain* Owner);
