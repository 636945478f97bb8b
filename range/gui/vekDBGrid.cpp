#include "vekDBGrid.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

#include "keDialogsQt.h"
#include "keStrUtils.h"

namespace {

// Cells fitted to their content when no width is set stay below this.
constexpr int MaxFittedWidth = 400;

const TDBGridFieldSpec* FindSpec(const std::vector<TDBGridFieldSpec>& Specs,
                                 const std::string& FieldName) {
  for (const TDBGridFieldSpec& S : Specs)
    if (SameTextAnsi(S.FieldName, FieldName)) return &S;
  return nullptr;
}

bool IsNumber(TDBFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftLargeint || T == ftFloat || T == ftBCD;
}

bool IsDateTime(TDBFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime; }

QDateTime ToQDateTime(TDateTime Value) {
  int Y, M, D, H, Mi, S, Ms;
  DecodeDateTime(Value, Y, M, D, H, Mi, S, Ms);
  if (Y == 0) return QDateTime();
  return QDateTime(QDate(Y, M, D), QTime(H, Mi, S, Ms));
}

std::string DisplayText(TDBField& F, const TDBGridFieldSpec* Spec) {
  std::string Text;
  if (!F.IsNull()) {
    if (Spec && !Spec->DisplayValues.empty()) {
      const size_t Semi = Spec->DisplayValues.find(';');
      const std::string True = Spec->DisplayValues.substr(0, Semi);
      const std::string False =
          Semi == std::string::npos ? std::string() : Spec->DisplayValues.substr(Semi + 1);
      Text = F.AsBoolean() ? True : False;
    } else if (Spec && !Spec->DisplayFormat.empty() && IsDateTime(F.DataType())) {
      Text = ToQDateTime(F.AsDateTime())
                 .toString(QString::fromStdString(Spec->DisplayFormat))
                 .toStdString();
    } else {
      Text = F.AsString();
    }
  }
  if (Spec && Spec->OnGetText) Spec->OnGetText(F, Text, true);
  return Text;
}

// The value a column sorts by: numbers and dates by value, the rest as text.
QVariant SortKey(TDBField& F) {
  if (F.IsNull()) return QVariant();
  try {
    switch (F.DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftLargeint:
        return QVariant(static_cast<qlonglong>(F.AsLargeInt()));
      case ftFloat:
      case ftBCD:
      case ftDate:
      case ftTime:
      case ftDateTime:
        return QVariant(F.DataType() == ftFloat || F.DataType() == ftBCD ? F.AsFloat()
                                                                           : F.AsDateTime());
      default:
        break;
    }
  } catch (const Exception&) {
    // A value the server sent in an unexpected form sorts as its text.
  }
  return QVariant(QString::fromStdString(F.AsString()));
}

Qt::Alignment ToQtAlignment(TAlignment A) {
  switch (A) {
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

const QCollator& TextCollator() {
  static const QCollator C = [] {
    QCollator R(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    R.setCaseSensitivity(Qt::CaseInsensitive);
    return R;
  }();
  return C;
}

}  // namespace

// --- Model -----------------------------------------------------------------------------

void TDBGridModel::Load(TDBQuery* DataSet, const std::vector<TDBGridFieldSpec>& Specs) {
  std::vector<TColumn> Columns;
  std::vector<TDBField*> Fields;
  std::vector<const TDBGridFieldSpec*> ColumnSpecs;
  std::vector<QString> Texts;
  std::vector<QVariant> Keys;
  int Rows = 0;
  if (DataSet && DataSet->Active()) {
    for (const TDBGridFieldSpec& S : Specs)
      if (!DataSet->FindField(S.FieldName))
        throw EDatabaseError(Format("Field '%s' not found", S.FieldName));
    for (int32_t I = 0; I < DataSet->FieldCount(); ++I) {
      TDBField& F = DataSet->Field(I);
      const TDBGridFieldSpec* S = FindSpec(Specs, F.FieldName());
      if (!F.Visible || (S && !S->Visible)) continue;
      TColumn C;
      C.FieldName = F.FieldName();
      C.Label = QString::fromStdString(S && !S->Label.empty() ? S->Label : F.DisplayLabel);
      C.Width = S && S->Width ? *S->Width : F.DisplayWidth;
      C.Align = ToQtAlignment(S && S->Alignment ? *S->Alignment
                              : IsNumber(F.DataType()) ? taRightJustify
                                                       : taLeftJustify);
      Columns.push_back(std::move(C));
      Fields.push_back(&F);
      ColumnSpecs.push_back(S);
    }
    const int32_t Saved = DataSet->RecNo();
    DataSet->DisableControls();
    struct TRestore {
      TDBQuery* D;
      int32_t RecNo;
      ~TRestore() {
        if (RecNo > 0) D->SetRecNo(RecNo);
        D->EnableControls();
      }
    } Restore{DataSet, Saved};
    const size_t N = Columns.size();
    Texts.reserve(N * static_cast<size_t>(DataSet->RecordCount()));
    Keys.reserve(Texts.capacity());
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      for (size_t C = 0; C < N; ++C) {
        Texts.push_back(QString::fromStdString(DisplayText(*Fields[C], ColumnSpecs[C])));
        Keys.push_back(SortKey(*Fields[C]));
      }
      ++Rows;
    }
  }
  beginResetModel();
  FColumns = std::move(Columns);
  FTexts = std::move(Texts);
  FKeys = std::move(Keys);
  FRows = Rows;
  endResetModel();
}

int TDBGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }

int TDBGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDBGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= FRows || Index.column() >= columnCount()) return QVariant();
  const size_t At = static_cast<size_t>(Index.row()) * FColumns.size() + Index.column();
  switch (Role) {
    case Qt::DisplayRole:
      return FTexts[At];
    case SortRole:
      return FKeys[At];
    case Qt::TextAlignmentRole:
      return static_cast<int>(FColumns[Index.column()].Align);
    default:
      return QVariant();
  }
}

