// The filter the app model reads its newest rows (`allRows`) with: the
// newest 400 transactions of the whole ledger. A list of that filter takes
// those rows rather than reading them again.
#pragma once

#include "core/search/transaction_filter.h"

namespace coffer {

inline TransactionFilter newestRowsFilter() {
  TransactionFilter filter;
  filter.limit = 400;
  return filter;
}

}  // namespace coffer
