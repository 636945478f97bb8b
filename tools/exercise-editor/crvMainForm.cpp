// The window frame: start, caption, file actions, the last session and the
// close question; the raw XML page.
#include "crvMainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <filesystem>

#include "CommandLine.h"
#include "IniFiles.h"
#include "crvGridModels.h"
#include "crvXMLFolding.h"
#include "keDialogs.h"
#include "keDialogsQt.h"
#include "keFileUtils.h"
#include "keHDocReaderDocument.h"
#include "keHDocWriter.h"
#include "keStrUtilsCompare.h"
#include "keSysInfoSystem.h"
#include "vekAbout.h"
#include "vekApplication.h"
#include "vekQtGlue.h"
#include "vekVersionInfo.h"
#include "vekWorkArea.h"

namespace {

// The section name that both the session read and the session write use in the per-user config
// file.
constexpr const char* LastSessionSection = "LastSession";

// The full name of a file: made absolute against the current folder.
std::string FullFileName(const std::string& FileName) {
  // An empty name stays empty, so a new exercise keeps an empty file name rather than becoming the
  // current folder.
  if (FileName.empty()) return FileName;
  std::error_code Error;
  // The error-code overload does not throw; on failure the name is kept as given rather than
  // losing it.
  const std::filesystem::path Full = std::filesystem::absolute(FileName, Error);
  return Error ? FileName : Full.string();
}

}  // namespace

// The pages must exist before the Build*Page calls fill them, so BuildFrame comes first.
// FormCreate runs last because it clears, reads and fills the controls those calls made.
TfrmMain::TfrmMain(QWidget* Parent)
    : QMainWindow(Parent),
      FTargets(std::make_unique<TCrvTargetList>()),
      FRatings(std::make_unique<TVekExerciseRatingList>()) {
  setObjectName("frmMain");
  BuildFrame();
  BuildParamsPage();
  BuildTargetsPage();
  BuildRatingsPage();
  BuildXMLPage();
  FormCreate();
}

// FormDestroy runs before the QMainWindow base destroys the child widgets, while the models and
// lists are still whole.
TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::BuildFrame() {
  tbrMain = addToolBar(QString());
  tbrMain->setObjectName("tbrMain");
  tbrMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrMain->setMovable(false);
  actFileNew = NewAction(this, "actFileNew", Q("Нова вправа"), [this] { actFileNewExecute(); },
                         {.ShortCut = QKeySequence::New});
  actFileOpen = NewAction(this, "actFileOpen", Q("Відкрити вправу..."), [this] { actFileOpenExecute(); },
                          {.ShortCut = QKeySequence::Open});
  actFileSave = NewAction(this, "actFileSave", Q("Зберегти вправу"), [this] { actFileSaveExecute(); },
                          {.ShortCut = QKeySequence::Save});
  actFileSaveAs = NewAction(this, "actFileSaveAs", Q("Зберегти вправу як..."), [this] { actFileSaveAsExecute(); });
  actAbout = NewAction(this, "actAbout", Q("Про програму..."), [this] { actAboutExecute(); });
  tbrMain->addAction(actFileNew);
  tbrMain->addAction(actFileOpen);
  tbrMain->addAction(actFileSave);
  tbrMain->addAction(actFileSaveAs);
  // The separator is kept by name so that embedded mode can hide it along with New, Open and Save
  // as. The second separator, before About, stays visible.
  tbtnFileDelim1 = tbrMain->addSeparator();
  tbtnFileDelim1->setObjectName("tbtnFileDelim1");
  tbrMain->addSeparator();
  tbrMain->addAction(actAbout);

  pgctlMain = new QTabWidget(this);
  pgctlMain->setObjectName("pgctlMain");
  setCentralWidget(pgctlMain);
  // Each page is an empty QWidget here; its contents come from the later Build*Page calls.
  const auto AddPage = [this](const char* Name, const char* Caption) {
    auto* Page = new QWidget(pgctlMain);
    Page->setObjectName(Name);
    pgctlMain->addTab(Page, QString::fromUtf8(Caption));
    return Page;
  };
  tshtMainParams = AddPage("tshtMainParams", "Основні параметри");
  tshtTargets = AddPage("tshtTargets", "Цілі");
  tshtRatings = AddPage("tshtRatings", "Критерії оцінювання");
  tshtXML = AddPage("tshtXML", "XML");
  // currentChanged fires after the tab has already switched, so FShownPage still holds the page
  // being left. A refused change is undone by switching back.
  connect(pgctlMain, &QTabWidget::currentChanged, this, [this](int Index) {
    // Set while this handler itself switches back to the XML page. Without it, that switch would
    // re-enter and ask again.
    if (FChangingPage) return;
    RunAction([this, Index] {
      // Only leaving the XML page is checked. Re-selecting the same index, or any switch between
      // the other pages, goes straight through.
      if (pgctlMain->widget(FShownPage) == tshtXML && Index != FShownPage && !pgctlMainChanging()) {
        // Refused: back to the XML page, without running the change again.
        FChangingPage = true;
        pgctlMain->setCurrentIndex(FShownPage);
        FChangingPage = false;
        return;
      }
      // Recorded before pgctlMainChange, so the next change knows which page it leaves.
      FShownPage = Index;
      pgctlMainChange();
    });
  });

  dlgOpen.Title = "Відкрити існуючий файл вправи";
  dlgOpen.Options = ofFileMustExist;
  dlgSave.Title = "Зберегти файл вправи";
  dlgSave.Options = ofOverwritePrompt;
  // Both dialogs share the extension and filter; their titles and options differ.
  for (TFileDialog* D : {static_cast<TFileDialog*>(&dlgOpen), static_cast<TFileDialog*>(&dlgSave)}) {
    D->DefaultExt = ExerciseFileExt;
    D->Filter = ExerciseFileFilter;
  }
}

