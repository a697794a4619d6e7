/*
 * Joins several transactions into one by adding up their entries under a header that the caller
 * passes in. preview runs check, collects the proposal and the disagreements, then hands that
 * proposal to merge, so its result takes the same path as a real join. merge runs check itself and
 * can be called without a preview. Two small templates read the optional header fields through a
 * getter, so that absent values are skipped the same way in both. Nothing is kept between calls.
 */
#include "core/ledger/transaction_merge.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Whether the present values of a field, in list order, are not all equal to
// the first present one.
template <class T, class Get, class Same>
bool presentValuesDiffer(const std::vector<LedgerTransaction>& transactions, Get get, Same same) {
  // Points into the list itself, so the getter has to return a reference. With a getter that
  // returned a copy, this pointer would dangle once the loop moved on.
  const T* first = nullptr;
  for (const auto& t : transactions) {
    const std::optional<T>& value = get(t);
    if (!value) continue;
    // For the values absent, A, absent, B the pointer settles on A and the comparison with B
    // returns true; for A, absent the loop ends and the answer is false.
    if (!first)
      first = &*value;
    else if (!same(*first, *value))
      return true;
  }
  return false;
}

template <class T, class Get>
std::optional<T> firstPresent(const std::vector<LedgerTransaction>& transactions, Get get) {
  for (const auto& t : transactions) {
    // Present means that the optional holds something, so an empty memo text counts and wins over
    // a later memo.
    if (const std::optional<T>& value = get(t)) return value;
  }
  return std::nullopt;
}

// Entries are added up per account, category and currency.
struct Leg {
  Uuid accountID;
  std::optional<Uuid> categoryID;
  CurrencyCode currency;
  // Wider than the int64 amounts, so a running sum may leave the int64 range and come back; only
  // the final total is tested.
  __int128 total = 0;
  // Stays absent when no entry of the survivor falls on this leg; the entry then gets a new
  // identifier.
  std::optional<Uuid> keptID;
};

using LegKey = std::tuple<Uuid, std::optional<Uuid>, std::string>;

}  // namespace

std::string_view toText(TransactionMergeField field) {
  switch (field) {
    case TransactionMergeField::date:
      return "date";
    case TransactionMergeField::payee:
      return "payee";
    case TransactionMergeField::memo:
      return "memo";
    case TransactionMergeField::status:
      return "status";
    case TransactionMergeField::refund:
      return "refund";
  }
  // Reached only by a value that is none of the enumerators, for example one made by a cast.
  return {};
}

std::optional<TransactionMergeField> transactionMergeFieldFromText(std::string_view text) {
  return caseFromText<TransactionMergeField>(transactionMergeFieldAllCases, text);
}

void to_json(nlohmann::json& j, TransactionMergeField field) { j = std::string(toText(field)); }

void from_json(const nlohmann::json& j, TransactionMergeField& field) {
  auto decoded = transactionMergeFieldFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown merge field");
  field = *decoded;
}

TransactionMergeHeader TransactionMergeHeader::fromTransaction(const LedgerTransaction& t) {
  // Filled by position. The payee and the refund link have the same type, so swapping them would
  // still compile.
  return {t.date, t.payeeID, t.memo, t.status, t.refundsTransactionID};
}

nlohmann::json TransactionMergeHeader::toJson() const {
  nlohmann::json j = {{"date", date}, {"status", status}};
  json::putOptional(j, "payeeID", payeeID);
  json::putOptional(j, "memo", memo);
  json::putOptional(j, "refundsTransactionID", refundsTransactionID);
  return j;
}

TransactionMergeHeader TransactionMergeHeader::fromJson(const nlohmann::json& j) {
  return {json::required<CalendarDate>(j, "date"), json::optional<Uuid>(j, "payeeID"),
          json::optional<std::string>(j, "memo"), json::required<TransactionStatus>(j, "status"),
          json::optional<Uuid>(j, "refundsTransactionID")};
}