QVariant TDBGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount()) return QVariant();
  if (Role == Qt::DisplayRole) return FColumns[Section].Label;
  return QVariant();
}

// --- Proxy -----------------------------------------------------------------------------

TDBGridProxy::TDBGridProxy(QObject* Parent) : QSortFilterProxyModel(Parent) {
  setSortRole(TDBGridModel::SortRole);
  setDynamicSortFilter(true);
}

void TDBGridProxy::SetFilters(std::vector<QString> Filters) {
  FFilters = std::move(Filters);
  invalidateFilter();
}

bool TDBGridProxy::filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const {
  const QAbstractItemModel* M = sourceModel();
  for (size_t C = 0; C < FFilters.size(); ++C) {
    if (FFilters[C].isEmpty()) continue;
    const QString Cell = M->index(SourceRow, static_cast<int>(C), SourceParent).data().toString();
    if (!Cell.contains(FFilters[C], Qt::CaseInsensitive)) return false;
  }
  return true;
}

bool TDBGridProxy::lessThan(const QModelIndex& Left, const QModelIndex& Right) const {
  const QVariant L = Left.data(TDBGridModel::SortRole);
  const QVariant R = Right.data(TDBGridModel::SortRole);
  if (L.userType() == QMetaType::QString && R.userType() == QMetaType::QString)
    return TextCollator().compare(L.toString(), R.toString()) < 0;
  return QSortFilterProxyModel::lessThan(Left, Right);
}

// --- Titles with the quick filter ------------------------------------------------------