// --- Start and end ---------------------------------------------------------------

void TfrmMain::FormCreate() {
  // FTitle is kept apart from the shown caption, because UpdateCaption rebuilds the caption from
  // it each time.
  GetApplicationTitle(FTitle);
  setWindowTitle(QString::fromStdString(FTitle));
  // The largest size is the screen's work area, the title bar counted in.
  setMaximumSize(WorkAreaFit(this, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));

  // The check groups are filled before ClearExercise, which unchecks every weapon. FitParamsWidth
  // then measures the filled page.
  FillCheckGroups();
  FitParamsWidth();
  ClearExercise();
  // FModified already starts false, so this mainly sets the Save action to disabled.
  SetModified(false);
  pgctlMain->setCurrentWidget(tshtMainParams);

  std::string File;
  ReadCommandLine(File);
  // The action handlers test isEnabled first, so disabling the actions also blocks their
  // shortcuts, not only their buttons.
  if (FEmbedded) {
    for (QAction* A : {actFileNew, actFileOpen, actFileSaveAs}) {
      A->setVisible(false);
      A->setEnabled(false);
    }
    tbtnFileDelim1->setVisible(false);
  }

  std::string ConfigDir;
  GetUserConfigDir(ConfigDir);
  std::error_code Ignored;
  // The folder is made here so that SaveLastSession can later write Corvin.config into it. A
  // failure is ignored and surfaces only when that write fails.
  std::filesystem::create_directories(ConfigDir + "Krovel", Ignored);

  // There are four cases. An existing file is loaded. When embedded, a missing file still becomes
  // the save target, so the first Save creates it. A missing file when not embedded ends the
  // start. With no file named, the last session is offered.
  if (!File.empty() && FileExistsAnsi(File)) {
    // Embedded, the file stays the one to save to even when it cannot be read.
    if (!LoadExerciseFile(File) && FEmbedded) UpdateCaption(File);
  } else if (FEmbedded) {
    UpdateCaption(File);
  } else if (!File.empty()) {
    ShowError("Файл \"" + File + "\" не знайдено", "ПОМИЛКА");
    // Only flagged here; the caller of Terminated ends the program.
    FTerminated = true;
  } else {
    ReadLastSession();
  }

  ApplyGridColors();
  SetXMLEditorFont();
}

void TfrmMain::FormDestroy() {
  // Nothing may call back into the window while its parts go.
  for (QObject* Child : findChildren<QObject*>()) disconnect(Child, nullptr, this, nullptr);
  // The clipboard outlives the window, and its dataChanged is connected to UpdateXMLActions.
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  // Views go before their models, and the models before the lists they hold references to.
  delete gridTargets;
  delete gridRatings;
  delete FTargetModel;
  delete FRatingModel;
  gridTargets = gridRatings = nullptr;
  FTargetModel = nullptr;
  FRatingModel = nullptr;
  FTargets.reset();
  FRatings.reset();
}

