/*
 * Converts between shared expenses and the ledger transactions that record them, and builds the
 * transfers that settle debts. `transaction` validates the shares first and only then writes
 * entries, which sum to zero whoever paid. `fromTransaction` goes the other way for expenses the
 * user paid, telling payer, own part and debts apart by category and by the set of people's
 * accounts. Entries without a category move money between accounts, while the one with a category
 * holds the user's own spending.
 */
#include "core/sharing/sharing.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "core/ledger/ledger_error.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Adds up the shares without a person in 128 bits, so adding int64 amounts does not overflow and
// callers can range-check the result. No such share gives 0.
__int128 ownSharesSum(const std::vector<SharedExpense::Share>& shares) {
  __int128 sum = 0;
  for (const auto& share : shares)
    if (!share.person) sum += share.amount.minorUnits;
  return sum;
}

// Each call draws a new identifier, so building the same expense twice gives entries that differ
// in their identifiers.
Entry entry(const Uuid& account, std::optional<Uuid> category, std::int64_t minorUnits,
            const CurrencyCode& currency) {
  return Entry{Uuid::timeOrdered(), account, category, Money(minorUnits, currency)};
}

}  // namespace

std::vector<SharedExpense::Share> SharedExpense::splitEqually(
    const Money& amount, const std::vector<std::optional<Uuid>>& members) {
  // Checked before the split, which would otherwise be asked for zero parts.
  if (members.empty()) throw SharingError(SharingError::NoOneToShareWith{});
  std::vector<Money> parts = amount.split(static_cast<std::int64_t>(members.size()));
  std::vector<Share> shares;
  shares.reserve(members.size());
  // Parts are paired with members by position: 100 among three members gives 34, 33 and 33, so the
  // first listed member bears the extra unit.
  for (std::size_t i = 0; i < members.size(); ++i) shares.push_back({members[i], parts[i]});
  return shares;
}

Money SharedExpense::yourShare() const {
  __int128 sum = ownSharesSum(shares);
  if (!fitsInt64(sum)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(sum)});
  return Money(static_cast<std::int64_t>(sum), total.currency);
}

// Sorting both lists makes it irrelevant who bears the extra units: for a total of 100, shares of
// 33, 34 and 33 match the expected 34, 33 and 33. Only minor units are compared, not the shares'
// currencies.
bool SharedExpense::isEvenSplit() const {
  if (shares.empty()) return false;
  std::vector<std::int64_t> expected, actual;
  for (const Money& part : total.split(static_cast<std::int64_t>(shares.size())))
    expected.push_back(part.minorUnits);
  for (const Share& share : shares) actual.push_back(share.amount.minorUnits);
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  return expected == actual;
}

LedgerTransaction SharedExpense::transaction(const Uuid& id, TransactionStatus status) const {
  const CurrencyCode& currency = total.currency;
  // The order of these checks decides which error a caller sees when several apply.
  if (total.minorUnits <= 0) throw SharingError(SharingError::AmountNotPositive{});
  for (const Share& share : shares)
    if (share.amount.currency.code() != currency.code())
      throw SharingError(SharingError::CurrencyMismatch{});
  // Has to come before the sums are trusted: shares of 120 and -20 would otherwise add up to a
  // total of 100.
  for (const Share& share : shares)
    if (share.amount.minorUnits < 0) throw SharingError(SharingError::NegativeShare{});
  const __int128 yours = ownSharesSum(shares);
  if (yours != 0 && !category) throw SharingError(SharingError::NoCategory{});

  std::vector<Entry> entries;
  if (const auto* person = std::get_if<Payer::Person>(&payer.value)) {
    if (yours < 1) throw SharingError(SharingError::NoShareOfYours{});
    // With a person paying, only the user's part is held against the total; the other shares need
    // not add up and are not recorded.
    if (yours > total.minorUnits)
      throw SharingError(
          SharingError::SharesDoNotAddUp{total, Money(saturatedInt64(yours), currency)});
    // Only what the user owes the payer enters the ledger.
    const auto owed = static_cast<std::int64_t>(yours);
    // Both entries sit on the payer's account. For a part of 40, the -40 lowers that person's
    // balance, meaning the user owes 40 more, and the +40 files the spending under the category.
    // The narrowing above fits because the part is at most the total.
    entries.push_back(entry(person->account, std::nullopt, -owed, currency));
    entries.push_back(entry(person->account, category, owed, currency));
  } else {
    const Uuid& account = std::get<Payer::Me>(payer.value).account;
    __int128 sum = 0;
    for (const Share& share : shares) sum += share.amount.minorUnits;
    // The match must be exact, to the minor unit, or the entries below would not sum to zero.
    if (sum != total.minorUnits)
      throw SharingError(
          SharingError::SharesDoNotAddUp{total, Money(saturatedInt64(sum), currency)});
    // Ordered by identifier, which is the order of the identifiers' texts.
    std::map<Uuid, std::int64_t> owedByPerson;
    // Zero shares are dropped so that no empty entry is written. The additions cannot overflow,
    // since the shares are not negative and together equal an int64 total.
    for (const Share& share : shares)
      if (share.person && share.amount.minorUnits > 0)
        owedByPerson[*share.person] += share.amount.minorUnits;
    if (owedByPerson.empty()) throw SharingError(SharingError::NoOneToShareWith{});
    // For a total of 100 with 40 for the user and 60 for one person, the entries are -100, +40 and
    // +60.
    entries.push_back(entry(account, std::nullopt, -total.minorUnits, currency));
    // A zero part is skipped. It may have no category, and `fromTransaction` would then take it
    // for a second payer entry and reject the transaction.
    if (yours >= 1)
      entries.push_back(entry(account, category, static_cast<std::int64_t>(yours), currency));
    for (const auto& [person, owed] : owedByPerson)
      entries.push_back(entry(person, std::nullopt, owed, currency));
  }

  LedgerTransaction result;
  result.id = id;
  result.date = date;
  result.payeeID = payeeID;
  result.memo = memo;
  result.status = status;
  result.entries = std::move(entries);
  return result;
}

