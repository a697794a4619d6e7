// The valuation transactions of investment accounts and the checks that keep
// other writers away from investment-owned transactions.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/investments/portfolio.h"
#include "db/access/coffer_db_error.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_investment_repository.h"

namespace coffer {

namespace {

// The 64-bit FNV prime, the multiplier of both hashes in valuationTransactionID. Stored ids depend
// on it: with another value no valuation stored so far would match its day again.
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Builds one fixed id carrying the version 4 and variant bits of a UUID, so that each database
// which creates the category gives it the same id.
Uuid makeValuationCategoryID() {
  Uuid id;
  id.bytes[6] = 0x40;
  id.bytes[8] = 0x80;
  id.bytes[14] = 0xA1;
  id.bytes[15] = 0x73;
  return id;
}

// The valuation one day should have. The date is kept beside the change because the map in
// revalueAccount is keyed by a hashed id, from which the date can't be recovered.
struct WantedChange {
  CalendarDate date;
  Money change;
};

// One stored entry without category on the account, of a transaction with
// an entry in a valuation category.
struct StoredValuation {
  std::string id;
  std::string status;
  bool deleted = false;
  std::string date;
  std::int64_t amount = 0;
};

// Gives one row per entry without category, so a transaction with two such entries on the account
// appears twice under one id; revalueAccount has to cope with that. Deleted transactions are
// returned too, marked as such.
std::vector<StoredValuation> storedValuations(Connection& db, std::string_view accountID) {
  Statement rows = db.prepare(
      "SELECT t.id AS id, t.status AS status, t.deletedAt AS deletedAt, t.date AS date, "
      "e.amountMinor AS amount "
      "FROM ledgerTransaction t "
      "JOIN entry e ON e.transactionId = t.id AND e.categoryId IS NULL AND e.accountId = ? "
      "WHERE EXISTS (SELECT 1 FROM entry v JOIN category c ON c.id = v.categoryId "
      "WHERE v.transactionId = t.id AND c.kind = 'valuation') "
      "ORDER BY t.date, t.id");
  rows.bind(1, accountID);
  std::vector<StoredValuation> stored;
  while (rows.step()) {
    stored.push_back({.id = rows.text(0),
                      .status = rows.text(1),
                      .deleted = !rows.isNull(2),
                      .date = rows.text(3),
                      .amount = rows.int64(4)});
  }
  return stored;
}

// Both entries lie on the same account and sum to zero. A rise of 250 minor units becomes +250
// without category and -250 in the valuation category; storedValuations later recognises the
// transaction by exactly this pair and reads the +250 as its amount.
LedgerTransaction valuationTransaction(const Uuid& id, const Uuid& account, const Uuid& category,
                                       const WantedChange& wanted) {
  LedgerTransaction transaction;
  transaction.id = id;
  transaction.date = wanted.date;
  transaction.status = TransactionStatus::cleared;
  transaction.entries = {
      Entry{.id = Uuid::timeOrdered(), .accountID = account, .amount = wanted.change},
      Entry{.id = Uuid::timeOrdered(),
            .accountID = account,
            .categoryID = category,
            .amount = Money(-wanted.change.minorUnits, wanted.change.currency)}};
  return transaction;
}

// Stores a valuation transaction: its row (keeping a stored row's creation
// time) and its entries. A live reconciled row under the same id is never
// changed.
void storeValuation(Connection& db, const LedgerTransaction& transaction, Timestamp now) {
  const std::string idText = transaction.id.uuidString();
  TransactionRecord record = TransactionRecord::fromTransaction(transaction, now);
  if (auto stored = TransactionRecord::fetchOne(db, idText)) {
    // A reconciled row that is already deleted does not block: only a live one is locked.
    if (stored->status == "reconciled" && !stored->deletedAt) {
      throw CofferDBError(CofferDBError::TransactionLocked{transaction.id});
    }
    if (!record.keepingStored(*stored).update(db)) record.insert(db);
  } else {
    record.insert(db);
  }
  EntryRecord::replaceAll(db, transaction, now);
}

// Reads the ids to the end before the caller starts revaluing, so that no write happens while the
// query on trade is still being stepped.
std::vector<std::string> accountIDs(Statement& rows) {
  std::vector<std::string> ids;
  while (rows.step()) ids.push_back(rows.text(0));
  return ids;
}

}  // namespace

const Uuid SqlInvestmentRepository::valuationCategoryID = makeValuationCategoryID();

// Derives the id from the account and the day alone. The same pair gives the same id on every run,
// which lets revalueAccount match stored rows to wanted days without a separate key. Changing the
// text or the hashing changes every id.
Uuid SqlInvestmentRepository::valuationTransactionID(const Uuid& account,
                                                     const CalendarDate& date) {
  const std::string text = "valuation|" + account.uuidString() + "|" + date.isoString();
  std::uint64_t h1 = 0xcbf29ce484222325ULL;
  // The second half starts from another seed and adds a constant after each byte, so it doesn't
  // simply repeat the first half.
  std::uint64_t h2 = 0x84222325cbf29ce4ULL;
  for (unsigned char byte : text) {
    h1 = (h1 ^ byte) * kFnvPrime;
    h2 = (h2 ^ byte) * kFnvPrime + 0x9e3779b9ULL;
  }
  Uuid id;
  // Writes each hash with its highest byte first: the shift is 56 for i = 0 and 0 for i = 7.
  for (int i = 0; i < 8; ++i) {
    id.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h1 >> (56 - 8 * i));
    id.bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(h2 >> (56 - 8 * i));
  }
  // Overwrites the bits a UUID reserves: byte 6 gets version 8 (0x3C becomes 0x8C) and byte 8 the
  // variant (0xFF becomes 0xBF).
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x80);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
  return id;
}

