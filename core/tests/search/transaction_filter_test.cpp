/*
 * Checks what a TransactionFilter means and how it is counted, compared and hashed. Different
 * clauses narrow the result together, while an included and an excluded set of one kind count as a
 * single clause. The early tests build filters from small edits and look at clause counts, date
 * ranges, the plain account and weekdays, then at the amounts and unit prices that bounds are
 * compared with. The last test runs a table of edits against subjects from a small ledger, with
 * one shared context for the day and the category kinds.
 */
#include "core/search/transaction_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace coffer {
namespace transaction_filter_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

// Relative windows count from this day, and the weekday cases take their dates from the days
// around it.
const CalendarDate kToday{2024, 3, 15};  // a Friday

using Edit = std::function<void(TransactionFilter&)>;

// Starts from a default filter and sets only the fields the edit names, so a result can come from
// nothing else.
TransactionFilter with(const Edit& edit) {
  TransactionFilter f;
  edit(f);
  return f;
}

TEST(TransactionFilter, EmptinessAndClauseCount) {
  const Uuid a = Uuid::random(), b = Uuid::random();
  struct Case {
    const char* name;
    Edit edit;
    std::int64_t clauses;
  };
  // A field counts by being set, not by whether it narrows anything: all five flows, all seven
  // weekdays, weekday 9 and a quantity bound of 0 each give 1. A limit, the recurring payees and a
  // between window without bounds give 0.
  const Case cases[] = {
      {"nothing", [](auto&) {}, 0},
      {"only a limit", [](auto& f) { f.limit = 10; }, 0},
      {"only recurring payees", [&](auto& f) { f.recurrentPayeeIDs = {a}; }, 0},
      {"between without bounds", [](auto& f) { f.dates = DateWindow::between({}, {}); }, 0},
      {"between with one bound",
       [](auto& f) {
         f.dates = DateWindow::between(CalendarDate{2024, 1, 1}, {});
       },
       1},
      {"last day", [](auto& f) { f.dates = DateWindow::lastDays(1); }, 1},
      {"included and excluded accounts",
       [&](auto& f) {
         // Both sets belong to the account clause, so the count stays 1. Categories, payees and
         // products follow the same rule.
         f.accountIDs = {a};
         f.excludedAccountIDs = {b};
       },
       1},
      {"excluded accounts", [&](auto& f) { f.excludedAccountIDs = {b}; }, 1},
      {"categories both ways",
       [&](auto& f) {
         f.categoryIDs = {a};
         f.excludedCategoryIDs = {b};
       },
       1},
      {"statuses", [](auto& f) { f.statuses = {TransactionStatus::cleared}; }, 1},
      {"payees both ways",
       [&](auto& f) {
         f.payeeIDs = {a};
         f.excludedPayeeIDs = {b};
       },
       1},
      {"excluded tags", [&](auto& f) { f.excludedTagIDs = {a}; }, 1},
      {"missing", [](auto& f) { f.missing = {MissingDimension::payee}; }, 1},
      {"all five flows",
       [](auto& f) {
         f.flows = {ledgerFlowAllCases.begin(), ledgerFlowAllCases.end()};
       },
       1},
      {"schedules", [&](auto& f) { f.scheduleIDs = {a}; }, 1},
      {"products both ways",
       [&](auto& f) {
         f.productIDs = {a};
         f.excludedProductIDs = {b};
       },
       1},
      {"amount bounds",
       [](auto& f) {
         f.minimumAmount = eur(1);
         f.maximumAmount = eur(9);
       },
       1},
      {"quantity bound", [](auto& f) { f.maximumQuantityMilli = 0; }, 1},
      {"unit price bound", [](auto& f) { f.minimumUnitPrice = eur(0); }, 1},
      {"units", [](auto& f) { f.quantityUnits = {PackageUnit::litre}; }, 1},
      {"all seven weekdays", [](auto& f) { f.weekdays = {0, 1, 2, 3, 4, 5, 6}; }, 1},
      {"weekday out of range", [](auto& f) { f.weekdays = {9}; }, 1},
      {"line coverage", [](auto& f) { f.lineCoverage = LineCoverage::hasNoLines; }, 1},
      {"recurrence", [](auto& f) { f.recurrence = RecurrenceKind::oneOff; }, 1},
      {"empty text match", [](auto& f) { f.text = TransactionTextMatch{}; }, 1},
      {"every clause",
       [&](auto& f) {
         // This edit sets something in eighteen clauses, and the total must equal
         // kMaximumClauseCount. A new clause has to be added both here and to that constant. The
         // limit and the recurring payees stay out because they count nothing.
         f.dates = DateWindow::thisMonth();
         f.accountIDs = f.categoryIDs = f.payeeIDs = f.tagIDs = f.scheduleIDs = f.productIDs = {a};
         f.statuses = {TransactionStatus::pending};
         f.missing = {MissingDimension::product};
         f.flows = {LedgerFlow::refund};
         f.minimumAmount = f.minimumUnitPrice = eur(1);
         f.minimumQuantityMilli = 1;
         f.recurrence = RecurrenceKind::recurrent;
         f.lineCoverage = LineCoverage::hasLines;
         f.weekdays = {1};
         f.quantityUnits = {PackageUnit::unit};
         f.text = TransactionTextMatch{};
       },
       TransactionFilter::kMaximumClauseCount},
  };
  for (const Case& c : cases) {
    TransactionFilter f = with(c.edit);
    EXPECT_EQ(f.activeClauseCount(), c.clauses) << c.name;
    // isEmpty must be true exactly when the count is 0, so a filter with only a limit is still
    // empty.
    EXPECT_EQ(f.isEmpty(), c.clauses == 0) << c.name;
  }
}