// The first argument that is not "-emode" is the file; later ones are ignored. For example,
// "a.exercise -EMODE b.xml" gives File "a.exercise" and Embedded true.
void TfrmMain::ReadCommandLine(std::string& File) {
  bool Embedded = false;
  File.clear();
  for (int32_t I = 1; I <= ParamCount(); ++I) {
    const std::string Arg = ParamStr(I);
    if (SameTextAnsi(Arg, "-emode"))
      Embedded = true;
    else if (File.empty())
      File = Arg;
  }
  // Embedded mode needs a file to save to. "-emode" alone leaves FEmbedded false.
  FEmbedded = Embedded && !File.empty();
}

std::string TfrmMain::LastSessionFileName() {
  std::string Dir;
  GetUserConfigDir(Dir);
  return Dir + "Krovel/Corvin.config";
}

void TfrmMain::ReadLastSession() {
  const std::string Name = LastSessionFileName();
  if (!FileExistsAnsi(Name)) return;
  std::string Document;
  // Any exception while reading the ini file drops the whole session, including the dialog folders
  // read so far.
  try {
    TMemIniFile Ini(Name);
    const std::string DirOpen = Ini.ReadString(LastSessionSection, "DirOpen", "");
    const std::string DirSave = Ini.ReadString(LastSessionSection, "DirSave", "");
    if (!DirOpen.empty()) dlgOpen.InitialDir = DirOpen;
    if (!DirSave.empty()) dlgSave.InitialDir = DirSave;
    Document = Ini.ReadString(LastSessionSection, "Document", "");
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Corvin: %s\n", E.what());
    return;
  }
  // Offered only for a file that still exists, and only after the operator agrees. A failed load
  // reports itself through LoadExerciseFile.
  if (!Document.empty() && FileExistsAnsi(Document) &&
      Confirm("Ви бажаєте завантажити вправу із попереднього сеансу роботи?", "Запит"))
    LoadExerciseFile(Document);
}

void TfrmMain::SaveLastSession() {
  // A new, never-saved exercise leaves the previous session entry untouched.
  if (FFileName.empty()) return;
  // The last session is a convenience: failing to note it must not fail the
  // load or save that asked for it.
  try {
    TMemIniFile Ini(LastSessionFileName());
    // DirOpen becomes the folder of the current file, so the next Open dialog starts there.
    Ini.WriteString(LastSessionSection, "DirOpen", std::filesystem::path(FFileName).parent_path().string());
    Ini.WriteString(LastSessionSection, "Document", FFileName);
    Ini.UpdateFile();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Corvin: %s\n", E.what());
  }
}

void TfrmMain::ApplyGridColors() {
  for (QTableView* Grid : {gridTargets, gridRatings}) {
    QPalette P = Grid->palette();
    Grid->setAlternatingRowColors(true);
    // Compares only the RGB part. A white base gets the alternate colour meant for a light theme
    // and a grid-line colour. Any other base gets the alternate colour for a dark theme, and the
    // style sheet is cleared.
    if (P.color(QPalette::Base).rgb() == QColor(Qt::white).rgb()) {
      P.setColor(QPalette::AlternateBase, ColorToQColor(0xF5FFF5));
      Grid->setStyleSheet("QTableView { gridline-color: #c0c0c0; }");
    } else {
      P.setColor(QPalette::AlternateBase, ColorToQColor(0x2B2D2B));
      Grid->setStyleSheet(QString());
    }
    Grid->setPalette(P);
  }
}

void TfrmMain::SetXMLEditorFont() {
  // The named families are tried in this order first. Failing them, the first installed family in
  // which six wide and six narrow letters measure the same width is taken as fixed-width.
  const QStringList Families = QFontDatabase().families();
  QString Chosen;
  for (const char* Name : {"Droid Sans Mono", "Hack", "Source Code Pro", "Courier New"})
    if (Families.contains(QString::fromUtf8(Name))) {
      Chosen = QString::fromUtf8(Name);
      break;
    }
  for (int I = 0; Chosen.isEmpty() && I < Families.size(); ++I) {
    const QFontMetrics M{QFont(Families[I])};
    if (M.horizontalAdvance("WMWMWM") == M.horizontalAdvance("iiiiii")) Chosen = Families[I];
  }
  // With no fixed-width family found, the editor keeps its font.
  if (Chosen.isEmpty()) return;
  // The point size of the current font is kept; only the family changes. The margin gets the same
  // font, so line numbers line up with the text.
  QFont F(Chosen, synEditXML->font().pointSize());
  synEditXML->setFont(F);
  synEditXML->setMarginsFont(F);
}

