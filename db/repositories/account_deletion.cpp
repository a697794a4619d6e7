// Deleting an account and moving its transactions to another account.
//
// Which transactions go: every transaction with an entry on the account is
// touched; a touched transaction survives, trimmed of the account's entries,
// when its entries on other accounts are at least two and balance currency by
// currency. Every other touched transaction is deleted whole, trash included.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/dates/timestamp.h"
#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "core/support/error.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/account_record.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"

namespace coffer {

namespace {

// Most ids one DELETE names, which bounds the placeholders in a statement: 1000 ids go out as 400,
// 400 and 200.
constexpr std::size_t kDeleteBatch = 400;

// ?1 is the account's identifier text.
#define COFFER_TRANSACTION_RULE                                                              \
  "WITH touched AS (SELECT DISTINCT transactionId AS tid FROM entry WHERE accountId = ?1), " \
  "remainder AS (SELECT e.transactionId AS tid, e.currency AS cur, "                         \
  "SUM(e.amountMinor) AS residual, COUNT(*) AS legs "                                        \
  "FROM touched JOIN entry e ON e.transactionId = touched.tid WHERE e.accountId <> ?1 "      \
  "GROUP BY e.transactionId, e.currency), "                                                  \
  "survivor AS (SELECT tid FROM remainder GROUP BY tid "                                     \
  "HAVING SUM(legs) >= 2 AND SUM(residual <> 0) = 0) "

// ?2 is the reconciled status text.
// One pass over the touched transactions tells removed from trimmed.
constexpr const char* kImpact = COFFER_TRANSACTION_RULE
    "SELECT SUM(s.tid IS NULL) AS removed, SUM(s.tid IS NOT NULL) AS trimmed, "
    "SUM(t.status = ?2) AS reconciled, "
    "(SELECT COUNT(*) FROM transactionAttachment a "
    " WHERE a.transactionId IN (SELECT tid FROM touched) "
    " AND a.transactionId NOT IN (SELECT tid FROM survivor)) AS attachments, "
    "(SELECT COUNT(*) FROM reconciliation WHERE accountId = ?1) AS reconciliations "
    "FROM touched JOIN ledgerTransaction t ON t.id = touched.tid "
    "LEFT JOIN survivor s ON s.tid = touched.tid WHERE t.deletedAt IS NULL";

// Trashed transactions are included, since nothing here looks at deletedAt. A transfer of -500 on
// the account and +500 elsewhere leaves one leg with residual 500, so it is doomed. If the
// account's own entries cancel out and two others hold -50 and +50 in one currency, it survives. A
// transaction with entries on this account alone has no remainder row and is doomed too.
constexpr const char* kDoomedTransactions =
    COFFER_TRANSACTION_RULE "SELECT tid FROM touched WHERE tid NOT IN (SELECT tid FROM survivor)";

#undef COFFER_TRANSACTION_RULE

// Trades of other accounts that the deletion would take away or leave
// without their money side.
constexpr const char* kTradesOfOthers =
    "SELECT COUNT(*) FROM trade WHERE accountId <> ?1 AND (counterAccountId = ?1 OR "
    "transactionId IN (SELECT transactionId FROM entry WHERE accountId = ?1))";

constexpr const char* kDeleteEntries = "DELETE FROM entry WHERE accountId = ?1";
constexpr const char* kDeleteAccount = "DELETE FROM account WHERE id = ?1";

constexpr const char* kOwnsTrades = "SELECT EXISTS (SELECT 1 FROM trade WHERE accountId = ?1)";

// Transactions the move would turn into transfers within one account: no
// category leg and no entry outside the source (?1) and destination (?2).
#define COFFER_SELF_TRANSFERS                                                                \
  "WITH touched AS (SELECT DISTINCT transactionId AS tid FROM entry WHERE accountId = ?1), " \
  "shape AS (SELECT e.transactionId AS tid, SUM(e.categoryId IS NOT NULL) AS categoryLegs, " \
  "SUM(e.accountId <> ?1 AND e.accountId <> ?2) AS elsewhere "                               \
  "FROM touched JOIN entry e ON e.transactionId = touched.tid GROUP BY e.transactionId), "   \
  "selfTransfer AS (SELECT tid FROM shape WHERE categoryLegs = 0 AND elsewhere = 0) "

// Source -200 and destination +200 without a category is selected. The same pair with a leg on a
// third account is not, because elsewhere is then 1.
constexpr const char* kSelfTransfers = COFFER_SELF_TRANSFERS "SELECT tid FROM selfTransfer";
constexpr const char* kSelfTransfersOfTrades = COFFER_SELF_TRANSFERS
    "SELECT EXISTS (SELECT 1 FROM trade WHERE transactionId IN (SELECT tid FROM selfTransfer))";

#undef COFFER_SELF_TRANSFERS

// DISTINCT counts a transaction once even when several of its entries lie on the account.
constexpr const char* kMovedTransactions =
    "SELECT COUNT(DISTINCT transactionId) FROM entry WHERE accountId = ?1";
// Only the account and the update time change. Amount and currency stay as stored, which is why
// moveTransactions insists on equal account currencies first.
constexpr const char* kMoveEntries =
    "UPDATE entry SET accountId = ?2, updatedAt = ?3 WHERE accountId = ?1";
constexpr const char* kMoveTradeCounterAccount =
    "UPDATE trade SET counterAccountId = ?2, updatedAt = ?3 WHERE counterAccountId = ?1";

// Loads the account or throws UnknownAccount, so callers can go on with the row's stored id text
// as their bind value.
AccountRecord requireAccount(Connection& db, const Uuid& id) {
  auto row = AccountRecord::fetchOne(db, id.uuidString());
  if (!row) throw CofferDBError(CofferDBError::UnknownAccount{id});
  return std::move(*row);
}

// Steps the statement once and reads its first column. No row and NULL both count as 0, and an
// EXISTS query gives 0 or 1.
std::int64_t countOf(Statement& statement) {
  return statement.step() && !statement.isNull(0) ? statement.int64(0) : 0;
}

// Reads the result to its end before returning, so the deletions that follow do not change tables
// a query is still walking.
std::vector<std::string> texts(Statement& statement) {
  std::vector<std::string> values;
  while (statement.step()) values.push_back(statement.text(0));
  return values;
}

// Writes what scheduleChanges planned. A schedule is in at most one of the two lists, so the order
// of the two steps does not matter.
void applyScheduleChanges(Connection& db, const detail::ScheduleChanges& changes) {
  for (const auto& record : changes.rewritten) (void)record.update(db);
  detail::deleteInBatches(db, "scheduledTransaction", changes.deleted);
}

}  // namespace

using detail::applyRuleChanges;
using detail::deleteInBatches;
using detail::ruleChanges;
using detail::RuleChanges;
using detail::scheduleChanges;
using detail::ScheduleChanges;

// Foretells deleteAccountRow without changing anything: it shares the SQL rule for transactions
// and the same scheduleChanges and ruleChanges plans. Schedules that would only be trimmed are not
// reported.
AccountDeletionImpact SqlAccountRepository::deletionImpact(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) {
    AccountRecord row = requireAccount(db, accountID);
    AccountDeletionImpact impact{.accountID = accountID};

    Statement counts = db.prepare(kImpact);
    // The removed, trimmed and reconciled sums cover live transactions only, although the deletion
    // takes doomed ones from the trash as well.
    counts.bindAll(row.id, "reconciled");
    if (counts.step()) {
      // A SUM over no rows is NULL, so an account without live transactions gets its single result
      // row with NULL in the first three columns, read here as 0.
      auto count = [&](int column) { return counts.isNull(column) ? 0 : counts.int64(column); };
      impact.transactionsRemoved = count(0);
      impact.transactionsTrimmed = count(1);
      impact.reconciledAffected = count(2);
      impact.attachmentsRemoved = count(3);
      impact.reconciliationsRemoved = count(4);
    }

    impact.schedulesRemoved =
        static_cast<std::int64_t>(scheduleChanges(db, accountID, std::nullopt).deleted.size());
    impact.rulesRemoved =
        static_cast<std::int64_t>(ruleChanges(db, accountID, std::nullopt).deleted.size());
    return impact;
  });
}