class TDBGridHeader : public QHeaderView {
 public:
  explicit TDBGridHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
    connect(this, &QHeaderView::sectionResized, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEdits(); });
  }

  // Called when the user edits a column's filter field.
  std::function<void(int Column, const QString& Text)> OnFilterEdited;

  void RebuildEdits(const std::vector<TDBGridModel::TColumn>& Columns) {
    for (QLineEdit* E : FEdits) delete E;
    FEdits.clear();
    for (size_t C = 0; C < Columns.size(); ++C) {
      auto* E = new QLineEdit(viewport());
      E->setObjectName(QString::fromStdString("edtQuickFilter_" + Columns[C].FieldName));
      E->setClearButtonEnabled(true);
      E->setVisible(false);
      const int Column = static_cast<int>(C);
      connect(E, &QLineEdit::textEdited, this, [this, Column](const QString& Text) {
        if (OnFilterEdited) OnFilterEdited(Column, Text);
      });
      FEdits.push_back(E);
    }
    PlaceEdits();
  }

  [[nodiscard]] QLineEdit* Edit(int Column) const {
    return Column >= 0 && Column < static_cast<int>(FEdits.size()) ? FEdits[Column] : nullptr;
  }

  void SetFilterVisible(bool Value) {
    FFilterVisible = Value;
    if (!Value)
      for (QLineEdit* E : FEdits) E->setVisible(false);
    updateGeometry();
    PlaceEdits();
  }
  [[nodiscard]] bool FilterVisible() const { return FFilterVisible; }

  QSize sizeHint() const override {
    QSize S = QHeaderView::sizeHint();
    if (FFilterVisible) S.rheight() += EditHeight();
    return S;
  }

  void PlaceEdits() {
    if (!FFilterVisible) return;
    const int H = EditHeight();
    const int Y = viewport()->height() - H;
    for (size_t C = 0; C < FEdits.size(); ++C) {
      const int Column = static_cast<int>(C);
      if (isSectionHidden(Column)) {
        FEdits[C]->setVisible(false);
        continue;
      }
      FEdits[C]->setGeometry(sectionViewportPosition(Column), Y, sectionSize(Column), H);
      FEdits[C]->setVisible(true);
    }
  }

 protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Index) const override {
    QHeaderView::paintSection(Painter, FFilterVisible ? Rect.adjusted(0, 0, 0, -EditHeight()) : Rect,
                              Index);
  }
  void resizeEvent(QResizeEvent* Event) override {
    QHeaderView::resizeEvent(Event);
    PlaceEdits();
  }

 private:
  int EditHeight() const { return fontMetrics().height() + 10; }

  std::vector<QLineEdit*> FEdits;
  bool FFilterVisible = false;
};

// --- Frame of the current cell -------------------------------------------------------

namespace {

class TDBGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QColor FocusColor;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    QStyleOptionViewItem O = Option;
    if (FocusColor.isValid()) O.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(Painter, O, Index);
    if (FocusColor.isValid() && (Option.state & QStyle::State_HasFocus)) {
      Painter->save();
      Painter->setPen(FocusColor);
      Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
      Painter->restore();
    }
  }
};

}  // namespace

// --- Find dialog ---------------------------------------------------------------------

class TDBGridFindDialog : public QDialog {
 public:
  explicit TDBGridFindDialog(TRxDBGrid* Grid) : QDialog(Grid, Qt::Tool), FGrid(Grid) {
    setObjectName("frmFind");
    setWindowTitle("Пошук");
    edtFindText = new QLineEdit(this);
    edtFindText->setObjectName("edtFindText");
    cmbFindField = new QComboBox(this);
    cmbFindField->setObjectName("cmbFindField");
    chkFindCaseSensitive = new QCheckBox("З урахуванням регістру", this);
    chkFindCaseSensitive->setObjectName("chkFindCaseSensitive");
    chkFindPartial = new QCheckBox("Частковий збіг", this);
    chkFindPartial->setObjectName("chkFindPartial");
    chkFindPartial->setChecked(true);
    lblFindResult = new QLabel(this);
    lblFindResult->setObjectName("lblFindResult");
    auto* btnFindNext = new QPushButton("Знайти далі", this);
    btnFindNext->setObjectName("btnFindNext");
    btnFindNext->setDefault(true);
    auto* btnFindClose = new QPushButton("Закрити", this);
    btnFindClose->setObjectName("btnFindClose");

    auto* Form = new QFormLayout;
    Form->addRow("Текст:", edtFindText);
    Form->addRow("Поле:", cmbFindField);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(lblFindResult, 1);
    Buttons->addWidget(btnFindNext);
    Buttons->addWidget(btnFindClose);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(chkFindCaseSensitive);
    Layout->addWidget(chkFindPartial);
    Layout->addLayout(Buttons);

    connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(btnFindClose, &QPushButton::clicked, this, &QDialog::close);
  }

