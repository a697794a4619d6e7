// Deleting an account with what cannot stand without it, and moving its
// transactions, commitments, rules and trades' money side to another account.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "core/rules/recurrence.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/keys/database_key.h"
#include "db/records/account_record.h"
#include "db/records/rule_records.h"
#include "db/repositories/sql_account_repository.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace account_deletion_test {
namespace {

using testing::makeAccount;
using testing::makeCategorised;
using testing::makeCategory;
using testing::makeEntry;
using testing::makeTransfer;

// Shared by the seeded transactions and schedules. The trade rows spell the same day as text, and
// the reconciliation rows close on 31 March, after it.
constexpr CalendarDate kDay{2024, 3, 1};

// Builds a transaction from hand-picked entries, for shapes that makeTransfer and makeCategorised
// don't give, such as entries on three accounts. Nothing here checks that the entries sum to zero,
// so the caller has to see to that.
LedgerTransaction withEntries(std::vector<Entry> entries,
                              TransactionStatus status = TransactionStatus::pending) {
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = kDay;
  t.status = status;
  t.entries = std::move(entries);
  return t;
}

ScheduledTransaction schedule(LedgerTransaction templateTransaction) {
  return ScheduledTransaction{
      .id = Uuid::random(),
      .name = "Monthly",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = kDay,
      .template_ = std::move(templateTransaction)};
}

// The conditions are a list because the tests need rules that mix an account condition with
// another one. The category goes only into the action, so it has no bearing on whether a rule
// refers to an account.
Rule rule(std::vector<RuleCondition> conditions, const Uuid& category) {
  return Rule{.id = Uuid::random(),
              .name = "Rule",
              .conditions = std::move(conditions),
              .action = RuleAction{.categoryID = category}};
}

// The account is held as plain text and not as a Uuid. That is why a rule can carry an ID in
// another letter case, or text that is no ID at all, and both cases are tested below.
RuleCondition onAccount(std::string text) {
  return {.field = RuleCondition::Field::account,
          .comparison = RuleCondition::Comparison::equals,
          .text = std::move(text)};
}

// Runs the account repository against a real in-memory database. Tests put rows in with the
// seeding helpers, call the repository, then read the tables back with plain SQL or through the
// record types, so a result is checked apart from the repository's own summary. GoogleTest builds
// a new fixture for each test, which is why tests can count whole tables without filtering out
// rows left by others.
class AccountDeletionTest : public ::testing::Test {
 protected:
  // Must stay declared before the repository, which is constructed from it; members are
  // initialised in declaration order.
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountRepository repository{database};
  Category groceries = makeCategory("Groceries");
  Uuid security = Uuid::random();

  // Seeds the two rows that the helpers refer to but don't create: the category used by
  // categorised entries and the security that every row from trade() points at.
  void SetUp() override {
    write([&](Connection& db) {
      testing::seedCategory(db, groceries);
      db.prepare(
            "INSERT INTO security (id, name, kind, currency, createdAt, updatedAt) "
            "VALUES (?1, 'Fund', 'fund', 'EUR', ?2, ?2)")
          .bindAll(security.uuidString(), storedTimestampNow())
          .run();
    });
  }

  void write(const std::function<void(Connection&)>& body) { database.writer().write(body); }
  // Returns the first column of the first row. The result of step() isn't looked at, so pass an
  // aggregate such as COUNT or SUM, which yields a row even when nothing matches. An empty bound
  // means that the query has no parameter.
  std::int64_t count(const std::string& sql, const std::string& bound = {}) {
    return database.writer().read([&](Connection& db) {
      Statement s = db.prepare(sql);
      if (!bound.empty()) s.bind(1, bound);
      s.step();
      return s.int64(0);
    });
  }
  std::string text(const std::string& sql, const std::string& bound) {
    return database.writer().read([&](Connection& db) {
      Statement s = db.prepare(sql);
      s.bind(1, bound);
      // The marker keeps a missing row apart from a row whose column holds empty text, so a failed
      // comparison shows which of the two happened.
      return s.step() ? s.text(0) : std::string("<none>");
    });
  }
  // The table name is joined into the SQL because SQLite can't bind identifiers; only the ID is
  // bound. A row that was merely trashed still counts as existing, so a false result means that it
  // was really deleted.
  bool exists(const char* table, const Uuid& id) {
    return count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE id = ?1",
                 id.uuidString()) == 1;
  }