void SqlAccountRepository::deleteAccount(const Uuid& accountID) {
  database.writer().write([&](Connection& db) { detail::deleteAccountRow(db, accountID); });
}

// Works on the caller's connection, so it can be one step of a larger write. The checks come
// first, and nothing is changed until both the account is found and no other account's trade
// depends on it.
void detail::deleteAccountRow(Connection& db, const Uuid& accountID) {
  AccountRecord row = requireAccount(db, accountID);

  // The schema would delete these trades with their transaction, or leave
  // them without a counter account: holdings and cost basis would change
  // unannounced.
  Statement trades = db.prepare(kTradesOfOthers);
  trades.bind(1, row.id);
  if (std::int64_t count = countOf(trades); count > 0)
    throw InvestmentError(InvestmentError::CounterAccountOfTrades{count});

  // Has to run while the account's entries still exist, because the touched transactions are found
  // through them.
  Statement doomed = db.prepare(kDoomedTransactions);
  doomed.bind(1, row.id);
  deleteInBatches(db, "ledgerTransaction", texts(doomed));

  // Trims the survivors. Their other entries already sum to zero per currency, so dropping the
  // account's entries leaves them balanced.
  db.prepare(kDeleteEntries).bind(1, row.id).run();
  applyScheduleChanges(db, scheduleChanges(db, accountID, std::nullopt));
  applyRuleChanges(db, ruleChanges(db, accountID, std::nullopt));
  // Last, once the entries, live schedules and live rules that name the account have been dealt
  // with.
  db.prepare(kDeleteAccount).bind(1, row.id).run();
}