  // Fills the field list from the grid's shown columns and shows the dialog.
  void Open() {
    const int Chosen = cmbFindField->currentData().isValid() ? cmbFindField->currentData().toInt() : -1;
    cmbFindField->clear();
    cmbFindField->addItem("Всі поля", -1);
    const auto& Columns = FGrid->Model().Columns();
    for (size_t C = 0; C < Columns.size(); ++C)
      if (!FGrid->isColumnHidden(static_cast<int>(C)))
        cmbFindField->addItem(Columns[C].Label, static_cast<int>(C));
    const int At = cmbFindField->findData(Chosen);
    cmbFindField->setCurrentIndex(At >= 0 ? At : 0);
    lblFindResult->clear();
    show();
    raise();
    activateWindow();
    edtFindText->setFocus();
    edtFindText->selectAll();
  }

  void FindNext() {
    const bool Found = FGrid->Find(edtFindText->text().toStdString(),
                                   cmbFindField->currentData().toInt(),
                                   chkFindCaseSensitive->isChecked(), chkFindPartial->isChecked());
    lblFindResult->setText(Found ? QString() : QString("Не знайдено"));
  }

 private:
  TRxDBGrid* FGrid;
  QLineEdit* edtFindText;
  QComboBox* cmbFindField;
  QCheckBox* chkFindCaseSensitive;
  QCheckBox* chkFindPartial;
  QLabel* lblFindResult;
};

// --- Grid ----------------------------------------------------------------------------

TRxDBGrid::TRxDBGrid(QWidget* Parent) : QTableView(Parent), FHeader(new TDBGridHeader(this)) {
  FProxy.setSourceModel(&FModel);
  setHorizontalHeader(FHeader);
  setModel(&FProxy);
  setItemDelegate(new TDBGridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  FHeader->setSectionsClickable(true);
  FHeader->setHighlightSections(false);
  FHeader->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);

  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current) { CurrentRowChanged(Current); });
  connect(&FProxy, &QAbstractItemModel::layoutChanged, this, [this] {
    if (currentIndex().isValid()) scrollTo(currentIndex());
  });
  connect(FHeader, &QHeaderView::sectionDoubleClicked, this,
          [this](int Column) { resizeColumnToContents(Column); });
  FHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FHeader, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
    PopupMenu(CreateColumnsMenu(this), FHeader->mapToGlobal(Pos));
  });
  FHeader->OnFilterEdited = [this](int Column, const QString& Text) {
    SetColumnFilter(Column, Text.toStdString());
  };
}

TRxDBGrid::~TRxDBGrid() {
  // The models are members: the view lets go of them before they go.
  setModel(nullptr);
}

void TRxDBGrid::SetDataSet(TDBQuery* DataSet) { FDataSet = DataSet; }

void TRxDBGrid::SetFieldSpecs(std::vector<TDBGridFieldSpec> Specs) { FSpecs = std::move(Specs); }

void TRxDBGrid::Reload() {
  std::vector<std::string> OldNames;
  std::vector<int> Widths;
  std::vector<bool> Hidden;
  for (size_t C = 0; C < FModel.Columns().size(); ++C) {
    OldNames.push_back(FModel.Columns()[C].FieldName);
    Widths.push_back(columnWidth(static_cast<int>(C)));
    Hidden.push_back(isColumnHidden(static_cast<int>(C)));
  }
  {
    FLoading = true;
    struct TDone {
      bool& F;
      ~TDone() { F = false; }
    } Done{FLoading};
    FModel.Load(FDataSet, FSpecs);
  }
  const auto& Columns = FModel.Columns();
  bool Same = !OldNames.empty() && OldNames.size() == Columns.size();
  for (size_t C = 0; Same && C < Columns.size(); ++C) Same = OldNames[C] == Columns[C].FieldName;
  if (Same) {
    for (size_t C = 0; C < Columns.size(); ++C) {
      setColumnWidth(static_cast<int>(C), Widths[C]);
      setColumnHidden(static_cast<int>(C), Hidden[C]);
    }
  } else {
    FFilters.assign(Columns.size(), std::string());
    FHeader->RebuildEdits(Columns);
    const int Digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (size_t C = 0; C < Columns.size(); ++C) {
      const int Column = static_cast<int>(C);
      if (Columns[C].Width > 0) {
        setColumnWidth(Column, Columns[C].Width * Digit + 8);
      } else {
        resizeColumnToContents(Column);
        if (columnWidth(Column) > MaxFittedWidth) setColumnWidth(Column, MaxFittedWidth);
      }
    }
  }
  FLoading = true;
  ApplyFilters();
  FLoading = false;
  SelectRecord(FDataSet && FDataSet->Active() ? FDataSet->RecNo() : 0);
}

