// Whether the texts of a window read whole: every visible label, check box,
// radio button and group box title has the width its text needs (a title
// within the room the style draws it in, too), lies within the visible
// width of each widget around it (a scroll area's viewport included:
// nothing needs scrolling sideways to be read) and keeps a blank's width off
// the texts shown beside it; every title and cell of a grid fits its
// column. For window tests at the window's smallest size.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>

#include <algorithm>
#include <string>
#include <vector>

namespace testenv {

// The application's font at another point size while it lives (windows made
// meanwhile take it).
class TScopedAppFont {
 public:
  explicit TScopedAppFont(int PointSize) : FOld(QApplication::font()) {
    QFont F = FOld;
    F.setPointSize(PointSize);
    QApplication::setFont(F);
  }
  ~TScopedAppFont() { QApplication::setFont(FOld); }
  TScopedAppFont(const TScopedAppFont&) = delete;
  TScopedAppFont& operator=(const TScopedAppFont&) = delete;

 private:
  QFont FOld;
};

// The point sizes the layout tests run at: a desktop's usual 9 and the
// offscreen platform's own 12.
inline constexpr int LayoutPointSizes[] = {9, 12};

// Handles the events that layouts post until the geometry of every widget
// of the window stays as it is (a failure when it never does).
inline void SettleLayouts(QWidget* Window) {
  const auto Geometries = [Window] {
    std::vector<QRect> G{Window->geometry()};
    for (const QWidget* W : Window->findChildren<QWidget*>()) G.push_back(W->geometry());
    return G;
  };
  std::vector<QRect> Before;
  for (int Round = 0; Round < 100; ++Round) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    std::vector<QRect> Now = Geometries();
    if (Now == Before) return;
    Before = std::move(Now);
  }
  ADD_FAILURE() << "the layouts of " << Window->objectName().toStdString() << " never settle";
}

// Lifts the window's largest size (the offscreen screen is 800 x 600) and
// makes it as small as it lets itself be, its layouts settled.
inline void ShowAtSmallestSize(QWidget* Window) {
  Window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Window->show();
  QEvent Activate(QEvent::WindowActivate);
  QApplication::sendEvent(Window, &Activate);
  SettleLayouts(Window);
  Window->resize(Window->minimumSizeHint());
  SettleLayouts(Window);
}

