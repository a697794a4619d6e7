/*
 * Puts ledger rows in one of five orders by sorting positions instead of rows. ordered() does this
 * for whole row items and then moves each row once into its place; orderedPositions() does it for
 * a listing and returns the positions alone. Both turn payees into ranks first, so the collator
 * compares payee texts and the sort over the rows compares plain numbers. LedgerDay::group()
 * expects rows already in a date order and cuts them wherever the date changes.
 */
#include "app/ledger/ledger_sort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "core/support/closed_set.h"
#include "core/support/interface_texts.h"
#include "core/support/name_order.h"

namespace coffer {

namespace {

// The magnitude of an amount's minor units, INT64_MIN included.
std::uint64_t magnitude(const Money& amount) noexcept {
  // Subtracting from zero in unsigned arithmetic avoids negating a signed value: -250 becomes 250,
  // and INT64_MIN becomes 2^63, which a signed 64-bit integer cannot hold.
  const std::int64_t units = amount.minorUnits;
  return units < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(units)
                   : static_cast<std::uint64_t>(units);
}

// Rows in the order of their positions.
std::vector<TransactionRowItem> arranged(std::vector<TransactionRowItem>& rows,
                                         const std::vector<std::size_t>& positions) {
  std::vector<TransactionRowItem> out;
  out.reserve(rows.size());
  // Each row is moved out, so positions must name every index exactly once; a repeated index would
  // give a row already moved from.
  for (std::size_t at : positions) out.push_back(std::move(rows[at]));
  return out;
}

// Each text's rank in collation order: texts that collate equal share one.
template <typename Text>
std::vector<std::size_t> collationRanks(const std::vector<Text>& texts) {
  const NameOrder& order = NameOrder::current();
  std::vector<std::size_t> sorted(texts.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::sort(sorted.begin(), sorted.end(),
            [&](std::size_t a, std::size_t b) { return order.less(texts[a], texts[b]); });
  std::vector<std::size_t> ranks(texts.size());
  std::size_t rank = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The rank rises only where a text sorts strictly after its neighbour. If "Bakery" and
    // "bakery" collate equal, {"Cafe", "Bakery", "bakery"} gets the ranks {1, 0, 0}, whichever way
    // round the two equal ones stand in sorted.
    if (i > 0 && order.less(texts[sorted[i - 1]], texts[sorted[i]])) ++rank;
    ranks[sorted[i]] = rank;
  }
  return ranks;
}

// Each row's payee as a rank among the distinct payee texts: texts that
// collate equal share a rank. The ledger repeats a few hundred payees over
// many rows, so the collator compares distinct texts only.
std::vector<std::size_t> payeeRanks(const std::vector<TransactionRowItem>& rows) {
  std::unordered_map<std::string, std::size_t> distinct;
  std::vector<std::string_view> texts;
  std::vector<std::size_t> textOf(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The value offered is the index the text would get in texts, and it is kept only if the payee
    // is new: payees A, B, A give textOf {0, 1, 0}. The views in texts point at the map's keys,
    // which stay in place when the map grows, so distinct must live until the ranking is done.
    auto [it, added] = distinct.try_emplace(rows[i].payee, texts.size());
    if (added) texts.push_back(it->first);
    textOf[i] = it->second;
  }
  const std::vector<std::size_t> rankOfText = collationRanks(texts);
  std::vector<std::size_t> ranks(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) ranks[i] = rankOfText[textOf[i]];
  return ranks;
}

}  // namespace

std::string_view toText(LedgerSort sort) {
  switch (sort) {
    case LedgerSort::dateDescending:
      return "dateDescending";
    case LedgerSort::dateAscending:
      return "dateAscending";
    case LedgerSort::amountDescending:
      return "amountDescending";
    case LedgerSort::amountAscending:
      return "amountAscending";
    case LedgerSort::payee:
      return "payee";
  }
  // Reached only by a value that is none of the cases; titleKey() falls back to the same order.
  return "dateDescending";
}

std::optional<LedgerSort> ledgerSortFromText(std::string_view text) {
  return caseFromText<LedgerSort>(ledgerSortAllCases, text);
}

std::string_view titleKey(LedgerSort sort) {
  switch (sort) {
    case LedgerSort::dateDescending:
      return "Newest first";
    case LedgerSort::dateAscending:
      return "Oldest first";
    case LedgerSort::amountDescending:
      return "Highest amount first";
    case LedgerSort::amountAscending:
      return "Lowest amount first";
    case LedgerSort::payee:
      return "Payee";
  }
  return "Newest first";
}

std::string title(LedgerSort sort) { return localizedInAppLanguage(titleKey(sort)); }

bool groupsByDay(LedgerSort sort) noexcept {
  return sort == LedgerSort::dateDescending || sort == LedgerSort::dateAscending;
}

std::vector<TransactionRowItem> ordered(LedgerSort sort, std::vector<TransactionRowItem> rows) {
  std::vector<std::size_t> positions(rows.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  switch (sort) {
    case LedgerSort::dateDescending:
      // The position is part of the key, so the sort need not be stable.
      std::sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].date != rows[b].date) return rows[b].date < rows[a].date;
        return a < b;
      });
      break;
    case LedgerSort::dateAscending:
      std::sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].date != rows[b].date) return rows[a].date < rows[b].date;
        // Ties are turned round as well: A and B of 10 March followed by C of 9 March come out as
        // C, B, A.
        return b < a;
      });
      break;
    case LedgerSort::amountDescending:
    case LedgerSort::amountAscending: {
      std::vector<std::uint64_t> sizes(rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) sizes[i] = magnitude(rows[i].amount);
      const bool larger = sort == LedgerSort::amountDescending;
      std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        // Swapping the operands for the descending order keeps equal sizes equal, so the stable
        // sort leaves them as they came: -50, 20, 50 give -50, 50, 20.
        return larger ? sizes[b] < sizes[a] : sizes[a] < sizes[b];
      });
      break;
    }
    case LedgerSort::payee: {
      const std::vector<std::size_t> ranks = payeeRanks(rows);
      std::stable_sort(positions.begin(), positions.end(),
                       [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
      break;
    }
  }
  return arranged(rows, positions);
}