TEST(TransactionFilter, IdentityCoversEveryField) {
  // The three filters share the month, so one extra field, limit or scheduleIDs, has to be enough
  // to make them unequal.
  const TransactionFilter base = TransactionFilter::ofMonth({2024, 2});
  const TransactionFilter limited = with([](auto& f) {
    f.dates = DateWindow::month({2024, 2});
    f.limit = 50;
  });
  const TransactionFilter scheduled = with([](auto& f) {
    f.dates = DateWindow::month({2024, 2});
    f.scheduleIDs = {Uuid::random()};
  });
  EXPECT_NE(base, limited);
  EXPECT_NE(base, scheduled);
  EXPECT_EQ(base, TransactionFilter::ofMonth({2024, 2}));
  // The set relies on hash and equality together. The second filter for February equals the base
  // and folds into it, which leaves 3 of the 4.
  std::unordered_set<TransactionFilter> set = {base, limited, scheduled,
                                               TransactionFilter::ofMonth({2024, 2})};
  EXPECT_EQ(set.size(), 3u);
}

TEST(TransactionFilter, NamedWindows) {
  // 2024 is a leap year, so February runs to the 29th.
  EXPECT_EQ(TransactionFilter::ofMonth({2024, 2}).dateRange(kToday),
            (DateRange{CalendarDate{2024, 2, 1}, CalendarDate{2024, 2, 29}}));
  const TransactionFilter span =
      TransactionFilter::fromThrough(CalendarDate{2024, 1, 5}, CalendarDate{2024, 1, 9});
  EXPECT_EQ(span.dates, DateWindow::between(CalendarDate{2024, 1, 5}, CalendarDate{2024, 1, 9}));
  EXPECT_EQ(span.activeClauseCount(), 1);
  EXPECT_EQ(TransactionFilter{}.dateRange(kToday), DateRange{});
}