  Account account(const char* name, const char* currency = "EUR",
                  AccountType type = AccountType::checking) {
    Account a = makeAccount(name, currency, type);
    write([&](Connection& db) { testing::seedAccount(db, a); });
    return a;
  }
  void seed(const LedgerTransaction& t) {
    write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // Only sets deletedAt; the transaction and its entries stay in their tables. Deleting or moving
  // an account therefore still has to deal with them.
  void trash(const Uuid& transaction) {
    write([&](Connection& db) {
      db.prepare("UPDATE ledgerTransaction SET deletedAt = ?2 WHERE id = ?1")
          .bindAll(transaction.uuidString(), storedTimestampNow())
          .run();
    });
  }
  // The new ID doubles as the file name, so several attachments never share a name.
  void attach(const Uuid& transaction) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES (?1, ?2, ?1, 'receipt', ?3, ?3)")
          .bindAll(Uuid::random().uuidString(), transaction.uuidString(), storedTimestampNow())
          .run();
    });
  }
  // Adds a reconciliation row and touches no transaction. A transaction's reconciled status is set
  // separately when it is built, so the two can be counted independently in the impact.
  void reconcile(const Uuid& accountID) {
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO reconciliation (id, accountId, statementDate, statementBalanceMinor, "
            "currency, createdAt, updatedAt) VALUES (?1, ?2, '2024-03-31', 0, 'EUR', ?3, ?3)")
          .bindAll(Uuid::random().uuidString(), accountID.uuidString(), storedTimestampNow())
          .run();
    });
  }
  // A buy held by `holder`, paid from `counter` through `transaction`.
  Uuid trade(const Uuid& holder, const std::optional<Uuid>& counter,
             const std::optional<Uuid>& transaction) {
    Uuid id = Uuid::random();
    write([&](Connection& db) {
      std::optional<std::string> counterText, transactionText;
      if (counter) counterText = counter->uuidString();
      if (transaction) transactionText = transaction->uuidString();
      db.prepare(
            "INSERT INTO trade (id, accountId, securityId, kind, date, quantityUnits, amountMinor, "
            "currency, counterAccountId, transactionId, createdAt, updatedAt) "
            "VALUES (?1, ?2, ?3, 'buy', '2024-03-01', 1000000, 5000, 'EUR', ?4, ?5, ?6, ?6)")
          .bindAll(id.uuidString(), holder.uuidString(), security.uuidString(), counterText,
                   transactionText, storedTimestampNow())
          .run();
    });
    return id;
  }
  void store(const ScheduledTransaction& s) {
    write([&](Connection& db) {
      ScheduledTransactionRecord::fromSchedule(s, testing::seedTime(), testing::seedTime())
          .insert(db);
    });
  }
  void store(const Rule& r) {
    write([&](Connection& db) {
      RuleRecord::fromRule(r, testing::seedTime(), testing::seedTime()).insert(db);
    });
  }
  // Reads the row back as a model, so a test can compare a whole schedule with the one it stored.
  // An empty result means that the row is gone. The lambda spells out its return type because its
  // two returns differ in type.
  std::optional<ScheduledTransaction> storedSchedule(const Uuid& id) {
    return database.writer().read([&](Connection& db) -> std::optional<ScheduledTransaction> {
      auto r = ScheduledTransactionRecord::fetchOne(db, id.uuidString());
      if (!r) return std::nullopt;
      return r->toModel();
    });
  }
  std::optional<Rule> storedRule(const Uuid& id) {
    return database.writer().read([&](Connection& db) -> std::optional<Rule> {
      auto r = RuleRecord::fetchOne(db, id.uuidString());
      if (!r) return std::nullopt;
      return r->toModel();
    });
  }
  // Every row a refused operation must leave alone.
  std::string snapshot() {
    return database.writer().read([](Connection& db) {
      std::string all;
      for (const char* sql :
           {"SELECT group_concat(id || accountId || amountMinor || updatedAt) FROM "
            "(SELECT * FROM entry ORDER BY id)",
            "SELECT group_concat(id) FROM (SELECT id FROM ledgerTransaction ORDER BY id)",
            "SELECT group_concat(id) FROM (SELECT id FROM account ORDER BY id)",
            "SELECT group_concat(id || COALESCE(counterAccountId, '-')) FROM "
            "(SELECT * FROM trade ORDER BY id)",
            "SELECT group_concat(templateJSON) FROM (SELECT * FROM scheduledTransaction ORDER BY "
            "id)",
            "SELECT group_concat(conditionsJSON) FROM (SELECT * FROM rule ORDER BY id)"})
        all += db.queryText(sql).value_or("") + "|";
      return all;
    });
  }
};

