// The flow layout, offscreen: items of fixed widths go on in new lines as
// the width runs out, centred on their line or at its top; hidden items
// take no room; a flow inside a flow takes a whole line and more lines of
// its own; the height follows the width.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "vekFlowLayout.h"

namespace {

// A widget of that size and no other.
QWidget* Block(QWidget* Parent, int Width, int Height) {
  auto* W = new QWidget(Parent);
  W->setFixedSize(Width, Height);
  return W;
}

std::string Place(const QWidget* W) {
  return std::to_string(W->x()) + "," + std::to_string(W->y()) + " " + std::to_string(W->width());
}

TEST(VekFlowLayout, ItemsGoOnInNewLinesAsTheWidthRunsOut) {
  QWidget Holder;
  auto* Flow = new TVekFlowLayout(&Holder);
  Flow->setContentsMargins(0, 0, 0, 0);
  Flow->setSpacing(5);
  // Three blocks, a hidden one, and an inner flow of two 60-pixel blocks.
  QWidget* A = Block(&Holder, 100, 20);
  QWidget* B = Block(&Holder, 50, 30);
  QWidget* Hidden = Block(&Holder, 500, 20);
  QWidget* C = Block(&Holder, 80, 20);
  auto* Inner = new QWidget(&Holder);
  auto* InnerFlow = new TVekFlowLayout(Inner);
  InnerFlow->setContentsMargins(0, 0, 0, 0);
  InnerFlow->setSpacing(5);
  QWidget* D = Block(Inner, 60, 10);
  QWidget* E = Block(Inner, 60, 10);
  InnerFlow->addWidget(D);
  InnerFlow->addWidget(E);
  for (QWidget* W : {A, B, Hidden, C, Inner}) Flow->addWidget(W);
  Flow->setAlignment(C, Qt::AlignTop);
  Hidden->hide();

  // One line: 100 + 5 + 50 + 5 + 80 + 5 + 125.
  EXPECT_EQ(QSize(370, 30), Flow->sizeHint());
  EXPECT_EQ(100, Flow->minimumSize().width());
  const struct {
    int Width;
    int Height;
    std::vector<std::string> Places;  // A, B, C, D, E (D and E in Inner)
  } Cases[] = {
      {370, 30, {"0,5 100", "105,0 50", "160,0 80", "0,0 60", "65,0 60"}},
      {369, 45, {"0,5 100", "105,0 50", "160,0 80", "0,0 60", "65,0 60"}},
      {239, 55, {"0,5 100", "105,0 50", "0,35 80", "0,0 60", "65,0 60"}},
      // Inner gets the whole line, narrower than it wants: two lines.
      {100, 110, {"0,0 100", "0,25 50", "0,60 80", "0,0 60", "0,15 60"}},
  };
  Holder.show();  // the inner flow places its items as Inner is resized
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Width);
    EXPECT_EQ(Case.Height, Flow->heightForWidth(Case.Width));
    Flow->setGeometry(QRect(0, 0, Case.Width, Case.Height));
    EXPECT_EQ(Case.Places, (std::vector<std::string>{Place(A), Place(B), Place(C), Place(D), Place(E)}));
  }
}

}  // namespace
