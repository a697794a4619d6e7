// The kept movements by category (categoryMovement) on a real encrypted
// ledger: through every kind of change, over random ledgers in several
// currencies with splits, transfers, valuations, payees gone and the trash,
// the parts the grouped movements read from them are those the entries
// give, the checker finds the table equal to the ledger, and rows the table
// cannot take leave the reads to the entries with the same answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "db/access/app_database.h"
#include "db/access/database_pool.h"
#include "db/access/migrator.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_movements_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/ledger_steps.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_category_movements_test {
namespace {

using testing::makeEntry;
using testing::quoted;
using D = GroupDimension;

// One part as what it stands for: its transaction's day, its currency as
// stored, its group's key and its sum.
using PartText = std::tuple<std::string, std::string, std::string, std::optional<std::string>,
                            std::optional<std::string>, std::optional<std::int64_t>,
                            std::optional<std::string>, std::int64_t>;

// Looks up each part's numbers in the tables of the read it came from, so two reads that number
// their groups, days or currencies differently still compare equal. The parts must belong to that
// read, or the indices point at the wrong rows.
std::vector<PartText> textsOf(const detail::MovementParts& read,
                              const std::vector<detail::MovementParts::Part>& parts) {
  std::vector<PartText> texts;
  for (const detail::MovementParts::Part& p : parts) {
    const GroupKey& key = read.keys[p.group];
    texts.emplace_back(read.days[p.transaction].isoString(), read.currencies[p.currency], key.id,
                       key.label, key.token, key.colorIndex, key.symbolName, p.sum);
  }
  // Sorting drops the order of the read but keeps duplicates, so a part given twice still shows as
  // a difference.
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The parts as texts in the order read, each transaction's by text: the
// order of the transactions is what two reads must share.
std::vector<PartText> orderedTextsOf(const detail::MovementParts& read,
                                     const std::vector<detail::MovementParts::Part>& parts) {
  // The transaction's number serves only to place its texts and is then dropped. Parts numbered 0
  // and 2 in one read and 0 and 1 in another compare equal, as long as the transactions follow
  // each other alike.
  std::vector<std::pair<std::uint32_t, PartText>> placed;
  for (const detail::MovementParts::Part& p : parts)
    placed.emplace_back(p.transaction, textsOf(read, {p}).front());
  // Pairs compare by number first and by text second, which evens out the order of the parts
  // within one transaction.
  std::sort(placed.begin(), placed.end());
  std::vector<PartText> texts;
  for (auto& [transaction, text] : placed) texts.push_back(std::move(text));
  return texts;
}

class KeptCategoryMovementsTest : public ::testing::Test {
 protected:
  // Comes before the repositories and the changes, which are constructed from it in declaration
  // order.
  testing::TestSpace space{69};
  SqlTransactionRepository transactions{space.database};
  SqlAppImportRepository imports{space.database};
  SqlPayeeRepository payeeRepository{space.database};
  testing::LedgerChanges changes{space, transactions, imports};
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::vector<Payee> payees;
  std::mt19937 random{69};

  void SetUp() override {
    // Used by position: anyTransaction takes 0 and 1 as euro accounts, 2 as the dollar one and 3
    // as the one in pounds.
    accounts = {testing::makeAccount("Current"), testing::makeAccount("Savings"),
                testing::makeAccount("Dollars", "USD"), testing::makeAccount("Pounds", "GBP")};
    // The valuation has to stay last, because category() draws from the first three only.
    categories = {testing::makeCategory("Food"), testing::makeCategory("Rent"),
                  testing::makeCategory("Salary", CategoryKind::income),
                  testing::makeCategory("Value", CategoryKind::valuation)};
    // Gives one category a colour and a symbol, so that these two fields of a group's key hold
    // something to compare.
    categories[0].colorIndex = 3;
    categories[0].symbolName = "cart";
    for (int p = 0; p < 4; ++p)
      payees.push_back(Payee{.id = Uuid::random(), .name = "Payee " + std::to_string(p)});
    space.write([&](Connection& db) {
      for (const Account& a : accounts) testing::seedAccount(db, a);
      for (const Category& c : categories) testing::seedCategory(db, c);
      for (const Payee& p : payees) testing::seedPayee(db, p);
      // Dollars convert, pounds do not.
      ExchangeRateRecord::fromRate(FXRate(Uuid::random(), CurrencyCode("USD"), CurrencyCode::eur(),
                                          90, 2, CalendarDate{2025, 1, 1}),
                                   testing::seedTime())
          .insert(db);
    });
  }

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  // From 100 to 999 and positive; the callers put the sign on.
  std::int64_t amount() { return 100 + static_cast<std::int64_t>(pick(900)); }
  // Not the valuation, which no save writes.
  const Uuid& category() { return categories[pick(3)].id; }

  // A purchase in one currency, a split over categories (one twice) or two
  // currencies, a transfer, a valuation beside spending; a payee or none.
  LedgerTransaction anyTransaction() {
    // Offsets 0 to 89 run from 2025-01-01 to 2025-03-31, so the bounded windows below have days
    // both inside and outside them.
    const CalendarDate day = CalendarDate{2025, 1, 1}.addingDays(static_cast<int>(pick(90)));
    LedgerTransaction t;
    // The two shapes that only fill in entries need this id. The transfer and the plain purchase
    // replace the whole transaction.
    t.id = Uuid::random();
    t.date = day;
    // About one in three is in dollars or pounds, the rest in euros from the first account.
    // Savings is reached by transfers only.
    const std::size_t account = pick(3) == 0 ? 2 + pick(2) : 0;
    const char* currency = account == 2 ? "USD" : account == 3 ? "GBP" : "EUR";
    const Uuid& from = accounts[account].id;
    switch (pick(5)) {
      case 0:
        t = testing::makeTransfer(accounts[0].id, accounts[1].id, amount(), day);
        break;
      case 1: {
        // The same category stands on two entries. With a = 100, b = 200 and c = 300 the entries
        // are -600, 100, 200 and 300, and this category's come to 400, or to 600 if the middle
        // draw hits it as well.
        const Uuid& twice = category();
        const std::int64_t a = amount(), b = amount(), c = amount();
        t.entries = {makeEntry(from, -(a + b + c), currency), makeEntry(from, a, currency, twice),
                     makeEntry(from, b, currency, category()), makeEntry(from, c, currency, twice)};
        break;
      }
      case 2: {
        // Each currency balances on its own, a against -a in euros and b against -b in dollars.
        // The account drawn above is not used here.
        const std::int64_t a = amount(), b = amount();
        t.entries = {
            makeEntry(accounts[0].id, -a, "EUR"), makeEntry(accounts[0].id, a, "EUR", category()),
            makeEntry(accounts[2].id, -b, "USD"), makeEntry(accounts[2].id, b, "USD", category())};
        break;
      }
      default:
        t = testing::makeCategorised(from, category(), -amount(), day, currency);
    }
    t.date = day;
    // About three in four get a payee, transfers included, so the reads by payee also meet
    // movements without one.
    if (pick(4) != 0) t.payeeID = payees[pick(payees.size())].id;
    return t;
  }

  // Filters by dates alone; callers add categories, flows or another universe. The fixed day lies
  // after every day anyTransaction draws.
  GroupedQuery query(D dimension, DateWindow dates) const {
    GroupedQuery q{StatisticsUniverse::movements, {},          dimension, GroupStatistic::total,
                   CurrencyCode::eur(),           {2025, 6, 1}};
    q.filter.dates = std::move(dates);
    return q;
  }

  // Open on both sides, closed on both, without a start and without an end, so each way a bound
  // can be missing is read.
  static std::vector<DateWindow> windows() {
    return {DateWindow::allTime(),
            DateWindow::between(CalendarDate{2025, 1, 20}, CalendarDate{2025, 2, 10}),
            DateWindow::between(std::nullopt, CalendarDate{2025, 1, 31}),
            DateWindow::between(CalendarDate{2025, 3, 1}, std::nullopt)};
  }

  // The categories a filter names or leaves out: none, one, a valuation
  // beside one, two, one left out, one both named and left out, one never
  // stored, a category beside the expense flow, and two beside the refunds
  // and the transfers.
  std::vector<TransactionFilter> categoryFilters() const {
    // The first filter stays empty and so leaves the movements unrestricted.
    std::vector<TransactionFilter> filters(9);
    filters[1].categoryIDs = {categories[0].id};
    filters[2].categoryIDs = {categories[0].id, categories[3].id};
    filters[3].categoryIDs = {categories[1].id, categories[2].id};
    filters[4].excludedCategoryIDs = {categories[1].id};
    // The second category is both named and left out, so the two reads must settle the conflict in
    // the same way.
    filters[5].categoryIDs = {categories[0].id, categories[1].id};
    filters[5].excludedCategoryIDs = {categories[1].id};
    filters[6].categoryIDs = {unstoredCategory};
    filters[7].categoryIDs = {categories[1].id};
    filters[7].flows = {LedgerFlow::expense};
    filters[8].categoryIDs = {categories[0].id, categories[2].id};
    filters[8].flows = {LedgerFlow::refund, LedgerFlow::transfer};
    return filters;
  }

  // The kept read gives nothing when it will not use the table, so whether it has a value tells if
  // the table is trusted.
  bool keptTrusted() {
    return space.read([&](Connection& db) {
      return detail::keptMovementParts(db, query(D::category, DateWindow::allTime())).has_value();
    });
  }

  // The kept parts against those read from the entries, by each dimension
  // and period.
  void expectPartsOfTheEntries() {
    // Both ways of reading run on one connection within one read, over 4 dimensions, 4 windows and
    // 9 filters: 144 queries, each read twice.
    space.read([&](Connection& db) {
      for (const D dimension : {D::category, D::payee, D::month, D::none})
        for (const DateWindow& dates : windows())
          for (const TransactionFilter& chosen : categoryFilters()) {
            SCOPED_TRACE(static_cast<int>(dimension));
            // Tens count the categories named and units those left out: 21 is two named and one
            // left out. Several filters give 20, so the number narrows a failure down without
            // always naming the filter.
            SCOPED_TRACE(chosen.categoryIDs.size() * 10 + chosen.excludedCategoryIDs.size());
            GroupedQuery q = query(dimension, dates);
            // Copied field by field, because assigning the whole filter would overwrite the dates
            // that query has just set.
            q.filter.categoryIDs = chosen.categoryIDs;
            q.filter.excludedCategoryIDs = chosen.excludedCategoryIDs;
            q.filter.flows = chosen.flows;
            const std::optional<detail::MovementParts> kept = detail::keptMovementParts(db, q);
            // Asking for the merged read of the entries makes this the reference the kept parts
            // are held against.
            const std::optional<detail::MovementParts> entries =
                detail::movementPartsWithWhole(db, q, detail::EntriesRead::merged);
            // Skips this query instead of reading an empty optional, and lets the others run. The
            // ASSERT macros cannot be used here, as they return without a value and this lambda
            // returns one.
            if (!kept || !entries) {
              ADD_FAILURE() << "a read gave nothing";
              continue;
            }
            EXPECT_EQ(orderedTextsOf(*kept, kept->grouped),
                      orderedTextsOf(*entries, entries->grouped));
            EXPECT_EQ(orderedTextsOf(*kept, kept->whole), orderedTextsOf(*entries, entries->whole));
          }
      // The payees and the categories from one read, numbered alike.
      for (const DateWindow& dates : windows()) {
        // One read has to give what the two separate reads by payee and by category below give.
        const std::optional<detail::PayeeAndCategoryParts> both =
            detail::keptPayeeAndCategoryParts(db, query(D::none, dates));
        // Within this loop the name hides the fixture's list of payees.
        const std::optional<detail::MovementParts> payees =
            detail::movementPartsWithWhole(db, query(D::payee, dates), detail::EntriesRead::merged);
        const std::optional<detail::MovementParts> byCategory = detail::movementPartsWithWhole(
            db, query(D::category, dates), detail::EntriesRead::merged);
        if (!both || !payees || !byCategory) {
          ADD_FAILURE() << "a read gave nothing";
          continue;
        }
        // Equal lists of days are what lets a transaction's number mean the same in both halves.
        EXPECT_EQ(both->payees.days, both->categories.days);
        // These compare sorted texts, so they check the content of the parts and not the order of
        // the transactions.
        EXPECT_EQ(textsOf(both->payees, both->payees.grouped), textsOf(*payees, payees->grouped));
        EXPECT_EQ(textsOf(both->categories, both->categories.grouped),
                  textsOf(*byCategory, byCategory->grouped));
        EXPECT_EQ(textsOf(both->categories, both->categories.whole),
                  textsOf(*byCategory, byCategory->whole));
      }
      return 0;
    });
  }

  // The gathered reads that take the movements' parts: by category, the
  // payees by category, and a change against the period before; each
  // group's observations, which come in no particular order, by date and
  // amount.
  std::vector<std::optional<GatheredObservations>> gathered() {
    // A read that gave nothing keeps its empty place in the list, so comparing two lists also
    // shows when only one side answered.
    std::vector<std::optional<GatheredObservations>> all = gatheredAsRead();
    for (std::optional<GatheredObservations>& read : all)
      if (read)
        for (ObservationGroup& group : read->groups.value)
          std::sort(group.sightings.begin(), group.sightings.end(),
                    [](const Sighting& a, const Sighting& b) {
                      return std::pair(a.date, a.amount.minorUnits) <
                             std::pair(b.date, b.amount.minorUnits);
                    });
    return all;
  }

  // Gives ten results in a fixed order, two for each of the four windows and two for the change,
  // so that lists from different moments can be compared place by place.
  std::vector<std::optional<GatheredObservations>> gatheredAsRead() {
    SqlGroupingRepository grouping(space.database);
    std::vector<std::optional<GatheredObservations>> all;
    for (const DateWindow& dates : windows()) {
      GroupedQuery q = query(D::category, dates);
      all.push_back(grouping.gatheredWithUniverse(q));
      // Only the universe changes; the dimension and the dates stay those of the read before.
      q.universe = StatisticsUniverse::payees;
      all.push_back(grouping.gatheredWithUniverse(q));
    }
    const GroupedQuery now = query(
        D::category, DateWindow::between(CalendarDate{2025, 2, 1}, CalendarDate{2025, 2, 28}));
    const GroupedQuery before = query(
        D::category, DateWindow::between(CalendarDate{2025, 1, 1}, CalendarDate{2025, 1, 31}));
    std::optional<GatheredChange> change = grouping.gatheredWithPrevious(now, before);
    all.push_back(change ? std::optional(change->current) : std::nullopt);
    // The earlier period has only groups to offer, so it is wrapped with a constant second part to
    // fit the list. Being the same each time, that part cannot cause or hide a difference.
    all.push_back(change ? std::optional(GatheredObservations{change->previous, {{0, 0}, {}}})
                         : std::nullopt);
    return all;
  }

  // Adds count transactions and notes each in saved under its own number, which is how the tests
  // pick them later.
  void seedLedger(int count) {
    for (int i = 0; i < count; ++i) {
      LedgerTransaction t = anyTransaction();
      // A valuation beside the rest, or alone.
      if (i % 7 == 6) {
        // Numbers 6, 20 and 34 hold a valuation alone, 13 and 27 one beside their other entries.
        // The date and the payee stay in both cases.
        if (i % 2 == 0) t.entries.clear();
        t.entries.push_back(makeEntry(accounts[1].id, -5000, "EUR"));
        t.entries.push_back(makeEntry(accounts[1].id, 5000, "EUR", categories[3].id));
      }
      space.write(
          [&](Connection& db) { testing::seedTransaction(db, t, {.trashed = i % 11 == 5}); });
      saved.push_back(t);
    }
  }
  std::vector<LedgerTransaction> saved;
  // Drawn at random and given no category row, so a filter naming it names a category that does
  // not exist.
  const Uuid unstoredCategory = Uuid::random();
};

TEST_F(KeptCategoryMovementsTest, PartsAreWhatTheEntriesGiveThroughEveryKindOfChange) {
  seedLedger(90);
  // Stops here if the table is not in use, since the comparisons need parts from it.
  ASSERT_TRUE(keptTrusted());
  expectPartsOfTheEntries();

  using Entries = testing::LedgerChanges::Entries;
  const std::size_t split = testing::firstCategorised(saved, 4);
  const testing::LedgerStep steps[] = {
      {"an amount changed",
       [&] {
         // Moving 11 from one entry to the other keeps the sum at zero: -300 and 300 become -311
         // and 311.
         LedgerTransaction& t = saved[split];
         t.entries[0].amount =
             Money(t.entries[0].amount.minorUnits - 11, t.entries[0].amount.currency);
         t.entries[1].amount =
             Money(t.entries[1].amount.minorUnits + 11, t.entries[1].amount.currency);
         transactions.save(t);
       }},
      {"a payee changed in place",
       [&] {
         // Goes round the repository, so only the triggers can bring the table up to date. The
         // copies in saved keep their old payee, which a later save of one would write back.
         changes.sql("UPDATE ledgerTransaction SET payeeId = " + quoted(payees[1].id) +
                     " WHERE rowid % 4 = 1");
       }},
      {"a category changed in place",
       [&] {
         // In a split this can give two entries the same category, so their amounts have to come
         // together in one group.
         changes.sql("UPDATE entry SET categoryId = " + quoted(categories[1].id) +
                     " WHERE categoryId IS NOT NULL AND rowid % 5 = 2");
       }},
      {"a currency changed in place",
       [&] {
         // Only the categorised entry changes and its counterpart stays in euros, so the
         // transaction then holds two currencies that do not balance.
         changes.sql(
             "UPDATE entry SET currency = 'USD' WHERE rowid = (SELECT MAX(rowid) FROM entry "
             "WHERE categoryId IS NOT NULL AND currency = 'EUR')");
       }},
      changes.entryGivenCategory(categories[0].id),
      changes.categoryTakenOff(),
      changes.entryMoved(saved[8].id, 3, Entries::categorised),
      changes.trashed(saved[10].id),
      changes.restored(),
      changes.everyTrashedRestored(),
      changes.deletedForGood(saved[12].id),
      changes.deletedByCascade(saved[14].id),
      changes.idChanged(saved[16].id),
      changes.dayMoved("2025-01-05", "2025-03-31"),
      changes.twoMerged([&] {
        // The two share a day but differ in account, currency and category, and only the first has
        // a payee.
        LedgerTransaction a = testing::makeCategorised(accounts[0].id, categories[0].id, -100,
                                                       CalendarDate{2025, 2, 3});
        LedgerTransaction b = testing::makeCategorised(accounts[2].id, categories[1].id, -200,
                                                       CalendarDate{2025, 2, 3}, "USD");
        a.payeeID = payees[0].id;
        // Adding to saved may move its storage, so a reference taken from it earlier must not be
        // used after this. The steps that edit a transaction look it up when they run.
        transactions.save(saved.emplace_back(a));
        transactions.save(saved.emplace_back(b));
        return std::vector<Uuid>{a.id, b.id};
      }),
      changes.mergeUndone(),
      {"a long list of saves",
       [&] {
         std::vector<LedgerTransaction> list;
         for (int i = 0; i < 300; ++i) {
           // Stored before it is changed, so the one call of saveAll has 300 existing transactions
           // to update.
           LedgerTransaction t = anyTransaction();
           space.write([&](Connection& db) { testing::seedTransaction(db, t); });
           // One more here and one less on the next entry leaves the sum of the transaction as it
           // was.
           t.entries[0].amount =
               Money(t.entries[0].amount.minorUnits + 1, t.entries[0].amount.currency);
           t.entries[1].amount =
               Money(t.entries[1].amount.minorUnits - 1, t.entries[1].amount.currency);
           list.push_back(std::move(t));
         }
         transactions.saveAll(list);
       }},
      changes.largeImport(400, "2025-03-12 09:00:00.000", [&] { return anyTransaction(); }),
      changes.importUndone(),
      // Last: the saves above name every payee and category as it was.
      {"a payee merged into another",
       [&] { payeeRepository.mergePayees({payees[2].id}, payees[3].id); }},
      {"a payee row removed",
       [&] { changes.sql("DELETE FROM payee WHERE id = " + quoted(payees[1].id)); }},
      {"a category turned into a valuation",
       [&] {
         // No entry changes, only the category's own row, yet the reads must treat everything
         // already booked to it as a valuation, including where a filter names it.
         changes.sql("UPDATE category SET kind = 'valuation' WHERE id = " +
                     quoted(categories[1].id));
       }},
      // Its id is numbered before its row is there, and read by it after.
      {"a category named by entries before its row is made",
       [&] {
         const Category late = testing::makeCategory("Late");
         space.write([&](Connection& db) {
           // Puts off the foreign key checks until this transaction commits. Without it the update
           // below could fail, as it names a category that has no row yet.
           db.exec("PRAGMA defer_foreign_keys = ON");
           // Moves the entries with even row numbers only, so the old category may keep some and
           // both have to be told apart.
           db.exec("UPDATE entry SET categoryId = " + quoted(late.id) +
                   " WHERE categoryId = " + quoted(categories[0].id) + " AND rowid % 2 = 0");
           // Has to come within the same write: the commit checks the references that were put
           // off.
           testing::seedCategory(db, late);
         });
       }},
  };
  testing::runLedgerSteps(
      space, steps, [&] { return keptTrusted(); }, [&] { expectPartsOfTheEntries(); });
}

// A day's transactions come in id order, also where their ids begin alike
// and were saved in another order, each with its currencies in text order
// though they were met in another.
TEST_F(KeptCategoryMovementsTest, ADaysTransactionsComeInIdOrderWhereTheirIdsBeginAlike) {
  const CalendarDate day{2025, 2, 3};
  const auto idOf = [](const char* text) { return *Uuid::parse(text); };
  // These two fall on the day before and are stored first, so dollars and then pounds are met
  // before any euro, while by text the order is EUR, GBP, USD.
  LedgerTransaction dollars =
      testing::makeCategorised(accounts[2].id, categories[0].id, -300, day.addingDays(-1), "USD");
  LedgerTransaction pounds =
      testing::makeCategorised(accounts[3].id, categories[1].id, -200, day.addingDays(-1), "GBP");
  std::vector<LedgerTransaction> all = {dollars, pounds};
  // Three ids share their first eight digits and differ only in the last, and a fourth departs
  // from them at its fourth digit. By id the order is 000..., the AAA000... ending in 1, 2 and 3,
  // then AAA1... and FFF..., which is not the order they are saved in.
  for (const char* id :
       {"AAA00000-0000-4000-8000-000000000003", "FFF00000-0000-4000-8000-000000000001",
        "AAA00000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000009",
        "AAA00000-0000-4000-8000-000000000002", "AAA10000-0000-4000-8000-000000000000"}) {
    LedgerTransaction t;
    t.id = idOf(id);
    t.date = day;
    // The list already holds two, so the payees come round as 2, 3, 0, 1, 2, 3.
    t.payeeID = payees[all.size() % payees.size()].id;
    const std::int64_t a = amount(), b = amount(), c = amount();
    // Three pairs, each balanced in its own currency, stand in the reverse of text order, so a
    // read that kept the entries' order would show it.
    t.entries = {
        makeEntry(accounts[2].id, -a, "USD"), makeEntry(accounts[2].id, a, "USD", category()),
        makeEntry(accounts[3].id, -b, "GBP"), makeEntry(accounts[3].id, b, "GBP", category()),
        makeEntry(accounts[0].id, -c, "EUR"), makeEntry(accounts[0].id, c, "EUR", category())};
    all.push_back(t);
  }
  // Each has its own write, in list order, so the rows are stored in an order that differs from
  // that of the ids.
  for (const LedgerTransaction& t : all)
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  ASSERT_TRUE(keptTrusted());
  expectPartsOfTheEntries();
  space.read([&](Connection& db) {
    const std::optional<detail::MovementParts> kept =
        detail::keptMovementParts(db, query(D::payee, DateWindow::allTime()));
    const std::optional<detail::MovementParts> entries = detail::movementPartsWithWhole(
        db, query(D::payee, DateWindow::allTime()), detail::EntriesRead::merged);
    EXPECT_TRUE(kept && entries);
    if (kept && entries) {
      // Compares the days as a list, position by position, which the sorted texts elsewhere do
      // not.
      EXPECT_EQ(kept->days, entries->days);
      EXPECT_EQ(orderedTextsOf(*kept, kept->grouped), orderedTextsOf(*entries, entries->grouped));
      // Each transaction's currencies as the rows' order had them, by text.
      for (std::size_t at = 1; at < kept->whole.size(); ++at)
        if (kept->whole[at].transaction == kept->whole[at - 1].transaction) {
          // Strictly less also rules out a currency appearing twice among the neighbouring parts
          // of one transaction.
          EXPECT_LT(kept->currencies[kept->whole[at - 1].currency],
                    kept->currencies[kept->whole[at].currency]);
        }
    }
    return 0;
  });
  // The payees by category from the kept rows and, in doubt, from the entries.
  const std::vector<std::optional<GatheredObservations>> kept = gathered();
  // The half makes the amount a real, a form the table does not take, so the kept read has to
  // decline.
  changes.sql(
      "UPDATE entry SET amountMinor = amountMinor + 0.5 WHERE rowid = (SELECT MIN(rowid) "
      "FROM entry WHERE categoryId IS NOT NULL)");
  ASSERT_FALSE(keptTrusted());
  // Takes the half off the same entry: MIN(rowid) finds it again, as no entry came, went or
  // changed category in between.
  changes.sql(
      "UPDATE entry SET amountMinor = amountMinor - 0.5 WHERE rowid = (SELECT MIN(rowid) "
      "FROM entry WHERE categoryId IS NOT NULL)");
  space.write([](Connection& db) {
    // Puts the table in doubt by hand while the ledger stays as it is, so the gathered reads must
    // give the same answers without the kept rows.
    db.exec("INSERT INTO categoryMovement VALUES (1, 0, 0, 0, 0, 0, NULL, 0, 0, 1)");
  });
  ASSERT_FALSE(keptTrusted());
  EXPECT_EQ(gathered(), kept);
  // Takes out the row added by hand, so the table is not left in doubt. This test does not turn
  // off checksKeptTotals.
  space.write([](Connection& db) { db.exec("DELETE FROM categoryMovement WHERE kind = 1"); });
}

// The gathered reads give alike from the kept parts and, once the table
// cannot be trusted (a row not in stored form, a trigger missing), from the
// entries; a stale table is never read.
TEST_F(KeptCategoryMovementsTest, DoubtAndMissingTriggersSendTheReadsToTheEntries) {
  seedLedger(60);
  ASSERT_TRUE(keptTrusted());
  // Taken while the table is trusted, as the answers the later reads from the entries must repeat.
  const std::vector<std::optional<GatheredObservations>> kept = gathered();
  // Without this, two lists of empty results would also compare equal below.
  for (const auto& read : kept) EXPECT_TRUE(read.has_value());

  // An amount no save writes counts in the doubt group.
  changes.sql(
      "UPDATE entry SET amountMinor = amountMinor + 0.5 WHERE rowid = (SELECT MIN(rowid) FROM "
      "entry WHERE categoryId IS NOT NULL AND transactionId IN (SELECT id FROM "
      "ledgerTransaction WHERE deletedAt IS NULL))");
  EXPECT_FALSE(keptTrusted());
  // The cast cuts towards zero, so 300.5 becomes 300 again and the ledger is back where it was.
  // That works for a positive amount only: -300 raised to -299.5 would end as -299.
  changes.sql("UPDATE entry SET amountMinor = CAST(amountMinor AS INTEGER)");
  ASSERT_TRUE(keptTrusted());
  EXPECT_EQ(gathered(), kept);

  // Turned off before the trigger goes, because from then on the table is meant to fall behind the
  // ledger.
  space.checksKeptTotals = false;
  // The rows are still right at this point, but the missing trigger alone must be enough to turn
  // the kept read down.
  space.write([](Connection& db) { db.exec("DROP TRIGGER categoryMovement_entryUpdate"); });
  EXPECT_FALSE(keptTrusted());
  EXPECT_EQ(gathered(), kept);
  // Doubles the amounts with no trigger to follow them, so the table now holds sums that are wrong
  // and a read from it would show.
  changes.sql("UPDATE entry SET amountMinor = amountMinor * 2 WHERE categoryId IS NOT NULL");
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "categoryMovement"); }),
            std::nullopt);
  space.read([&](Connection& db) {
    const GroupedQuery q = query(D::category, DateWindow::allTime());
    // Without a third argument the read makes its own choice of source. Equality with the merged
    // read of the entries shows that the stale rows were not used.
    const std::optional<detail::MovementParts> read = detail::movementPartsWithWhole(db, q);
    const std::optional<detail::MovementParts> entries =
        detail::movementPartsWithWhole(db, q, detail::EntriesRead::merged);
    EXPECT_TRUE(read && entries);
    if (read && entries) {
      EXPECT_EQ(textsOf(*read, read->grouped), textsOf(*entries, entries->grouped));
    }
    return 0;
  });
}

