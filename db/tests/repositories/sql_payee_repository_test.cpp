/*
 * Exercises SqlPayeeRepository on a temporary database: listing, name lookup, merging, deleting,
 * usage counts and aliases. Space writes rows directly through records or SQL, so tests can set up
 * deleted, old or unreadable data, and reads the stored rows back to see what a repository call
 * changed. MergeFixture builds on it with three payees and uses of them in transactions,
 * schedules, rules and alias tables, which the merge, delete and reassign tests share. Old fixed
 * timestamps on schedules and rules reveal whether a call rewrote a row or left it alone.
 */
#include "db/repositories/sql_payee_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/rules/recurrence.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/json_support.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/records/rule_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_payee_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// Lies well before the time of any test run, so a row that the repository rewrites gets a later
// updatedAt, and an untouched row still compares equal to this value.
constexpr const char* kOldStamp = "2024-01-01 00:00:00.000";
constexpr const char* kDeletedStamp = "2024-06-01 00:00:00.000";

// Every call draws a new id, so two payees with the same name are still different payees. Keep the
// returned value when a test needs the id later.
Payee payee(const char* name) { return Payee{.id = Uuid::random(), .name = name}; }

// The TestSpace base is constructed before the members, so the database already exists when the
// repository is given it. The account and category are stored in the constructor body, before any
// helper can refer to them.
struct Space : testing::TestSpace {
  SqlPayeeRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");

