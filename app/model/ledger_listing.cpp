/*
 * Packs ledger transactions into compact rows for a list. The builder works out an amount and a
 * payee text for each added transaction and stores currencies and payee texts once, with rows
 * holding indexes into those tables. finish() moves the tables into the listing and sorts an index
 * by id, which positionOf() then searches; the rows themselves stay in the order they were added.
 */
#include "app/model/ledger_listing.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <string_view>
#include <utility>

namespace coffer {

namespace {

// Spaces and tabs off both ends; line breaks stay.
std::string_view withoutEdgeBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Entries with a category form one side and those without form the account side, whose amounts are
// preferred.
Money rowAmountOf(const LedgerTransaction& t) {
  std::vector<const Entry*> accountSide;
  const Entry* categoryEntry = nullptr;
  for (const Entry& entry : t.entries) {
    if (entry.categoryID) {
      if (categoryEntry == nullptr) categoryEntry = &entry;
    } else {
      accountSide.push_back(&entry);
    }
  }
  // A transfer takes its first account entry: -500 and +500 show -500, where a sum would show 0.
  if (!accountSide.empty() && (t.isTransfer() || accountSide.size() == 1)) {
    return accountSide.front()->amount;
  }
  if (accountSide.size() > 1) {
    const CurrencyCode& currency = accountSide.front()->amount.currency;
    bool oneCurrency = true;
    std::int64_t sum = 0;
    for (const Entry* entry : accountSide) {
      // A second currency or an overflowing sum gives up the total, and the partial sum is not
      // used.
      if (entry->amount.currency != currency ||
          __builtin_add_overflow(sum, entry->amount.minorUnits, &sum)) {
        oneCurrency = false;
        break;
      }
    }
    if (oneCurrency) return Money{sum, currency};
  }
  // The category side has the opposite sign: 1200 on the category shows as -1200. INT64_MIN has no
  // positive counterpart, so it is not negated.
  if (categoryEntry != nullptr && categoryEntry->amount.minorUnits != INT64_MIN) {
    return Money{-categoryEntry->amount.minorUnits, categoryEntry->amount.currency};
  }
  if (t.entries.empty()) return Money{0, CurrencyCode::eur()};
  return t.entries.front().amount;
}

// The first source that has a text wins: known payee, transfer word, trimmed memo, account name
// for a valuation, then the unknown word. A payee id absent from the map falls through to the
// rest.
std::string rowPayeeOf(const LedgerTransaction& t, const RowWords& words) {
  if (t.payeeID && words.payees != nullptr) {
    auto found = words.payees->find(*t.payeeID);
    if (found != words.payees->end()) return found->second;
  }
  if (t.isTransfer()) return words.transfer;
  const std::string_view memo = t.memo ? withoutEdgeBlanks(*t.memo) : std::string_view();
  if (!memo.empty()) return std::string(memo);
  std::optional<Uuid> category;
  std::set<Uuid> accounts;
  for (const Entry& entry : t.entries) {
    if (entry.categoryID) {
      if (!category) category = entry.categoryID;
    } else {
      accounts.insert(entry.accountID);
    }
  }
  // Only the first category met counts, and the set makes several entries of one account count as
  // one.
  if (category && words.valuationCategories != nullptr &&
      words.valuationCategories->contains(*category) && accounts.size() == 1 && words.accountName) {
    if (std::optional<std::string> name = words.accountName(*accounts.begin())) return *name;
  }
  return words.unknown;
}

// Binary search over byID_, which holds positions in rows_ ordered by id. lower_bound stops at the
// first id not below the wanted one, so equality is still checked.
std::optional<std::size_t> LedgerListing::positionOf(const Uuid& id) const {
  const auto found = std::lower_bound(
      byID_.begin(), byID_.end(), id,
      [this](std::uint32_t at, const Uuid& wanted) { return rows_[at].id < wanted; });
  if (found == byID_.end() || rows_[*found].id != id) return std::nullopt;
  return *found;
}

LedgerListing::Builder::Builder(RowWords words, std::optional<Uuid> shownAccount)
    : words_(std::move(words)), shownAccount_(std::move(shownAccount)) {}

// Gives the currency's place in the table, adding it at first sight; places stay valid because the
// table only grows until finish().
std::uint16_t LedgerListing::Builder::currencyIndex(const CurrencyCode& currency) {
  for (std::size_t i = 0; i < currencies_.size(); ++i) {
    if (currencies_[i] == currency) return static_cast<std::uint16_t>(i);
  }
  currencies_.push_back(currency);
  return static_cast<std::uint16_t>(currencies_.size() - 1);
}

void LedgerListing::Builder::add(const LedgerTransaction& t) {
  ListedRow row;
  row.id = t.id;
  row.day = ListedRow::packed(t.date);
  row.isTransfer = t.isTransfer();
  const Money amount = rowAmountOf(t);
  row.amount = amount.minorUnits;
  row.currency = currencyIndex(amount.currency);
  std::optional<Money> shown;
  if (shownAccount_) shown = t.amountForAccount(*shownAccount_);
  // Without a shown account, or without an amount for it, the row's own amount and currency are
  // repeated.
  row.shown = shown ? shown->minorUnits : row.amount;
  row.shownCurrency = shown ? currencyIndex(shown->currency) : row.currency;
  std::string payee = rowPayeeOf(t, words_);
  // The size before the push is the new text's index: texts A, B, A get 0, 1, 0. The text is read
  // back from the map, as `payee` was moved from.
  auto [found, added] = payeeIndex_.try_emplace(std::move(payee), payees_.size());
  if (added) payees_.push_back(found->first);
  row.payee = found->second;
  rows_.push_back(row);
}

// Empties the builder into the listing, so it belongs after the last add().
LedgerListing LedgerListing::Builder::finish() {
  LedgerListing made;
  made.rows_ = std::move(rows_);
  made.rows_.shrink_to_fit();
  made.currencies_ = std::move(currencies_);
  made.payees_ = std::move(payees_);
  made.shownAccount_ = std::move(shownAccount_);
  made.byID_.resize(made.rows_.size());
  std::iota(made.byID_.begin(), made.byID_.end(), std::uint32_t{0});
  // Sorts positions and not rows: ids C, A, B give 1, 2, 0. The rows must already be in `made`, as
  // the comparison reads them there.
  std::sort(made.byID_.begin(), made.byID_.end(), [&made](std::uint32_t a, std::uint32_t b) {
    return made.rows_[a].id < made.rows_[b].id;
  });
  payeeIndex_.clear();
  return made;
}

}  // namespace coffer