std::vector<std::uint32_t> orderedPositions(LedgerSort sort, const LedgerListing& listing) {
  const std::vector<ListedRow>& rows = listing.rows();
  std::vector<std::uint32_t> positions(rows.size());
  std::iota(positions.begin(), positions.end(), std::uint32_t{0});
  switch (sort) {
    case LedgerSort::dateDescending:
      // The listing is already newest first, so the positions stay 0, 1, 2 and so on.
      break;
    case LedgerSort::dateAscending:
      // Read newest first, within a day too: the reverse.
      std::reverse(positions.begin(), positions.end());
      break;
    case LedgerSort::amountDescending:
    case LedgerSort::amountAscending: {
      const bool larger = sort == LedgerSort::amountDescending;
      const auto size = [&rows](std::uint32_t at) {
        // magnitude() reads the minor units only, so the currency given here has no influence on
        // the order.
        return magnitude(Money{rows[at].amount, CurrencyCode::eur()});
      };
      std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        return larger ? size(b) < size(a) : size(a) < size(b);
      });
      break;
    }
    case LedgerSort::payee: {
      // Each distinct text ranked once, texts that collate equal alike.
      const std::vector<std::string>& texts = listing.payeeTexts();
      const std::vector<std::size_t> rankOfText = collationRanks(texts);
      std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        // A listed row's payee is an index into payeeTexts(), not a text.
        return rankOfText[rows[a].payee] < rankOfText[rows[b].payee];
      });
      break;
    }
  }
  return positions;
}

std::vector<LedgerDay> LedgerDay::group(const std::vector<TransactionRowItem>& rows) {
  std::vector<LedgerDay> days;
  for (const TransactionRowItem& row : rows) {
    // Only the last day is compared: dates 10, 10, 9, 10 give three days, with two rows, one and
    // one.
    if (days.empty() || days.back().date != row.date) days.push_back({row.date, {}});
    days.back().rows.push_back(row);
  }
  return days;
}

}  // namespace coffer