void TfrmMain::FitToContent() {
  FitParamsWidth();
  // The window only grows, never shrinks, and is capped by the work area. For example, size
  // 600x400, hint 800x300 and maximum 1000x700 give 800x400.
  const QSize Wanted = size().expandedTo(sizeHint()).boundedTo(maximumSize());
  if (Wanted != size()) resize(Wanted);
}

bool TfrmMain::event(QEvent* Event) {
  // Refitted each time the window is activated, since content or screen may have changed while it
  // was inactive.
  if (Event->type() == QEvent::WindowActivate) FitToContent();
  return QMainWindow::event(Event);
}

// --- Caption, modified, saving ------------------------------------------------------

void TfrmMain::UpdateCaption(const std::string& FileName) {
  // The name is stored made absolute. Passing FFileName again, as SetModified does, just rebuilds
  // the caption.
  FFileName = FullFileName(FileName);
  std::string Caption = FTitle;
  if (FEmbedded)
    Caption += " - Embedded mode";
  else if (!FFileName.empty())
    Caption += " - " + FFileName;
  // The star is shown only when the caption names a document. A modified new exercise outside
  // embedded mode shows the bare title.
  if ((FEmbedded || !FFileName.empty()) && FModified) Caption += " *";
  setWindowTitle(QString::fromStdString(Caption));
}

void TfrmMain::SetModified(bool Value) {
  // The caption changes only when the flag does. The Save action is set on every call, so it
  // always follows FModified.
  if (Value != FModified) {
    FModified = Value;
    UpdateCaption(FFileName);
  }
  actFileSave->setEnabled(FModified);
}

bool TfrmMain::Save() {
  // A new exercise has nowhere to go, so Save falls back to SaveAs.
  if (FFileName.empty()) return SaveAs();
  // Validation comes first, so an unwritable name never reaches the file. SaveExerciseFile may
  // throw; callers catch that through RunAction or their own try.
  if (!ValidateExercise()) return false;
  SaveExerciseFile(FFileName);
  return true;
}

bool TfrmMain::SaveAs() {
  if (!ValidateExercise()) return false;
  // The proposed file name is the exercise name plus the extension, in the dialog's current
  // folder.
  dlgSave.FileName = edtExerciseName->text().toStdString() + ExerciseFileExt;
  if (!dlgSave.Execute()) return false;
  SaveExerciseFile(dlgSave.FileName);
  return true;
}

bool TfrmMain::CanCloseDocument() {
  // Unsaved XML-page edits are read back first. If they are not an exercise, the window stays so
  // that they are not lost.
  if (synEditXML->isModified() && !TakeBackXMLPage()) return false;
  if (!FModified) return true;
  switch (MessageDlg("Запит", "Вправа змінена. Ви бажаєте зберегти зміни?", mtConfirmation,
                     mbYes | mbNo | mbCancel, 0)) {
    case mrYes:
      try {
        return Save();
      } catch (const std::exception& E) {
        // Not saved: the window stays with its changes.
        ShowException(E);
        return false;
      }
    case mrNo:
      return true;
    // Cancel, or closing the question box, keeps the window.
    default:
      return false;
  }
}

void TfrmMain::FormCloseQuery(bool& CanClose) { CanClose = CanCloseDocument(); }

void TfrmMain::closeEvent(QCloseEvent* Event) {
  bool CanClose = true;
  // The Qt close event is bridged to the form-style close query; the event is ignored to keep the
  // window open.
  FormCloseQuery(CanClose);
  if (CanClose)
    Event->accept();
  else
    Event->ignore();
}

// --- File actions -----------------------------------------------------------------------

void TfrmMain::actFileNewExecute() {
  // The enabled test stops a shortcut in embedded mode. The open document may be saved or
  // abandoned first.
  if (!actFileNew->isEnabled() || !CanCloseDocument()) return;
  // The file name is cleared before the fields, so a later Save asks for a new name.
  UpdateCaption("");
  ClearExercise();
  SetModified(false);
  pgctlMain->setCurrentWidget(tshtMainParams);
}

void TfrmMain::actFileOpenExecute() {
  if (!actFileOpen->isEnabled()) return;
  // LoadExerciseFile shows its own message on failure and leaves the window as it was.
  if (dlgOpen.Execute()) LoadExerciseFile(dlgOpen.FileName);
}

void TfrmMain::actFileSaveExecute() {
  if (!actFileSave->isEnabled()) return;
  // RunAction wraps the save so a file error thrown by SaveExerciseFile does not escape the slot.
  RunAction([this] { Save(); });
}

