// The app model's reads of the ledger's loads, counted and recorded on
// their way through to the real app model; a text match can be made to
// fail, and a hook runs as a history is asked for.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ledger/ledger_loader.h"

namespace coffer::testing {

struct CountingLedgerSource {
  explicit CountingLedgerSource(CofferStore& store) : real(LedgerLoader::storeSource(store)) {}

  LedgerLoader::Source source() {
    LedgerLoader::Source counted = real;
    counted.rows = [this](TransactionFilter filter, ReadCancel cancel) {
      filters.push_back(filter);
      return real.rows(std::move(filter), std::move(cancel));
    };
    counted.textMatch = [this](std::string text, SearchChoice choice) {
      texts.push_back(text);
      choices.push_back(choice);
      if (failTextMatch) {
        return QtFuture::makeReadyFuture(
            TextMatchResult(std::make_exception_ptr(std::runtime_error("search read failed"))));
      }
      return real.textMatch(std::move(text), choice);
    };
    counted.history = [this](Uuid id, ReadCancel cancel) {
      ++histories;
      if (onHistory) onHistory();
      return real.history(id, std::move(cancel));
    };
    return counted;
  }

  LedgerLoader::Source real;
  std::vector<TransactionFilter> filters;
  std::vector<std::string> texts;
  std::vector<SearchChoice> choices;
  int histories = 0;
  bool failTextMatch = false;
  std::function<void()> onHistory;
};

}  // namespace coffer::testing
