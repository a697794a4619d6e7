// Values drawn from the ledger generator without building a ledger: amounts
// as the screens show them, category identifiers, a staged receipt.
#pragma once

#include "bench/ledger_generator.h"

namespace coffer::bench {

// `count` amounts of the ledger's currencies as its screens show them: EUR
// for most, each foreign currency for one in twenty, from cents to a large
// balance, a third of them negative; seeded, so every run draws the same.
inline std::vector<Money> shownAmounts(int count) {
  detail::Random random(20240101);
  const auto foreign = detail::foreignCurrencies();
  std::vector<Money> amounts;
  amounts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t digits = detail::uniform(random, 1, 9);
    std::int64_t euroMinor = detail::uniform(random, 1, 9);
    for (std::int64_t d = 1; d < digits; ++d)
      euroMinor = euroMinor * 10 + detail::uniform(random, 0, 9);
    if (detail::uniform(random, 0, 2) == 0) euroMinor = -euroMinor;
    const std::int64_t pick = detail::uniform(random, 0, 19);
    if (pick < static_cast<std::int64_t>(foreign.size()) * 2 && pick % 2 == 0) {
      const CurrencyCode& code = foreign[static_cast<std::size_t>(pick / 2)].code;
      amounts.push_back({detail::scaledAmount(euroMinor, code), code});
    } else {
      amounts.push_back({euroMinor, CurrencyCode::eur()});
    }
  }
  return amounts;
}

// `count` category identifiers, the same on every run.
inline std::vector<Uuid> generatedCategoryIDs(int count) {
  detail::Random random(2000);
  std::vector<Uuid> ids;
  ids.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ids.push_back(detail::uuidFrom(random));
  return ids;
}

// One paper of `lines` product lines in `currency`: whole amounts of 0.50 to
// 40.00 (so every currency of two or more decimals can take them), a unit
// price on each line of several pieces, the paper's stated total their sum,
// each line in one of `categories` (none when empty).
inline StagedReceipt generatedStagedReceipt(int lines, const CurrencyCode& currency,
                                            const std::vector<Uuid>& categories = {}) {
  detail::Random random(4300);
  StagedPaper paper;
  paper.id = detail::uuidFrom(random);
  paper.printedMerchant = "Market";
  paper.printedCurrency = "€";
  std::int64_t total = 0;
  for (int i = 0; i < lines; ++i) {
    const std::int64_t pieces = detail::uniform(random, 1, 4);
    const std::int64_t each = detail::uniform(random, 1, 20) * 50;
    StagedReceiptLine line;
    line.parts = {{detail::uuidFrom(random), "ITEM " + std::to_string(i), pieces * 1000,
                   pieces > 1 ? std::optional(Money(each, currency)) : std::nullopt,
                   Money(pieces * each, currency), std::nullopt}};
    if (!categories.empty())
      line.categoryID = categories[static_cast<std::size_t>(i) % categories.size()];
    total += pieces * each;
    paper.lines.push_back(std::move(line));
  }
  paper.statedTotal = Money(total, currency);
  StagedReceipt receipt;
  receipt.papers = {std::move(paper)};
  return receipt;
}

}  // namespace coffer::bench