void TransactionMerge::check(const std::vector<LedgerTransaction>& transactions) {
  // Comes first because callers use front() after this check.
  if (transactions.size() < 2)
    throw TransactionMergeError(
        TransactionMergeError::TooFewMovements{static_cast<std::int64_t>(transactions.size())});
  std::set<Uuid> seen;
  for (const auto& t : transactions) {
    // Each transaction passes all its tests before the next is looked at. For A, reconciled B, A
    // the error names B as reconciled, and the repeated A is never reached.
    if (!seen.insert(t.id).second)
      throw TransactionMergeError(TransactionMergeError::RepeatedMovement{t.id});
    if (t.status == TransactionStatus::reconciled)
      throw TransactionMergeError(TransactionMergeError::ReconciledMovement{t.id});
    if (t.isTransfer()) throw TransactionMergeError(TransactionMergeError::TransferMovement{t.id});
  }
}

std::vector<TransactionMergeField> TransactionMerge::disagreements(
    const std::vector<LedgerTransaction>& transactions) {
  std::vector<TransactionMergeField> fields;
  if (transactions.empty()) return fields;
  const LedgerTransaction& survivor = transactions.front();
  auto sameUuid = [](const Uuid& a, const Uuid& b) { return a == b; };
  auto sameText = [](const std::string& a, const std::string& b) {
    // Normalises only when the bytes differ. An "é" stored as one code point equals an "e"
    // followed by a combining accent.
    return a == b || text::nfc(a) == text::nfc(b);
  };

  // Comparing each one with the survivor is enough: if all equal the first, they all equal each
  // other.
  bool dates = false, statuses = false;
  for (const auto& t : transactions) {
    dates = dates || t.date != survivor.date;
    statuses = statuses || t.status != survivor.status;
  }
  // The fields are pushed in the order of transactionMergeFieldAllCases, which the preview
  // promises; keep these blocks in that order.
  if (dates) fields.push_back(TransactionMergeField::date);
  if (presentValuesDiffer<Uuid>(
          transactions, [](const LedgerTransaction& t) -> auto& { return t.payeeID; }, sameUuid))
    fields.push_back(TransactionMergeField::payee);
  if (presentValuesDiffer<std::string>(
          transactions, [](const LedgerTransaction& t) -> auto& { return t.memo; }, sameText))
    fields.push_back(TransactionMergeField::memo);
  if (statuses) fields.push_back(TransactionMergeField::status);
  if (presentValuesDiffer<Uuid>(
          transactions, [](const LedgerTransaction& t) -> auto& { return t.refundsTransactionID; },
          sameUuid))
    fields.push_back(TransactionMergeField::refund);
  return fields;
}

TransactionMergeHeader TransactionMerge::proposal(
    const std::vector<LedgerTransaction>& transactions) {
  // Guards front() for callers that skip check. A list of one is accepted here.
  if (transactions.empty()) throw TransactionMergeError(TransactionMergeError::TooFewMovements{0});
  const LedgerTransaction& survivor = transactions.front();
  // Each optional field is searched on its own, so the payee may come from the second transaction
  // and the memo from the third.
  return {survivor.date,
          firstPresent<Uuid>(
              transactions, [](const LedgerTransaction& t) -> auto& { return t.payeeID; }),
          firstPresent<std::string>(
              transactions, [](const LedgerTransaction& t) -> auto& { return t.memo; }),
          survivor.status,
          firstPresent<Uuid>(
              transactions,
              [](const LedgerTransaction& t) -> auto& { return t.refundsTransactionID; })};
}