TEST(TransactionFilter, PlainAccount) {
  const Uuid a = Uuid::random(), b = Uuid::random();
  EXPECT_EQ(with([&](auto& f) { f.accountIDs = {a}; }).plainAccountID(), a);
  // A window, a limit and recurring payees do not stop the account from being plain, whereas a
  // category or a second account does.
  EXPECT_EQ(with([&](auto& f) {
              f.accountIDs = {a};
              f.dates = DateWindow::thisMonth();
              f.limit = 10;
              f.recurrentPayeeIDs = {b};
            }).plainAccountID(),
            a);
  EXPECT_EQ(with([&](auto& f) {
              f.accountIDs = {a};
              f.categoryIDs = {b};
            }).plainAccountID(),
            std::nullopt);
  EXPECT_EQ(with([&](auto& f) { f.accountIDs = {a, b}; }).plainAccountID(), std::nullopt);
  // An exclusion beside the account also gives no plain account, although both sets form one
  // clause. The clause count alone therefore cannot decide this.
  EXPECT_EQ(with([&](auto& f) {
              f.accountIDs = {a};
              f.excludedAccountIDs = {b};
            }).plainAccountID(),
            std::nullopt);
  EXPECT_EQ(TransactionFilter{}.plainAccountID(), std::nullopt);
}

TEST(TransactionFilter, WeekdaysCountFromSunday) {
  EXPECT_EQ(filterWeekday({2024, 3, 17}), 0);  // Sunday
  EXPECT_EQ(filterWeekday({2024, 3, 18}), 1);  // Monday
  EXPECT_EQ(filterWeekday({2024, 3, 16}), 6);  // Saturday
  // 7 and -1 name no weekday and are dropped, which leaves 0 and 6.
  EXPECT_EQ(with([](auto& f) {
              f.weekdays = {0, 6, 7, -1};
            }).restrictingWeekdays(),
            (std::set<std::int64_t>{0, 6}));
  // Nothing valid remains, and the result is no restriction rather than an empty set, which would
  // read as keeping no day.
  EXPECT_EQ(with([](auto& f) { f.weekdays = {9}; }).restrictingWeekdays(), std::nullopt);
  // The 8 is dropped and the other seven cover the whole week, so there is nothing to restrict.
  EXPECT_EQ(with([](auto& f) { f.weekdays = {0, 1, 2, 3, 4, 5, 6, 8}; }).restrictingWeekdays(),
            std::nullopt);
}

TEST(TransactionFilter, CaseTexts) {
  EXPECT_EQ(toText(MissingDimension::category), "category");
  EXPECT_EQ(missingDimensionFromText("product"), MissingDimension::product);
  // Names are matched with their case, so Payee is unknown although payee is a dimension.
  EXPECT_EQ(missingDimensionFromText("Payee"), std::nullopt);
  EXPECT_EQ(toText(lineCoverageAllCases[0]), "hasLines");
  EXPECT_EQ(lineCoverageFromText("hasNoLines"), LineCoverage::hasNoLines);
  EXPECT_EQ(lineCoverageFromText("hasnolines"), std::nullopt);
  EXPECT_EQ(toText(recurrenceKindAllCases[1]), "oneOff");
  EXPECT_EQ(recurrenceKindFromText("recurrent"), RecurrenceKind::recurrent);
  EXPECT_EQ(recurrenceKindFromText("oneoff"), std::nullopt);
}

