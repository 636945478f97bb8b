/*
 * Sorts and filters the rows of a TDBGridModel. A row passes when each column's filter text occurs
 * in that column's display text, ignoring case. Sorting compares SortRole values, and text is
 * compared by one shared case-insensitive collator for the Ukrainian locale.
 */
#include <QCollator>

#include "vekDBGridModel.h"

namespace {

const QCollator& TextCollator() {
  static const QCollator C = [] {
    QCollator R(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    R.setCaseSensitivity(Qt::CaseInsensitive);
    return R;
  }();
  return C;
}

}  // namespace

// --- Proxy -----------------------------------------------------------------------------

TDBGridProxy::TDBGridProxy(QObject* Parent) : QSortFilterProxyModel(Parent) {
  setSortRole(TDBGridModel::SortRole);
  setDynamicSortFilter(true);
}

void TDBGridProxy::SetFilters(std::vector<QString> Filters) {
  FFilters = std::move(Filters);
  invalidateFilter();
}

// A row passes only when every non-empty filter matches, and a list shorter than the columns
// leaves the rest unchecked. Example: filters {"", "ab"} accept a row whose second cell is "CAB".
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