// The texts of the window that do not read whole, and why, one per line
// ("" when every text reads whole).
inline std::string CutTexts(QWidget* Window) {
  struct TText {
    QWidget* Widget;
    QString Text;
    int Needed;  // the width its text needs (0: not judged)
  };
  std::vector<TText> Texts;
  std::vector<std::string> Cut;
  for (QWidget* W : Window->findChildren<QWidget*>()) {
    if (W->window() != Window || !W->isVisibleTo(Window)) continue;
    if (auto* L = qobject_cast<QLabel*>(W)) {
      if (!L->text().isEmpty()) Texts.push_back({W, L->text(), L->wordWrap() ? 0 : L->sizeHint().width()});
    } else if (qobject_cast<QCheckBox*>(W) != nullptr || qobject_cast<QRadioButton*>(W) != nullptr) {
      auto* B = static_cast<QAbstractButton*>(W);
      if (!B->text().isEmpty()) Texts.push_back({W, B->text(), B->sizeHint().width()});
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      if (G->title().isEmpty()) continue;
      QStyleOptionGroupBox Option;
      Option.initFrom(G);
      Option.text = G->title();
      Option.textAlignment = G->alignment();
      Option.subControls = QStyle::SC_GroupBoxLabel;
      if (G->isCheckable()) Option.subControls |= QStyle::SC_GroupBoxCheckBox;
      const QRect Label = G->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, G);
      // The title is drawn within the room the style gives it, and cut there.
      const int Width = G->fontMetrics().size(Qt::TextShowMnemonic, G->title()).width();
      if (Label.width() < Width)
        Cut.push_back("\"" + G->title().toStdString() + "\" (" + G->objectName().toStdString() + " title): " +
                      std::to_string(Label.width()) + " px of " + std::to_string(Width));
      Texts.push_back({W, G->title(), Label.right() + 1});
    }
  }

  // The titles and cells of the grids, in the fonts they are drawn in.
  const int CellMargin = 2 * (Window->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  const int TitleMargin = 2 * Window->style()->pixelMetric(QStyle::PM_HeaderMargin);
  for (QTableView* Grid : Window->findChildren<QTableView*>()) {
    if (Grid->window() != Window || !Grid->isVisibleTo(Window) || Grid->model() == nullptr) continue;
    const QAbstractItemModel& M = *Grid->model();
    for (int C = 0; C < M.columnCount(); ++C) {
      if (Grid->isColumnHidden(C)) continue;
      const auto Check = [&](const QString& Text, const QVariant& Font, int Margin, const std::string& Where) {
        const int Room = Grid->columnWidth(C);
        const QFontMetrics Metrics(Font.isValid() ? Font.value<QFont>() : Grid->font());
        int Need = 0;
        for (const QString& Line : Text.split(QLatin1Char('\n')))
          Need = std::max(Need, Metrics.horizontalAdvance(Line) + Margin);
        if (Need > Room)
          Cut.push_back("\"" + Text.toStdString() + "\" (" + Grid->objectName().toStdString() + " " + Where + "): " +
                        std::to_string(Room) + " px of " + std::to_string(Need));
      };
      Check(M.headerData(C, Qt::Horizontal).toString(), M.headerData(C, Qt::Horizontal, Qt::FontRole), TitleMargin,
            "title " + std::to_string(C));
      for (int R = 0; R < M.rowCount(); ++R)
        Check(M.index(R, C).data().toString(), M.index(R, C).data(Qt::FontRole), CellMargin,
              "row " + std::to_string(R) + " column " + std::to_string(C));
    }
  }
  const auto Name = [](const TText& T) {
    return "\"" + T.Text.toStdString() + "\" (" + T.Widget->objectName().toStdString() + ")";
  };
  std::vector<QRect> Areas;
  for (const TText& T : Texts) {
    const QRect Own(T.Widget->mapTo(Window, QPoint(0, 0)), T.Widget->size());
    if (T.Needed > T.Widget->width())
      Cut.push_back(Name(T) + ": " + std::to_string(T.Widget->width()) + " px of " + std::to_string(T.Needed));
    // How much of its width the widgets around it show (what lies below a
    // scroll area's viewport is reached by scrolling down).
    int Left = Own.left(), Right = Own.right();
    for (QWidget* P = T.Widget->parentWidget(); P != nullptr; P = P->parentWidget()) {
      const int X = P->mapTo(Window, QPoint(0, 0)).x();
      Left = std::max(Left, X);
      Right = std::min(Right, X + P->width() - 1);
      if (P == Window) break;
    }
    if (Right - Left + 1 < Own.width())
      Cut.push_back(Name(T) + ": " + std::to_string(std::max(Right - Left + 1, 0)) + " px of " +
                    std::to_string(Own.width()) + " shown");
    // The part of it that shows (a scroll area's viewport hides what lies
    // above or below it).
    QRect Shown = Own;
    for (QWidget* P = T.Widget->parentWidget(); P != nullptr; P = P->parentWidget()) {
      Shown &= QRect(P->mapTo(Window, QPoint(0, 0)), P->size());
      if (P == Window) break;
    }
    Areas.push_back(Shown);
  }
  // Texts side by side keep at least a blank's width apart, so that they do
  // not run into each other (a group box holds the texts inside it).
  const auto Near = [&](size_t I, size_t J) {
    if (Areas[I].isEmpty() || Areas[J].isEmpty()) return false;
    const int Gap = Texts[I].Widget->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return Areas[I].adjusted(0, 0, Gap, 0).intersects(Areas[J]);
  };
  for (size_t I = 0; I < Texts.size(); ++I)
    for (size_t J = I + 1; J < Texts.size(); ++J) {
      const QWidget* A = Texts[I].Widget;
      const QWidget* B = Texts[J].Widget;
      if (!A->isAncestorOf(B) && !B->isAncestorOf(A) && (Near(I, J) || Near(J, I)))
        Cut.push_back(Name(Texts[I]) + " runs into " + Name(Texts[J]));
    }
  std::string Report;
  for (const std::string& Line : Cut) Report += Line + "\n";
  return Report;
}

}  // namespace testenv