bool TRxDBGrid::HasCurrentRecord() const { return currentIndex().isValid(); }

int TRxDBGrid::CurrentColumn() const {
  const QModelIndex Current = currentIndex();
  if (Current.isValid() && !isColumnHidden(Current.column())) return Current.column();
  for (int Visual = 0; Visual < FHeader->count(); ++Visual) {
    const int Column = FHeader->logicalIndex(Visual);
    if (!isColumnHidden(Column)) return Column;
  }
  return 0;
}

void TRxDBGrid::SelectRecord(int32_t RecNo) {
  QModelIndex Target;
  if (FDataSet && FDataSet->Active() && FModel.rowCount() > 0) {
    FDataSet->SetRecNo(RecNo);
    Target = FProxy.mapFromSource(FModel.index(FDataSet->RecNo() - 1, 0));
    if (!Target.isValid() && FProxy.rowCount() > 0) Target = FProxy.index(0, 0);
    if (Target.isValid()) Target = Target.sibling(Target.row(), CurrentColumn());
  }
  {
    FLoading = true;
    struct TDone {
      bool& F;
      ~TDone() { F = false; }
    } Done{FLoading};
    if (Target.isValid())
      selectionModel()->setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    else
      selectionModel()->clear();
  }
  if (Target.isValid()) {
    scrollTo(Target);
    CurrentRowChanged(Target);
  } else {
    emit CurrentRecordChanged();
  }
}

void TRxDBGrid::CurrentRowChanged(const QModelIndex& Current) {
  if (FLoading) return;
  if (Current.isValid() && FDataSet && FDataSet->Active()) {
    const QModelIndex Source = FProxy.mapToSource(Current);
    if (Source.isValid()) FDataSet->SetRecNo(Source.row() + 1);
  }
  emit CurrentRecordChanged();
}

int TRxDBGrid::ColumnOfField(std::string_view FieldName) const {
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C)
    if (SameTextAnsi(Columns[C].FieldName, std::string(FieldName))) return static_cast<int>(C);
  return -1;
}

// --- Find ---

bool TRxDBGrid::Find(const std::string& Text, int Column, bool CaseSensitive, bool Partial) {
  FLastFind = TLastFind{Text, Column, CaseSensitive, Partial};
  const int Rows = FProxy.rowCount();
  if (Rows == 0 || Text.empty()) return false;
  const QString Wanted = QString::fromStdString(Text);
  const Qt::CaseSensitivity CS = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::vector<int> Columns;
  if (Column >= 0 && Column < FProxy.columnCount()) {
    Columns.push_back(Column);
  } else {
    for (int Visual = 0; Visual < FHeader->count(); ++Visual) {
      const int C = FHeader->logicalIndex(Visual);
      if (!isColumnHidden(C)) Columns.push_back(C);
    }
  }
  const int Start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
  for (int I = 0; I < Rows; ++I) {
    const int Row = (Start + I) % Rows;
    for (int C : Columns) {
      const QString Cell = FProxy.index(Row, C).data().toString();
      if (Partial ? Cell.contains(Wanted, CS) : Cell.compare(Wanted, CS) == 0) {
        setCurrentIndex(FProxy.index(Row, C));
        scrollTo(currentIndex());
        return true;
      }
    }
  }
  return false;
}

bool TRxDBGrid::FindNext() {
  if (!FLastFind) return false;
  const TLastFind F = *FLastFind;
  return Find(F.Text, F.Column, F.CaseSensitive, F.Partial);
}

void TRxDBGrid::ShowFindDialog() {
  if (!FFindDialog) FFindDialog = new TDBGridFindDialog(this);
  FFindDialog->Open();
}

// --- Filter ---

void TRxDBGrid::SetColumnFilter(int Column, const std::string& Text) {
  if (Column < 0 || Column >= static_cast<int>(FFilters.size())) return;
  FFilters[Column] = Text;
  if (QLineEdit* E = FHeader->Edit(Column); E && E->text().toStdString() != Text)
    E->setText(QString::fromStdString(Text));
  ApplyFilters();
  EnsureCurrentRow();
}

std::string TRxDBGrid::ColumnFilter(int Column) const {
  return Column >= 0 && Column < static_cast<int>(FFilters.size()) ? FFilters[Column]
                                                                    : std::string();
}

