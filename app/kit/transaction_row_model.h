// A list of transaction rows for the row painter: each row answers its item,
// whether it is chosen while the list is choosing, and its one accessible
// text (with the amount hidden while amounts are hidden).
#pragma once

#include <QAbstractListModel>
#include <optional>
#include <set>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/transaction_row_item.h"

namespace coffer::kit {

class TransactionRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  TransactionRowModel(Density density, bool showsDate, QObject* parent = nullptr);

  void setRows(std::vector<TransactionRowItem> rows);
  const std::vector<TransactionRowItem>& rows() const noexcept { return rows_; }
  // None: the list is not choosing.
  void setChosen(std::optional<std::set<Uuid>> chosen);
  void setHidesAmounts(bool hidden);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  Density density_;
  bool showsDate_;
  bool hidesAmounts_ = false;
  std::vector<TransactionRowItem> rows_;
  std::optional<std::set<Uuid>> chosen_;
};

}  // namespace coffer::kit