// Compares the announced impact with what deletion then does to the same data. The rule behind the
// numbers: take away the account's entries, and if what remains is non-empty and sums to zero the
// transaction is trimmed, otherwise it is removed whole.
TEST_F(AccountDeletionTest, ImpactAnnouncesWhatDeletionThenRemovesOrTrims) {
  Account doomed = account("Doomed"), keep = account("Keep"), third = account("Third");
  const Uuid& x = doomed.id;
  const Uuid& y = keep.id;
  const Uuid& g = groceries.id;

  // Both entries of a categorised transaction lie on the account itself, so nothing is left once
  // they go.
  LedgerTransaction expense =
      makeCategorised(x, g, -100, kDay, "EUR", TransactionStatus::reconciled);
  // Without the account's -100 a lone +100 would remain on the other account, so the transfer
  // can't be trimmed.
  LedgerTransaction transfer = makeTransfer(x, y, 100, kDay);
  // Two balancing entries elsewhere: only the doomed account's entries go.
  LedgerTransaction split = withEntries({makeEntry(x, -50, "EUR"), makeEntry(x, 50, "EUR", g),
                                         makeEntry(y, -30, "EUR"), makeEntry(y, 30, "EUR", g)},
                                        TransactionStatus::reconciled);
  // Two entries elsewhere that do not balance: removed whole.
  LedgerTransaction unbalanced = withEntries(
      {makeEntry(x, -10, "EUR"), makeEntry(y, 4, "EUR"), makeEntry(third.id, 6, "EUR")});
  LedgerTransaction trashed = makeCategorised(x, g, -7, kDay);
  LedgerTransaction unrelated = makeTransfer(y, third.id, 1, kDay);
  for (const auto& t : {expense, transfer, split, unbalanced, trashed, unrelated}) seed(t);
  trash(trashed.id);
  attach(transfer.id);
  attach(trashed.id);
  attach(split.id);  // stays with the trimmed transaction
  reconcile(x);
  reconcile(y);

  ScheduledTransaction payTransfer = schedule(makeTransfer(x, y, 25, kDay));
  ScheduledTransaction payExpense = schedule(makeCategorised(x, g, -10, kDay));
  // The same split shape as above, now as a schedule's template: -3 and +3 remain, so the schedule
  // survives with a shorter template.
  ScheduledTransaction paySplit =
      schedule(withEntries({makeEntry(x, -5, "EUR"), makeEntry(x, 5, "EUR", g),
                            makeEntry(y, -3, "EUR"), makeEntry(y, 3, "EUR", g)}));
  ScheduledTransaction elsewhere = schedule(makeCategorised(y, g, -1, kDay));
  for (const auto& s : {payTransfer, payExpense, paySplit, elsewhere}) store(s);

  RuleCondition payee{.field = RuleCondition::Field::payee, .text = "Shop"};
  Rule onDoomed = rule({onAccount(x.uuidString()), payee}, g);
  std::string lower = x.uuidString();
  // The cast to unsigned char is required because std::tolower is undefined for negative values
  // other than EOF, and plain char may be signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Rule onDoomedLowerCase = rule({onAccount(lower)}, g);
  Rule onKeep = rule({onAccount(y.uuidString())}, g);
  Rule notAnId = rule({onAccount("not an id")}, g);
  for (const auto& r : {onDoomed, onDoomedLowerCase, onKeep, notAnId}) store(r);

  // Removed are expense, transfer and unbalanced; the trashed one is not counted there. Its
  // attachment is, though, which together with the transfer's makes 2. Reconciled counts expense
  // and split, so trimmed transactions are included. The trimmed schedule is not announced, and a
  // rule counts as removed even if only one of its conditions names the account.
  EXPECT_EQ(repository.deletionImpact(x), (AccountDeletionImpact{.accountID = x,
                                                                 .transactionsRemoved = 3,
                                                                 .transactionsTrimmed = 1,
                                                                 .reconciledAffected = 2,
                                                                 .attachmentsRemoved = 2,
                                                                 .reconciliationsRemoved = 1,
                                                                 .schedulesRemoved = 2,
                                                                 .rulesRemoved = 2}));

  repository.deleteAccount(x);

  EXPECT_FALSE(exists("account", x));
  for (const auto& t : {expense, transfer, unbalanced, trashed})
    EXPECT_FALSE(exists("ledgerTransaction", t.id));
  EXPECT_TRUE(exists("ledgerTransaction", unrelated.id));
  ASSERT_TRUE(exists("ledgerTransaction", split.id));
  // The two entries left are those of the keeping account, and the next check shows that they
  // still balance.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry WHERE transactionId = ?1", split.id.uuidString()), 2);
  EXPECT_EQ(
      count("SELECT SUM(amountMinor) FROM entry WHERE transactionId = ?1", split.id.uuidString()),
      0);
  // Trimming must not reset the status, since the entries that remain were reconciled on their own
  // account.
  EXPECT_EQ(text("SELECT status FROM ledgerTransaction WHERE id = ?1", split.id.uuidString()),
            "reconciled");
  EXPECT_EQ(count("SELECT COUNT(*) FROM transactionAttachment"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 1);

  EXPECT_FALSE(storedSchedule(payTransfer.id));
  EXPECT_FALSE(storedSchedule(payExpense.id));
  ASSERT_TRUE(storedSchedule(paySplit.id));
  // Entries 2 and 3 are the keeping account's, unchanged and in their old order.
  EXPECT_EQ(storedSchedule(paySplit.id)->template_.entries,
            (std::vector<Entry>{paySplit.template_.entries[2], paySplit.template_.entries[3]}));
  EXPECT_EQ(storedSchedule(elsewhere.id), elsewhere);

  EXPECT_FALSE(storedRule(onDoomed.id));
  EXPECT_FALSE(storedRule(onDoomedLowerCase.id));
  EXPECT_EQ(storedRule(onKeep.id), onKeep);
  // Text that is no account ID matches no account, so such a rule has to survive unchanged.
  EXPECT_EQ(storedRule(notAnId.id), notAnId);

  // The keeping account lost the transfer's arrival and the unbalanced leg.
  auto balances = repository.balances(true);
  ASSERT_EQ(balances.size(), 2u);
  EXPECT_EQ(balances[0].account.id, y);
  // The split gives -30, as its +30 carries a category and does not count towards the balance. The
  // unrelated transfer gives -1.
  EXPECT_EQ(balances[0].current.minorUnits, -30 - 1);
}

// Fields left out of the expected impact stay at their defaults, so the comparison also proves
// that nothing else is reported.
TEST_F(AccountDeletionTest, AnAccountWithoutTransactionsShowsOnlyItsReconciliations) {
  Account quiet = account("Quiet");
  reconcile(quiet.id);
  EXPECT_EQ(repository.deletionImpact(quiet.id),
            (AccountDeletionImpact{.accountID = quiet.id, .reconciliationsRemoved = 1}));
  repository.deleteAccount(quiet.id);
  EXPECT_FALSE(exists("account", quiet.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation"), 0);
}

// Checks that no transaction is skipped or left behind when there are many. Each of the 901 has
// two entries, so 1802 entries must go as well.
TEST_F(AccountDeletionTest, ManyTransactionsAreDeletedAcrossBatches) {
  Account busy = account("Busy");
  write([&](Connection& db) {
    for (int i = 0; i < 901; ++i)
      testing::seedTransaction(db, makeCategorised(busy.id, groceries.id, -1, kDay));
  });
  EXPECT_EQ(repository.deletionImpact(busy.id).transactionsRemoved, 901);
  repository.deleteAccount(busy.id);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry"), 0);
}

// Both calls have to throw for an ID without an account; an impact of all zeros would look like an
// account that is free to go. ADD_FAILURE is reached only if the call returns normally.
TEST_F(AccountDeletionTest, UnknownAccountsAreRefused) {
  Uuid missing = Uuid::random();
  const CofferDBError unknown(CofferDBError::UnknownAccount{missing});
  try {
    repository.deletionImpact(missing);
    ADD_FAILURE();
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, unknown);
  }
  try {
    repository.deleteAccount(missing);
    ADD_FAILURE();
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, unknown);
  }
}

// Removing the paying account would take away the money side of trades that belong to someone
// else. The refusal lasts as long as those trades do, so the order of deletion matters: investment
// account first, then cash.
TEST_F(AccountDeletionTest, DeletionIsRefusedWhileOtherAccountsTradesPayFromIt) {
  Account cash = account("Cash");
  Account broker = account("Broker", "EUR", AccountType::investment);
  LedgerTransaction payment = makeTransfer(cash.id, broker.id, 5'000, kDay);
  seed(payment);
  Uuid bought = trade(broker.id, cash.id, payment.id);
  // A trade whose money side still touches the account without naming it.
  LedgerTransaction unnamed = makeTransfer(cash.id, broker.id, 100, kDay);
  seed(unnamed);
  trade(broker.id, std::nullopt, unnamed.id);

  std::string before = snapshot();
  try {
    repository.deleteAccount(cash.id);
    ADD_FAILURE() << "deleted";
  } catch (const InvestmentError& e) {
    // The count is 2: one trade names the account and also pays through it, yet counts once, and
    // the other is found only through its transaction's entries.
    EXPECT_EQ(e, InvestmentError(InvestmentError::CounterAccountOfTrades{2}));
  }
  EXPECT_EQ(snapshot(), before);

  // The investment account itself may go, its trades with it.
  repository.deleteAccount(broker.id);
  EXPECT_FALSE(exists("trade", bought));
  // The payment lost its broker entry, and the cash entry left over can't balance alone, so it
  // went too. With no trades left, the cash account can now be deleted.
  EXPECT_FALSE(exists("ledgerTransaction", payment.id));
  repository.deleteAccount(cash.id);
  EXPECT_FALSE(exists("account", cash.id));
}

// Moving rewrites the account on entries, schedule templates, rule conditions and trades. A
// transfer that would end up with both sides on the destination has lost its meaning and is
// removed instead.
TEST_F(AccountDeletionTest, MovingHandsEverythingToTheDestination) {
  Account source = account("Source"), destination = account("Destination"),
          other = account("Other");
  Account broker = account("Broker", "EUR", AccountType::investment);
  const Uuid &s = source.id, &d = destination.id, &g = groceries.id;

  LedgerTransaction joining = makeTransfer(s, d, 10, kDay);
  // Already lies wholly on the source, so moving it would give a transfer from the destination to
  // itself. The expense has both entries on one account too, but one of them carries a category,
  // so it is kept.
  LedgerTransaction within = makeTransfer(s, s, 5, kDay);
  LedgerTransaction expense = makeCategorised(s, g, -20, kDay, "EUR", TransactionStatus::cleared);
  LedgerTransaction outgoing = makeTransfer(s, other.id, 30, kDay);
  LedgerTransaction trashed = makeCategorised(s, g, -40, kDay);
  LedgerTransaction buy = makeTransfer(s, broker.id, 50, kDay);
  for (const auto& t : {joining, within, expense, outgoing, trashed, buy}) seed(t);
  trash(trashed.id);
  Uuid bought = trade(broker.id, s, buy.id);
  reconcile(s);

  ScheduledTransaction toDestination = schedule(makeTransfer(s, d, 1, kDay));
  ScheduledTransaction toOther = schedule(makeTransfer(s, other.id, 2, kDay));
  ScheduledTransaction spending = schedule(makeCategorised(s, g, -3, kDay));
  for (const auto& sc : {toDestination, toOther, spending}) store(sc);
  RuleCondition payee{.field = RuleCondition::Field::payee, .text = "Shop"};
  Rule onSource = rule({onAccount(s.uuidString()), payee}, g);
  Rule onOther = rule({onAccount(other.id.uuidString())}, g);
  for (const auto& r : {onSource, onOther}) store(r);

  // Moved are expense, outgoing, trashed and buy, so here a trashed transaction does count, unlike
  // in the deletion impact. Removed are joining and within. Of the schedules, the one paying the
  // destination goes and the other two move.
  EXPECT_EQ(repository.moveTransactions(s, d), (AccountMoveSummary{.movedTransactions = 4,
                                                                   .removedTransfers = 2,
                                                                   .movedSchedules = 2,
                                                                   .removedSchedules = 1,
                                                                   .movedRules = 1}));

  EXPECT_FALSE(exists("ledgerTransaction", joining.id));
  EXPECT_FALSE(exists("ledgerTransaction", within.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry WHERE accountId = ?1", s.uuidString()), 0);
  // Two entries each from expense and trashed, one each from outgoing and buy: 2 + 2 + 1 + 1 = 6.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry WHERE accountId = ?1", d.uuidString()), 6);
  EXPECT_EQ(text("SELECT status FROM ledgerTransaction WHERE id = ?1", expense.id.uuidString()),
            "cleared");
  // A later revaluation books the trade's money on the destination.
  EXPECT_EQ(text("SELECT counterAccountId FROM trade WHERE id = ?1", bought.uuidString()),
            d.uuidString());
  EXPECT_TRUE(exists("account", s));
  // A reconciliation is a statement about the source account, so it stays there and isn't handed
  // over.
  EXPECT_EQ(count("SELECT COUNT(*) FROM reconciliation WHERE accountId = ?1", s.uuidString()), 1);

  EXPECT_FALSE(storedSchedule(toDestination.id));
  EXPECT_EQ(storedSchedule(toOther.id)->template_.accountIDs(), (std::vector<Uuid>{d, other.id}));
  EXPECT_EQ(storedSchedule(spending.id)->template_.entries[0].accountID, d);
  // The categorised entry has to move along with the money entry, or the expense would be split
  // over two accounts.
  EXPECT_EQ(storedSchedule(spending.id)->template_.entries[1].accountID, d);
  // Only the account condition is rewritten; the payee condition next to it and the order of both
  // are kept.
  EXPECT_EQ(storedRule(onSource.id)->conditions,
            (std::vector<RuleCondition>{onAccount(d.uuidString()), payee}));
  EXPECT_EQ(storedRule(onOther.id), onOther);

  auto balances = repository.balances(true);
  EXPECT_EQ(balances[1].account.id, d);
  // Expense, outgoing and buy. The trashed -40 was moved but doesn't count, and the removed
  // transfers leave no trace.
  EXPECT_EQ(balances[1].current.minorUnits, -20 - 30 - 50);

  // Afterwards the source holds nothing but its reconciliation.
  EXPECT_EQ(repository.deletionImpact(s),
            (AccountDeletionImpact{.accountID = s, .reconciliationsRemoved = 1}));
}

// The direction of a transfer makes no difference: one from A to B and one from B to A both
// collapse, leaving nothing to move.
TEST_F(AccountDeletionTest, MovingBetweenAccountsThatOnlyTransferToEachOtherRemovesTheTransfers) {
  Account a = account("A"), b = account("B");
  seed(makeTransfer(a.id, b.id, 1, kDay));
  seed(makeTransfer(b.id, a.id, 2, kDay));
  EXPECT_EQ(repository.moveTransactions(a.id, b.id),
            (AccountMoveSummary{.movedTransactions = 0, .removedTransfers = 2}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

// Each case must throw its exact error and leave the snapshot as it was. The first one also fixes
// an order: an ID that is both unknown and given twice is reported as the same account, not as
// unknown.
TEST_F(AccountDeletionTest, MoveRefusalsComeInOrderAndChangeNothing) {
  Account eur = account("Euro"), eur2 = account("Euro 2"), usd = account("Dollar", "USD");
  Account broker = account("Broker", "EUR", AccountType::investment);
  seed(makeCategorised(eur.id, groceries.id, -1, kDay));
  LedgerTransaction buy = makeTransfer(eur2.id, broker.id, 50, kDay);
  seed(buy);
  trade(broker.id, eur2.id, buy.id);
  Uuid missing = Uuid::random();

  struct Case {
    const char* name;
    Uuid from, to;
    std::function<bool(const std::exception&)> expected;
  };
  // Turns an expected error into a predicate, so that errors of unrelated types fit in one table.
  // The dynamic_cast yields null for another exception type, and the comparison then checks the
  // details, such as which ID was unknown.
  auto is = [](auto error) {
    return [error](const std::exception& e) {
      auto* thrown = dynamic_cast<const decltype(error)*>(&e);
      return thrown != nullptr && *thrown == error;
    };
  };
  const std::vector<Case> cases = {
      {"same account, even unknown", missing, missing,
       is(AccountMoveError(AccountMoveError::SameAccount{missing}))},
      {"unknown source", missing, eur.id,
       is(CofferDBError(CofferDBError::UnknownAccount{missing}))},
      {"unknown destination", eur.id, missing,
       is(CofferDBError(CofferDBError::UnknownAccount{missing}))},
      {"source owns trades", broker.id, eur.id,
       is(InvestmentError(InvestmentError::OwnedByInvestments{}))},
      {"currencies differ", eur.id, usd.id,
       is(LedgerError(LedgerError::AccountCurrencyMismatch{usd.id, CurrencyCode("USD"),
                                                           CurrencyCode("EUR")}))},
      // The trade's payment would become a transfer within one account.
      {"trade payment would vanish", eur2.id, broker.id,
       is(InvestmentError(InvestmentError::OwnedByInvestments{}))},
  };
  // The snapshot is taken anew for each case, so a change is pinned on the move that made it, and
  // the trace adds the case's name to any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = snapshot();
    try {
      repository.moveTransactions(c.from, c.to);
      ADD_FAILURE() << "moved";
    } catch (const std::exception& e) {
      EXPECT_TRUE(c.expected(e)) << e.what();
    }
    EXPECT_EQ(snapshot(), before);
  }
}

// Uses a database file in place of the fixture's in-memory one, to show that the results of a move
// and a deletion are really stored and can be read after opening the file again with the same key.
TEST(AccountDeletionFile, DeletionAndMoveWorkOnAnEncryptedFile) {
  testing::TempFolder folder;
  std::string path = folder.file("ledger.db");
  DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(5));
  Account a = makeAccount("A"), b = makeAccount("B"), c = makeAccount("C");
  {
    AppDatabase database = AppDatabase::open(path, key);
    SqlAccountRepository repository(database);
    for (const auto& account : {a, b, c}) repository.save(account);
    database.writer().write([&](Connection& db) {
      testing::seedTransaction(db, makeTransfer(a.id, c.id, 7, kDay));
      testing::seedTransaction(db, makeTransfer(b.id, c.id, 9, kDay));
    });
    EXPECT_EQ(repository.moveTransactions(a.id, b.id).movedTransactions, 1);
    EXPECT_EQ(repository.deletionImpact(a.id), (AccountDeletionImpact{.accountID = a.id}));
    repository.deleteAccount(a.id);
  }
  SqlAccountRepository reopened(AppDatabase::open(path, key));
  auto balances = reopened.balances(false);
  ASSERT_EQ(balances.size(), 2u);
  // B holds its own -9 and the -7 taken over from A, and C received 7 + 9 = 16. A is gone, which
  // leaves two accounts.
  EXPECT_EQ(balances[0].current.minorUnits, -16);
  EXPECT_EQ(balances[1].current.minorUnits, 16);
}

}  // namespace
}  // namespace account_deletion_test
}  // namespace coffer