TEST(TransactionFilter, AmountsAndUnitPrices) {
  const Uuid account = Uuid::random(), other = Uuid::random(), food = Uuid::random();
  auto spend = [&](Money m) {
    return LedgerTransaction::expense(Uuid::random(), kToday, account, food, m, std::nullopt,
                                      std::nullopt, TransactionStatus::cleared);
  };
  EXPECT_EQ(transactionAmount(spend(eur(1250)), CurrencyCode::eur()), 1250);
  // An amount in another currency is absent, not 0.
  EXPECT_EQ(transactionAmount(spend(eur(1250)), CurrencyCode::usd()), std::nullopt);
  // 10000 leaves one account and enters the other; the amount is one side of that, not the sum of
  // 20000.
  EXPECT_EQ(transactionAmount(
                LedgerTransaction::transfer(Uuid::random(), kToday, account, other, eur(10000),
                                            std::nullopt, TransactionStatus::cleared),
                CurrencyCode::eur()),
            10000);
  // Larger of the outgoing and incoming totals.
  LedgerTransaction mixed;
  // Outgoing entries make 300 + 200 = 500 and incoming ones 450 + 50 = 500, so the entries balance
  // and either side gives 500.
  mixed.entries = {{Uuid::random(), account, std::nullopt, eur(-300)},
                   {Uuid::random(), other, std::nullopt, eur(-200)},
                   {Uuid::random(), other, std::nullopt, eur(450)},
                   {Uuid::random(), other, food, eur(50)}};
  EXPECT_EQ(transactionAmount(mixed, CurrencyCode::eur()), 500);

  auto line = [](std::int64_t total, std::int64_t quantityMilli) {
    return ReceiptLineItem{Uuid{}, Uuid{},        std::nullopt, std::nullopt, Uuid{},
                           "",     quantityMilli, std::nullopt, std::nullopt, eur(total)};
  };
  // The price of one unit is total * 1000 / quantityMilli, here 250 * 1000 / 2000 = 125. Exact
  // halves go to the even neighbour: 124.5 gives 124, 125.5 gives 126 and -125.5 gives -126.
  EXPECT_EQ(unitPriceMinorUnits(line(250, 2000)), 125);
  EXPECT_EQ(unitPriceMinorUnits(line(249, 2000)), 124);  // 124.5
  EXPECT_EQ(unitPriceMinorUnits(line(251, 2000)), 126);  // 125.5
  EXPECT_EQ(unitPriceMinorUnits(line(-251, 2000)), -126);
  // Multiplying by 1000 leaves the 64-bit range, so the result has to be a 128-bit integer.
  EXPECT_EQ(unitPriceMinorUnits(line(INT64_MAX, 1)), static_cast<__int128>(INT64_MAX) * 1000);
  // A quantity of 0 has no unit price, since there is nothing to divide by.
  EXPECT_EQ(unitPriceMinorUnits(line(250, 0)), std::nullopt);
}

// A small ledger for reading a filter's meaning.
struct Ledger {
  // The ids are random for each Ledger, so filters and subjects must be built from the same
  // instance to meet.
  Uuid checking = Uuid::random(), savings = Uuid::random();
  Uuid food = Uuid::random(), salary = Uuid::random(), gains = Uuid::random();
  Uuid bakery = Uuid::random(), employer = Uuid::random();
  Uuid holiday = Uuid::random(), work = Uuid::random();
  Uuid bread = Uuid::random(), milk = Uuid::random();
  Uuid rent = Uuid::random();
  // Declared after the category ids because members are initialised in declaration order and this
  // initialiser reads food, salary and gains. The kinds given here let the entries of a subject be
  // sorted into flows.
  FilterContext context{kToday,
                        {{food, CategoryKind::expense},
                         {salary, CategoryKind::income},
                         {gains, CategoryKind::valuation}}};

