// Builders of the usual transaction shapes, and transactions as category lines.
#include <map>
#include <set>
#include <string>

#include "core/ledger/ledger_error.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// The most negative amount has no magnitude and is refused.
std::int64_t magnitude(const Money& amount) {
  if (amount.minorUnits == kInt64Min)
    throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount.minorUnits)});
  // The sign is dropped, so the builders accept either: 1250 and -1250 both give 1250.
  return amount.minorUnits < 0 ? -amount.minorUnits : amount.minorUnits;
}

// Grouping key of account-side entries and the category lines they balance.
struct AccountCurrency {
  Uuid accountID;
  CurrencyCode currency;

  // Equality serves the comparison of whole maps in parts(), while the order below serves lookup.
  // Both must tell the same keys apart, so a new field belongs in each.
  friend bool operator==(const AccountCurrency&, const AccountCurrency&) = default;
  friend bool operator<(const AccountCurrency& a, const AccountCurrency& b) {
    if (a.accountID != b.accountID) return a.accountID < b.accountID;
    return a.currency.code() < b.currency.code();
  }
};

AccountCurrency keyOf(const Uuid& accountID, const Money& amount) {
  return {accountID, amount.currency};
}

// An account side and one category line of the same amount with opposite signs.
LedgerTransaction twoSided(Uuid id, CalendarDate date, Uuid accountID, Uuid categoryID,
                           std::int64_t accountSideMinorUnits, const CurrencyCode& currency,
                           std::optional<Uuid> payeeID, std::optional<std::string> memo,
                           TransactionStatus status, std::optional<Uuid> refundsTransactionID) {
  LedgerTransaction t;
  t.id = id;
  t.date = date;
  t.payeeID = payeeID;
  t.memo = std::move(memo);
  t.status = status;
  // The two amounts cancel out: -1250 on the account side gives 1250 on the category line. The
  // negation cannot overflow, because the callers pass a magnitude or its negative, never the
  // lowest int64.
  t.entries = {
      Entry{Uuid::timeOrdered(), accountID, std::nullopt, Money(accountSideMinorUnits, currency)},
      Entry{Uuid::timeOrdered(), accountID, categoryID, Money(-accountSideMinorUnits, currency)}};
  t.refundsTransactionID = refundsTransactionID;
  return t;
}

}  // namespace

nlohmann::json TransactionPart::toJson() const {
  return {{"id", id}, {"accountID", accountID}, {"categoryID", categoryID}, {"amount", amount}};
}

TransactionPart TransactionPart::fromJson(const nlohmann::json& j) {
  // Filled by position; the three identifiers share a type, so their order here must match the
  // struct.
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "accountID"),
          json::required<Uuid>(j, "categoryID"), json::required<Money>(j, "amount")};
}

LedgerTransaction LedgerTransaction::expense(Uuid id, CalendarDate date, Uuid accountID,
                                             Uuid categoryID, const Money& amount,
                                             std::optional<Uuid> payeeID,
                                             std::optional<std::string> memo,
                                             TransactionStatus status) {
  // Money leaves the account: an amount of 1250 gives -1250 on the account side and 1250 on the
  // category.
  return twoSided(id, date, accountID, categoryID, -magnitude(amount), amount.currency, payeeID,
                  std::move(memo), status, std::nullopt);
}

LedgerTransaction LedgerTransaction::income(Uuid id, CalendarDate date, Uuid accountID,
                                            Uuid categoryID, const Money& amount,
                                            std::optional<Uuid> payeeID,
                                            std::optional<std::string> memo,
                                            TransactionStatus status) {
  // The signs are the reverse of an expense: the account side is positive and the category line
  // negative.
  return twoSided(id, date, accountID, categoryID, magnitude(amount), amount.currency, payeeID,
                  std::move(memo), status, std::nullopt);
}

LedgerTransaction LedgerTransaction::refund(Uuid id, CalendarDate date, Uuid accountID,
                                            Uuid categoryID, const Money& amount,
                                            std::optional<Uuid> refundsTransactionID,
                                            std::optional<Uuid> payeeID,
                                            std::optional<std::string> memo,
                                            TransactionStatus status) {
  // Has the same signs as income; only the link to the refunded transaction sets it apart, and
  // that link may be absent.
  return twoSided(id, date, accountID, categoryID, magnitude(amount), amount.currency, payeeID,
                  std::move(memo), status, refundsTransactionID);
}