std::vector<Entry> TransactionMerge::combinedEntries(
    const std::vector<LedgerTransaction>& transactions) {
  if (transactions.empty()) return {};

  std::set<Uuid> survivorEntryIDs;
  for (const auto& entry : transactions.front().entries) survivorEntryIDs.insert(entry.id);

  // Legs in order of first appearance. An identifier is kept by one leg at
  // most, so malformed input with repeated entry identifiers cannot give the
  // joined transaction two entries of one identifier.
  std::vector<Leg> legs;
  // Maps a key to a position in legs. The vector keeps the order of appearance, which the sorted
  // map would lose, and a position stays good when the vector grows.
  std::map<LegKey, std::size_t> legIndex;
  std::set<Uuid> keptIDs;
  for (const auto& t : transactions) {
    for (const auto& entry : t.entries) {
      // An absent category is a key value of its own, so an account side is never added to a
      // category side.
      LegKey key{entry.accountID, entry.categoryID, entry.amount.currency.code()};
      // legs.size() is read before the push below, so it is the position the new leg will take.
      auto [found, inserted] = legIndex.try_emplace(key, legs.size());
      if (inserted)
        legs.push_back({entry.accountID, entry.categoryID, entry.amount.currency, 0, std::nullopt});
      Leg& leg = legs[found->second];
      // Two expenses of 1000 and 250 on one account and category give an account side of -1250 and
      // a category side of 1250.
      leg.total += entry.amount.minorUnits;
      // The insert comes last because it claims the identifier; it must not run for a leg that
      // already has one.
      if (!leg.keptID && survivorEntryIDs.count(entry.id) && keptIDs.insert(entry.id).second)
        leg.keptID = entry.id;
    }
  }

  std::vector<Uuid> accounts;
  std::set<Uuid> seenAccounts;
  for (const auto& leg : legs) {
    if (seenAccounts.insert(leg.accountID).second) accounts.push_back(leg.accountID);
  }

  std::vector<Entry> entries;
  entries.reserve(legs.size());
  auto emit = [&entries](const Leg& leg) {
    // Tested before the cast below, which would otherwise change the value silently.
    if (!fitsInt64(leg.total))
      throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(leg.total)});
    entries.push_back(Entry{leg.keptID ? *leg.keptID : Uuid::timeOrdered(), leg.accountID,
                            leg.categoryID,
                            Money(static_cast<std::int64_t>(leg.total), leg.currency)});
  };
  for (const auto& account : accounts) {
    for (const auto& leg : legs)
      if (leg.accountID == account && !leg.categoryID) emit(leg);
    for (const auto& leg : legs)
      if (leg.accountID == account && leg.categoryID) emit(leg);
  }
  return entries;
}

TransactionMergePreview TransactionMerge::preview(
    const std::vector<LedgerTransaction>& transactions) {
  check(transactions);
  TransactionMergePreview preview{transactions.front().id, {}, {}, proposal(transactions), {}};
  for (std::size_t i = 1; i < transactions.size(); ++i)
    preview.consumedIDs.push_back(transactions[i].id);
  preview.disagreements = disagreements(transactions);
  // This can throw even after check has passed: if the first refund link found names a transaction
  // of the list, merge refuses the proposal.
  preview.result = merge(transactions, preview.proposal);
  return preview;
}

LedgerTransaction TransactionMerge::merge(const std::vector<LedgerTransaction>& transactions,
                                          const TransactionMergeHeader& header) {
  check(transactions);
  // Such a link would point at the joined transaction itself or at one that is consumed by the
  // join.
  if (header.refundsTransactionID) {
    for (const auto& t : transactions) {
      if (t.id == *header.refundsTransactionID)
        throw TransactionMergeError(TransactionMergeError::RefundsAMergedMovement{t.id});
    }
  }

  const LedgerTransaction& survivor = transactions.front();
  LedgerTransaction joined;
  joined.id = survivor.id;
  joined.date = header.date;
  joined.payeeID = header.payeeID;
  joined.memo = header.memo;
  joined.status = header.status;
  joined.refundsTransactionID = header.refundsTransactionID;
  joined.entries = combinedEntries(transactions);
  // Not part of the header, so these two come from the survivor alone and are not compared by
  // disagreements.
  joined.invoiceDate = survivor.invoiceDate;
  joined.vatRate = survivor.vatRate;
  // Runs last, when the header and the entries are all in place.
  joined.validate();
  return joined;
}

}  // namespace coffer
