// The app model's area of the ledger's rows: the newest transactions as the
// lists show them and the tags of each.
#pragma once

#include <QObject>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/model/store_area.h"
#include "app/model/transaction_row_item.h"
#include "core/categories/tag.h"
#include "core/support/uuid.h"

namespace coffer {

enum class LedgerChange { recent, allRows, tagsByTransaction };

class LedgerArea final : public QObject {
  Q_OBJECT

 public:
  using Change = LedgerChange;
  using TagMap = std::unordered_map<Uuid, std::vector<Tag>>;

  static constexpr std::int64_t kNewestRowCount = 400;

  COFFER_AREA_FIELD(std::vector<TransactionRowItem>, recent, setRecent)
  // The kNewestRowCount newest transactions' rows, newest first.
  COFFER_AREA_FIELD(std::vector<TransactionRowItem>, allRows, setAllRows)
  COFFER_AREA_FIELD(TagMap, tagsByTransaction, setTagsByTransaction)

 public:
  // Tells of a read of the rows, changed or not: a list of rows older than
  // the newest 400 reads its own again, as the newest may stay the same.
  void tellRowsRead() { emit rowsRead(); }

 signals:
  void changed(coffer::LedgerChange change);
  void rowsRead();
};

}  // namespace coffer
