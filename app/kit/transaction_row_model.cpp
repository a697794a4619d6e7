/*
 * Serves a vector of transaction items to views and the row painter as a flat list. Replacing the
 * rows resets the model, while changes to the choice or to amount hiding keep the rows and
 * announce new data for the whole list. Texts are built on request from the current state.
 */
#include "app/kit/transaction_row_model.h"

#include "app/kit/transaction_row.h"

namespace coffer::kit {

TransactionRowModel::TransactionRowModel(Density density, bool showsDate, QObject* parent)
    : QAbstractListModel(parent), density_(density), showsDate_(showsDate) {}

void TransactionRowModel::setRows(std::vector<TransactionRowItem> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TransactionRowModel::setChosen(std::optional<std::set<Uuid>> chosen) {
  chosen_ = std::move(chosen);
  // On an empty list the last index would be row -1, hence the guard. No roles are named, so views
  // must treat every role as changed.
  if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void TransactionRowModel::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

int TransactionRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TransactionRowModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const TransactionRowItem& item = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TransactionRowRole::item:
      // Points into rows_, so setRows ends its life.
      return QVariant::fromValue(&item);
    case TransactionRowRole::selection:
      if (!chosen_) return {};
      return chosen_->count(item.id) != 0;
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
      return QString::fromStdString(
          transactionRowAccessibleText(item, density_, showsDate_, hidesAmounts_));
    default:
      return {};
  }
}

}  // namespace coffer::kit
