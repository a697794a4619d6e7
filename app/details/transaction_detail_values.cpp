/*
 * Works on the values passed in and keeps no state, so the results can be recomputed on every
 * redraw. categoryMovements turns entries into signed amounts, and headerAmount adds those up.
 * Sums that could leave the 64-bit range are held inside it, and a MoneyError from adding or
 * dividing becomes a plainer answer instead of reaching the page.
 */
#include "app/details/transaction_detail_values.h"

#include <algorithm>
#include <limits>
#include <map>

#include "app/kit/amount_format.h"
#include "core/money/amount_text.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// Negating the smallest 64-bit value would overflow, so it becomes the largest one; 1250 simply
// becomes -1250.
std::int64_t negatedUnits(std::int64_t units) {
  return units == std::numeric_limits<std::int64_t>::min()
             ? std::numeric_limits<std::int64_t>::max()
             : -units;
}

std::int64_t clamped(__int128 sum) {
  return static_cast<std::int64_t>(std::clamp<__int128>(
      sum, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

// Two entries with the same category stay two movements. An entry of 1250 on a category comes out
// as -1250.
std::vector<CategoryMovement> TransactionDetailValues::categoryMovements(
    const std::optional<LedgerTransaction>& transaction) {
  std::vector<CategoryMovement> movements;
  if (!transaction) return movements;
  for (const Entry& entry : transaction->entries) {
    if (!entry.categoryID) continue;
    movements.push_back({entry.id, *entry.categoryID, entry.accountID,
                         Money(negatedUnits(entry.amount.minorUnits), entry.amount.currency)});
  }
  return movements;
}

std::vector<std::pair<Uuid, Money>> TransactionDetailValues::accountMovements(
    const std::optional<LedgerTransaction>& transaction) {
  std::vector<std::pair<Uuid, Money>> movements;
  if (!transaction) return movements;
  // First gathers the distinct accounts, then asks the transaction once for each; the linear
  // search keeps the order of first appearance.
  std::vector<Uuid> accounts;
  for (const Entry& entry : transaction->entries) {
    if (entry.categoryID) continue;
    if (std::find(accounts.begin(), accounts.end(), entry.accountID) == accounts.end()) {
      accounts.push_back(entry.accountID);
    }
  }
  for (const Uuid& account : accounts) {
    if (std::optional<Money> amount = transaction->amountForAccount(account)) {
      movements.emplace_back(account, *amount);
    }
  }
  return movements;
}

// Movements of -1250 and -300 in one currency give -1550. The first movement's currency is the one
// summed in.
Money TransactionDetailValues::headerAmount(const std::vector<CategoryMovement>& movements,
                                            const Money& rowAmount) {
  if (movements.empty()) return rowAmount;
  std::vector<Money> amounts;
  for (const CategoryMovement& movement : movements) amounts.push_back(movement.amount);
  try {
    return Money::sum(amounts, movements.front().amount.currency);
  } catch (const MoneyError&) {
    return rowAmount;
  }
}

CurrencyCode TransactionDetailValues::itemsCurrency(
    const std::optional<LedgerTransaction>& transaction, const Money& seedAmount) {
  if (transaction && !transaction->entries.empty()) {
    return transaction->entries.front().amount.currency;
  }
  return seedAmount.currency;
}

std::vector<Money> TransactionDetailValues::itemsTotals(const std::vector<ReceiptLineItem>& lines,
                                                        const CurrencyCode& currency) {
  if (lines.empty()) return {};
  // `order` holds the sequence to show while the map holds the sums. With EUR asked for and lines
  // of USD 500, EUR 200 and USD 100, the result is EUR 200, then USD 600.
  std::vector<CurrencyCode> order{currency};
  std::map<CurrencyCode, __int128, CurrencyCodeOrder> sums{{currency, 0}};
  for (const ReceiptLineItem& line : lines) {
    const CurrencyCode& of = line.lineTotal.currency;
    if (sums.find(of) == sums.end()) order.push_back(of);
    sums[of] += line.lineTotal.minorUnits;
  }
  std::vector<Money> totals;
  // Clamped once at the end, so large lines of opposite sign can still cancel out in the wider
  // type.
  for (const CurrencyCode& code : order) totals.emplace_back(clamped(sums[code]), code);
  return totals;
}

std::string TransactionDetailValues::lineQuantityText(const ReceiptLineItem& line,
                                                      bool hidesAmounts) {
  const std::string quantity = quantityText(line.quantityMilli, line.quantityUnit);
  // Counted goods need no price per measure: a line in units, or one without a unit whose quantity
  // is whole, ends here.
  if (line.quantityUnit == PackageUnit::unit ||
      (!line.quantityUnit && line.quantityMilli % ReceiptLineItem::unitMilli == 0)) {
    return quantity;
  }
  std::optional<Money> price = line.unitPrice;
  if (!price) {
    // A zero quantity cannot be divided by.
    if (line.quantityMilli == 0) return quantity;
    try {
      // Total times unitMilli over the quantity: 480 for one and a half times unitMilli gives 320.
      price = line.lineTotal.multiplied(ReceiptLineItem::unitMilli, line.quantityMilli);
    } catch (const MoneyError&) {
      return quantity;
    }
  }
  const std::string priceText = kit::shownAmountText(*price, hidesAmounts);
  // A line without a unit but with a broken quantity also gets here and reads as kg.
  const char* unit = line.quantityUnit == PackageUnit::litre ? "l" : "kg";
  return quantity + " \u00B7 " + priceText + "/" + unit;
}

}  // namespace coffer