void TRxDBGrid::ClearFilters() {
  for (size_t C = 0; C < FFilters.size(); ++C) {
    FFilters[C].clear();
    if (QLineEdit* E = FHeader->Edit(static_cast<int>(C))) E->clear();
  }
  ApplyFilters();
  EnsureCurrentRow();
}

void TRxDBGrid::ApplyFilters() {
  std::vector<QString> Filters;
  for (const std::string& F : FFilters) Filters.push_back(QString::fromStdString(F));
  FProxy.SetFilters(std::move(Filters));
}

void TRxDBGrid::EnsureCurrentRow() {
  if (!currentIndex().isValid() && FProxy.rowCount() > 0)
    selectionModel()->setCurrentIndex(FProxy.index(0, CurrentColumn()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TRxDBGrid::SetQuickFilterVisible(bool Value) {
  FHeader->SetFilterVisible(Value);
  updateGeometries();
  if (Value) {
    if (QLineEdit* E = FHeader->Edit(CurrentColumn())) E->setFocus();
  } else {
    setFocus();
  }
}

bool TRxDBGrid::QuickFilterVisible() const { return FHeader->FilterVisible(); }

QLineEdit* TRxDBGrid::QuickFilterEdit(int Column) const { return FHeader->Edit(Column); }

void TRxDBGrid::ShowFilterDialog() {
  QDialog Dialog(this);
  Dialog.setObjectName("frmFilter");
  Dialog.setWindowTitle("Фільтр");
  auto* Form = new QFormLayout;
  std::vector<std::pair<int, QLineEdit*>> Edits;
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isColumnHidden(Column)) continue;
    auto* E = new QLineEdit(QString::fromStdString(FFilters[C]), &Dialog);
    E->setObjectName(QString::fromStdString("edtFilter_" + Columns[C].FieldName));
    Form->addRow(Columns[C].Label + ":", E);
    Edits.emplace_back(Column, E);
  }
  auto* Buttons = new QDialogButtonBox(&Dialog);
  QPushButton* Ok = Buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  Ok->setObjectName("btnFilterOK");
  Ok->setDefault(true);
  QPushButton* Clear = Buttons->addButton("Очистити", QDialogButtonBox::ResetRole);
  Clear->setObjectName("btnFilterClear");
  Buttons->addButton("Скасувати", QDialogButtonBox::RejectRole)->setObjectName("btnFilterCancel");
  connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  connect(Clear, &QPushButton::clicked, &Dialog, [&Edits] {
    for (auto& [Column, E] : Edits) E->clear();
  });
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addLayout(Form);
  Layout->addWidget(Buttons);
  if (Dialog.exec() != QDialog::Accepted) return;
  for (auto& [Column, E] : Edits) {
    FFilters[Column] = E->text().toStdString();
    if (QLineEdit* Q = FHeader->Edit(Column)) Q->setText(E->text());
  }
  ApplyFilters();
  EnsureCurrentRow();
}

// --- Sort and columns ---

void TRxDBGrid::SortBy(int Column, Qt::SortOrder Order) {
  sortByColumn(Column < 0 || Column >= FProxy.columnCount() ? -1 : Column, Order);
}

QMenu* TRxDBGrid::CreateSortMenu(QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName("pmnuSort");
  const int Sorted = FHeader->sortIndicatorSection();
  const Qt::SortOrder Order = FHeader->sortIndicatorOrder();
  const auto& Columns = FModel.Columns();
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    if (isColumnHidden(Column)) continue;
    QAction* A = Menu->addAction(Columns[C].Label);
    A->setObjectName(QString::fromStdString("actSort_" + Columns[C].FieldName));
    A->setCheckable(true);
    A->setChecked(Column == Sorted && Column < FProxy.columnCount());
    connect(A, &QAction::triggered, this, [this, Column, Order] { SortBy(Column, Order); });
  }
  Menu->addSeparator();
  const bool HasSort = Sorted >= 0 && Sorted < FProxy.columnCount();
  const int Target = HasSort ? Sorted : CurrentColumn();
  QAction* Asc = Menu->addAction("За зростанням");
  Asc->setObjectName("actSortAscending");
  Asc->setCheckable(true);
  Asc->setChecked(HasSort && Order == Qt::AscendingOrder);
  connect(Asc, &QAction::triggered, this, [this, Target] { SortBy(Target, Qt::AscendingOrder); });
  QAction* Desc = Menu->addAction("За спаданням");
  Desc->setObjectName("actSortDescending");
  Desc->setCheckable(true);
  Desc->setChecked(HasSort && Order == Qt::DescendingOrder);
  connect(Desc, &QAction::triggered, this, [this, Target] { SortBy(Target, Qt::DescendingOrder); });
  Menu->addSeparator();
  QAction* None = Menu->addAction("Без сортування");
  None->setObjectName("actSortNone");
  connect(None, &QAction::triggered, this, [this] { SortBy(-1, Qt::AscendingOrder); });
  return Menu;
}

