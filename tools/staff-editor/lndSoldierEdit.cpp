/*
 * A Qt dialog for editing one person of a staff list: post, rank, weapon type and model, and last,
 * first and middle name. The same dialog serves commanders, with the weapon rows hidden and ranks
 * from rcSergeant up. The constructor builds the rows, FormCreate fills the lists, and only then
 * are the change signals connected. edt_Change keeps OK enabled only while the required fields are
 * filled, and btnOKClick checks each visible text with IsDocumentText before accepting. The entry
 * points at the end run a dialog on the stack and write values back only when it is accepted; each
 * New* variant runs its Edit* counterpart on a default-constructed TLndStaffItem.
 */
#include "lndSoldierEdit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "keConvEncoding.h"
#include "keDialogs.h"
#include "keHDocWriter.h"
#include "lndMainForm.h"
#include "vekApplication.h"
#include "vekCaseFold.h"
#include "vekCommon.h"
#include "vekQtGlue.h"

namespace {

// Converts to a UTF-8 std::string, the counterpart of Q used when loading values into the
// controls.
std::string S(const QString& Text) { return Text.toStdString(); }

const char* const RequiredHint = "Обов'язкове поле";
const char* const NameHint = "Обов'язково має бути ім'я або прізвище";

// A row of the form: its panel holding the label and the control.
QWidget* AddRow(QWidget* Form, QVBoxLayout* Rows, const char* PanelName, QLabel*& Label, const char* LabelName,
                const char* Caption, QWidget* Control, const char* ControlName) {
  // The panel groups label and control so a whole row can be hidden, as SetCommanderMode does.
  // Label is an out parameter, so the caller's label field is set here.
  auto* Panel = new QWidget(Form);
  Panel->setObjectName(PanelName);
  Label = new QLabel(QString::fromUtf8(Caption), Panel);
  Label->setObjectName(LabelName);
  // Making the control the label's buddy lets the label's shortcut move focus to that control.
  Label->setBuddy(Control);
  Control->setParent(Panel);
  Control->setObjectName(ControlName);
  auto* Row = new QHBoxLayout(Panel);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->addWidget(Label);
  Row->addWidget(Control, 1);
  Rows->addWidget(Panel);
  return Panel;
}

// An editable box whose text completes from its items; typing adds no item.
QComboBox* NewEditableBox() {
  auto* Box = new QComboBox;
  Box->setEditable(true);
  // NoInsert stops Enter from appending typed text to the items, so the list stays exactly the
  // table contents.
  Box->setInsertPolicy(QComboBox::NoInsert);
  Box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  Box->completer()->setCompletionMode(QCompleter::InlineCompletion);
  return Box;
}

// The branch the main window filters the ranks by, if it does.
bool FilterBranch(TVekBranch& Branch) {
  // Returns false when there is no main window or its branch filter is off; Branch is then left as
  // the caller set it.
  if (frmMain == nullptr || !frmMain->BranchFilter) return false;
  Branch = frmMain->CurrentBranch;
  return true;
}

// Uses the application's main form as owner when frmMain is not set.
QWidget* DialogOwner() { return frmMain != nullptr ? frmMain : ApplicationMainForm(); }

// The values a commander and a soldier share, into the form and out of it.
void SetPerson(TfrmSoldierEdit& Form, const std::string& Post, const std::string& Rank,
               const std::string& FirstName, const std::string& MiddleName, const std::string& LastName) {
  Form.cmbJobTitle->setEditText(Q(Post));
  Form.SetRankText(Rank);
  Form.edtFirstName->setText(Q(FirstName));
  Form.edtMiddleName->setText(Q(MiddleName));
  Form.edtLastName->setText(Q(LastName));
  // Called explicitly because loading empty values emits no change signal, yet the OK state must
  // still match what was loaded.
  Form.edt_Change();
}

void GetPerson(const TfrmSoldierEdit& Form, std::string& Post, std::string& Rank, std::string& FirstName,
               std::string& MiddleName, std::string& LastName) {
  // For an editable box, currentText is the typed text, not necessarily a list item.
  Post = S(Form.cmbJobTitle->currentText());
  Rank = Form.GetRankText();
  FirstName = S(Form.edtFirstName->text());
  MiddleName = S(Form.edtMiddleName->text());
  LastName = S(Form.edtLastName->text());
}

}  // namespace