// Every refusal is thrown before the first change: the pair of ids, both accounts' existence,
// trades owned by the source, the currencies, and trades whose money moves between the two
// accounts.
AccountMoveSummary SqlAccountRepository::moveTransactions(const Uuid& from, const Uuid& to) {
  if (auto refusal = accountMoveRefusal(from, to)) throw *refusal;

  return database.writer().write([&](Connection& db) {
    AccountRecord source = requireAccount(db, from);
    AccountRecord destination = requireAccount(db, to);

    Statement owns = db.prepare(kOwnsTrades);
    owns.bind(1, source.id);
    if (countOf(owns) != 0) throw InvestmentError(InvestmentError::OwnedByInvestments{});

    // Entries are handed over with their amounts unconverted, so the two accounts must hold the
    // same currency.
    CurrencyCode expected(destination.currency), found(source.currency);
    if (expected != found)
      throw LedgerError(LedgerError::AccountCurrencyMismatch{to, expected, found});

    AccountMoveSummary summary;

    // A trade's money moving between the two accounts would become a
    // transfer within one account, and deleting it would take the trade.
    Statement tradeTransfers = db.prepare(kSelfTransfersOfTrades);
    tradeTransfers.bindAll(source.id, destination.id);
    if (countOf(tradeTransfers) != 0) throw InvestmentError(InvestmentError::OwnedByInvestments{});

    // Selected before the entries move, since the query finds them by their entries on the source.
    // Afterwards both legs would lie on the destination.
    Statement selfTransfers = db.prepare(kSelfTransfers);
    selfTransfers.bindAll(source.id, destination.id);
    std::vector<std::string> removed = texts(selfTransfers);
    deleteInBatches(db, "ledgerTransaction", removed);
    summary.removedTransfers = static_cast<std::int64_t>(removed.size());

    // Counted before kMoveEntries runs; after it no entry names the source and the count would be
    // 0.
    Statement moved = db.prepare(kMovedTransactions);
    moved.bind(1, source.id);
    summary.movedTransactions = countOf(moved);

    // Taken once, so the moved entries and trades carry the same update time.
    std::string at = storedTimestampNow();
    db.prepare(kMoveEntries).bindAll(source.id, destination.id, at).run();
    db.prepare(kMoveTradeCounterAccount).bindAll(source.id, destination.id, at).run();

    // The plan is kept after it is applied because its list sizes are the summary's counts.
    ScheduleChanges schedules = scheduleChanges(db, from, to);
    applyScheduleChanges(db, schedules);
    summary.movedSchedules = static_cast<std::int64_t>(schedules.rewritten.size());
    summary.removedSchedules = static_cast<std::int64_t>(schedules.deleted.size());

    // With a replacement account, ruleChanges only rewrites and never deletes, so the summary
    // needs no count of removed rules.
    RuleChanges rules = ruleChanges(db, from, to);
    applyRuleChanges(db, rules);
    summary.movedRules = static_cast<std::int64_t>(rules.rewritten.size());
    return summary;
  });
}

