/*
 * Checks the stored form of a transaction filter and the rules a saved view must meet. A filter
 * passes through StoredFilter to JSON text and back, and the reader's currency is supplied only on
 * the last step, for money bounds that carry no code. Reading draws one line throughout: a value
 * of the right JSON type but unknown meaning is dropped or replaced, while a value of the wrong
 * type makes the whole text fail. The last test covers the name and the question of a view, apart
 * from its filter.
 */
#include "core/reports/saved_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/support/json_support.h"

namespace coffer {

namespace saved_view_test {
namespace {

Uuid id(const char* text) { return *Uuid::parse(text); }

// The three differ in letter case but sort A, B, C once upper-cased, so they show both that
// identifiers are normalised and that they are sorted when written.
const char* const kA = "0a1b2c3d-0000-4000-8000-00000000000a";
const char* const kB = "0A1B2C3D-0000-4000-8000-00000000000B";
const char* const kC = "FFFFFFFF-0000-4000-8000-000000000001";

// Called without an indent, dump() gives compact text, so expected texts must match to the
// character, with no spaces.
std::string written(const TransactionFilter& filter) {
  return StoredFilter::fromFilter(filter).toJson().dump();
}

StoredFilter stored(std::string_view text) { return StoredFilter::fromJson(json::parse(text)); }

// Follows the full way back: text, StoredFilter, then a filter. The currency matters only to money
// bounds stored without a code.
TransactionFilter read(std::string_view text, const CurrencyCode& currency = CurrencyCode::eur()) {
  return stored(text).transactionFilter(currency);
}

TEST(StoredFilter, AnEmptyFilterIsTheEmptyObject) {
  // Fields at their default write no key, so a fresh filter leaves nothing behind.
  EXPECT_EQ(written(TransactionFilter{}), "{}");
  EXPECT_EQ(read("{}"), TransactionFilter{});
  EXPECT_EQ(stored("{}"), StoredFilter{});
}

// Each window case: its stored text, and the window read back from it.
TEST(StoredFilter, WindowsWriteSortedKeysAndReadBack) {
  struct Case {
    DateWindow window;
    const char* json;
  };
  // The window allTime is the default and writes no "dates" key, whereas a between with no ends
  // still writes its kind. An end that is not set leaves out its key instead of writing null.
  const Case cases[] = {
      {DateWindow::lastDays(7), R"({"dates":{"days":7,"kind":"lastDays"}})"},
      {DateWindow::between({}, CalendarDate{2024, 5, 31}),
       R"({"dates":{"kind":"between","latest":"2024-05-31"}})"},
      {DateWindow::between(CalendarDate{2024, 1, 1}, CalendarDate{2024, 12, 31}),
       R"({"dates":{"earliest":"2024-01-01","kind":"between","latest":"2024-12-31"}})"},
      {DateWindow::between({}, {}), R"({"dates":{"kind":"between"}})"},
      {DateWindow::month({2024, 2}), R"({"dates":{"kind":"month","month":"2024-02"}})"},
      {DateWindow::lastMonths(6), R"({"dates":{"kind":"lastMonths","months":6}})"},
      {DateWindow::thisMonth(), R"({"dates":{"kind":"thisMonth"}})"},
      {DateWindow::lastMonth(), R"({"dates":{"kind":"lastMonth"}})"},
      {DateWindow::yearToDate(), R"({"dates":{"kind":"yearToDate"}})"},
      {DateWindow::allTime(), R"({})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TransactionFilter filter;
    filter.dates = c.window;
    EXPECT_EQ(written(filter), c.json);
    // Compares whole filters, so a window that disturbed another field on the way back would show
    // as well.
    EXPECT_EQ(read(c.json), filter);
  }
}

TEST(StoredFilter, WindowsReadForgivingly) {
  struct Case {
    const char* json;
    DateWindow window;
  };
  // A missing or null count falls back to 30 days or 12 months. A month that is missing or
  // impossible, such as 2024-13, and an unknown kind both widen to allTime; kinds match by exact
  // case, so "LastDays" is unknown. The ends of a between are judged one by one: 30 February is
  // dropped and 31 March stays.
  const Case cases[] = {
      {R"({"kind":"lastDays"})", DateWindow::lastDays(30)},
      {R"({"kind":"lastMonths"})", DateWindow::lastMonths(12)},
      {R"({"kind":"lastDays","days":null})", DateWindow::lastDays(30)},
      {R"({"kind":"month","month":"2024-13"})", DateWindow::allTime()},
      {R"({"kind":"month"})", DateWindow::allTime()},
      {R"({"kind":"fortnight","days":14})", DateWindow::allTime()},
      {R"({"kind":"LastDays","days":3})", DateWindow::allTime()},
      {R"({"kind":"between","earliest":"2024-02-30","latest":"2024-03-31"})",
       DateWindow::between({}, CalendarDate{2024, 3, 31})},
      {R"({"kind":"between","earliest":"2024-03-01","latest":"soon"})",
       DateWindow::between(CalendarDate{2024, 3, 1}, {})},
      // Keys that belong to other kinds are ignored.
      {R"({"kind":"thisMonth","days":3,"month":"2024-01"})", DateWindow::thisMonth()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Reads the window object alone, without the "dates" key around it.
    EXPECT_EQ(StoredFilter::Window::fromJson(json::parse(c.json)).dateWindow(), c.window);
  }
}

// Must stay in step with the text below: a newly stored field has to be added to both, or the
// round trip does not cover it. Lists are given out of order, as with weekdays 6, 0, 3, which must
// be written as 0, 3, 6 and still compare equal when read back.
TransactionFilter everyStoredField() {
  TransactionFilter f;
  f.dates = DateWindow::month({2024, 5});
  f.accountIDs = {id(kC), id(kA)};
  f.excludedAccountIDs = {id(kB)};
  f.categoryIDs = {id(kA)};
  f.excludedCategoryIDs = {id(kB)};
  f.payeeIDs = {id(kA), id(kB)};
  f.excludedPayeeIDs = {id(kC)};
  f.tagIDs = {id(kA)};
  f.excludedTagIDs = {id(kB)};
  f.statuses = {TransactionStatus::reconciled, TransactionStatus::pending,
                TransactionStatus::cleared};
  f.flows = {LedgerFlow::transfer, LedgerFlow::expense, LedgerFlow::refund};
  f.productIDs = {id(kC)};
  f.excludedProductIDs = {id(kA)};
  f.scheduleIDs = {id(kB)};
  // The bounds use different currencies, so a code written for the wrong bound, or one code shared
  // by all of them, would show. Each bound is written as two keys, the minor units and the code.
  f.minimumAmount = Money(1250, CurrencyCode::eur());
  f.maximumAmount = Money(-90000, CurrencyCode::usd());
  f.minimumQuantityMilli = 500;
  f.maximumQuantityMilli = 2000;
  f.minimumUnitPrice = Money(99, CurrencyCode::eur());
  f.maximumUnitPrice = Money(1999, CurrencyCode::jpy());
  f.lineCoverage = LineCoverage::hasLines;
  f.quantityUnits = {PackageUnit::unit, PackageUnit::kilogram, PackageUnit::litre};
  f.weekdays = {6, 0, 3};
  f.missing = {MissingDimension::product, MissingDimension::category};
  f.recurrence = RecurrenceKind::oneOff;
  return f;
}

// Identifiers upper-case and sorted as text; case texts sorted as text.
constexpr const char* kEveryStoredField =
    R"({"accountIDs":["0A1B2C3D-0000-4000-8000-00000000000A","FFFFFFFF-0000-4000-8000-000000000001"],)"
    R"("categoryIDs":["0A1B2C3D-0000-4000-8000-00000000000A"],)"
    R"("dates":{"kind":"month","month":"2024-05"},)"
    R"("excludedAccountIDs":["0A1B2C3D-0000-4000-8000-00000000000B"],)"
    R"("excludedCategoryIDs":["0A1B2C3D-0000-4000-8000-00000000000B"],)"
    R"("excludedPayeeIDs":["FFFFFFFF-0000-4000-8000-000000000001"],)"
    R"("excludedProductIDs":["0A1B2C3D-0000-4000-8000-00000000000A"],)"
    R"("excludedTagIDs":["0A1B2C3D-0000-4000-8000-00000000000B"],)"
    R"("flows":["expense","refund","transfer"],)"
    R"("lineCoverage":"hasLines",)"
    R"("maximumAmount":-90000,)"
    R"("maximumAmountCurrency":"USD",)"
    R"("maximumQuantityMilli":2000,)"
    R"("maximumUnitPrice":1999,)"
    R"("maximumUnitPriceCurrency":"JPY",)"
    R"("minimumAmount":1250,)"
    R"("minimumAmountCurrency":"EUR",)"
    R"("minimumQuantityMilli":500,)"
    R"("minimumUnitPrice":99,)"
    R"("minimumUnitPriceCurrency":"EUR",)"
    R"("missing":["category","product"],)"
    R"("payeeIDs":["0A1B2C3D-0000-4000-8000-00000000000A","0A1B2C3D-0000-4000-8000-00000000000B"],)"
    R"("productIDs":["FFFFFFFF-0000-4000-8000-000000000001"],)"
    R"("quantityUnits":["kilogram","litre","unit"],)"
    R"("recurrence":"oneOff",)"
    R"("scheduleIDs":["0A1B2C3D-0000-4000-8000-00000000000B"],)"
    R"("statuses":["cleared","pending","reconciled"],)"
    R"("tagIDs":["0A1B2C3D-0000-4000-8000-00000000000A"],)"
    R"("weekdays":[0,3,6]})";

TEST(StoredFilter, EveryFieldWritesAndReadsBack) {
  const TransactionFilter filter = everyStoredField();
  EXPECT_EQ(written(filter), kEveryStoredField);
  EXPECT_EQ(read(kEveryStoredField), filter);
  // Compares the middle form too, so reading the text and converting the filter must arrive at the
  // same StoredFilter, not merely at filters that look alike.
  EXPECT_EQ(stored(kEveryStoredField), StoredFilter::fromFilter(filter));
}

TEST(StoredFilter, WhatIsNotStoredComesBackEmpty) {
  TransactionFilter filter = everyStoredField();
  // These three fields have no key in the stored text, so setting them must leave it exactly as it
  // was.
  filter.text = TransactionTextMatch{{}, DateWindow::lastDays(3)};
  filter.limit = 50;
  filter.recurrentPayeeIDs = {id(kA)};
  EXPECT_EQ(written(filter), kEveryStoredField);

  // The money bounds keep their own currencies whatever the reader's is.
  TransactionFilter back = read(written(filter), CurrencyCode::gbp());
  EXPECT_EQ(back.text, std::nullopt);
  EXPECT_EQ(back.limit, std::nullopt);
  EXPECT_TRUE(back.recurrentPayeeIDs.empty());
  // Holds although the reader's currency is pounds, because each money bound was written with its
  // own code.
  EXPECT_EQ(back, everyStoredField());
}

TEST(StoredFilter, MoneyBoundsWithoutACodeTakeTheReadersCurrency) {
  // Written before codes were kept: the reader's currency.
  TransactionFilter old =
      read(R"({"minimumAmount":5000,"maximumUnitPrice":80})", CurrencyCode::usd());
  EXPECT_EQ(old.minimumAmount, Money(5000, CurrencyCode::usd()));
  EXPECT_EQ(old.maximumUnitPrice, Money(80, CurrencyCode::usd()));
  // A stored code wins, read upper-cased; a blank one names nothing and drops the bound.
  TransactionFilter coded = read(
      R"({"minimumAmount":5000,"minimumAmountCurrency":"eur","maximumAmount":9,"maximumAmountCurrency":" "})",
      CurrencyCode::usd());
  EXPECT_EQ(coded.minimumAmount, Money(5000, CurrencyCode::eur()));
  EXPECT_EQ(coded.maximumAmount, std::nullopt);
  // The code is checked for its type even when there is no amount for it to belong to.
  EXPECT_THROW(stored(R"({"minimumAmountCurrency":3})"), DecodingError);
}

TEST(StoredFilter, UnreadableElementsAreDroppedAndTheRestStands) {
  // Each array loses only the elements it cannot read. Names match by exact case, so "Pending" and
  // "Expense" go, but hexadecimal digits are read in either case. Weekdays run from 0 to 6, which
  // drops 7 and -1. The keys "limit" and "text" are not part of the stored form and are passed
  // over, and a null array counts as absent.
  const TransactionFilter filter = read(R"({
    "accountIDs": ["0A1B2C3D-0000-4000-8000-00000000000A", "not-a-uuid", "",
                   "ffffffff-0000-4000-8000-000000000001"],
    "statuses": ["cleared", "void", "Pending"],
    "flows": ["income", "Expense", "gift"],
    "quantityUnits": ["litre", "gallon"],
    "missing": ["payee", "account"],
    "weekdays": [0, 7, -1, 6],
    "lineCoverage": "sometimes",
    "recurrence": "OneOff",
    "minimumQuantityMilli": 250,
    "limit": 10,
    "text": "coffee",
    "payeeIDs": null
  })");
  TransactionFilter expected;
  expected.accountIDs = {id(kA), id(kC)};
  expected.statuses = {TransactionStatus::cleared};
  expected.flows = {LedgerFlow::income};
  expected.quantityUnits = {PackageUnit::litre};
  expected.missing = {MissingDimension::payee};
  expected.weekdays = {0, 6};
  expected.minimumQuantityMilli = 250;
  EXPECT_EQ(filter, expected);

  // An array that holds only unreadable texts restricts nothing.
  EXPECT_EQ(read(R"({"tagIDs":["x"],"statuses":["void"],"weekdays":[9]})"), TransactionFilter{});
}

TEST(StoredFilter, ValuesOfTheWrongTypeMakeTheTextUnreadable) {
  // One element of the wrong type is enough: the number 7 among identifiers fails the text, where
  // an unreadable string would only be dropped. A window without a kind fails too, unlike one with
  // an unknown kind. The large amount is one more than a signed 64-bit integer can hold and is
  // refused instead of wrapping, and a fraction is not rounded.
  const char* const cases[] = {
      R"({"weekdays":"monday"})",
      R"({"weekdays":[1,"2"]})",
      R"({"weekdays":[1.5]})",
      R"({"accountIDs":5})",
      R"({"accountIDs":["0A1B2C3D-0000-4000-8000-00000000000A",7]})",
      R"({"statuses":{"cleared":true}})",
      R"({"dates":{"days":7}})",
      R"({"dates":{"kind":7}})",
      R"({"dates":{"kind":"lastDays","days":"7"}})",
      R"({"dates":{"kind":"month","month":202405}})",
      R"({"dates":"thisMonth"})",
      R"({"minimumAmount":"1250"})",
      R"({"minimumAmount":12.5})",
      R"({"maximumQuantityMilli":true})",
      R"({"lineCoverage":["hasLines"]})",
      R"({"recurrence":1})",
      R"({"minimumAmount":9223372036854775808})",
      R"([])",
      R"("{}")",
  };
  for (const char* text : cases) EXPECT_THROW(stored(text), DecodingError) << text;
}

TEST(StoredFilter, EqualityAndHashCoverEveryField) {
  const StoredFilter base = stored(kEveryStoredField);
  const std::hash<StoredFilter> hash;
  EXPECT_EQ(hash(base), hash(stored(kEveryStoredField)));
  const nlohmann::json full = json::parse(kEveryStoredField);
  // Takes away one top-level key at a time. The copy is what gets changed, because erasing from
  // the object being walked would invalidate the loop. A currency code left without its amount, or
  // an amount without its code, must still make a difference, so both take part in equality and
  // hash.
  for (const auto& [key, value] : full.items()) {
    nlohmann::json changed = full;
    changed.erase(key);
    StoredFilter other = StoredFilter::fromJson(changed);
    EXPECT_NE(other, base) << key;
    // Unequal values may share a hash in general; this asks only that none of these single
    // removals does, which catches a field left out of the hash.
    EXPECT_NE(hash(other), hash(base)) << key;
  }
  // An empty array is kept apart from no array.
  EXPECT_NE(stored(R"({"tagIDs":[]})"), stored("{}"));
}

// The identifier and the empty filter are fixed, so a case can fail only by its name or by its
// choice of what to show.
SavedView view(std::string name, StatisticsUniverse universe, GroupDimension dimension,
               GroupStatistic statistic) {
  return SavedView{id(kA), std::move(name), universe, dimension, statistic, TransactionFilter{}};
}

TEST(SavedView, Validation) {
  using U = StatisticsUniverse;
  using D = GroupDimension;
  using S = GroupStatistic;
  using E = SavedViewError;
  struct Case {
    SavedView view;
    std::optional<E> error;
  };
  // A name is blank when nothing but white space is left, and the no-break space counts as such; "
  // x " passes with its spaces. Whether a share can be answered depends on the universe: without a
  // dimension it works for payees but not for movements. The last case breaks both rules and
  // reports the name, so the name is checked first.
  const Case cases[] = {
      {view("Groceries", U::movements, D::category, S::share), std::nullopt},
      {view(" x ", U::payees, D::none, S::share), std::nullopt},
      {view("", U::movements, D::none, S::total), E(E::EmptyName{})},
      {view("   ", U::movements, D::none, S::total), E(E::EmptyName{})},
      {view(" \n\t\r\u00A0", U::movements, D::none, S::total), E(E::EmptyName{})},
      {view("Share", U::movements, D::none, S::share), E(E::Unanswerable{})},
      {view("Products", U::movements, D::product, S::total), E(E::Unanswerable{})},
      {view("   ", U::movements, D::none, S::share), E(E::EmptyName{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.name);
    // The three ways to ask must agree: the returned error, the plain yes or no, and the
    // exception.
    EXPECT_EQ(c.view.validationError(), c.error);
    EXPECT_EQ(c.view.isValid(), !c.error);
    if (c.error) {
      try {
        c.view.validate();
        // Without this line a validate() that returned quietly would let the case pass.
        ADD_FAILURE() << "validate() did not throw";
      } catch (const SavedViewError& e) {
        EXPECT_EQ(e, *c.error);
      }
    }
  }
}

}  // namespace
}  // namespace saved_view_test
}  // namespace coffer