std::optional<SharedExpense> SharedExpense::fromTransaction(const LedgerTransaction& transaction,
                                                            const std::set<Uuid>& people) {
  const Entry* paid = nullptr;
  const Entry* own = nullptr;
  std::vector<const Entry*> owedByPeople;
  for (const Entry& e : transaction.entries) {
    // The category is tested first, so an entry with one counts as the own part even on a person's
    // account; the account check further down then decides whether it fits.
    if (e.categoryID) {
      if (own) return std::nullopt;
      own = &e;
    } else if (people.count(e.accountID)) {
      owedByPeople.push_back(&e);
    } else {
      if (paid) return std::nullopt;
      paid = &e;
    }
  }
  // The smallest int64 is refused because its sign is flipped below to form the total, and its
  // positive counterpart does not fit.
  if (!paid || paid->amount.minorUnits >= 0 || paid->amount.minorUnits == kInt64Min)
    return std::nullopt;
  const CurrencyCode& currency = paid->amount.currency;
  for (const Entry* e : owedByPeople)
    if (e->amount.minorUnits <= 0 || e->amount.currency.code() != currency.code())
      return std::nullopt;
  if (own && (own->accountID != paid->accountID || own->amount.minorUnits <= 0 ||
              own->amount.currency.code() != currency.code()))
    return std::nullopt;

  std::vector<Share> shares;
  // The user's share is present even without an own entry, then as zero, so an expense written
  // without that share comes back with one share more.
  shares.push_back({std::nullopt, own ? own->amount : Money::zero(currency)});
  for (const Entry* e : owedByPeople) shares.push_back({e->accountID, e->amount});
  return SharedExpense{transaction.date,
                       own ? own->categoryID : std::nullopt,
                       Money(-paid->amount.minorUnits, currency),
                       Payer::me(paid->accountID),
                       std::move(shares),
                       transaction.payeeID,
                       transaction.memo};
}

LedgerTransaction SharedExpense::settlement(const CalendarDate& date, const Uuid& person,
                                            const Uuid& account, const Money& amount, bool theyPaid,
                                            std::optional<std::string> memo) {
  // The amount is checked before the accounts, so a zero transfer to the same account reports the
  // amount.
  if (amount.minorUnits <= 0) throw SharingError(SharingError::AmountNotPositive{});
  LedgerTransaction result;
  result.id = Uuid::timeOrdered();
  if (person == account) throw LedgerError(LedgerError::TransferToSameAccount{account});
  // The payer's side gets the negative entry. If a person who owes 50 pays 50, their account gets
  // -50 and the user's +50, which clears the debt.
  const Uuid& from = theyPaid ? person : account;
  const Uuid& to = theyPaid ? account : person;
  result.date = date;
  result.memo = std::move(memo);
  result.status = TransactionStatus::pending;
  result.entries = {entry(from, std::nullopt, -amount.minorUnits, amount.currency),
                    entry(to, std::nullopt, amount.minorUnits, amount.currency)};
  return result;
}

// A name made only of white space is trimmed to nothing and yields an empty key.
std::string PersonName::normalized(std::string_view name) {
  return text::folded(text::trimmed(name));
}

}  // namespace coffer
