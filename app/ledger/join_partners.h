// The transactions a join can pair with its starting one, searched by
// payee, category or description: every row but the anchor, transfers and
// reconciled ones, in the order given. The lower-cased texts of the rows
// are made once, so each keystroke only compares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/transaction_row_item.h"
#include "core/support/uuid.h"

namespace coffer {

class JoinPartnerIndex {
 public:
  JoinPartnerIndex() = default;
  explicit JoinPartnerIndex(std::vector<TransactionRowItem> rows);

  const std::vector<TransactionRowItem>& rows() const noexcept { return rows_; }
  bool empty() const noexcept { return rows_.empty(); }

  // The positions of the rows that may stand beside `anchor`, for the typed
  // query (lower-cased here, by Unicode rules of no locale; accents count).
  std::vector<std::size_t> candidates(const Uuid& anchor, std::string_view query) const;

 private:
  struct Folded {
    std::string payee;
    std::string category;
    std::string memo;
    bool hasMemo = false;
  };
  std::vector<TransactionRowItem> rows_;
  std::vector<Folded> folded_;
};

}  // namespace coffer