QMenu* TRxDBGrid::CreateColumnsMenu(QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName("pmnuColumns");
  const auto& Columns = FModel.Columns();
  int Shown = 0;
  for (size_t C = 0; C < Columns.size(); ++C) Shown += isColumnHidden(static_cast<int>(C)) ? 0 : 1;
  for (size_t C = 0; C < Columns.size(); ++C) {
    const int Column = static_cast<int>(C);
    QAction* A = Menu->addAction(Columns[C].Label);
    A->setObjectName(QString::fromStdString("actColumn_" + Columns[C].FieldName));
    A->setCheckable(true);
    A->setChecked(!isColumnHidden(Column));
    // The last column shown stays.
    A->setEnabled(!(Shown == 1 && A->isChecked()));
    connect(A, &QAction::toggled, this, [this, Column](bool On) {
      setColumnHidden(Column, !On);
      FHeader->PlaceEdits();
    });
  }
  return Menu;
}

void TRxDBGrid::FitColumns() {
  for (int C = 0; C < FProxy.columnCount(); ++C)
    if (!isColumnHidden(C)) resizeColumnToContents(C);
}

void TRxDBGrid::PopupMenu(QMenu* Menu, const QPoint& GlobalPos) {
  std::unique_ptr<QMenu> Owned(Menu);
  Menu->exec(GlobalPos);
}

// --- Look ---

void TRxDBGrid::SetAlternateColor(TColor Color) {
  QPalette P = palette();
  const QColor C = ColorToQColor(Color);
  P.setColor(QPalette::AlternateBase, C.isValid() ? C : QPalette().color(QPalette::AlternateBase));
  setPalette(P);
}

void TRxDBGrid::SetFocusColor(TColor Color) {
  static_cast<TDBGridDelegate*>(itemDelegate())->FocusColor = ColorToQColor(Color);
  viewport()->update();
}

void TRxDBGrid::SetGridLineColor(TColor Color) {
  const QColor C = ColorToQColor(Color);
  setStyleSheet(C.isValid() ? QString("QTableView { gridline-color: %1; }").arg(C.name())
                            : QString());
}

// --- Keys ---

void TRxDBGrid::keyPressEvent(QKeyEvent* Event) {
  if (OnKeyDown) {
    int Key = Event->key();
    OnKeyDown(Key, Event->modifiers());
    if (Key == 0) {
      Event->accept();
      return;
    }
  }
  const Qt::KeyboardModifiers Mods =
      Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  const int Key = Event->key();
  if ((Mods & Qt::ControlModifier) && (Key == Qt::Key_Plus || Key == Qt::Key_Equal)) {
    FitColumns();
    return;
  }
  if (Mods == Qt::ControlModifier) {
    const QPoint At = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    switch (Key) {
      case Qt::Key_F:
        ShowFindDialog();
        return;
      case Qt::Key_Q:
        SetQuickFilterVisible(true);
        return;
      case Qt::Key_H:
        SetQuickFilterVisible(false);
        return;
      case Qt::Key_T:
        ShowFilterDialog();
        return;
      case Qt::Key_S:
        PopupMenu(CreateSortMenu(this), At);
        return;
      case Qt::Key_W:
        PopupMenu(CreateColumnsMenu(this), At);
        return;
      default:
        break;
    }
  }
  if (Mods == Qt::NoModifier && Key == Qt::Key_F3) {
    FindNext();
    return;
  }
  QTableView::keyPressEvent(Event);
}
