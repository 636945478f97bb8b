#include "crvCheckGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace {

// The application's style, a group box's title given the width of its text.
class TGroupTitleStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Part,
                       const QWidget* Widget) const override {
    QRect R = QProxyStyle::subControlRect(Control, Option, Part, Widget);
    const auto* Box = qstyleoption_cast<const QStyleOptionGroupBox*>(Option);
    if (Control != CC_GroupBox || Part != SC_GroupBoxLabel || Box == nullptr) return R;
    const int Grow = Box->fontMetrics.size(Qt::TextShowMnemonic, Box->text).width() - R.width();
    if (Grow <= 0) return R;
    // The title grows away from the side it is aligned to.
    switch (visualAlignment(Box->direction, Box->textAlignment) & Qt::AlignHorizontal_Mask) {
      case Qt::AlignRight:
        R.setLeft(R.left() - Grow);
        break;
      case Qt::AlignHCenter:
        R.adjust(-Grow / 2, 0, Grow - Grow / 2, 0);
        break;
      default:
        R.setRight(R.right() + Grow);
    }
    return R;
  }
};

}  // namespace

void KeepTitleWhole(QGroupBox* Box) {
  // One for all boxes, over the application's style; it ends with the application.
  static QPointer<TGroupTitleStyle> Style;
  if (Style.isNull()) {
    Style = new TGroupTitleStyle(QApplication::style()->objectName());
    Style->setParent(QCoreApplication::instance());
  }
  Box->setStyle(Style);
}

TCheckGroup::TCheckGroup(const std::string& Caption, QWidget* Parent, int Columns)
    : QGroupBox(QString::fromStdString(Caption), Parent), FColumns(Columns < 1 ? 1 : Columns) {
  KeepTitleWhole(this);
  FLayout = new QGridLayout(this);
  // The items keep the width of their texts; what the group has to spare
  // stays at its right, so that a narrow window cuts no item short.
  FLayout->setColumnStretch(FColumns, 1);
}

void TCheckGroup::ClearItems() {
  for (TItem& I : FItems) delete I.Box;
  FItems.clear();
}

int TCheckGroup::AddItem(const std::string& Caption, const QVariant& Object) {
  const int Index = Count();
  auto* Box = new QCheckBox(QString::fromStdString(Caption), this);
  FLayout->addWidget(Box, Index / FColumns, Index % FColumns);
  FItems.push_back({Box, Object});
  connect(Box, &QCheckBox::toggled, this, [this, Index] { emit ItemClick(Index); });
  return Index;
}

bool TCheckGroup::Checked(int Index) const {
  const QCheckBox* Box = ItemBox(Index);
  return Box != nullptr && Box->isChecked();
}

void TCheckGroup::SetChecked(int Index, bool Value) {
  if (QCheckBox* Box = ItemBox(Index)) Box->setChecked(Value);
}

void TCheckGroup::SetAllChecked(bool Value) {
  for (TItem& I : FItems) I.Box->setChecked(Value);
}

QVariant TCheckGroup::ItemObject(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Object : QVariant();
}

int TCheckGroup::IndexOfObject(const QVariant& Object) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].Object == Object) return I;
  return -1;
}

QCheckBox* TCheckGroup::ItemBox(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Box : nullptr;
}