  Space() : TestSpace(29) {
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  // Goes through PayeeRecord and not the repository, because a test needs to store a payee that is
  // already deleted. Returning the payee lets MergeFixture seed and keep it in one member
  // initializer.
  Payee seed(Payee p, bool deleted = false) {
    write([&](Connection& db) {
      auto record = PayeeRecord::fromPayee(p, testing::seedTime());
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return p;
  }

  LedgerTransaction transaction(const Payee& p, bool trashed = false) {
    auto t = testing::makeCategorised(account.id, food.id, -500, CalendarDate{2025, 4, 1});
    t.payeeID = p.id;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }

  // A commitment whose template names the payee; stored with an old
  // createdAt, and soft-deleted when asked.
  ScheduledTransaction schedule(const std::optional<Payee>& p, bool deleted = false) {
    // The payee sits inside the template, which is stored as JSON in templateJSON and not in a
    // column of its own. Changing it therefore means decoding and rewriting the whole template.
    auto t = testing::makeCategorised(account.id, food.id, -900, CalendarDate{2025, 1, 1});
    if (p) t.payeeID = p->id;
    ScheduledTransaction s{
        .id = Uuid::random(),
        .name = "Rent",
        .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
        .startDate = CalendarDate{2025, 1, 1},
        .template_ = t};
    write([&](Connection& db) {
      // Both timestamps are old, so a test can check separately that a rewrite keeps createdAt and
      // moves updatedAt.
      auto record = ScheduledTransactionRecord::fromSchedule(s, testing::at(kOldStamp),
                                                             testing::at(kOldStamp));
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return s;
  }

  // A rule setting the payee (when given) whose condition mentions `text`.
  Rule rule(const std::optional<Payee>& p, const std::string& text, bool deleted = false) {
    // The name is built from the text, so a test can find the row by it: text "B" gives "Rule B".
    Rule r{.id = Uuid::random(), .name = "Rule " + text};
    // The condition carries only text, while the payee that the rule sets is in the action.
    // Keeping the two apart lets a test mention a payee's id in a condition without the rule using
    // that payee.
    r.conditions = {RuleCondition{.field = RuleCondition::Field::payee, .text = text}};
    r.action.categoryID = food.id;
    if (p) r.action.payeeID = p->id;
    write([&](Connection& db) {
      auto record = RuleRecord::fromRule(r, testing::at(kOldStamp), testing::at(kOldStamp));
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return r;
  }

  // `extra` fills the fourth column, which is a product id for productAlias and a kind for
  // receiptKindAlias. Any table name other than "productAlias" selects the second statement. The
  // rows are inserted as given, with no trimming or check for duplicates.
  void alias(const char* table, const Payee& p, const std::string& text, const std::string& extra) {
    write([&](Connection& db) {
      const std::string sql =
          std::string(table) == "productAlias"
              ? "INSERT INTO productAlias (id, payeeId, rawText, productId, createdAt, updatedAt) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?5)"
              : "INSERT INTO receiptKindAlias (id, payeeId, rawText, kind, createdAt, updatedAt) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?5)";
      db.prepare(sql)
          .bindAll(Uuid::random().uuidString(), p.id.uuidString(), text, extra, kOldStamp)
          .run();
    });
  }

  // Returns the first column of each row as text, in the order the query gives. SQL NULL becomes
  // the word "NULL", so a stored text "NULL" would look the same.
  std::vector<std::string> column(const std::string& sql) {
    return read([&](Connection& db) {
      std::vector<std::string> out;
      Statement rows = db.prepare(sql);
      while (rows.step()) out.push_back(rows.isNull(0) ? "NULL" : rows.text(0));
      return out;
    });
  }

  // A missing transaction makes at(0) throw, so an empty result means that the row exists and has
  // no payee.
  std::optional<std::string> payeeOf(const LedgerTransaction& t) {
    auto found =
        column("SELECT payeeId FROM ledgerTransaction WHERE id = '" + t.id.uuidString() + "'");
    if (found.at(0) == "NULL") return std::nullopt;
    return found.at(0);
  }

  std::vector<std::string> payeeNames() { return column("SELECT name FROM payee ORDER BY name"); }

  // The fetched optional is dereferenced without a check, so the schedule must be stored.
  // Soft-deleted schedules are found too, which the merge and delete tests rely on.
  ScheduledTransactionRecord storedSchedule(const ScheduledTransaction& s) {
    return *read([&](Connection& db) {
      return ScheduledTransactionRecord::fetchOne(db, s.id.uuidString());
    });
  }
  RuleRecord storedRule(const Rule& r) {
    return *read([&](Connection& db) { return RuleRecord::fetchOne(db, r.id.uuidString()); });
  }
};

std::vector<std::string> names(const std::vector<Payee>& payees) {
  std::vector<std::string> out;
  for (const auto& p : payees) out.push_back(p.name);
  return out;
}

TEST(SqlPayeeRepository, ListsLivePayeesByNameAndKeepsTheFirstCreatedAt) {
  Space space;
  space.seed(payee("bakery"));
  space.seed(payee("Zoo"));
  Payee gone = space.seed(payee("Gone"), /*deleted=*/true);
  Payee acme = payee("Acme");
  space.repository.savePayee(acme);
  const auto first =
      *space.read([&](Connection& db) { return PayeeRecord::fetchOne(db, acme.id.uuidString()); });
  // The order is by bytes, not by alphabet: capitals sort before small letters, so "Zoo" comes
  // ahead of "bakery". The deleted payee is left out.
  EXPECT_EQ(names(space.repository.payees()), (std::vector<std::string>{"Acme", "Zoo", "bakery"}));

  // Timestamps are stored to the millisecond. Without the pause both saves could fall in the same
  // one, and the check for a later updatedAt would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  acme.defaultCategoryID = space.food.id;
  space.repository.save(acme);
  // Saving a payee that was soft-deleted brings it back, which is why "Gone" appears in the second
  // list.
  space.repository.save(gone);
  const auto second =
      *space.read([&](Connection& db) { return PayeeRecord::fetchOne(db, acme.id.uuidString()); });
  EXPECT_EQ(second.createdAt, first.createdAt);
  EXPECT_GT(second.updatedAt, first.updatedAt);
  EXPECT_EQ(second.toModel(), acme);
  EXPECT_EQ(names(space.repository.payees()),
            (std::vector<std::string>{"Acme", "Gone", "Zoo", "bakery"}));

  // The id 'bad' is not a UUID. One such row makes the whole list fail with an error naming the
  // table, row and column, and is not skipped silently.
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('bad', 'Bad', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  testing::expectCorruptRow([&] { space.repository.payees(); }, "payee", "bad", "id");
}

TEST(SqlPayeeRepository, PayeeNamedTrimsAndFoldsOnlyAsciiLetters) {
  Space space;
  Payee acme = space.seed(payee("ACME Market"));
  space.seed(payee("Émile"));
  space.seed(payee("Old Shop"), /*deleted=*/true);
  PayeeRepository& protocol = space.repository;

  EXPECT_EQ(space.repository.payeeNamed("  acme market\n"), acme);
  // The same lookup through the PayeeRepository interface, whose method has a different name.
  EXPECT_EQ(protocol.payee("ACME MARKET"), acme);
  EXPECT_EQ(space.repository.payeeNamed(" \t\n"), std::nullopt);
  EXPECT_EQ(space.repository.payeeNamed(""), std::nullopt);
  EXPECT_EQ(space.repository.payeeNamed("old shop"), std::nullopt);
  // Folding stops at ASCII: "É" and "é" count as different letters, so only the exact spelling on
  // the next line finds the payee.
  EXPECT_EQ(space.repository.payeeNamed("émile"), std::nullopt);
  EXPECT_EQ(space.repository.payeeNamed("Émile")->name, "Émile");
}

// Sources A and B, kept payee K, and every kind of use of A and B.
struct MergeFixture {
  Space space;
  Payee a = space.seed(payee("A"));
  Payee b = space.seed(payee("B"));
  Payee k = space.seed(payee("K"));
  LedgerTransaction ofA = space.transaction(a);
  LedgerTransaction trashedOfB = space.transaction(b, /*trashed=*/true);
  LedgerTransaction ofK = space.transaction(k);
  ScheduledTransaction deletedScheduleOfA = space.schedule(a, /*deleted=*/true);
  ScheduledTransaction scheduleOfK = space.schedule(k);
  Rule ruleOfB = space.rule(b, "B");
  Rule mentionsA = space.rule(std::nullopt, a.id.uuidString());
  Uuid bread = Uuid::random();
  Uuid rolls = Uuid::random();

  MergeFixture() {
    space.write([&](Connection& db) {
      testing::seedProduct(db, bread, "Bread");
      testing::seedProduct(db, rolls, "Rolls");
    });
    space.repository.addAlias({.id = Uuid::random(), .rawText = "A-SHOP 12", .payeeID = a.id});
    // A and K both map "BRD", but to different products, so moving A's row to K would collide with
    // K's own. "MILK" exists for A alone and can move. "DEPOSIT" sets up the same collision
    // between B and K.
    space.alias("productAlias", a, "BRD", bread.uuidString());
    space.alias("productAlias", k, "BRD", rolls.uuidString());
    space.alias("productAlias", a, "MILK", bread.uuidString());
    space.alias("receiptKindAlias", b, "DEPOSIT", "adjustment");
    space.alias("receiptKindAlias", k, "DEPOSIT", "product");
  }
};

TEST(SqlPayeeRepository, MergingMovesEveryUseToTheKeptPayeeAndRemovesTheOthers) {
  MergeFixture f;
  auto& space = f.space;
  const std::string kept = f.k.id.uuidString();

  // The list names the kept payee itself and A twice. Neither may do harm: K must survive, and A
  // is merged once.
  space.repository.mergePayees({f.a.id, f.k.id, f.b.id, f.a.id}, f.k.id);

  EXPECT_EQ(space.payeeNames(), (std::vector<std::string>{"K"}));
  EXPECT_EQ(space.payeeOf(f.ofA), kept);
  EXPECT_EQ(space.payeeOf(f.trashedOfB), kept);
  EXPECT_EQ(space.payeeOf(f.ofK), kept);
  // The fixture does not keep the alias id, so it is taken from the stored list. The comparison
  // therefore proves the number of aliases, the text and the owner, but not the id.
  EXPECT_EQ(space.repository.aliases(),
            (std::vector<PayeeAlias>{{space.repository.aliases().at(0).id, "A-SHOP 12", f.k.id}}));
  // K's own product alias and receipt kind win; A's other alias moves.
  EXPECT_EQ(
      space.column("SELECT rawText || '>' || productId FROM productAlias WHERE payeeId = '" + kept +
                   "' ORDER BY rawText"),
      (std::vector<std::string>{"BRD>" + f.rolls.uuidString(), "MILK>" + f.bread.uuidString()}));
  EXPECT_EQ(space.column("SELECT payeeId || '>' || kind FROM receiptKindAlias"),
            (std::vector<std::string>{kept + ">product"}));

  // A soft-deleted schedule is rewritten as well, so that it does not go on naming a payee that is
  // gone. It stays deleted with its old createdAt, and only updatedAt moves. K's own schedule
  // needs no change and keeps its timestamp.
  const auto schedule = space.storedSchedule(f.deletedScheduleOfA);
  EXPECT_EQ(schedule.toModel().template_.payeeID, f.k.id);
  EXPECT_EQ(schedule.createdAt, testing::at(kOldStamp));
  EXPECT_EQ(schedule.deletedAt, testing::at(kDeletedStamp));
  EXPECT_GT(schedule.updatedAt, testing::at(kOldStamp));
  EXPECT_EQ(space.storedSchedule(f.scheduleOfK).updatedAt, testing::at(kOldStamp));

  const auto rule = space.storedRule(f.ruleOfB);
  EXPECT_EQ(rule.toModel().action.payeeID, f.k.id);
  EXPECT_EQ(rule.createdAt, testing::at(kOldStamp));
  // A rule whose condition text names A but whose action sets no payee.
  EXPECT_EQ(space.storedRule(f.mentionsA).toModel(), f.mentionsA);
  // The rule holds A's id as text, so searching the stored rule for that id is not enough to call
  // it a use. The unchanged timestamp shows that the row was not rewritten.
  EXPECT_EQ(space.storedRule(f.mentionsA).updatedAt, testing::at(kOldStamp));
}

TEST(SqlPayeeRepository, MergesThatCannotHappenWriteNothing) {
  MergeFixture f;
  auto& space = f.space;
  // Id and updatedAt joined for each payee serve as a fingerprint: a payee removed, added or saved
  // again would change this list.
  const auto before = space.column("SELECT id || updatedAt FROM payee ORDER BY id");

  // Merging K into itself and merging an empty list are accepted and do nothing. Only a kept payee
  // that is not stored is an error.
  space.repository.mergePayees({f.k.id}, f.k.id);
  space.repository.mergePayees({}, f.k.id);
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.mergeAll({f.a.id}, missing); }),
            CofferDBError(CofferDBError::UnknownPayee{missing}));

  // A rule that cannot be decoded fails the rewrite and with it the write.
  space.write([](Connection& db) {
    // The text is valid JSON, but payeeID is a number where an id is expected, so decoding the
    // action throws.
    db.exec("UPDATE rule SET actionJSON = '{\"payeeID\":1}' WHERE name = 'Rule B'");
  });
  EXPECT_THROW(space.repository.merge(f.b.id, f.k.id), DecodingError);

  EXPECT_EQ(space.column("SELECT id || updatedAt FROM payee ORDER BY id"), before);
  EXPECT_EQ(space.payeeOf(f.ofA), f.a.id.uuidString());
  // B's transaction still names B although the merge was under way when the rule failed: the whole
  // merge is one write, and the exception undoes all of it.
  EXPECT_EQ(space.payeeOf(f.trashedOfB), f.b.id.uuidString());
  EXPECT_EQ(space.storedSchedule(f.deletedScheduleOfA).toModel().template_.payeeID, f.a.id);
}

TEST(SqlPayeeRepository, DeletingWithoutAReplacementClearsEveryUseAndDropsTheAliases) {
  MergeFixture f;
  auto& space = f.space;
  // With no replacement the uses are emptied and not moved. This includes the trashed transaction
  // and the soft-deleted schedule. Deleting an unknown id is accepted without an error.
  space.repository.deletePayee(f.a.id, std::nullopt);
  space.repository.deletePayee(f.b.id, std::nullopt);
  space.repository.deletePayee(Uuid::random(), std::nullopt);  // nothing to delete

  EXPECT_EQ(space.payeeNames(), (std::vector<std::string>{"K"}));
  EXPECT_EQ(space.payeeOf(f.ofA), std::nullopt);
  EXPECT_EQ(space.payeeOf(f.trashedOfB), std::nullopt);
  EXPECT_EQ(space.storedSchedule(f.deletedScheduleOfA).toModel().template_.payeeID, std::nullopt);
  EXPECT_EQ(space.storedRule(f.ruleOfB).toModel().action.payeeID, std::nullopt);
  EXPECT_TRUE(space.repository.aliases().empty());
  const std::string kept = f.k.id.uuidString();
  // Of three product aliases only K's "BRD" is left, and of two receipt kinds only K's. Aliases
  // that belong to a deleted payee go with it.
  EXPECT_EQ(space.column("SELECT payeeId FROM productAlias"), (std::vector<std::string>{kept}));
  EXPECT_EQ(space.column("SELECT payeeId FROM receiptKindAlias"), (std::vector<std::string>{kept}));
}

TEST(SqlPayeeRepository, DeletingWithAReplacementMovesEveryUse) {
  MergeFixture f;
  auto& space = f.space;
  const Uuid missing = Uuid::random();
  // A payee cannot replace itself: it would be gone by the end, so it is reported as unknown, just
  // like an id that was never stored. Both failures leave all three payees in place.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deletePayee(f.a.id, f.a.id); }),
            CofferDBError(CofferDBError::UnknownPayee{f.a.id}));
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deletePayee(f.a.id, missing); }),
            CofferDBError(CofferDBError::UnknownPayee{missing}));
  EXPECT_EQ(space.payeeNames(), (std::vector<std::string>{"A", "B", "K"}));

  space.repository.deletePayee(f.a.id, f.k.id);
  EXPECT_EQ(space.payeeNames(), (std::vector<std::string>{"B", "K"}));
  EXPECT_EQ(space.payeeOf(f.ofA), f.k.id.uuidString());
  EXPECT_EQ(space.storedSchedule(f.deletedScheduleOfA).toModel().template_.payeeID, f.k.id);
  EXPECT_EQ(space.repository.aliases().at(0).payeeID, f.k.id);
  // Three product aliases become two: A's "MILK" moves to K, while A's "BRD" gives way to the one
  // K already has.
  EXPECT_EQ(space.column("SELECT rawText FROM productAlias ORDER BY rawText"),
            (std::vector<std::string>{"BRD", "MILK"}));
}

TEST(SqlPayeeRepository, ReassigningFromTheTargetItselfLeavesItsRowsAlone) {
  MergeFixture f;
  auto& space = f.space;
  space.write([&](Connection& db) {
    // This static step runs inside a write that the caller has opened. K is both a source and the
    // target here, and its rows must be skipped, or they would get a new updatedAt for no change.
    SqlPayeeRepository::reassignPayees(db, {f.k.id, f.b.id}, f.k.id);
  });
  EXPECT_EQ(space.storedSchedule(f.scheduleOfK).updatedAt, testing::at(kOldStamp));
  // Equal updatedAt and createdAt show that K's transaction has not been touched since it was
  // seeded.
  EXPECT_EQ(space.column("SELECT updatedAt FROM ledgerTransaction WHERE id = '" +
                         f.ofK.id.uuidString() + "'"),
            space.column("SELECT createdAt FROM ledgerTransaction WHERE id = '" +
                         f.ofK.id.uuidString() + "'"));
  EXPECT_EQ(space.payeeOf(f.trashedOfB), f.k.id.uuidString());
  // B is still listed although its transaction has moved: reassigning changes the uses only and
  // removes no payee.
  EXPECT_EQ(space.payeeNames(), (std::vector<std::string>{"A", "B", "K"}));
}

TEST(SqlPayeeRepository, UsageCountsLiveTransactionsCommitmentsAndRuleActions) {
  Space space;
  Payee p = space.seed(payee("P"));
  Payee other = space.seed(payee("Other"));
  space.transaction(p);
  space.transaction(p);
  space.transaction(p, /*trashed=*/true);
  space.transaction(other);
  space.schedule(p);
  space.schedule(p, /*deleted=*/true);
  space.schedule(std::nullopt);
  space.rule(p, "x");
  space.rule(p, "y", /*deleted=*/true);
  space.rule(std::nullopt, p.id.uuidString());
  space.rule(other, "P");

  // Trashed or deleted rows do not count: two of P's three transactions, one of two schedules and
  // one of two rules remain. The rule with P's id in its condition, and the one that mentions "P"
  // but sets another payee, add nothing.
  EXPECT_EQ(space.repository.usage(p.id),
            (PayeeUsage{.transactions = 2, .schedules = 1, .rules = 1}));
  EXPECT_TRUE(space.repository.usage(Uuid::random()).isUnused());

  // There is no WHERE clause, so every schedule gets a template without its fields. Counting has
  // to decode templates, and it throws where it cannot, since skipping one would give too low a
  // number.
  space.write(
      [](Connection& db) { db.exec("UPDATE scheduledTransaction SET templateJSON = '{}'"); });
  EXPECT_THROW(space.repository.usage(p.id), DecodingError);
}

TEST(SqlPayeeRepository, AliasesAreTrimmedUniqueIgnoringCaseAndOrderedByBytes) {
  Space space;
  Payee p = space.seed(payee("P"));
  Payee q = space.seed(payee("Q"));
  auto& repository = space.repository;
  const auto alias = [](const char* text, const Payee& owner) {
    return PayeeAlias{.id = Uuid::random(), .rawText = text, .payeeID = owner.id};
  };

  repository.addAlias(alias(" COFFEE SHOP\n", p));
  // Trimmed and compared without case, this is the same text as the alias above. Saving it
  // replaces that row, so the list then holds one alias, with the new id, spelling and owner.
  const PayeeAlias lower = alias("coffee shop", q);
  repository.saveAlias(lower);
  EXPECT_EQ(repository.aliases(), (std::vector<PayeeAlias>{lower}));

  const PayeeAlias bakery = alias("bakery", p);
  const PayeeAlias upper = alias("BAKERY 2", p);
  repository.addAlias(bakery);
  repository.addAlias(upper);
  // Sorted by bytes, "BAKERY 2" precedes "bakery", which precedes "coffee shop".
  EXPECT_EQ(repository.aliases(), (std::vector<PayeeAlias>{upper, bakery, lower}));

  EXPECT_EQ(thrownFailure<CofferDBError>([&] { repository.addAlias(alias(" \n\t", p)); }),
            CofferDBError(CofferDBError::EmptyPayeeAlias{}));
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              repository.addAlias({.id = Uuid::random(), .rawText = "x", .payeeID = missing});
            }),
            CofferDBError(CofferDBError::UnknownPayee{missing}));
  // An id already stored fails the insert, and the text it replaced stays.
  EXPECT_THROW(repository.addAlias({.id = bakery.id, .rawText = "COFFEE SHOP", .payeeID = p.id}),
               CofferDBError);
  EXPECT_EQ(repository.aliases().size(), 3u);

  // deleteAlias goes by id and ignores one it does not find. removeAlias goes by text with the
  // same trimming and folding, so "  BAKERY " removes "bakery".
  repository.deleteAlias(upper.id);
  repository.deleteAlias(Uuid::random());
  repository.removeAlias("  BAKERY ");
  EXPECT_EQ(repository.aliases(), (std::vector<PayeeAlias>{lower}));
}

TEST(SqlPayeeRepository, AnUnreadableAliasFailsTheList) {
  Space space;
  const std::string id = Uuid::random().uuidString();
  // The payee row is stored first so that the alias refers to an existing payee. The alias has a
  // valid id of its own, so the error must point at payeeId, the one column that is not a UUID
  // where one is needed.
  space.write([&](Connection& db) {
    db.prepare("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('nope', 'Nope', ?1, ?1)")
        .bind(1, kOldStamp)
        .run();
    db.prepare(
          "INSERT INTO payeeAlias (id, rawText, payeeId, createdAt, updatedAt) VALUES "
          "(?1, 'x', 'nope', ?2, ?2)")
        .bindAll(id, kOldStamp)
        .run();
  });
  testing::expectCorruptRow([&] { space.repository.aliases(); }, "payeeAlias", id, "payeeId");
}

}  // namespace
}  // namespace sql_payee_repository_test
}  // namespace coffer