namespace detail {

// Plans the changes to live schedules and writes nothing, which lets deletionImpact use it in a
// read. Without a replacement the account's entries are dropped; with one they are pointed at it.
// Schedules that do not name the account appear in neither list.
ScheduleChanges scheduleChanges(Connection& db, const Uuid& account,
                                const std::optional<Uuid>& replacement) {
  ScheduleChanges changes;
  Timestamp at = timestampNow();
  Statement rows =
      db.prepare(ScheduledTransactionRecord::selectAllSQL() + " WHERE deletedAt IS NULL");
  while (rows.step()) {
    ScheduledTransactionRecord stored = ScheduledTransactionRecord::fromRow(rows);
    ScheduledTransaction schedule = stored.toModel();
    std::vector<Entry>& entries = schedule.template_.entries;
    auto namesAccount = [&](const Entry& entry) { return entry.accountID == account; };
    if (std::none_of(entries.begin(), entries.end(), namesAccount)) continue;

    if (!replacement) {
      std::erase_if(entries, namesAccount);
      bool valid = true;
      // The template's own validation decides whether the trimmed schedule can stay. Only an Error
      // counts as invalid; other exceptions pass through to the caller.
      try {
        schedule.template_.validate();
      } catch (const Error&) {
        valid = false;
      }
      if (!valid) {
        changes.deleted.push_back(stored.id);
        continue;
      }
    } else {
      for (Entry& entry : entries)
        if (entry.accountID == account) entry.accountID = *replacement;
      // The same test as kSelfTransfers, made on the entries after the replacement: no category
      // and a single account left means a transfer within one account. A schedule with a category
      // leg is kept even when all its entries share an account.
      bool hasCategory = std::any_of(entries.begin(), entries.end(), [](const Entry& entry) {
        return entry.categoryID.has_value();
      });
      bool oneAccount = std::all_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        return entry.accountID == entries.front().accountID;
      });
      if (!hasCategory && oneAccount) {
        changes.deleted.push_back(stored.id);
        continue;
      }
    }
    ScheduledTransactionRecord record =
        ScheduledTransactionRecord::fromSchedule(schedule, stored.createdAt, at);
    // The update has to reach the row that was read, so the record takes that row's id text.
    record.id = stored.id;
    changes.rewritten.push_back(std::move(record));
  }
  return changes;
}

// Plans like scheduleChanges, also without writing. Without a replacement, a rule with even one
// condition on the account is deleted whole, whatever its other conditions are.
RuleChanges ruleChanges(Connection& db, const Uuid& account,
                        const std::optional<Uuid>& replacement) {
  RuleChanges changes;
  Timestamp at = timestampNow();
  Statement rows = db.prepare(RuleRecord::selectAllSQL() + " WHERE deletedAt IS NULL");
  while (rows.step()) {
    RuleRecord stored = RuleRecord::fromRow(rows);
    Rule rule = stored.toModel();
    // Compares parsed ids rather than their text. An account condition whose text is not an id
    // matches nothing, and its rule is left alone unless another condition names the account.
    auto namesAccount = [&](const RuleCondition& condition) {
      if (condition.field != RuleCondition::Field::account) return false;
      auto id = Uuid::parse(condition.text);
      return id && *id == account;
    };
    if (std::none_of(rule.conditions.begin(), rule.conditions.end(), namesAccount)) continue;

    if (!replacement) {
      changes.deleted.push_back(stored.id);
      continue;
    }
    for (RuleCondition& condition : rule.conditions)
      if (namesAccount(condition)) condition.text = replacement->uuidString();
    RuleRecord record = RuleRecord::fromRule(rule, stored.createdAt, at);
    record.id = stored.id;
    changes.rewritten.push_back(std::move(record));
  }
  return changes;
}

// Expects a plan from ruleChanges made on the same connection state, as it updates and deletes by
// the ids recorded there.
void applyRuleChanges(Connection& db, const RuleChanges& changes) {
  for (const auto& record : changes.rewritten) (void)record.update(db);
  deleteInBatches(db, "rule", changes.deleted);
}

// A table name cannot be a bound parameter, so it is joined into the SQL and first checked against
// the fixed list, even when there are no ids. With an empty list of ids no statement runs.
void deleteInBatches(Connection& db, std::string_view table, const std::vector<std::string>& ids) {
  // The table name is one of these constants, never a caller's text.
  static constexpr std::string_view tables[] = {"ledgerTransaction", "scheduledTransaction",
                                                "rule"};
  if (std::find(std::begin(tables), std::end(tables), table) == std::end(tables))
    throw std::invalid_argument("no batch deletion for this table");

  for (std::size_t start = 0; start < ids.size(); start += kDeleteBatch) {
    std::size_t count = std::min(kDeleteBatch, ids.size() - start);
    // The first placeholder is written outright because count is at least 1 whenever the loop
    // runs; the inner loop adds the other count - 1.
    std::string sql = "DELETE FROM " + std::string(table) + " WHERE id IN (?";
    for (std::size_t i = 1; i < count; ++i) sql += ", ?";
    sql += ")";
    Statement statement = db.prepare(sql);
    // Parameters are numbered from 1 in each statement while ids run on across batches: in the
    // second batch, parameter 1 takes ids[400].
    for (std::size_t i = 0; i < count; ++i) statement.bind(static_cast<int>(i + 1), ids[start + i]);
    statement.run();
  }
}

}  // namespace detail

}  // namespace coffer
