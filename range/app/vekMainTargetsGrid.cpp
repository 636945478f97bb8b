/*
 * Describes the grid's columns and how a target becomes a cell's text and colour. Holds a table
 * model whose rows keep only target ids plus the last text and font shown per cell, and a delegate
 * that paints the cells. data looks up the target by the row's position in the range view's list,
 * not by the stored id. It therefore relies on Sync having brought the rows in line, under the
 * range view's lock, after each list change. ShowsAsBefore lets column fitting measure only cells
 * whose text or font changed since it last asked.
 */
#include "vekMainTargetsGrid.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "SysUtils.h"
#include "keDialogsQt.h"
#include "vekCommon.h"
#include "vekGridSelection.h"
#include "vekGround.h"
#include "vekMainHost.h"

namespace {

struct TColumnDef {
  const char* Title;
  int32_t Width;
};

// Entries follow the order of TVekTargetsColumn: each one's index is its column. Widths are the
// initial column widths.
constexpr TColumnDef Columns[tcColumnCount] = {
    {"№", 30},
    {"Рубіж", 55},
    {"Напр", 50},
    {"Ім’я", 180},
    {"Тип", 145},
    {"Влучень", 70},
    {"Стан", 160},
    {"Освітлення", 180},
    {"Батарея", 105},
    {"Рівень сигналу", 140},
    {"Час до опускання", 135},
    {"Uptime", 80},
    {"HardwareID", 100},
};

// The three kinds that raise and lower; only they get a hits count and imitation text.
bool IsLiftingTarget(const TVekTarget& T) {
  const TNelpTargetType K = T.TargetType();
  return K == ttTarget || K == ttSwivel || K == ttLift;
}

}  // namespace

// A column outside 0..tcColumnCount-1 gets an empty title, and width 0 below.
const char* TargetsColumnTitle(int32_t Column) {
  return Column >= 0 && Column < tcColumnCount ? Columns[Column].Title : "";
}

int32_t TargetsColumnWidth(int32_t Column) { return Column >= 0 && Column < tcColumnCount ? Columns[Column].Width : 0; }

// Any case that breaks out of the switch falls through to "-".
std::string TargetCellText(const TVekGround& Ground, const TVekTarget& T, int32_t Column) {
  const bool Connected = T.IsConnected();
  switch (Column) {
    case tcNumber:
      return std::to_string(T.Address());
    case tcLine:
      if (T.Placed()) return std::to_string(T.Line());
      break;
    case tcDirection:
      if (T.Placed()) return std::to_string(T.Direction());
      break;
    case tcName:
      // Direction is numbered from 1 and the name index from 0, so direction 3 reads name index 2.
      if (T.Placed()) return Ground.GetDirectionName(T.Direction() - 1);
      break;
    case tcKind:
      return T.GetKindName();
    case tcHits:
      // Zone hits over total hits, for example "7/10".
      if (IsLiftingTarget(T)) return std::to_string(T.ZoneHitsSum()) + "/" + std::to_string(T.TotalHits());
      break;
    case tcState:
      return T.GetStateText();
    case tcLighting:
      if (Connected && IsLiftingTarget(T)) return T.GetImitationShortText();
      if (Connected && T.TargetType() == ttPlatform) return T.GetSideLightsText();
      break;
    case tcBattery:
      if (Connected) return T.GetBatteryText();
      break;
    case tcSignal:
      if (Connected) return T.GetSignalText();
      break;
    case tcTimeToLower:
      // For example, 12 seconds shows as "12 сек.".
      if (Connected && T.TargetType() != ttCar) return std::to_string(T.TimeToLower()) + " сек.";
      break;
    case tcUptime:
      if (Connected) {
        std::string S;
        SecondsToTimeText(S, T.Uptime());
        return S;
      }
      break;
    case tcHardwareID:
      // The serial as eight zero-padded lowercase hex digits: 0x1A2B shows as "00001a2b".
      return Format("%.8x", T.Serial());
    default:
      break;
  }
  return "-";
}

// Colours are $BBGGRR. Errors in the state column are red (0x0000FF) and active imitation is dark
// red (0x000080). Otherwise the colour is black when connected and grey (0x808080) when not.
TColor TargetCellColor(const TVekTarget& T, int32_t Column) {
  const bool Connected = T.IsConnected();
  switch (Column) {
    case tcState:
      if (T.Errors() != 0) return 0x0000FF;
      break;
    case tcLighting:
      if (Connected && T.TargetType() != ttCar && T.Imitation() != 0) return 0x000080;
      break;
    case tcBattery:
      if (Connected) return BatteryLevelColor(T.Battery());
      break;
    case tcSignal:
      if (Connected) return SignalTypeColor(T.GetSignalLevel());
      break;
    default:
      break;
  }
  return Connected ? 0x000000 : 0x808080;
}

// --- TVekTargetsModel ---

TVekTargetsModel::TVekTargetsModel(IVekMainHost& Host, QObject* Parent) : QAbstractTableModel(Parent), FHost(Host) {}

int TVekTargetsModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TVekTargetsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : tcColumnCount; }

// Indexes the range view's list directly, so the answer is only as current as the last Sync.
TVekTarget* TVekTargetsModel::TargetAt(int Row) const {
  const TVekGround& G = FHost.Ground();
  return Row >= 0 && Row < G.GetTargetCount() ? G.GetTarget(Row) : nullptr;
}