// Compares the valuations that trades and prices call for with the stored ones, keeps exact
// matches, deletes the rest and writes what is lacking. It can throw TransactionLocked after some
// rows are already deleted, so it must run inside a transaction or savepoint that the caller rolls
// back on failure.
void SqlInvestmentRepository::revalueAccount(Connection& db, std::string_view accountID,
                                             const std::optional<std::string>& valuationName) {
  const auto account = Uuid::parse(accountID);
  if (!account) return;
  const auto accountRow = AccountRecord::fetchOne(db, accountID);
  if (!accountRow) return;
  const CurrencyCode currency(accountRow->currency);

  const std::vector<Trade> accountTrades = tradesOfAccount(db, accountID);
  std::unordered_set<Uuid> traded;
  for (const Trade& t : accountTrades) traded.insert(t.securityID);
  std::vector<SecurityPrice> kept;
  // Only prices of securities this account has traded are handed to the calculation.
  for (SecurityPrice& price : prices(db)) {
    if (traded.contains(price.securityID)) kept.push_back(std::move(price));
  }

  std::unordered_map<Uuid, WantedChange> wanted;
  for (const auto& [date, change] :
       Portfolio::valuationChanges(*account, currency, accountTrades, kept)) {
    wanted.emplace(valuationTransactionID(*account, date), WantedChange{date, change});
  }

  // An id may be in just one of these sets at the end: kept as it is, or deleted and perhaps
  // written anew.
  std::set<Uuid> stayed;
  std::set<std::string> removed;
  for (const StoredValuation& row : storedValuations(db, accountID)) {
    const auto parsed = Uuid::parse(row.id);
    const auto match = parsed ? wanted.find(*parsed) : wanted.end();
    // A row stays only when it is live and both amount and date agree. The check against removed
    // stops a second row of a transaction that was just deleted from counting as a match.
    if (match != wanted.end() && !row.deleted && row.amount == match->second.change.minorUnits &&
        row.date == match->second.date.isoString() && !removed.contains(row.id)) {
      stayed.insert(*parsed);
      continue;
    }
    // A live reconciled row that no longer fits ends the whole revaluation instead of being
    // changed.
    if (row.status == "reconciled" && !row.deleted) {
      throw CofferDBError(CofferDBError::TransactionLocked{parsed.value_or(*account)});
    }
    Statement remove = db.prepare("DELETE FROM ledgerTransaction WHERE id = ?");
    remove.bind(1, row.id);
    remove.run();
    removed.insert(row.id);
    // An earlier row of the same transaction may have matched. With entries of 250 and 100 and a
    // wanted change of 250, the first row marks the id as stayed and the second deletes the
    // transaction; without this erase the day would be left with no valuation.
    if (parsed) stayed.erase(*parsed);
  }

  std::vector<std::pair<Uuid, WantedChange>> toWrite;
  for (const auto& [id, change] : wanted) {
    if (!stayed.contains(id)) toWrite.emplace_back(id, change);
  }
  // Leaves before the category lookup, so an account that needs no new valuation never causes the
  // category to be created.
  if (toWrite.empty()) return;
  const auto category = valuationCategory(db, valuationName);
  if (!category) return;
  const Timestamp now = timestampNow();
  for (const auto& [id, change] : toWrite) {
    storeValuation(db, valuationTransaction(id, *account, *category, change), now);
  }
}