void TfrmMain::actFileSaveAsExecute() {
  if (!actFileSaveAs->isEnabled()) return;
  RunAction([this] { SaveAs(); });
}

void TfrmMain::actAboutExecute() { ShowAboutDialogFor(this, true); }

// --- The XML page --------------------------------------------------------------------------

void TfrmMain::BuildXMLPage() {
  auto* Layout = new QVBoxLayout(tshtXML);
  tbrXML = new QToolBar(tshtXML);
  tbrXML->setObjectName("tbrXML");
  tbrXML->setToolButtonStyle(Qt::ToolButtonTextOnly);
  synEditXML = new QsciScintilla(tshtXML);
  synEditXML->setObjectName("synEditXML");
  Layout->addWidget(tbrXML);
  Layout->addWidget(synEditXML);

  // No lexer: the text is not coloured; folding levels come from the text.
  synEditXML->setUtf8(true);
  synEditXML->setEolMode(QsciScintilla::EolUnix);
  synEditXML->setMarginType(0, QsciScintilla::NumberMargin);
  synEditXML->setMarginLineNumbers(0, true);
  // The line-number margin is sized to fit five digits.
  synEditXML->setMarginWidth(0, QStringLiteral("00000"));
  synEditXML->setFolding(QsciScintilla::BoxedTreeFoldStyle);
  synEditXML->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  // The page starts read-only; only the checked Edit action makes the text editable.
  synEditXML->setReadOnly(true);

  actXMLEdit = NewAction(this, "actXMLEdit", Q("Редагувати"), {});
  actXMLEdit->setCheckable(true);
  // Edit is checkable and reacts to toggled, so unchecking it in pgctlMainChange also restores
  // read-only.
  ConnectHandler(actXMLEdit, &QAction::toggled, this, &TfrmMain::actXMLEditExecute);
  actXMLUndo = NewAction(this, "actXMLUndo", Q("Скасувати"), [this] { actXMLUndoExecute(); });
  actXMLRedo = NewAction(this, "actXMLRedo", Q("Повернути"), [this] { actXMLRedoExecute(); });
  actXMLCut = NewAction(this, "actXMLCut", Q("Вирізати"), [this] { actXMLCutExecute(); });
  actXMLCopy = NewAction(this, "actXMLCopy", Q("Копіювати"), [this] { actXMLCopyExecute(); });
  actXMLPaste = NewAction(this, "actXMLPaste", Q("Вставити"), [this] { actXMLPasteExecute(); });
  actXMLDelete = NewAction(this, "actXMLDelete", Q("Видалити"), [this] { actXMLDeleteExecute(); });
  pmnuXML = new QMenu(synEditXML);
  pmnuXML->setObjectName("pmnuXML");
  for (QAction* A : {actXMLEdit, actXMLUndo, actXMLRedo, actXMLCut, actXMLCopy, actXMLPaste, actXMLDelete}) {
    tbrXML->addAction(A);
    pmnuXML->addAction(A);
  }

  // The editor's own context menu is replaced by pmnuXML, which holds the same actions as the
  // page's tool bar.
  synEditXML->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(synEditXML, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { pmnuXML->popup(synEditXML->mapToGlobal(At)); });
  // Each text change recomputes the fold levels of all lines and refreshes the action states.
  connect(synEditXML, &QsciScintilla::textChanged, this, [this] {
    RunAction([this] {
      UpdateXMLFolding();
      UpdateXMLActions();
    });
  });
  ConnectHandler(synEditXML, &QsciScintilla::selectionChanged, this, &TfrmMain::UpdateXMLActions);
  ConnectHandler(synEditXML, &QsciScintilla::modificationChanged, this, &TfrmMain::UpdateXMLActions);
  // Paste availability depends on the clipboard, so a change there refreshes the actions too.
  ConnectHandler(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmMain::UpdateXMLActions);
  UpdateXMLActions();
}

bool TfrmMain::XMLPageShown() const { return pgctlMain->currentWidget() == tshtXML; }

