/*
 * Checks the tax profile rules, percentage text, tax dates, the review of a set of entries and the
 * equality of tax errors. The table tests push rows of input through one call and compare the
 * result with the row's last column. The review tests share a fixture: its helpers build entries,
 * and review() hands them with the fixture's current profile list to TaxReview::build in euros, so
 * a test that needs other profiles changes that list before the call. Where issue lists are
 * compared they are compared whole, so an extra, missing or reordered issue fails the test.
 */
#include "core/taxes/tax.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace tax_test {
namespace {

// Takes the parsed value at once, so the literals passed here must be well-formed UUID text.
Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

// The category ids differ only in their last digit, so their order as text is C1, C2, C3, C4.
const Uuid kSales = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kFees = uuid("00000000-0000-4000-8000-0000000000C2");
const Uuid kRent = uuid("00000000-0000-4000-8000-0000000000C3");
const Uuid kGifts = uuid("00000000-0000-4000-8000-0000000000C4");
const Uuid kTx1 = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kTx2 = uuid("00000000-0000-4000-8000-000000000002");
const Uuid kTx3 = uuid("00000000-0000-4000-8000-000000000003");

// Amounts are in minor units: eur(500) is five euros.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The percent is checked before the rates. A percent may run from 0 to 100 and a rate from 0 to
// 9999 basis points, both ends included.
TEST(TaxProfile, ValidationReportsTheFirstBrokenRule) {
  struct Row {
    std::int64_t percent, vat, withholding;
    std::optional<TaxError> error;
  };
  const TaxError percent(TaxError::PercentOutOfRange{});
  const TaxError rate(TaxError::RateOutOfRange{});
  // The first row breaks two rules at once, percent 101 and VAT rate 10000, and must report the
  // percent. The row with 100, 9999 and 9999 holds the largest accepted values.
  const Row rows[] = {
      {101, 10000, 0, percent}, {-1, 0, 0, percent},  {100, 9999, 9999, std::nullopt},
      {0, 0, 0, std::nullopt},  {50, -1, 0, rate},    {50, 10000, 0, rate},
      {50, 2100, 10000, rate},  {50, 2100, -1, rate},
  };
  for (const auto& row : rows) {
    TaxProfile profile{kSales, row.percent, row.vat, row.withholding};
    EXPECT_EQ(profile.validationError(), row.error)
        << row.percent << " " << row.vat << " " << row.withholding;
    // isValid() has to agree with validationError(): valid exactly when no error is reported.
    EXPECT_EQ(profile.isValid(), !row.error);
  }

  TaxProfile leftOut = TaxProfile::leftOut(kRent);
  EXPECT_EQ(leftOut, (TaxProfile{kRent, 0, 0, 0}));
  EXPECT_TRUE(leftOut.isLeftOut());
  EXPECT_TRUE(leftOut.isValid());
  // One percent is enough to count, even with both rates at zero.
  EXPECT_FALSE((TaxProfile{kRent, 1, 0, 0}).isLeftOut());
}

// The other profile is optional because a category may have none, and that is treated like a
// percent of 0. The category itself plays no part in the comparison.
TEST(TaxProfile, SameTreatmentCountsNoProfileAsLeftOut) {
  const TaxProfile leftOut = TaxProfile::leftOut(kRent);
  const TaxProfile half{kRent, 50, 2100, 0};
  struct Row {
    const char* name;
    TaxProfile profile;
    std::optional<TaxProfile> other;
    bool same;
  };
  // Once both percents are 0 the rates stop mattering, so a left-out profile equals one with 0,
  // 2100 and 1500. With a percent above 0, a difference in the percent or in either rate makes the
  // treatment differ.
  const Row rows[] = {
      {"left out vs none", leftOut, std::nullopt, true},
      {"counted vs none", half, std::nullopt, false},
      {"left out vs counted", leftOut, half, false},
      {"counted vs left out", half, leftOut, false},
      {"left out vs left out with other numbers", leftOut, TaxProfile{kFees, 0, 2100, 1500}, true},
      {"equal numbers, other category", half, TaxProfile{kFees, 50, 2100, 0}, true},
      {"withholding differs", half, TaxProfile{kRent, 50, 2100, 1500}, false},
      {"VAT differs", half, TaxProfile{kRent, 50, 1000, 0}, false},
      {"percent differs", half, TaxProfile{kRent, 100, 2100, 0}, false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.profile.sameTreatment(row.other), row.same) << row.name;
}

TEST(TaxProfile, JsonFormNeedsEveryKey) {
  const auto text = R"({"categoryID":"00000000-0000-4000-8000-0000000000C1",)"
                    R"("deductiblePercent":50,"vatRate":2100,"withholdingRate":1500})";
  const TaxProfile profile{kSales, 50, 2100, 1500};
  // The dump is compared as exact text, so key order, compact spacing and the upper-case UUID
  // digits all belong to the expected form.
  EXPECT_EQ(profile.toJson().dump(), text);
  EXPECT_EQ(json::parse(text).get<TaxProfile>(), profile);

  for (const char* key : {"categoryID", "deductiblePercent", "vatRate", "withholdingRate"}) {
    // The text is parsed afresh for each key, so exactly one key is absent at a time and no
    // default can stand in for it.
    auto missing = json::parse(text);
    missing.erase(key);
    EXPECT_THROW((void)TaxProfile::fromJson(missing), DecodingError) << key;
  }
  // Reading does not validate.
  auto outOfRange = json::parse(text);
  // 250 is above the limit of 100 and is still read as it stands, so code that reads profiles has
  // to ask for validation separately.
  outOfRange["deductiblePercent"] = 250;
  EXPECT_EQ(TaxProfile::fromJson(outOfRange).deductiblePercent, 250);
}

// Percentages are held in basis points, hundredths of a percent: "21,5" becomes 21 * 100 + 50 =
// 2150. Anything that does not fit gives no value instead of a rounded one.
TEST(Percentage, ParsesUpToTwoDecimals) {
  struct Row {
    const char* text;
    char separator;
    std::optional<std::int64_t> basisPoints;
  };
  // With a comma as separator a dot can still be read. In "7.5" it marks decimals and gives 750,
  // while in "1.000" it groups thousands and gives 100000. "0.125" fits neither reading and is
  // refused, as is "21,505" with its three decimals. Blanks are ignored, even inside the number.
  // "100" parses to 10000 although a profile refuses that rate, so parsing does not replace
  // validation.
  const Row rows[] = {
      {"21", ',', 2100},     {"21,5", ',', 2150},    {"0,25", ',', 25},   {" 21,00 ", ',', 2100},
      {"2 1,00", ',', 2100}, {"99,99", ',', 9999},   {"100", ',', 10000}, {",5", ',', 50},
      {"7.5", ',', 750},     {"1.000", ',', 100000}, {"0.125", ',', {}},  {".5", ',', 50},
      {"21.5", '.', 2150},   {"21,505", ',', {}},    {"", ',', {}},       {",", ',', {}},
      {"abc", ',', {}},      {"-5", ',', {}},        {"21%", ',', {}},    {"21,5,0", ',', {}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(parsePercentage(row.text, row.separator), row.basisPoints) << row.text;
}

// Only zeros at the end of the decimals are dropped: 2150 becomes "21,5", but 2105 keeps its inner
// zero as "21,05". Thousands are not grouped, so 123456 becomes "1234,56".
TEST(Percentage, FormatsWithoutTrailingZeros) {
  struct Row {
    std::int64_t basisPoints;
    const char* comma;
  };
  const Row rows[] = {{2100, "21"}, {2150, "21,5"},      {2105, "21,05"}, {5, "0,05"},
                      {0, "0"},     {123456, "1234,56"}, {10, "0,1"},     {9999, "99,99"}};
  for (const auto& row : rows) EXPECT_EQ(formatPercentage(row.basisPoints, ','), row.comma);
  EXPECT_EQ(formatPercentage(2150, '.'), "21.5");

  // Text already in its shortest form survives a parse and a format unchanged. "21,50" does not:
  // it comes back as "21,5", the same 2150 basis points.
  for (const char* text : {"21", "21,5", "0,05"})
    EXPECT_EQ(formatPercentage(*parsePercentage(text, ','), ','), text);
  EXPECT_EQ(formatPercentage(*parsePercentage("21,50", ','), ','), "21,5");
}

TEST(TaxableEntry, TaxDateIsTheInvoiceDateWhenPresent) {
  TaxableEntry entry{kTx1,   {2024, 3, 31}, std::nullopt, std::nullopt, std::nullopt,
                     kSales, false,         eur(100),     std::nullopt, TransactionStatus::cleared,
                     false};
  EXPECT_EQ(entry.taxDate(), (CalendarDate{2024, 3, 31}));
  // The invoice date moves the entry from 31 March to 2 April, which in a year split into quarters
  // is a different period.
  entry.invoiceDate = CalendarDate{2024, 4, 2};
  EXPECT_EQ(entry.taxDate(), (CalendarDate{2024, 4, 2}));

  // Equal entries must also hash alike, or the set would keep both.
  std::unordered_set<TaxableEntry> set{entry, entry};
  EXPECT_EQ(set.size(), 1u);
}

// The review of a period.
class TaxReviewTest : public ::testing::Test {
 protected:
  // The defaults describe an entry with nothing to report, cleared and with an attachment, so a
  // test spells out just the trait it is about.
  static TaxableEntry entry(const Uuid& transaction, const Uuid& category, bool isIncome,
                            Money amount, TransactionStatus status = TransactionStatus::cleared,
                            bool hasAttachment = true) {
    return {transaction,  {2024, 2, 10}, std::nullopt, std::string("Client"),
            std::nullopt, category,      isIncome,     amount,
            std::nullopt, status,        hasAttachment};
  }
  static TaxableEntry income(const Uuid& tx, const Uuid& category, Money amount) {
    return entry(tx, category, true, std::move(amount));
  }

  // Reads the profile list at the time of the call, so changes a test makes between two reviews
  // take effect in the second.
  std::vector<TaxReviewIssue> review(const std::vector<TaxableEntry>& entries) const {
    return TaxReview::build(entries, profiles, CurrencyCode::eur());
  }

  using Issue = TaxReviewIssue;
  static Issue notCounted(const Uuid& category, std::int64_t minor) {
    return {Issue::IncomeNotCounted{category, eur(minor)}};
  }

  // Sales counts fully, fees are left out, rent is an expense category that
  // counts; gifts has no profile.
  std::vector<TaxProfile> profiles{
      {kSales, 100, 2100, 1500}, TaxProfile::leftOut(kFees), {kRent, 100, 2100, 0}};
};

TEST_F(TaxReviewTest, QuietWhenNothingIsMissing) {
  EXPECT_TRUE(review({}).empty());
  // An expense in a category without a profile is no issue, even when there are no profiles at
  // all.
  EXPECT_TRUE(
      TaxReview::build({entry(kTx1, kRent, false, eur(500))}, {}, CurrencyCode::eur()).empty());
  EXPECT_TRUE(
      review({income(kTx1, kSales, eur(10000)), entry(kTx2, kRent, false, eur(500))}).empty());
}

TEST_F(TaxReviewTest, IncomeWithoutProfileIsReportedLargestFirst) {
  const Uuid other = uuid("00000000-0000-4000-8000-0000000000C5");
  const Uuid third = uuid("00000000-0000-4000-8000-0000000000C6");
  // Only income counts; a refund that cancels the income leaves no issue;
  // other currencies are left aside; equal totals go by descending UUID text.
  auto issues = review({
      income(kTx1, kGifts, eur(3000)),
      income(kTx2, other, eur(5000)),
      income(kTx3, third, eur(5000)),
      income(kTx1, kGifts, eur(1000)),
      entry(kTx1, uuid("00000000-0000-4000-8000-0000000000C7"), false, eur(9000)),
      income(kTx2, uuid("00000000-0000-4000-8000-0000000000C8"), eur(10000)),
      income(kTx3, uuid("00000000-0000-4000-8000-0000000000C8"), eur(-10000)),
      income(kTx2, uuid("00000000-0000-4000-8000-0000000000C9"), Money(90000, CurrencyCode::usd())),
  });
  // Gifts add up to 3000 + 1000 = 4000 and come last. The two totals of 5000 tie, so C6 precedes
  // C5. The dollar income also raises no currency issue, because its category has no profile.
  EXPECT_EQ(issues, (std::vector<Issue>{notCounted(third, 5000), notCounted(other, 5000),
                                        notCounted(kGifts, 4000)}));
}

TEST_F(TaxReviewTest, LeftOutCategoriesRaiseNothing) {
  // Left-out fees: not reported as uncounted income, and their entries are
  // not counted for documents, pending or currencies.
  auto fees =
      entry(kTx1, kFees, true, Money(500, CurrencyCode::usd()), TransactionStatus::pending, false);
  // This entry is pending, has no attachment and is in dollars, so it would raise three kinds of
  // issue if its category counted.
  EXPECT_TRUE(review({fees}).empty());

  // The first of two profiles for one category counts.
  profiles.push_back({kFees, 100, 0, 0});
  EXPECT_TRUE(review({fees}).empty());
  // Placed in front, the counting profile now wins over the left-out one, and the same entry
  // raises issues.
  profiles.insert(profiles.begin(), TaxProfile{kFees, 100, 0, 0});
  EXPECT_FALSE(review({fees}).empty());
}

TEST_F(TaxReviewTest, IncomeWithoutDocumentCountsTransactions) {
  auto undocumented = [](const Uuid& tx, const Uuid& category, std::int64_t minor) {
    return entry(tx, category, true, eur(minor), TransactionStatus::cleared, false);
  };
  const Uuid moreSales = uuid("00000000-0000-4000-8000-0000000000CA");
  // The second category needs a counting profile; without one its income would be reported as not
  // counted and would not reach the document check.
  profiles.push_back({moreSales, 100, 0, 0});

  // Two entries of one transaction count once.
  EXPECT_EQ(review({undocumented(kTx1, kSales, 100), undocumented(kTx1, moreSales, 200)}),
            (std::vector<Issue>{{Issue::IncomeWithoutDocument{1, {kSales, moreSales}}}}));
  // The number follows transactions, not categories: two transactions in one category give 2 with
  // a single category named.
  EXPECT_EQ(review({undocumented(kTx1, kSales, 100), undocumented(kTx2, kSales, 200)}),
            (std::vector<Issue>{{Issue::IncomeWithoutDocument{2, {kSales}}}}));

  // Zero and negative income, and expenses, need no document.
  EXPECT_TRUE(review({undocumented(kTx1, kSales, 0), undocumented(kTx2, kSales, -100),
                      entry(kTx3, kRent, false, eur(100), TransactionStatus::cleared, false)})
                  .empty());
}

TEST_F(TaxReviewTest, PendingCountsIncomeAndExpenses) {
  auto issues = review({entry(kTx1, kRent, false, eur(700), TransactionStatus::pending),
                        entry(kTx2, kSales, true, eur(100), TransactionStatus::pending),
                        entry(kTx2, kRent, false, eur(100), TransactionStatus::pending),
                        entry(kTx3, kGifts, true, eur(-5), TransactionStatus::pending)});
  // Four entries are pending, but two belong to kTx2 and the gifts entry has no profile, so 2
  // transactions remain. The negative gifts total of -5 is not reported as uncounted income
  // either.
  EXPECT_EQ(issues, (std::vector<Issue>{{Issue::Pending{2, {kRent, kSales}}}}));
}

TEST_F(TaxReviewTest, OtherCurrenciesComeByCode) {
  auto issues = review({
      entry(kTx1, kRent, false, Money(100, CurrencyCode::usd())),
      entry(kTx2, kSales, true, Money(100, CurrencyCode::chf())),
      entry(kTx3, kRent, false, Money(0, CurrencyCode::gbp())),
      entry(kTx3, kRent, false, Money(7, CurrencyCode::usd())),
  });
  // The order is by code, not by appearance: CHF precedes USD although a dollar entry came first.
  // Dollars are named once for two entries, and a zero amount in pounds names no currency.
  EXPECT_EQ(issues, (std::vector<Issue>{{Issue::OtherCurrency{CurrencyCode::chf()}},
                                        {Issue::OtherCurrency{CurrencyCode::usd()}}}));
}

TEST_F(TaxReviewTest, IssuesComeInTheirFixedOrder) {
  auto issues = review({
      entry(kTx1, kSales, true, Money(100, CurrencyCode::usd()), TransactionStatus::pending, false),
      income(kTx2, kGifts, eur(100)),
  });
  // The first entry raises the last three issues by itself. The gifts entry is second in the
  // input, yet its issue leads, so the order depends on the kind of issue and not on the entries.
  EXPECT_EQ(issues, (std::vector<Issue>{notCounted(kGifts, 100),
                                        {Issue::IncomeWithoutDocument{1, {kSales}}},
                                        {Issue::Pending{1, {kSales}}},
                                        {Issue::OtherCurrency{CurrencyCode::usd()}}}));
  std::unordered_set<Issue> set(issues.begin(), issues.end());
  EXPECT_EQ(set.size(), 4u);
}

// Two errors of one case differ when their categories differ; cases without a payload differ by
// the case alone.
TEST(TaxError, ComparesCaseAndPayload) {
  const Uuid category = uuid("33333333-3333-4333-8333-333333333333");
  const Uuid other = uuid("22222222-2222-4222-8222-222222222222");
  EXPECT_EQ(TaxError(TaxError::NotAnEverydayCategory{category}),
            TaxError(TaxError::NotAnEverydayCategory{category}));
  EXPECT_NE(TaxError(TaxError::NotAnEverydayCategory{category}),
            TaxError(TaxError::NotAnEverydayCategory{other}));
  EXPECT_NE(TaxError(TaxError::RateOutOfRange{}), TaxError(TaxError::PercentOutOfRange{}));
}

}  // namespace
}  // namespace tax_test
}  // namespace coffer