// Covers each account with any trade in the security, even one that has since sold all of it,
// because its past days still depend on the prices.
void SqlInvestmentRepository::revalueAccountsHolding(Connection& db, const Uuid& securityID,
                                                     const std::string& valuationName) {
  Statement rows = db.prepare("SELECT DISTINCT accountId FROM trade WHERE securityId = ?");
  rows.bind(1, securityID.uuidString());
  for (const std::string& accountID : accountIDs(rows)) {
    revalueAccount(db, accountID, valuationName);
  }
}

// Gives each account its own savepoint, so a locked transaction undoes and skips that account
// while the others keep their new valuations. With no name passed, a missing category is not
// created here.
void SqlInvestmentRepository::revalueAllAccounts(Connection& db) {
  Statement rows = db.prepare("SELECT DISTINCT accountId FROM trade");
  for (const std::string& accountID : accountIDs(rows)) {
    try {
      withSavepoint(db, "revalue_account",
                    [&](Connection& c) { revalueAccount(c, accountID, std::nullopt); });
    } catch (const CofferDBError& error) {
      // Other errors go on to the caller, and so does a lock once the surrounding transaction is
      // gone, since the next account would then run outside it.
      if (!error.is<CofferDBError::TransactionLocked>() || !db.inTransaction()) throw;
    }
  }
}

std::optional<Uuid> SqlInvestmentRepository::valuationCategory(
    Connection& db, const std::optional<std::string>& valuationName) {
  const std::string preferred = valuationCategoryID.uuidString();
  // The comparison yields 1 for the fixed id and 0 otherwise, so descending order prefers that
  // category and falls back to the one created first.
  Statement found = db.prepare(
      "SELECT id FROM category WHERE kind = 'valuation' ORDER BY id = ? DESC, createdAt LIMIT 1");
  found.bind(1, preferred);
  if (found.step() && !found.isNull(0)) {
    if (auto id = Uuid::parse(found.text(0))) return id;
  }
  if (!valuationName) return std::nullopt;

  // Sorts the new category last: a highest order of 7 gives 8, an empty table gives 1.
  const std::int64_t sortOrder =
      db.queryInt64("SELECT COALESCE(MAX(sortOrder), 0) + 1 FROM category").value_or(1);
  Category category;
  category.id = valuationCategoryID;
  category.name = *valuationName;
  category.kind = CategoryKind::valuation;
  category.colorIndex = 0;
  category.symbolName = "chart.line.uptrend.xyaxis";
  category.sortOrder = sortOrder;
  category.isArchived = false;
  category.rollsOver = true;
  CategoryRecord::fromCategory(category, timestampNow()).insert(db);
  return valuationCategoryID;
}

// Reports by throwing: a normal return means that none of the ids belongs to a trade or has an
// entry in a valuation category. An empty list passes.
void SqlInvestmentRepository::isInvestmentOwned(Connection& db,
                                                const std::vector<std::string>& transactionIDs) {
  Statement owned = db.prepare(
      "SELECT EXISTS (SELECT 1 FROM trade WHERE transactionId = ?1) "
      "OR EXISTS (SELECT 1 FROM entry e JOIN category c ON c.id = e.categoryId "
      "WHERE e.transactionId = ?1 AND c.kind = 'valuation')");
  for (const std::string& id : transactionIDs) {
    // The statement is reused for each id and has to be reset before it takes a new binding.
    owned.reset();
    owned.bind(1, id);
    const bool isOwned = owned.step() && !owned.isNull(0) && owned.int64(0) != 0;
    if (isOwned) throw InvestmentError(InvestmentError::OwnedByInvestments{});
  }
}

// Checks the stored transaction under this id and then the categories of the incoming entries. The
// second check is needed because a transaction not yet stored has no rows for the first to find.
void SqlInvestmentRepository::checkNotInvestmentOwned(Connection& db,
                                                      const LedgerTransaction& transaction) {
  isInvestmentOwned(db, {transaction.id.uuidString()});
  std::set<Uuid> categories;
  for (const Entry& entry : transaction.entries) {
    if (entry.categoryID) categories.insert(*entry.categoryID);
  }
  Statement kind = db.prepare("SELECT kind FROM category WHERE id = ?");
  for (const Uuid& category : categories) {
    kind.reset();
    kind.bind(1, category.uuidString());
    if (kind.step() && !kind.isNull(0) && kind.text(0) == "valuation") {
      throw InvestmentError(InvestmentError::OwnedByInvestments{});
    }
  }
}

}  // namespace coffer
