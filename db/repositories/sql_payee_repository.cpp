/*
 * Keeps payees and their aliases, and moves what refers to a payee when it is merged or deleted.
 * Both operations go through reassignPayees and then delete the payee rows in the same write, so
 * references are never left half moved. Overloads taking a Connection run inside the caller's
 * transaction; the others open their own.
 */
#include "db/repositories/sql_payee_repository.h"

#include <string>
#include <unordered_set>

#include "core/dates/timestamp.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"
#include "db/records/rule_records.h"

namespace coffer {

namespace {

constexpr const char* kLiveByName = " WHERE deletedAt IS NULL ORDER BY name";
// SQLite's NOCASE folds only ASCII letters: "CAFE" finds "cafe", but "É" doesn't find "é".
constexpr const char* kNamed = "\nWHERE deletedAt IS NULL AND name = ?1 COLLATE NOCASE";
constexpr const char* kAliasOrder = " ORDER BY rawText, id";
constexpr const char* kPayeeLive = " WHERE deletedAt IS NULL";

// Counts live transactions only, whereas kMoveTransactions moves deleted ones too; a merge can
// therefore touch more rows than the usage shows.
constexpr const char* kPayeeTransactionCount =
    "SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = ?1 AND deletedAt IS NULL";

constexpr const char* kMoveTransactions =
    "UPDATE ledgerTransaction SET payeeId = ?1, updatedAt = ?2 WHERE payeeId = ?3";
constexpr const char* kMovePayeeAliases =
    "UPDATE payeeAlias SET payeeId = ?1, updatedAt = ?2 WHERE payeeId = ?3";
// The target's own alias of a text wins over the source's.
constexpr const char* kDropConflictingProductAliases =
    "DELETE FROM productAlias\n"
    "WHERE payeeId = ?1 AND rawText IN (SELECT rawText FROM productAlias WHERE payeeId = ?2)";
constexpr const char* kMoveProductAliases =
    "UPDATE productAlias SET payeeId = ?1, updatedAt = ?2 WHERE payeeId = ?3";
constexpr const char* kDropConflictingKindAliases =
    "DELETE FROM receiptKindAlias\n"
    "WHERE payeeId = ?1 AND rawText IN (SELECT rawText FROM receiptKindAlias WHERE payeeId = ?2)";
constexpr const char* kMoveKindAliases =
    "UPDATE receiptKindAlias SET payeeId = ?1, updatedAt = ?2 WHERE payeeId = ?3";

constexpr const char* kDeletePayee = "DELETE FROM payee WHERE id = ?1";
constexpr const char* kDeleteAliasesOfText =
    "DELETE FROM payeeAlias WHERE rawText = ?1 COLLATE NOCASE";
constexpr const char* kDeleteAlias = "DELETE FROM payeeAlias WHERE id = ?1";

// Turns a missing payee into UnknownPayee before the caller writes anything that refers to it.
void requireStoredPayee(Connection& db, const Uuid& id) {
  if (!PayeeRecord::fetchOne(db, id.uuidString()))
    throw CofferDBError(CofferDBError::UnknownPayee{id});
}

// Writes one placeholder per id: a count of 3 ends in "IN (?, ?, ?)". The count must be at least
// 1, which mergePayees ensures by returning early without sources.
std::string deletePayeesSQL(std::size_t count) {
  std::string sql = "DELETE FROM payee WHERE id IN (";
  for (std::size_t i = 0; i < count; ++i) sql += i == 0 ? "?" : ", ?";
  return sql + ")";
}

// The sources in their order, each once, without the target.
std::vector<Uuid> distinctSources(const std::vector<Uuid>& sources,
                                  const std::optional<Uuid>& target) {
  std::vector<Uuid> distinct;
  std::unordered_set<Uuid> seen;
  for (const Uuid& source : sources) {
    // Sources K, A, B, A with target K give A, B. Without a target the first comparison is never
    // true, so only duplicates drop out.
    if (source == target || !seen.insert(source).second) continue;
    distinct.push_back(source);
  }
  return distinct;
}

// Every commitment, deleted ones included, whose template names a source
// is rewritten whole, keeping its createdAt and deletedAt.
void reassignSchedules(Connection& db, const std::unordered_set<Uuid>& sources,
                       const std::optional<Uuid>& target, Timestamp now) {
  // The payee sits inside the decoded template, so each commitment is loaded and tested here
  // instead of being selected by SQL.
  for (const auto& stored : ScheduledTransactionRecord::fetchAll(db)) {
    ScheduledTransaction schedule = stored.toModel();
    const auto& payee = schedule.template_.payeeID;
    if (!payee || !sources.contains(*payee)) continue;
    // From here on payee, a reference into this template, shows the new value and no longer the
    // source.
    schedule.template_.payeeID = target;
    auto record = ScheduledTransactionRecord::fromSchedule(schedule, stored.createdAt, now);
    // The id text is taken over as stored, so the update addresses the very row that was read even
    // if the model would spell the id differently.
    record.id = stored.id;
    record.deletedAt = stored.deletedAt;
    (void)record.update(db);
  }
}

// The same for rules whose action names a source; conditions are texts and
// stay as they are.
void reassignRules(Connection& db, const std::unordered_set<Uuid>& sources,
                   const std::optional<Uuid>& target, Timestamp now) {
  for (const auto& stored : RuleRecord::fetchAll(db)) {
    Rule rule = stored.toModel();
    const auto& payee = rule.action.payeeID;
    if (!payee || !sources.contains(*payee)) continue;
    // With no target the action's payee is cleared, while the rule itself stays.
    rule.action.payeeID = target;
    auto record = RuleRecord::fromRule(rule, stored.createdAt, now);
    record.id = stored.id;
    record.deletedAt = stored.deletedAt;
    (void)record.update(db);
  }
}

}  // namespace

std::vector<Payee> SqlPayeeRepository::livePayees(Connection& db) {
  std::vector<Payee> payees;
  Statement rows = db.prepare(PayeeRecord::selectAllSQL() + kLiveByName);
  while (rows.step()) payees.push_back(PayeeRecord::fromRow(rows).toModel());
  return payees;
}

std::vector<Payee> SqlPayeeRepository::payees() {
  return database.writer().read([](Connection& db) { return livePayees(db); });
}

// Creates or overwrites by id. The creation time of a stored payee is carried over, as the fresh
// record would otherwise bring the current time.
void SqlPayeeRepository::savePayee(Connection& db, const Payee& payee) {
  PayeeRecord record = PayeeRecord::fromPayee(payee, timestampNow());
  if (auto stored = PayeeRecord::fetchOne(db, record.id)) record.createdAt = stored->createdAt;
  record.save(db);
}

void SqlPayeeRepository::savePayee(const Payee& payee) {
  database.writer().write([&](Connection& db) { savePayee(db, payee); });
}

// Surrounding blanks are ignored and a blank name finds nothing. Deleted payees are not matched.
std::optional<Payee> SqlPayeeRepository::payeeNamed(Connection& db, std::string_view name) {
  const std::string_view trimmed = text::trimmed(name);
  if (trimmed.empty()) return std::nullopt;
  Statement row = db.prepare(PayeeRecord::selectAllSQL() + kNamed);
  row.bind(1, trimmed);
  if (!row.step()) return std::nullopt;
  return PayeeRecord::fromRow(row).toModel();
}

std::optional<Payee> SqlPayeeRepository::payeeNamed(std::string_view name) {
  if (text::trimmed(name).empty()) return std::nullopt;
  return database.writer().read(
      [&](Connection& db) -> std::optional<Payee> { return payeeNamed(db, name); });
}

// Moves the references of all sources to the kept payee, then deletes the sources. Naming the kept
// payee among the sources is harmless: it is dropped from the list, and if nothing else remains no
// write is opened.
void SqlPayeeRepository::mergePayees(const std::vector<Uuid>& payeeIDs, const Uuid& keptID) {
  const std::vector<Uuid> sources = distinctSources(payeeIDs, keptID);
  if (sources.empty()) return;
  database.writer().write([&](Connection& db) {
    // Comes first, so an unknown target fails before any reference is moved.
    requireStoredPayee(db, keptID);
    reassignPayees(db, sources, keptID);
    // Deletion has to follow the reassignment, while the references still name the sources.
    Statement remove = db.prepare(deletePayeesSQL(sources.size()));
    int index = 0;
    for (const Uuid& source : sources) remove.bind(++index, source.uuidString());
    remove.run();
  });
}

// Transactions are counted by SQL, but schedules and rules have to be decoded one by one to see
// which payee they name. Deleted ones don't count in any of the three.
PayeeUsage SqlPayeeRepository::usage(const Uuid& payeeID) {
  const std::string payeeText = payeeID.uuidString();
  return database.writer().read([&](Connection& db) {
    PayeeUsage usage;
    Statement count = db.prepare(kPayeeTransactionCount);
    count.bind(1, payeeText);
    usage.transactions = count.step() ? count.int64(0) : 0;

    Statement schedules = db.prepare(ScheduledTransactionRecord::selectAllSQL() + kPayeeLive);
    while (schedules.step()) {
      ScheduledTransaction schedule = ScheduledTransactionRecord::fromRow(schedules).toModel();
      if (schedule.template_.payeeID == payeeID) ++usage.schedules;
    }
    Statement rules = db.prepare(RuleRecord::selectAllSQL() + kPayeeLive);
    while (rules.step()) {
      if (RuleRecord::fromRow(rules).toModel().action.payeeID == payeeID) ++usage.rules;
    }
    return usage;
  });
}

void SqlPayeeRepository::deletePayee(const Uuid& payeeID, const std::optional<Uuid>& replacement) {
  database.writer().write([&](Connection& db) {
    if (replacement) {
      // A payee can't replace itself: distinctSources would drop it, nothing would be moved, and
      // the row would then be deleted.
      if (*replacement == payeeID) throw CofferDBError(CofferDBError::UnknownPayee{*replacement});
      requireStoredPayee(db, *replacement);
    }
    reassignPayees(db, {payeeID}, replacement);
    db.prepare(kDeletePayee).bind(1, payeeID.uuidString()).run();
  });
}

// Must run inside the caller's write, and leaves the source rows themselves for the caller to
// delete. Transactions, schedules and rules are handled with or without a target; aliases only
// with one.
void SqlPayeeRepository::reassignPayees(Connection& db, const std::vector<Uuid>& sources,
                                        const std::optional<Uuid>& target) {
  const std::vector<Uuid> distinct = distinctSources(sources, target);
  if (distinct.empty()) return;
  const Timestamp now = timestampNow();
  const std::string nowText = storedTimestampText(now);
  // Stays empty without a target, which binds NULL and so clears the payee of the transactions.
  std::optional<std::string> targetText;
  if (target) targetText = target->uuidString();

  for (const Uuid& source : distinct)
    db.prepare(kMoveTransactions).bindAll(targetText, nowText, source.uuidString()).run();
  const std::unordered_set<Uuid> sourceSet(distinct.begin(), distinct.end());
  reassignSchedules(db, sourceSet, target, now);
  reassignRules(db, sourceSet, target, now);
  // An alias has to point to some payee, so without a target there is nowhere to move it and the
  // statements below don't apply.
  if (!target) return;

  for (const Uuid& source : distinct) {
    const std::string sourceText = source.uuidString();
    db.prepare(kMovePayeeAliases).bindAll(*targetText, nowText, sourceText).run();
    // Dropping comes before moving, or the target would end up with two aliases for one text. If
    // source and target both have "MILK 1L", the source's goes and the target's stays. As sources
    // are handled in turn, an alias moved from the first also wins over the same text from the
    // second.
    db.prepare(kDropConflictingProductAliases).bindAll(sourceText, *targetText).run();
    db.prepare(kMoveProductAliases).bindAll(*targetText, nowText, sourceText).run();
    db.prepare(kDropConflictingKindAliases).bindAll(sourceText, *targetText).run();
    db.prepare(kMoveKindAliases).bindAll(*targetText, nowText, sourceText).run();
  }
}

std::vector<PayeeAlias> SqlPayeeRepository::aliases() {
  return database.writer().read([](Connection& db) {
    std::vector<PayeeAlias> aliases;
    Statement rows = db.prepare(PayeeAliasRecord::selectAllSQL() + kAliasOrder);
    while (rows.step()) aliases.push_back(PayeeAliasRecord::fromRow(rows).toModel());
    return aliases;
  });
}

// Stores the text without surrounding blanks and makes it point to one payee only, replacing an
// alias of the same text whichever payee had it.
void SqlPayeeRepository::addAlias(Connection& db, const PayeeAlias& alias) {
  PayeeAlias trimmed = alias;
  trimmed.rawText = std::string(text::trimmed(alias.rawText));
  if (trimmed.rawText.empty()) throw CofferDBError(CofferDBError::EmptyPayeeAlias{});
  requireStoredPayee(db, trimmed.payeeID);
  // Runs after the payee check, so an unknown payee doesn't cost the text its existing alias.
  db.prepare(kDeleteAliasesOfText).bind(1, trimmed.rawText).run();
  PayeeAliasRecord::fromAlias(trimmed, timestampNow()).insert(db);
}

void SqlPayeeRepository::addAlias(const PayeeAlias& alias) {
  // Tested here as well, so that an empty text fails without opening a write.
  if (text::trimmed(alias.rawText).empty()) throw CofferDBError(CofferDBError::EmptyPayeeAlias{});
  database.writer().write([&](Connection& db) { addAlias(db, alias); });
}

// Compares like addAlias does, trimmed and without regard to ASCII case, so any spelling that
// would replace an alias also removes it. A blank text does nothing.
void SqlPayeeRepository::removeAlias(std::string_view rawText) {
  const std::string_view trimmed = text::trimmed(rawText);
  if (trimmed.empty()) return;
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteAliasesOfText).bind(1, trimmed).run(); });
}

// Removes one alias by its id; an id that isn't stored matches no row and changes nothing.
void SqlPayeeRepository::deleteAlias(const Uuid& aliasID) {
  const std::string aliasText = aliasID.uuidString();
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteAlias).bind(1, aliasText).run(); });
}

}  // namespace coffer