  // Starts from a transaction that is not deleted and has no tags, schedule or lines; a test then
  // sets only the field its case is about. The values follow the field order of FilterSubject.
  FilterSubject subject(LedgerTransaction t) const {
    return {std::move(t), false, {}, std::nullopt, {}, ""};
  }
  FilterSubject expense(Money amount, CalendarDate date = kToday,
                        std::optional<Uuid> payee = std::nullopt) const {
    return subject(LedgerTransaction::expense(Uuid::random(), date, checking, food, amount, payee,
                                              std::nullopt, TransactionStatus::cleared));
  }
  // Uses the same food category as expense, so the kind of the category alone cannot tell the two
  // flows apart.
  FilterSubject refund(Money amount) const {
    return subject(LedgerTransaction::refund(Uuid::random(), kToday, checking, food, amount,
                                             std::nullopt, std::nullopt, std::nullopt,
                                             TransactionStatus::pending));
  }
  FilterSubject income(Money amount) const {
    return subject(LedgerTransaction::income(Uuid::random(), kToday, checking, salary, amount,
                                             employer, std::nullopt,
                                             TransactionStatus::reconciled));
  }
  // Money moves from checking to savings with neither payee nor category. It serves the cases
  // where those are absent, and the one where savings is included but checking excluded, which
  // rejects it.
  FilterSubject transfer(Money amount) const {
    return subject(LedgerTransaction::transfer(Uuid::random(), kToday, checking, savings, amount,
                                               std::nullopt, TransactionStatus::cleared));
  }
  // Quantities are in thousandths: 1500 is one and a half, 2000 is two. With no unit given, a
  // fractional quantity passes for kilogram but not for litre, and a whole one does not pass for
  // kilogram.
  ReceiptLineItem line(std::optional<Uuid> product, std::int64_t total, std::int64_t quantityMilli,
                       std::optional<PackageUnit> unit = std::nullopt) const {
    return {Uuid::random(), Uuid{}, std::nullopt, product,   food, "",
            quantityMilli,  unit,   std::nullopt, eur(total)};
  }
  // The transaction amount stays at 1000 whatever the lines add up to. Line clauses must all hold
  // on one line: milk with quantity 1000 beside bread with 3000 does not satisfy milk with at
  // least 2000.
  FilterSubject shopping(std::vector<ReceiptLineItem> lines) const {
    FilterSubject s = expense(eur(1000), kToday, bakery);
    // A clause on lines fails when there are none. Excluding bread rejects a receipt whose lines
    // are all bread, but keeps one that also has another line.
    s.lines = std::move(lines);
    return s;
  }
};

