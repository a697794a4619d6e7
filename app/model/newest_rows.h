// The filter the app model reads its newest rows (`allRows`) with: the
// newest LedgerArea::kNewestRowCount transactions of the whole ledger. A
// list of that filter takes those rows rather than reading them again.
#pragma once

#include "app/model/ledger_area.h"
#include "core/search/transaction_filter.h"

namespace coffer {

inline TransactionFilter newestRowsFilter() {
  TransactionFilter filter;
  filter.limit = LedgerArea::kNewestRowCount;
  return filter;
}

}  // namespace coffer