void TfrmMain::FillXMLPage() {
  // Every byte of the text, a zero character too (setText would end there).
  const std::string Text = ExerciseText();
  // A read-only editor refuses the clear and the insert below. The read-only state is lifted for
  // them and then put back as it was.
  const bool ReadOnly = synEditXML->isReadOnly();
  synEditXML->setReadOnly(false);
  synEditXML->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // SCI_ADDTEXT takes an explicit length, so zero bytes in the text go in too.
  synEditXML->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<uintptr_t>(Text.size()), Text.data());
  synEditXML->setCursorPosition(0, 0);
  synEditXML->setReadOnly(ReadOnly);
  // The fresh text is where undo stops.
  synEditXML->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  // Unmodified text is not taken back when the page is left.
  synEditXML->setModified(false);
}

bool TfrmMain::TakeBackXMLPage() {
  // The exercise is marked changed before reading. A failed read still leaves the window flagged
  // as modified.
  SetModified(true);
  // All of the editor's bytes (its text() ends at a zero character): one
  // would end the document read there, and the rest be lost.
  std::string Text(static_cast<size_t>(synEditXML->length()) + 1, '\0');
  // SCI_GETTEXT writes at most the given size minus one characters plus a terminating zero, hence
  // the extra byte, which pop_back removes again.
  synEditXML->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(Text.size()),
                            static_cast<void*>(Text.data()));
  Text.pop_back();
  // A zero character cannot be written into a document, so such text is refused with a message
  // before parsing.
  if (!IsDocumentText(Text)) {
    ShowNulTextError("XML");
    return false;
  }
  THDocument Document;
  try {
    Document.LoadFromString(Text, "UTF-8");
  } catch (const std::exception& E) {
    ShowException(E);
    return false;
  }
  // On a failed read the editor keeps its text and its modified flag, so the page can still be
  // corrected.
  if (!ReadExercise(Document)) return false;
  synEditXML->setModified(false);
  return true;
}

// Unchanged text needs no reading back, so leaving the page is allowed at once.
bool TfrmMain::pgctlMainChanging() { return !synEditXML->isModified() || TakeBackXMLPage(); }

void TfrmMain::pgctlMainChange() {
  // Entering the XML page rewrites it from the controls. Leaving it turns editing off, which makes
  // the editor read-only again.
  if (XMLPageShown())
    FillXMLPage();
  else
    actXMLEdit->setChecked(false);
  // Clears the flag that the refill's own text change would otherwise leave set.
  synEditXML->setModified(false);
  UpdateXMLActions();
}

void TfrmMain::UpdateXMLActions() {
  const bool Edit = actXMLEdit->isChecked();
  const bool Selection = synEditXML->hasSelectedText();
  // Copy needs only a selection. Every action that changes the text also needs edit mode.
  actXMLUndo->setEnabled(Edit && synEditXML->isUndoAvailable());
  actXMLRedo->setEnabled(Edit && synEditXML->isRedoAvailable());
  actXMLCut->setEnabled(Edit && Selection);
  actXMLCopy->setEnabled(Selection);
  actXMLPaste->setEnabled(Edit && !QApplication::clipboard()->text().isEmpty());
  actXMLDelete->setEnabled(Edit && Selection);
}

void TfrmMain::UpdateXMLFolding() {
  // XMLFoldLevels yields one level per line. Line N gets Levels[N]; lines beyond the vector keep
  // their previous level.
  const std::vector<int> Levels = XMLFoldLevels(synEditXML->text().toStdString());
  for (size_t Line = 0; Line < Levels.size(); ++Line)
    synEditXML->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(Line),
                              static_cast<long>(Levels[Line]));
}

void TfrmMain::actXMLEditExecute() {
  synEditXML->setReadOnly(!actXMLEdit->isChecked());
  UpdateXMLActions();
}

void TfrmMain::actXMLUndoExecute() {
  // Each XML handler checks both the page and the action state, since a shortcut can fire while
  // another page is shown.
  if (XMLPageShown() && actXMLUndo->isEnabled()) synEditXML->undo();
}

void TfrmMain::actXMLRedoExecute() {
  if (XMLPageShown() && actXMLRedo->isEnabled()) synEditXML->redo();
}

void TfrmMain::actXMLCutExecute() {
  if (XMLPageShown() && actXMLCut->isEnabled()) synEditXML->cut();
}

void TfrmMain::actXMLCopyExecute() {
  if (XMLPageShown() && actXMLCopy->isEnabled()) synEditXML->copy();
}

void TfrmMain::actXMLPasteExecute() {
  if (XMLPageShown() && actXMLPaste->isEnabled()) synEditXML->paste();
}

void TfrmMain::actXMLDeleteExecute() {
  if (XMLPageShown() && actXMLDelete->isEnabled()) synEditXML->removeSelectedText();
}