QVariant TVekTargetsModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  const int Column = Index.column();
  // Alignment depends only on the column, so it is answered without taking the lock.
  if (Role == Qt::TextAlignmentRole) {
    const Qt::Alignment H = Column == tcNumber ? Qt::AlignRight : Column == tcName ? Qt::AlignLeft : Qt::AlignHCenter;
    return static_cast<int>(H | Qt::AlignVCenter);
  }
  // Roles that are not used return empty before the lock is taken.
  if (Role != Qt::DisplayRole && Role != Qt::ForegroundRole && Role != Qt::FontRole) return {};
  TVekGround& G = FHost.Ground();
  TVekTargetsLock L(G.Lock());
  const TVekTarget* T = TargetAt(Index.row());
  if (!T) return {};
  switch (Role) {
    case Qt::DisplayRole:
      return QString::fromStdString(TargetCellText(G, *T, Column));
    case Qt::ForegroundRole:
      return ColorToQColor(TargetCellColor(*T, Column));
    default: {
      QFont F;
      // Italic marks an unplaced target, and a bold number marks one selected on the range view.
      if (!T->Placed()) F.setItalic(true);
      if (Column == tcNumber && T->Selected()) F.setBold(true);
      return F;
    }
  }
}

QVariant TVekTargetsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  return QString::fromUtf8(TargetsColumnTitle(Section));
}

void TVekTargetsModel::Sync() {
  const TVekGround& G = FHost.Ground();
  const int32_t N = G.GetTargetCount();
  std::vector<uint64_t> Now;
  Now.reserve(static_cast<size_t>(N));
  for (int32_t I = 0; I < N; ++I) Now.push_back(G.GetTarget(I)->Id());
  // The list keeps its order when targets come and go, so the rows that
  // stay keep theirs: first the leavers go, last row first, then the
  // newcomers come in at their places, first ones first.
  const std::unordered_set<uint64_t> NowSet(Now.begin(), Now.end());
  // Example: rows [a,b,c] and list [a,d,c]. b is removed, leaving [a,c], and Kept becomes {a,c}.
  // Then I=0 matches, I=1 finds d new with a run ending at c and inserts it, and I=2 matches,
  // giving [a,d,c].
  for (int I = static_cast<int>(FRows.size()) - 1; I >= 0; --I) {
    if (NowSet.count(FRows[static_cast<size_t>(I)].Id)) continue;
    beginRemoveRows(QModelIndex(), I, I);
    FRows.erase(FRows.begin() + I);
    endRemoveRows();
  }
  std::unordered_set<uint64_t> Kept;
  for (const TRow& R : FRows) Kept.insert(R.Id);
  for (size_t I = 0; I < Now.size();) {
    if (I < FRows.size() && FRows[I].Id == Now[I]) {
      ++I;
      continue;
    }
    // A kept id at another position means the order changed. For example, rows [a,b] with list
    // [b,a] rebuild everything, which also drops every cached text and font.
    if (Kept.count(Now[I])) {
      // Out of step (the list was re-sorted): start over.
      beginResetModel();
      FRows.clear();
      for (uint64_t Id : Now) FRows.push_back({Id, {}, {}});
      endResetModel();
      return;
    }
    // The newcomers next to each other come in together.
    size_t End = I + 1;
    while (End < Now.size() && !Kept.count(Now[End])) ++End;
    beginInsertRows(QModelIndex(), static_cast<int>(I), static_cast<int>(End) - 1);
    std::vector<TRow> Rows;
    for (size_t J = I; J < End; ++J) Rows.push_back({Now[J], {}, {}});
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(I), Rows.begin(), Rows.end());
    endInsertRows();
    I = End;
  }
}

// A fresh row's texts are null, so the first ask returns false and stores the values. The same
// text and font asked again then return true.
bool TVekTargetsModel::ShowsAsBefore(int Row, int Column, const QString& Text, const QFont& Font) {
  TRow& R = FRows[static_cast<size_t>(Row)];
  const auto C = static_cast<size_t>(Column);
  if (!R.Texts[C].isNull() && R.Texts[C] == Text && R.Fonts[C] == Font) return true;
  // A null text is stored as "", so the stored value counts as seen next time.
  R.Texts[C] = Text.isNull() ? QString("") : Text;
  R.Fonts[C] = Font;
  return false;
}

void TVekTargetsModel::Refresh() {
  // With no rows there is no valid range to report.
  if (FRows.empty()) return;
  emit dataChanged(index(0, 0), index(static_cast<int>(FRows.size()) - 1, tcColumnCount - 1));
}

// --- TVekTargetsDelegate ---

void TVekTargetsDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QStyleOptionViewItem O = Option;
  initStyleOption(&O, Index);
  // save and restore keep this cell's pen and font from reaching the cells painted after it.
  Painter->save();
  if (O.state & QStyle::State_Selected)
    Painter->fillRect(O.rect, ColorToQColor(VekGridSelectedColor));
  else
    Painter->fillRect(O.rect, O.palette.base());
  QRect R = O.rect;
  if (Index.column() == tcNumber) R.adjust(0, 0, -4, 0);
  if (Index.column() == tcName) R.adjust(2, 0, 0, 0);
  const QVariant Color = Index.data(Qt::ForegroundRole);
  // Falls back to the palette's text colour when the model gives no foreground colour.
  Painter->setPen(Color.isValid() ? Color.value<QColor>() : O.palette.color(QPalette::Text));
  Painter->setFont(O.font);
  Painter->drawText(R, static_cast<int>(O.displayAlignment), O.text);
  Painter->restore();
}