LedgerTransaction LedgerTransaction::transfer(Uuid id, CalendarDate date, Uuid sourceAccountID,
                                              Uuid destinationAccountID, const Money& amount,
                                              std::optional<std::string> memo,
                                              TransactionStatus status) {
  // Tested before the amount, so this error wins when the amount is out of bounds too.
  if (sourceAccountID == destinationAccountID)
    throw LedgerError(LedgerError::TransferToSameAccount{sourceAccountID});
  std::int64_t units = magnitude(amount);
  LedgerTransaction t;
  t.id = id;
  t.date = date;
  t.memo = std::move(memo);
  t.status = status;
  // Neither entry has a category, which is why parts() returns nothing for a transfer.
  t.entries = {
      Entry{Uuid::timeOrdered(), sourceAccountID, std::nullopt, Money(-units, amount.currency)},
      Entry{Uuid::timeOrdered(), destinationAccountID, std::nullopt,
            Money(units, amount.currency)}};
  return t;
}

LedgerTransaction LedgerTransaction::splitExpense(Uuid id, CalendarDate date, Uuid accountID,
                                                  const Money& total,
                                                  const std::vector<std::pair<Uuid, Money>>& parts,
                                                  std::optional<Uuid> payeeID,
                                                  std::optional<std::string> memo,
                                                  TransactionStatus status) {
  std::int64_t totalUnits = magnitude(total);
  // Magnitudes are compared whatever their currencies; a part in another
  // currency is left for validation to refuse.
  __int128 partsUnits = 0;
  for (const auto& [categoryID, amount] : parts) partsUnits += magnitude(amount);
  // Comes before the comparison because the mismatch error carries the sum as an int64, and the
  // cast there needs a value that fits.
  if (partsUnits > kInt64Max)
    throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(partsUnits)});
  // A total of 1000 with parts of 700 and 300 passes; with 700 and 200 the error carries 1000 and
  // 900. An empty list of parts passes only for a total of zero.
  if (partsUnits != totalUnits)
    throw LedgerError(
        LedgerError::SplitDoesNotSumToTotal{totalUnits, static_cast<std::int64_t>(partsUnits)});

  LedgerTransaction t;
  t.id = id;
  t.date = date;
  t.payeeID = payeeID;
  t.memo = std::move(memo);
  t.status = status;
  t.entries.reserve(parts.size() + 1);
  t.entries.push_back(
      Entry{Uuid::timeOrdered(), accountID, std::nullopt, Money(-totalUnits, total.currency)});
  // Parts are entered by magnitude as well, so a part of -300 counts as 300 above and becomes a
  // line of 300.
  for (const auto& [categoryID, amount] : parts)
    t.entries.push_back(Entry{Uuid::timeOrdered(), accountID, categoryID,
                              Money(magnitude(amount), amount.currency)});
  return t;
}

// Gives the category lines only if the account sides are exactly those the lines call for, one per
// account and currency; otherwise nothing, since the lines alone would not describe the
// transaction.
std::optional<std::vector<TransactionPart>> LedgerTransaction::parts() const {
  std::vector<TransactionPart> lines;
  std::map<AccountCurrency, __int128> expected;
  for (const auto& entry : entries) {
    if (!entry.categoryID) continue;
    lines.push_back({entry.id, entry.accountID, *entry.categoryID, entry.amount});
    // Subtracted because an account side is the negative of its lines: lines of 700 and 300 expect
    // -1000.
    expected[keyOf(entry.accountID, entry.amount)] -= entry.amount.minorUnits;
  }
  if (lines.empty()) return std::nullopt;

  std::map<AccountCurrency, __int128> actual;
  std::size_t accountSides = 0;
  for (const auto& entry : entries) {
    if (entry.categoryID) continue;
    actual[keyOf(entry.accountID, entry.amount)] += entry.amount.minorUnits;
    ++accountSides;
  }
  // The count refuses two account sides under one key, even if their sum is right: -600 and -400
  // share one slot in actual, so two sides meet a size of one. The map comparison refuses a
  // missing side, an extra one or a wrong sum.
  if (accountSides != actual.size() || actual != expected) return std::nullopt;
  return lines;
}

