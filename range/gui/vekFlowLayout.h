// vekFlowLayout: a layout that sets its items side by side, each at the
// width it prefers, and goes on in a new line where the next item would
// not fit (as words in a paragraph), so that a row of controls stays whole
// in a narrow window. Its height follows its width (height for width); an
// item wider than the whole line gets the line, and one that is itself a
// flow then takes more lines. Items stand in the middle of their line, or
// at its top or bottom when so aligned (setAlignment).
#pragma once

#include <QLayout>
#include <QList>

class TVekFlowLayout : public QLayout {
 public:
  explicit TVekFlowLayout(QWidget* Parent = nullptr);
  ~TVekFlowLayout() override;

  void addItem(QLayoutItem* Item) override;
  // Layout (one without a parent) becomes the next item.
  void addLayout(QLayout* Layout);
  [[nodiscard]] int count() const override;
  [[nodiscard]] QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;

  [[nodiscard]] Qt::Orientations expandingDirections() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int Width) const override;
  // As wide as the widest item, as high as the highest.
  [[nodiscard]] QSize minimumSize() const override;
  // Every item in one line.
  [[nodiscard]] QSize sizeHint() const override;
  void setGeometry(const QRect& Rect) override;
  void invalidate() override;

 private:
  // Places the items in Rect (only measures unless Apply); returns the
  // height they take, margins included.
  int Arrange(const QRect& Rect, bool Apply) const;

  QList<QLayoutItem*> FItems;
  mutable int FHfwWidth = -1;
  mutable int FHfwHeight = 0;
};