TfrmSoldierEdit::TfrmSoldierEdit(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmSoldierEdit");
  setWindowTitle("Військовослужбовець");
  auto* Rows = new QVBoxLayout(this);

  cmbJobTitle = NewEditableBox();
  pnlJobTitle = AddRow(this, Rows, "pnlJobTitle", lblJobTitle, "lblJobTitle", "Посада", cmbJobTitle, "cmbJobTitle");
  cmbJobTitle->setToolTip(RequiredHint);
  cmbRank = new QComboBox;
  cmbRank->setInsertPolicy(QComboBox::NoInsert);
  pnlRank = AddRow(this, Rows, "pnlRank", lblRank, "lblRank", "Звання", cmbRank, "cmbRank");
  cmbWeaponType = new QComboBox;
  // Shows every weapon type at once, without a scroll bar.
  cmbWeaponType->setMaxVisibleItems(VekWeaponTypeCount);
  pnlWeaponType = AddRow(this, Rows, "pnlWeaponType", lblWeaponType, "lblWeaponType", "Тип зброї", cmbWeaponType,
                         "cmbWeaponType");
  cmbWeaponType->setToolTip(RequiredHint);
  cmbWeaponModel = NewEditableBox();
  pnlWeaponModel = AddRow(this, Rows, "pnlWeaponModel", lblWeaponModel, "lblWeaponModel", "Модель зброї",
                          cmbWeaponModel, "cmbWeaponModel");
  cmbWeaponModel->setToolTip(RequiredHint);
  edtLastName = new QLineEdit;
  pnlLastName = AddRow(this, Rows, "pnlLastName", lblLastName, "lblLastName", "Прізвище", edtLastName, "edtLastName");
  edtLastName->setToolTip(NameHint);
  edtFirstName = new QLineEdit;
  pnlFirstName = AddRow(this, Rows, "pnlFirstName", lblFirstName, "lblFirstName", "Ім’я", edtFirstName,
                        "edtFirstName");
  edtFirstName->setToolTip(NameHint);
  edtMiddleName = new QLineEdit;
  pnlMiddleName = AddRow(this, Rows, "pnlMiddleName", lblMiddleName, "lblMiddleName", "По батькові", edtMiddleName,
                         "edtMiddleName");

  // The labels get one width.
  int LabelWidth = 0;
  // Two passes: the widest size hint must be known before any label gets its fixed width.
  for (QLabel* L : {lblJobTitle, lblRank, lblWeaponType, lblWeaponModel, lblLastName, lblFirstName, lblMiddleName})
    LabelWidth = std::max(LabelWidth, L->sizeHint().width());
  for (QLabel* L : {lblJobTitle, lblRank, lblWeaponType, lblWeaponModel, lblLastName, lblFirstName, lblMiddleName})
    L->setFixedWidth(LabelWidth);
  for (QComboBox* Box : {cmbJobTitle, cmbRank, cmbWeaponType, cmbWeaponModel})
    Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (QComboBox* Box : {cmbJobTitle, cmbRank, cmbWeaponType, cmbWeaponModel}) Box->setMinimumContentsLength(28);

  // Qt's own buttons, in the programs' language (LoadQtTranslations).
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = Buttons->button(QDialogButtonBox::Ok);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  // OK stays disabled until edt_Change finds every required field filled.
  btnOK->setEnabled(false);
  btnCancel = Buttons->button(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  Rows->addWidget(Buttons);
  // The dialog takes the layout's fixed size, so hiding the weapon rows in commander mode shrinks
  // it.
  Rows->setSizeConstraint(QLayout::SetFixedSize);
  connect(btnOK, &QPushButton::clicked, this, &TfrmSoldierEdit::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Runs before the connections below, so filling the lists triggers no edt_Change through
  // signals.
  FormCreate();

  connect(cmbJobTitle, &QComboBox::editTextChanged, this, &TfrmSoldierEdit::edt_Change);
  connect(cmbRank, &QComboBox::editTextChanged, this, &TfrmSoldierEdit::edt_Change);
  // A non-editable rank box has no edit text, so index changes must also be watched.
  connect(cmbRank, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmSoldierEdit::edt_Change);
  connect(cmbWeaponModel, &QComboBox::editTextChanged, this, &TfrmSoldierEdit::edt_Change);
  for (QLineEdit* E : {edtLastName, edtFirstName, edtMiddleName})
    connect(E, &QLineEdit::textChanged, this, &TfrmSoldierEdit::edt_Change);
  // activated fires only on a user's choice; code that changes the type goes through
  // SelectWeaponType, which refills the models itself.
  connect(cmbWeaponType, qOverload<int>(&QComboBox::activated), this, &TfrmSoldierEdit::cmbWeaponTypeChange);
  // Lets eventFilter run cmbWeaponModelExit when the model box loses focus.
  cmbWeaponModel->installEventFilter(this);
}

void TfrmSoldierEdit::FormCreate() {
  for (std::string_view Title : JobTitleTable) cmbJobTitle->addItem(Q(Title));
  // Starts with no post selected, so the post text is empty and OK stays off.
  cmbJobTitle->setCurrentIndex(-1);
  FillRanks(rcPrivate, rcOfficer);
  // Each item's data is its type index; GetWeaponTypeIndex reads the data rather than the row.
  for (int32_t I = 0; I < VekWeaponTypeCount; ++I) cmbWeaponType->addItem(Q(WeaponTypeNames[static_cast<size_t>(I)]), I);
  cmbWeaponType->setCurrentIndex(-1);
  // No type is chosen yet, so GetWeaponLetter yields 0 and every model is listed.
  FillWeaponModels();
}

// Must run before any values are loaded, since FillRanks clears the rank selection.
void TfrmSoldierEdit::SetCommanderMode() {
  pnlWeaponType->hide();
  pnlWeaponModel->hide();
  FillRanks(rcSergeant, rcOfficer);
}

void TfrmSoldierEdit::FillRanks(TVekRankCategory MinCategory, TVekRankCategory MaxCategory) {
  TVekBranch Branch = brGroundForces;
  const bool Filter = FilterBranch(Branch);
  {
    // Blocks signals so clearing and refilling does not call edt_Change once per item.
    const QSignalBlocker Block(cmbRank);
    cmbRank->clear();
    for (size_t I = 0; I < RankTable.size(); ++I) {
      const TVekRankInfo& R = RankTable[I];
      if (R.Category < MinCategory || R.Category > MaxCategory) continue;
      if (Filter && !VekSetHas(R.Branches, Branch)) continue;
      std::string Text(R.Name);
      if (!R.Code.empty()) Text += " (" + std::string(R.Code) + ")";
      // Item data is the table index plus one, the value later passed to RankNameByID; the first
      // table entry gets 1. An entry with a code shows it after the name in brackets.
      cmbRank->addItem(Q(Text), static_cast<int>(I + 1));
    }
    // Only the listed ranks of a branch that has its own; elsewhere any text.
    const bool ListOnly = Filter && Branch < brSecurityService;
    cmbRank->setEditable(!ListOnly);
    if (!ListOnly) {
      // The completer settings are applied on every call, since the box may have just become
      // editable again.
      cmbRank->setInsertPolicy(QComboBox::NoInsert);
      cmbRank->completer()->setCaseSensitivity(Qt::CaseInsensitive);
      cmbRank->completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
    cmbRank->setCurrentIndex(-1);
  }
  // Runs after the blocker's scope ends, so the OK state reflects the cleared rank.
  edt_Change();
}

std::string TfrmSoldierEdit::GetRankText() const {
  // An editable box gives its text as typed, including any bracketed code of a picked item; a
  // list-only box gives the bare name from RankNameByID.
  if (cmbRank->isEditable()) return S(cmbRank->currentText());
  if (cmbRank->currentIndex() < 0) return std::string();
  std::string Name;
  RankNameByID(Name, cmbRank->currentData().toInt());
  return Name;
}

// A rank that matches no listed name, and an empty rank, leave nothing selected, so edt_Change
// keeps OK disabled in list-only mode.
void TfrmSoldierEdit::SetRankText(const std::string& Rank) {
  if (cmbRank->isEditable()) {
    cmbRank->setCurrentIndex(-1);
    cmbRank->setEditText(Q(Rank));
    return;
  }
  const std::u16string Wanted = DecodeUtf8(Rank);
  int Found = -1;
  // Compares case-folded UTF-16 names and stops at the first match.
  for (int I = 0; I < cmbRank->count() && Found < 0 && !Wanted.empty(); ++I) {
    std::string Name;
    RankNameByID(Name, cmbRank->itemData(I).toInt());
    if (SameTextFoldedWide(DecodeUtf8(Name), Wanted)) Found = I;
  }
  cmbRank->setCurrentIndex(Found);
}

void TfrmSoldierEdit::FillWeaponModels() {
  const char Letter = GetWeaponLetter();
  const QString Text = cmbWeaponModel->currentText();
  const int Current = cmbWeaponModel->currentIndex();
  // The text counts as picked only when it still equals the selected item's text; typed free text
  // does not count.
  const bool WasPicked = Current >= 0 && cmbWeaponModel->itemText(Current) == Text;

  struct TModel {
    QString Name;
    int32_t Type;
  };
  std::vector<TModel> Models;
  for (const TVekWeaponInfo& W : WeaponModelTable)
    if (Letter == 0 || WeaponTypeIdents[static_cast<size_t>(W.WeaponType)] == Letter)
      Models.push_back({Q(W.Name), static_cast<int32_t>(W.WeaponType)});
  // The stable sort orders names case-insensitively and keeps table order among names equal up to
  // case.
  std::stable_sort(Models.begin(), Models.end(), [](const TModel& A, const TModel& B) {
    return QString::compare(A.Name, B.Name, Qt::CaseInsensitive) < 0;
  });

  bool Cleared = false;
  {
    const QSignalBlocker Block(cmbWeaponModel);
    cmbWeaponModel->clear();
    for (const TModel& M : Models) cmbWeaponModel->addItem(M.Name, M.Type);
    cmbWeaponModel->setCurrentIndex(-1);
    const int Again = cmbWeaponModel->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An empty text stays empty; a picked model is kept only if the new list still contains it;
    // typed free text is kept as it is. For example, after a model is picked, choosing a type
    // without that model empties the model box.
    if (Text.isEmpty()) {
      cmbWeaponModel->setEditText(QString());
    } else if (WasPicked && Again >= 0) {
      cmbWeaponModel->setCurrentIndex(Again);
    } else if (WasPicked) {
      cmbWeaponModel->setEditText(QString());
      Cleared = true;
    } else {
      cmbWeaponModel->setEditText(Text);
    }
  }
  // Only clearing changes the text, and signals were blocked, so OK must be rechecked here.
  if (Cleared) edt_Change();
}

bool TfrmSoldierEdit::GetWeaponTypeIndex(int32_t& Index) const {
  if (cmbWeaponType->currentIndex() < 0) return false;
  Index = cmbWeaponType->currentData().toInt();
  return true;
}

void TfrmSoldierEdit::SelectWeaponType(int32_t Index) {
  // findData returns -1 for an unknown type, which clears the type selection.
  const int Item = cmbWeaponType->findData(Index);
  // Choosing the same type again skips the refill and so keeps the model list as it is.
  if (Item == cmbWeaponType->currentIndex()) return;
  cmbWeaponType->setCurrentIndex(Item);
  FillWeaponModels();
}

char TfrmSoldierEdit::GetWeaponLetter() const {
  int32_t Index;
  // Returns 0 when no type is chosen or the data is out of range; FillWeaponModels then lists all
  // models.
  if (!GetWeaponTypeIndex(Index) || Index < 0 || Index >= VekWeaponTypeCount) return 0;
  return WeaponTypeIdents[static_cast<size_t>(Index)];
}

void TfrmSoldierEdit::SetWeaponLetter(char Letter) {
  TVekWeaponType T;
  // An unknown letter leaves the current type unchanged.
  if (WeaponTypeByIdent(Letter, T)) SelectWeaponType(static_cast<int32_t>(T));
}

std::string TfrmSoldierEdit::GetWeaponModel() const { return S(cmbWeaponModel->currentText()); }

void TfrmSoldierEdit::SetWeaponModel(const std::string& Model) {
  TVekWeaponInfo Info;
  // A known model first selects its type, so the filtered list contains it, and is then shown with
  // the table's spelling; an unknown model keeps the text as given.
  if (FindWeaponModel(Model, Info)) {
    SelectWeaponType(static_cast<int32_t>(Info.WeaponType));
    SetModelText(std::string(Info.Name));
  } else {
    SetModelText(Model);
  }
  edt_Change();
}

void TfrmSoldierEdit::SetModelText(const std::string& Model) {
  // A case-sensitive exact match selects the item; otherwise the selection is cleared and the text
  // is shown as free text.
  const int Item = cmbWeaponModel->findText(Q(Model), Qt::MatchExactly | Qt::MatchCaseSensitive);
  cmbWeaponModel->setCurrentIndex(Item);
  if (Item < 0) cmbWeaponModel->setEditText(Q(Model));
}

void TfrmSoldierEdit::edt_Change() {
  // An editable rank box counts as filled even when empty; a hidden model row counts as filled
  // too. Of the names, the first or the last name is enough, and the middle name is never
  // required.
  const bool RankGiven = !GetRankText().empty() || cmbRank->isEditable();
  const bool ModelGiven = !cmbWeaponModel->currentText().isEmpty() || pnlWeaponModel->isHidden();
  const bool NameGiven = !edtFirstName->text().isEmpty() || !edtLastName->text().isEmpty();
  btnOK->setEnabled(!cmbJobTitle->currentText().isEmpty() && RankGiven && ModelGiven && NameGiven);
}

void TfrmSoldierEdit::btnOKClick() {
  // The weapon type is not checked here because it can only be chosen from its list.
  const std::pair<QLabel*, QWidget*> Fields[] = {
      {lblJobTitle, cmbJobTitle},   {lblRank, cmbRank},           {lblWeaponModel, cmbWeaponModel},
      {lblLastName, edtLastName},   {lblFirstName, edtFirstName}, {lblMiddleName, edtMiddleName},
  };
  for (const auto& [Label, Control] : Fields) {
    const auto* Box = qobject_cast<QComboBox*>(Control);
    const QString Text = Box != nullptr ? Box->currentText() : static_cast<QLineEdit*>(Control)->text();
    // Hidden rows are skipped. The first failing field shows an error with its label's caption and
    // gets focus, and the dialog stays open.
    if (Control->isVisibleTo(this) && !IsDocumentText(S(Text))) {
      ShowNulTextError(S(Label->text()));
      Control->setFocus();
      return;
    }
  }
  accept();
}

void TfrmSoldierEdit::cmbWeaponTypeChange() { FillWeaponModels(); }

void TfrmSoldierEdit::cmbWeaponModelExit() {
  // MatchFixedString ignores case, so text typed in another case is replaced by the item's
  // spelling. Its type is then selected, and the refill keeps the model because the text now
  // equals the selected item's text.
  const int Item = cmbWeaponModel->findText(cmbWeaponModel->currentText(), Qt::MatchFixedString);
  if (Item < 0) return;
  cmbWeaponModel->setCurrentIndex(Item);
  SelectWeaponType(cmbWeaponModel->itemData(Item).toInt());
}

bool TfrmSoldierEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == cmbWeaponModel && Event->type() == QEvent::FocusOut) cmbWeaponModelExit();
  // The event is passed on, so the focus change is still handled normally.
  return QDialog::eventFilter(Watched, Event);
}

// --- Entry points ---------------------------------------------------------------------

bool EditSoldier(char& WeaponType, std::string& WeaponModel, std::string& Post, std::string& Rank,
                 std::string& FirstName, std::string& MiddleName, std::string& LastName) {
  // The letter is set before the model text so the model list is already filtered. SetModelText
  // does not derive the type from the model, unlike SetWeaponModel.
  TfrmSoldierEdit Form(DialogOwner());
  Form.SetWeaponLetter(WeaponType);
  Form.SetModelText(WeaponModel);
  SetPerson(Form, Post, Rank, FirstName, MiddleName, LastName);
  // On cancel the outputs keep their incoming values.
  if (Form.exec() != QDialog::Accepted) return false;
  WeaponType = Form.GetWeaponLetter();
  WeaponModel = Form.GetWeaponModel();
  GetPerson(Form, Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool EditSoldierItem(TLndStaffItem* Item) {
  char WeaponType;
  std::string WeaponModel, Post, Rank, FirstName, MiddleName, LastName;
  // GetData and SetData carry the seven fields in the same order EditSoldier takes them.
  Item->GetData(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  if (!EditSoldier(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName)) return false;
  Item->SetData(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool NewSoldier(char& WeaponType, std::string& WeaponModel, std::string& Post, std::string& Rank,
                std::string& FirstName, std::string& MiddleName, std::string& LastName) {
  // The dialog starts from what a default-constructed item's GetData yields.
  TLndStaffItem Empty;
  if (!EditSoldierItem(&Empty)) return false;
  Empty.GetData(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool NewSoldierItem(TLndStaffItem* Item) {
  char WeaponType;
  std::string WeaponModel, Post, Rank, FirstName, MiddleName, LastName;
  if (!NewSoldier(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName)) return false;
  Item->SetData(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool EditCommander(std::string& Post, std::string& Rank, std::string& FirstName, std::string& MiddleName,
                   std::string& LastName) {
  TfrmSoldierEdit Form(DialogOwner());
  // Commander mode comes before SetPerson because its FillRanks would clear a rank that was
  // already set.
  Form.SetCommanderMode();
  SetPerson(Form, Post, Rank, FirstName, MiddleName, LastName);
  if (Form.exec() != QDialog::Accepted) return false;
  GetPerson(Form, Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool EditCommanderItem(TLndStaffItem* Item) {
  // The fields are read directly from the item and stored back through SetCommanderData.
  std::string Post = Item->Post, Rank = Item->Rank, FirstName = Item->FirstName, MiddleName = Item->MiddleName,
              LastName = Item->LastName;
  if (!EditCommander(Post, Rank, FirstName, MiddleName, LastName)) return false;
  Item->SetCommanderData(Post, Rank, FirstName, MiddleName, LastName);
  return true;
}

bool NewCommander(std::string& Post, std::string& Rank, std::string& FirstName, std::string& MiddleName,
                  std::string& LastName) {
  // As in NewSoldier, the edit starts from a default-constructed item, and the outputs are copied
  // out only when it is accepted.
  TLndStaffItem Empty;
  if (!EditCommanderItem(&Empty)) return false;
  Post = Empty.Post;
  Rank = Empty.Rank;
  FirstName = Empty.FirstName;
  MiddleName = Empty.MiddleName;
  LastName = Empty.LastName;
  return true;
}

bool NewCommanderItem(TLndStaffItem* Item) {
  std::string Post, Rank, FirstName, MiddleName, LastName;
  if (!NewCommander(Post, Rank, FirstName, MiddleName, LastName)) return false;
  Item->SetCommanderData(Post, Rank, FirstName, MiddleName, LastName);
  return true;
}