// A file whose movements by category were kept in an earlier form (the
// first, or the numbered one with transaction ids as texts) moves to the
// current one with the same parts, and the checker finds it equal to the
// ledger.
class KeptCategoryMovementsMigration : public ::testing::TestWithParam<const char*> {};

// Each value names a migration that is not yet applied when the rows are seeded, so the file
// starts in the form that came just before it.
INSTANTIATE_TEST_SUITE_P(EarlierForms, KeptCategoryMovementsMigration,
                         ::testing::Values("v070_categoryMovementNumbers",
                                           "v071_categoryMovementOrder"));

TEST_P(KeptCategoryMovementsMigration, AFileKeptInAnEarlierFormReadsAlikeAfterTheCurrentOne) {
  DatabaseConfiguration configuration;
  // Prepares the connections as AppDatabase does, which the migrations and the seeded rows rely on
  // here too.
  configuration.prepare = AppDatabase::prepareConnection;
  std::shared_ptr<DatabasePool> pool = DatabasePool::inMemory(configuration);
  pool->barrierWrite([&](Connection& db) {
    const Migrator& migrator = AppDatabase::migrator();
    // Ends as the index of the named migration and so as the number of those before it. The name
    // must be in the list, as nothing else ends the search.
    std::size_t numbered = 0;
    while (migrator.migrations()[numbered].identifier != GetParam()) ++numbered;
    migrator.apply(db, numbered);

    // Everything is seeded between the two calls of apply, so the remaining migrations have to
    // carry over a ledger that already has movements.
    const Account euros = testing::makeAccount("Current");
    const Account dollars = testing::makeAccount("Dollars", "USD");
    const Category food = testing::makeCategory("Food");
    const Category rent = testing::makeCategory("Rent");
    const Payee shop{.id = Uuid::random(), .name = "Shop"};
    for (const Account* a : {&euros, &dollars}) testing::seedAccount(db, *a);
    for (const Category* c : {&food, &rent}) testing::seedCategory(db, *c);
    testing::seedPayee(db, shop);
    const CalendarDate day{2025, 2, 3};
    LedgerTransaction bought = testing::makeCategorised(euros.id, food.id, -450, day);
    bought.payeeID = shop.id;
    LedgerTransaction split;
    split.id = Uuid::random();
    split.date = day.addingDays(1);
    // Balanced in dollars, -900 against 400 and 500, and split over two categories, which gives
    // one transaction two parts by category but one by payee.
    split.entries = {makeEntry(dollars.id, -900, "USD"), makeEntry(dollars.id, 400, "USD", food.id),
                     makeEntry(dollars.id, 500, "USD", rent.id)};
    for (const LedgerTransaction& t :
         {bought, split, testing::makeCategorised(euros.id, rent.id, -1200, day),
          testing::makeTransfer(euros.id, dollars.id, 300, day)})
      testing::seedTransaction(db, t);
    // Applies what is left, from the named migration to the newest.
    migrator.apply(db, migrator.migrations().size());

    EXPECT_EQ(checkKeptTable(db, "categoryMovement"), std::nullopt);
    for (const D dimension : {D::category, D::payee}) {
      GroupedQuery q{StatisticsUniverse::movements, {}, dimension, GroupStatistic::total,
                     CurrencyCode::eur(),           day};
      const std::optional<detail::MovementParts> kept = detail::keptMovementParts(db, q);
      const std::optional<detail::MovementParts> entries =
          detail::movementPartsWithWhole(db, q, detail::EntriesRead::merged);
      ASSERT_TRUE(kept && entries);
      // By category there are four parts: food for the purchase, food and rent for the split, rent
      // for the other purchase. By payee each of these three transactions gives one, with or
      // without a payee. The transfer adds none.
      EXPECT_EQ(kept->grouped.size(), dimension == D::category ? 4u : 3u);
      EXPECT_EQ(textsOf(*kept, kept->grouped), textsOf(*entries, entries->grouped));
      EXPECT_EQ(textsOf(*kept, kept->whole), textsOf(*entries, entries->whole));
    }
  });
}

}  // namespace
}  // namespace kept_category_movements_test
}  // namespace coffer