TEST(TransactionFilter, Meaning) {
  const Ledger l;
  FilterSubject tagged = l.expense(eur(700), kToday, l.bakery);
  tagged.tagIDs = {l.holiday};
  FilterSubject deleted = l.expense(eur(700));
  deleted.isDeleted = true;
  // The employer is not listed as a recurring payee in the cases, so this subject is recurrent
  // through its schedule alone. One-off is the opposite: it needs both no schedule and no
  // recurring payee, and a missing payee counts as not recurring.
  FilterSubject scheduled = l.expense(eur(90000), kToday, l.employer);
  scheduled.scheduleID = l.rent;
  // 300 is split into 200 for food and 100 for gains, and one matching part is enough: including
  // gains finds it, excluding gains rejects it, and the valuation flow comes from the gains part.
  FilterSubject split = l.subject(LedgerTransaction::splitExpense(
      Uuid::random(), kToday, l.checking, eur(300), {{l.food, eur(200)}, {l.gains, eur(100)}},
      std::nullopt, std::nullopt, TransactionStatus::cleared));
  // The added food entry gives one transaction two flows, so asking for expense alone must still
  // find it.
  FilterSubject incomeAndExpense = l.income(eur(1000));
  incomeAndExpense.transaction.entries.push_back({Uuid::random(), l.checking, l.food, eur(100)});
  // The 16th lies after kToday, so lastDays(1) leaves it out: that window ends with today instead
  // of running on.
  const FilterSubject saturday = l.expense(eur(700), {2024, 3, 16});
  const FilterSubject sunday = l.expense(eur(700), {2024, 3, 10});
  const FilterSubject monday = l.expense(eur(700), {2024, 3, 11});
  const FilterSubject bakeryNoLines = l.expense(eur(700), kToday, l.bakery);
  const FilterSubject noPayeeTransfer = l.transfer(eur(10000));
  // Only account-side entries (without a category) speak for the accounts.
  FilterSubject crossAccount = l.expense(eur(700));
  // The second entry is the category side of the expense. Filtering for savings then does not find
  // it, and excluding savings does not reject it.
  crossAccount.transaction.entries[1].accountID = l.savings;
  // Words with a payee and no terms match through the payee id, without looking for text.
  TransactionTextMatch::Words bakeryWords;
  bakeryWords.payeeIDs = {l.bakery};
  const TransactionTextMatch atBakery{{TransactionTextMatch::Alternative{bakeryWords, {}}},
                                      std::nullopt};

  struct Case {
    const char* name;
    Edit edit;
    FilterSubject subject;
    bool expected;
  };
  // Different clauses are joined by and. An exclusion passes what has no value, so a transfer
  // without payee survives an excluded payee but fails an included one. Amount bounds compare
  // magnitudes, so a minimum of -500 takes 700 and drops 300, and 700 in another currency is
  // dropped too. Unit price bounds compare the rounded price: with a minimum of 125, a total of
  // 249 for quantity 2000 gives 124 and fails, while 251 gives 126 and passes. An empty text match
  // keeps nothing, unlike an empty filter.
  const Case cases[] = {
      {"empty keeps", [](auto&) {}, tagged, true},
      {"deleted never matches", [](auto&) {}, deleted, false},
      {"window, last day", [](auto& f) { f.dates = DateWindow::lastDays(1); }, saturday, false},
      {"window, today", [](auto& f) { f.dates = DateWindow::lastDays(1); }, tagged, true},
      {"window, first day inclusive",
       [](auto& f) {
         // With no end the window stays open after 10 March, and the first day itself belongs to
         // it.
         f.dates = DateWindow::between(CalendarDate{2024, 3, 10}, {});
       },
       sunday, true},
      {"window, last day inclusive",
       [](auto& f) {
         f.dates = DateWindow::between({}, CalendarDate{2024, 3, 10});
       },
       sunday, true},
      {"account", [&](auto& f) { f.accountIDs = {l.savings}; }, noPayeeTransfer, true},
      {"account and excluded account both apply",
       [&](auto& f) { f.accountIDs = {l.savings}; f.excludedAccountIDs = {l.checking}; },
       noPayeeTransfer, false},
      {"account of a category side only", [&](auto& f) { f.accountIDs = {l.savings}; },
       crossAccount, false},
      {"excluded account of a category side only",
       [&](auto& f) { f.excludedAccountIDs = {l.savings}; }, crossAccount, true},
      {"category", [&](auto& f) { f.categoryIDs = {l.gains}; }, split, true},
      {"excluded category", [&](auto& f) { f.excludedCategoryIDs = {l.gains}; }, split, false},
      {"status", [](auto& f) { f.statuses = {TransactionStatus::pending}; }, tagged, false},
      {"payee", [&](auto& f) { f.payeeIDs = {l.bakery}; }, tagged, true},
      {"payee, none set", [&](auto& f) { f.payeeIDs = {l.bakery}; }, noPayeeTransfer, false},
      {"excluded payee", [&](auto& f) { f.excludedPayeeIDs = {l.bakery}; }, tagged, false},
      {"excluded payee, none set", [&](auto& f) { f.excludedPayeeIDs = {l.bakery}; },
       noPayeeTransfer, true},
      {"tag",
       [&](auto& f) {
         // One of the two tags is enough; the subject carries only holiday.
         f.tagIDs = {l.holiday, l.work};
       },
       tagged, true},
      {"tag absent", [&](auto& f) { f.tagIDs = {l.work}; }, tagged, false},
      {"excluded tag", [&](auto& f) { f.excludedTagIDs = {l.holiday}; }, tagged, false},
      {"missing payee and category",
       [](auto& f) {
         // Unlike the tags, every dimension named here must be missing. The transfer has neither a
         // payee nor a category.
         f.missing = {MissingDimension::payee, MissingDimension::category};
       },
       noPayeeTransfer, true},
      {"missing payee and category, categorised",
       [](auto& f) {
         // The refund has no payee but is filed under food, so only one of the two is missing.
         f.missing = {MissingDimension::payee, MissingDimension::category};
       },
       l.refund(eur(100)), false},
      {"missing payee and category, with payee",
       [](auto& f) {
         f.missing = {MissingDimension::payee, MissingDimension::category};
       },
       l.income(eur(100)), false},
      {"missing product without lines", [](auto& f) { f.missing = {MissingDimension::product}; },
       tagged, true},
      {"missing product with a product line",
       [&](auto& f) { f.missing = {MissingDimension::product}; },
       l.shopping({l.line(std::nullopt, 100, 1000), l.line(l.bread, 100, 1000)}), false},
      {"flow expense", [](auto& f) { f.flows = {LedgerFlow::expense}; }, tagged, true},
      {"flow refund", [](auto& f) { f.flows = {LedgerFlow::refund}; }, l.refund(eur(100)), true},
      {"flow refund, expense", [](auto& f) { f.flows = {LedgerFlow::refund}; }, tagged, false},
      {"flow transfer", [](auto& f) { f.flows = {LedgerFlow::transfer}; }, noPayeeTransfer, true},
      {"flow income", [](auto& f) { f.flows = {LedgerFlow::income}; }, tagged, false},
      {"flow valuation of a split", [](auto& f) { f.flows = {LedgerFlow::valuation}; }, split,
       true},
      {"any of several flows", [](auto& f) { f.flows = {LedgerFlow::expense}; }, incomeAndExpense,
       true},
      {"all five flows keep everything",
       [](auto& f) {
         // Naming all the flows lifts the restriction, so even a default transaction is kept. The
         // full set of weekdays behaves the same way.
         f.flows = {ledgerFlowAllCases.begin(), ledgerFlowAllCases.end()};
       },
       l.subject(LedgerTransaction{}), true},
      {"schedule", [&](auto& f) { f.scheduleIDs = {l.rent}; }, scheduled, true},
      {"schedule, none", [&](auto& f) { f.scheduleIDs = {l.rent}; }, tagged, false},
      {"minimum amount by magnitude", [](auto& f) { f.minimumAmount = eur(-500); },
       l.expense(eur(700)), true},
      {"minimum amount, smaller", [](auto& f) { f.minimumAmount = eur(-500); }, l.expense(eur(300)),
       false},
      {"minimum amount, other currency", [](auto& f) { f.minimumAmount = eur(-500); },
       l.expense(usd(700)), false},
      {"maximum amount inclusive", [](auto& f) { f.maximumAmount = eur(10000); }, noPayeeTransfer,
       true},
      {"maximum amount", [](auto& f) { f.maximumAmount = eur(9999); }, noPayeeTransfer, false},
      {"minimum above maximum",
       [](auto& f) { f.minimumAmount = eur(800); f.maximumAmount = eur(600); }, l.expense(eur(700)),
       false},
      {"unit price 125", [](auto& f) { f.minimumUnitPrice = eur(125); },
       l.shopping({l.line(l.bread, 250, 2000)}), true},
      {"unit price 124.5", [](auto& f) { f.minimumUnitPrice = eur(125); },
       l.shopping({l.line(l.bread, 249, 2000)}), false},
      {"unit price 125.5", [](auto& f) { f.minimumUnitPrice = eur(125); },
       l.shopping({l.line(l.bread, 251, 2000)}), true},
      {"unit price, currency not compared", [](auto& f) { f.maximumUnitPrice = usd(125); },
       l.shopping({l.line(l.bread, 250, 2000)}), true},
      {"unit price of a line without quantity", [](auto& f) { f.maximumUnitPrice = eur(0); },
       l.shopping({l.line(l.bread, 0, 0)}), false},
      {"line clause without lines", [](auto& f) { f.maximumQuantityMilli = 100000; }, tagged,
       false},
      {"excluded product alone keeps a mixed receipt",
       [&](auto& f) { f.excludedProductIDs = {l.bread}; },
       l.shopping({l.line(l.bread, 100, 1000), l.line(std::nullopt, 100, 1000)}), true},
      {"excluded product on every line", [&](auto& f) { f.excludedProductIDs = {l.bread}; },
       l.shopping({l.line(l.bread, 100, 1000)}), false},
      {"line clauses meet on one line",
       [&](auto& f) { f.productIDs = {l.milk}; f.minimumQuantityMilli = 2000; },
       l.shopping({l.line(l.milk, 100, 1000), l.line(l.bread, 100, 3000)}), false},
      {"line clauses meet on one line, found",
       [&](auto& f) { f.productIDs = {l.milk}; f.minimumQuantityMilli = 2000; },
       l.shopping({l.line(l.bread, 100, 3000), l.line(l.milk, 100, 2000)}), true},
      {"unit", [](auto& f) { f.quantityUnits = {PackageUnit::litre}; },
       l.shopping({l.line(l.milk, 100, 1000, PackageUnit::litre)}), true},
      {"other unit", [](auto& f) { f.quantityUnits = {PackageUnit::unit}; },
       l.shopping({l.line(l.milk, 100, 1000, PackageUnit::litre)}), false},
      {"kilogram takes an unmeasured fraction",
       [](auto& f) { f.quantityUnits = {PackageUnit::kilogram}; },
       l.shopping({l.line(std::nullopt, 100, 1500)}), true},
      {"kilogram, unmeasured whole", [](auto& f) { f.quantityUnits = {PackageUnit::kilogram}; },
       l.shopping({l.line(std::nullopt, 100, 2000)}), false},
      {"litre, unmeasured fraction", [](auto& f) { f.quantityUnits = {PackageUnit::litre}; },
       l.shopping({l.line(std::nullopt, 100, 1500)}), false},
      {"weekend, Saturday", [](auto& f) { f.weekdays = {0, 6}; }, saturday, true},
      {"weekend, Sunday", [](auto& f) { f.weekdays = {0, 6}; }, sunday, true},
      {"weekend, Monday", [](auto& f) { f.weekdays = {0, 6}; }, monday, false},
      {"every weekday", [](auto& f) { f.weekdays = {0, 1, 2, 3, 4, 5, 6}; }, monday, true},
      {"only an ignored weekday", [](auto& f) { f.weekdays = {9}; }, monday, true},
      {"Monday with an ignored weekday", [](auto& f) { f.weekdays = {1, 9}; }, saturday, false},
      {"has lines", [](auto& f) { f.lineCoverage = LineCoverage::hasLines; }, tagged, false},
      {"has no lines", [](auto& f) { f.lineCoverage = LineCoverage::hasNoLines; }, tagged, true},
      {"has lines, shopping", [](auto& f) { f.lineCoverage = LineCoverage::hasLines; },
       l.shopping({l.line(std::nullopt, 1, 1)}), true},
      {"recurrent by commitment", [](auto& f) { f.recurrence = RecurrenceKind::recurrent; },
       scheduled, true},
      {"recurrent by payee",
       [&](auto& f) { f.recurrence = RecurrenceKind::recurrent; f.recurrentPayeeIDs = {l.bakery}; },
       tagged, true},
      {"recurrent, neither", [](auto& f) { f.recurrence = RecurrenceKind::recurrent; }, tagged,
       false},
      {"one-off by commitment",
       [&](auto& f) { f.recurrence = RecurrenceKind::oneOff; f.recurrentPayeeIDs = {l.bakery}; },
       scheduled, false},
      {"one-off, recurring payee",
       [&](auto& f) { f.recurrence = RecurrenceKind::oneOff; f.recurrentPayeeIDs = {l.bakery}; },
       tagged, false},
      {"one-off without payee",
       [&](auto& f) { f.recurrence = RecurrenceKind::oneOff; f.recurrentPayeeIDs = {l.bakery}; },
       noPayeeTransfer, true},
      {"text", [&](auto& f) { f.text = atBakery; }, tagged, true},
      {"text, other payee", [&](auto& f) { f.text = atBakery; }, noPayeeTransfer, false},
      {"empty text match keeps nothing", [](auto& f) { f.text = TransactionTextMatch{}; }, tagged,
       false},
      {"text window", [](auto& f) { f.text = TransactionTextMatch{{}, DateWindow::lastDays(1)}; },
       sunday, false},
  };
  for (const Case& c : cases) {
    // The context supplies the day for the windows and the kinds for the flows. The case name is
    // printed on failure, since the reported line is the same for every row.
    EXPECT_EQ(matches(with(c.edit), c.subject, l.context), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace transaction_filter_test
}  // namespace coffer