LedgerTransaction LedgerTransaction::fromParts(Uuid id, CalendarDate date,
                                               const std::vector<TransactionPart>& parts,
                                               std::optional<Uuid> payeeID,
                                               std::optional<std::string> memo,
                                               TransactionStatus status,
                                               std::optional<Uuid> refundsTransactionID) {
  // A repeated identifier is renewed; the first part keeps its own.
  std::vector<TransactionPart> renewed = parts;
  // The loop tests the new identifier as well, so each part ends up with one that no earlier part
  // uses.
  std::set<Uuid> usedIDs;
  for (auto& part : renewed) {
    while (!usedIDs.insert(part.id).second) part.id = Uuid::timeOrdered();
  }

  std::vector<AccountCurrency> keys;  // in order of first appearance
  // Holds pointers into renewed, which must not grow or be reordered from here on.
  std::map<AccountCurrency, std::vector<const TransactionPart*>> groups;
  for (const auto& part : renewed) {
    AccountCurrency key = keyOf(part.accountID, part.amount);
    auto [group, inserted] = groups.try_emplace(key);
    if (inserted) keys.push_back(key);
    group->second.push_back(&part);
  }

  // The keys are distinct, so meeting an account a second time means that it has a second
  // currency. Parts in EUR and USD on one account are refused here, before any entry is built.
  std::map<Uuid, const CurrencyCode*> accountCurrencies;
  for (const auto& key : keys) {
    auto [known, inserted] = accountCurrencies.try_emplace(key.accountID, &key.currency);
    if (!inserted)
      throw LedgerError(
          LedgerError::AccountCurrencyMismatch{key.accountID, *known->second, key.currency});
  }

  LedgerTransaction t;
  t.id = id;
  t.date = date;
  t.payeeID = payeeID;
  t.memo = std::move(memo);
  t.status = status;
  t.refundsTransactionID = refundsTransactionID;
  // One entry per part plus one account side per key.
  t.entries.reserve(renewed.size() + keys.size());
  for (const auto& key : keys) {
    const auto& group = groups.at(key);
    __int128 sum = 0;
    for (const auto* part : group) sum += part->amount.minorUnits;
    __int128 accountSide = -sum;
    // The negated sum is tested, not the sum itself, because the two ends of the range differ: a
    // sum of 9223372036854775808 is accepted, as its negative is the lowest int64, while a sum of
    // -9223372036854775808 is refused.
    if (!fitsInt64(accountSide))
      throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(accountSide)});
    t.entries.push_back(Entry{Uuid::timeOrdered(), key.accountID, std::nullopt,
                              Money(static_cast<std::int64_t>(accountSide), key.currency)});
    for (const auto* part : group)
      t.entries.push_back(Entry{part->id, part->accountID, part->categoryID, part->amount});
  }
  t.validate();
  return t;
}

LedgerTransaction LedgerTransaction::replacingParts(
    const std::vector<TransactionPart>& newParts) const {
  // Rebuilds and validates the transaction from the new parts; after this only identifiers, the
  // invoice date and the VAT rate change, not amounts or accounts.
  LedgerTransaction t = fromParts(id, date, newParts, payeeID, memo, status, refundsTransactionID);
  // fromParts does not take these two, so they would be lost without the copy.
  t.invoiceDate = invoiceDate;
  t.vatRate = vatRate;

  // Old account-side identifiers, one per key; one that a new entry already
  // carries is passed over so that no identifier appears twice.
  std::set<Uuid> newIDs;
  for (const auto& entry : t.entries) newIDs.insert(entry.id);
  std::map<AccountCurrency, Uuid> kept;
  std::set<Uuid> keptIDs;
  for (const auto& entry : entries) {
    if (entry.categoryID || newIDs.count(entry.id) || keptIDs.count(entry.id)) continue;
    // The first old account side of a key wins. Its identifier is marked as used only if it was
    // really taken, so a passed-over one stays free for another key.
    if (kept.try_emplace(keyOf(entry.accountID, entry.amount), entry.id).second)
      keptIDs.insert(entry.id);
  }
  // fromParts makes one account side per key, so an old identifier is handed out once at most. If
  // the old side was -1000 and the new parts are 500 and 700, the side of -1200 carries the old
  // identifier; a key with no old side keeps its new one.
  for (auto& entry : t.entries) {
    if (entry.categoryID) continue;
    if (auto found = kept.find(keyOf(entry.accountID, entry.amount)); found != kept.end())
      entry.id = found->second;
  }
  return t;
}

}  // namespace coffer
