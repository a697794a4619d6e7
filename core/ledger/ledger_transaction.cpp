/*
 * Checks a double-entry transaction, answers questions about its account side and converts it to
 * and from JSON. An entry without a category belongs to the account side, one with a category to
 * the other side. validate() throws at the first broken rule and isValid() turns that into a yes
 * or no; fromJson() calls neither, so a caller that needs a valid transaction must check it.
 */
#include "core/ledger/ledger_transaction.h"

#include <map>
#include <string>

#include "core/ledger/ledger_error.h"
#include "core/ledger/tax_error.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Inclusive: 99.99 percent passes, 100 percent is refused.
constexpr std::int64_t kHighestVatRate = 9999;

}  // namespace

void LedgerTransaction::validate() const {
  if (entries.size() < 2)
    throw LedgerError(LedgerError::TooFewEntries{static_cast<std::int64_t>(entries.size())});
  if (refundsTransactionID && *refundsTransactionID == id)
    throw LedgerError(LedgerError::RefundsItself{id});
  if (vatRate && (*vatRate < 0 || *vatRate > kHighestVatRate))
    throw TaxError(TaxError::RateOutOfRange{});

  // Ordered by code text, so the lowest unbalanced code is reported. The sums
  // are exact in 128 bits; one beyond int64 cannot be zero.
  std::map<std::string, __int128> sums;
  // A currency's sum starts at zero on first use, and entries of both sides count: -1200 and +1200
  // in one currency give 0, but a lone 500 in a second one leaves that code unbalanced.
  for (const auto& entry : entries) sums[entry.amount.currency.code()] += entry.amount.minorUnits;
  for (const auto& [code, sum] : sums) {
    if (sum != 0)
      throw LedgerError(
          LedgerError::Unbalanced{CurrencyCode::fromStored(code), saturatedInt64(sum)});
  }
}

bool LedgerTransaction::isValid() const {
  // Only the two error types validate() throws for a broken rule mean invalid; anything else, such
  // as a failed allocation, goes on to the caller.
  try {
    validate();
    return true;
  } catch (const LedgerError&) {
    return false;
  } catch (const TaxError&) {
    return false;
  }
}

bool LedgerTransaction::isTransfer() const {
  // The size test comes first because it guards the two index accesses.
  return entries.size() == 2 && !entries[0].categoryID && !entries[1].categoryID;
}

bool LedgerTransaction::isSplit() const { return entries.size() > 2; }

std::optional<Money> LedgerTransaction::amountForAccount(const Uuid& accountID) const {
  const CurrencyCode* currency = nullptr;
  __int128 sum = 0;
  for (const auto& entry : entries) {
    // Category entries carry an account too; counting them would cancel the account side, -1200
    // against +1200.
    if (entry.categoryID || entry.accountID != accountID) continue;
    if (!currency)
      currency = &entry.amount.currency;
    else if (entry.amount.currency != *currency)
      return std::nullopt;
    sum += entry.amount.minorUnits;
  }
  // A null currency means no entry matched, which differs from entries of +500 and -500: those
  // give a present amount of 0. The range test keeps the cast below from cutting off a larger sum.
  if (!currency || !fitsInt64(sum)) return std::nullopt;
  return Money(static_cast<std::int64_t>(sum), *currency);
}

std::vector<Uuid> LedgerTransaction::accountIDs() const {
  std::vector<Uuid> ids;
  for (const auto& entry : entries) {
    if (entry.categoryID) continue;
    bool seen = false;
    for (const auto& id : ids) seen = seen || id == entry.accountID;
    if (!seen) ids.push_back(entry.accountID);
  }
  return ids;
}

nlohmann::json LedgerTransaction::toJson() const {
  nlohmann::json j = {{"id", id}, {"date", date}, {"status", status}, {"entries", entries}};
  json::putOptional(j, "payeeID", payeeID);
  json::putOptional(j, "memo", memo);
  json::putOptional(j, "refundsTransactionID", refundsTransactionID);
  json::putOptional(j, "invoiceDate", invoiceDate);
  json::putOptional(j, "vatRate", vatRate);
  return j;
}

// Reads the keys toJson() writes, so a new field needs a line in both or it is lost on a round
// trip.
LedgerTransaction LedgerTransaction::fromJson(const nlohmann::json& j) {
  LedgerTransaction t;
  t.id = json::required<Uuid>(j, "id");
  t.date = json::required<CalendarDate>(j, "date");
  t.payeeID = json::optional<Uuid>(j, "payeeID");
  t.memo = json::optional<std::string>(j, "memo");
  t.status = json::required<TransactionStatus>(j, "status");
  t.entries = json::required<std::vector<Entry>>(j, "entries");
  t.refundsTransactionID = json::optional<Uuid>(j, "refundsTransactionID");
  t.invoiceDate = json::optional<CalendarDate>(j, "invoiceDate");
  t.vatRate = json::optional<std::int64_t>(j, "vatRate");
  return t;
}

}  // namespace coffer
