// What the join sheet shows of the transactions it joins, worked out from
// plain values: the order with the kept one first, the title and amount of
// each, the distinct values of each differing field, and the sentence for a
// refusal.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/ledger/transaction_merge.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

// The transactions with the kept one first, the others in their order;
// unchanged without a kept one or when none has its identifier.
std::vector<LedgerTransaction> keptFirst(const std::vector<LedgerTransaction>& movements,
                                         const std::optional<Uuid>& survivorID);

// The payee's name when the app model knows it, else a non-empty memo,
// else "Unknown".
std::string movementTitle(const LedgerTransaction& transaction, const CofferStore& store);

// The sum of the entries without a category; none when there are none or
// they are in more than one currency.
std::optional<Money> movementAmount(const LedgerTransaction& transaction);

// The distinct present values of the field, in order of first appearance.
template <class T, class Get>
std::vector<T> fieldChoices(const std::vector<LedgerTransaction>& ordered, Get get) {
  std::vector<T> values;
  for (const auto& transaction : ordered) {
    const std::optional<T> value = get(transaction);
    if (!value) continue;
    bool seen = false;
    for (const T& known : values) seen = seen || known == *value;
    if (!seen) values.push_back(*value);
  }
  return values;
}

// The sentence under "Join" for an error of a read, a preview or the join.
std::string joinRefusalMessage(const std::exception_ptr& error);

}  // namespace coffer
