/*
 * Tests accounts and the figures derived from them. Small builders make accounts, card terms and
 * balances in euro unless told otherwise, and the tests compare results with amounts worked out by
 * hand in minor units. Card figures go from a current balance through the credit limit to usage
 * and available credit; histories go from an opening balance and dated movements to day-end
 * balances, which the running balances and the ledger headline then read. JSON, equality and
 * hashing are checked on whole Account values. Amounts beyond int64 are expected to throw
 * MoneyError, and unreadable JSON DecodingError.
 */
#include "core/accounts/account.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace account_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& JPY = CurrencyCode::jpy();

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Both ids are repeated as literal text in the JSON tests below, so a change here must be made
// there too.
const Uuid kAccountID = *Uuid::parse("6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C");
const Uuid kOtherID = *Uuid::parse("11111111-2222-4333-8444-555555555555");

CalendarDate date(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }
Money eur(std::int64_t units) { return Money(units, EUR); }
// Only the last byte varies, and the cast keeps the low eight bits of n, so n must stay within 0
// to 255 for the ids to differ.
Uuid rowID(int n) {
  Uuid id;
  id.bytes[15] = static_cast<std::uint8_t>(n);
  return id;
}

// The initializer is positional and follows the field order of Account, so a field added or moved
// there shifts the values here. Tests compare against the fixed parts: name Visa, colour index 2,
// sort order 1, not archived, no notes or group.
Account account(AccountType type, std::optional<CreditCardTerms> terms = std::nullopt,
                const CurrencyCode& currency = EUR) {
  return {kAccountID, "Visa", type, currency, Money(0, currency), date(2024, 1, 1), 2,
          1,          false,  {},   {},       std::move(terms)};
}

// Statement day 5, payment due day 25 and no minimum payment, so the limit is the only part of the
// terms that varies.
CreditCardTerms limitOf(std::optional<Money> limit) {
  return {std::move(limit), 5, 25, std::nullopt};
}

// Current and cleared are the same amount, so nothing is pending. The current balance is always in
// euro, while the limit may be absent or in another currency.
AccountBalance cardBalance(std::int64_t current, std::optional<Money> limit = eur(100000)) {
  return {account(AccountType::creditCard, limitOf(std::move(limit))), eur(current), eur(current)};
}

// The same terms and the same -25000 balance are read under three account types, changing only the
// type in place, so a difference in the answers can come from the type alone.
TEST(Account, CardTermsCountOnlyForTheBuiltInCreditCard) {
  CreditCardTerms terms = limitOf(eur(100000));
  AccountBalance checking{account(AccountType::checking, terms), eur(-25000), eur(-25000)};
  EXPECT_EQ(checking.account.creditCardTerms(), std::nullopt);
  EXPECT_EQ(checking.owed(), std::nullopt);
  EXPECT_EQ(checking.creditUsage(), std::nullopt);
  EXPECT_EQ(checking.availableCredit(), std::nullopt);
  EXPECT_FALSE(checking.isOverLimit());

  // A custom type is never the credit card, whatever its definition says.
  checking.account.type = AccountType::custom(kOtherID);
  EXPECT_EQ(checking.account.creditCardTerms(), std::nullopt);

  // The stored terms were there all along and count again once the type is creditCard: 25000 owed
  // of 100000 is 2500 basis points.
  checking.account.type = AccountType::creditCard;
  EXPECT_EQ(checking.account.creditCardTerms(), terms);
  EXPECT_EQ(checking.owed(), eur(25000));
  EXPECT_EQ(checking.creditUsage(), 2500);
}

TEST(AccountBalance, CreditFiguresAgainstTheLimit) {
  struct Row {
    std::int64_t current;
    std::int64_t owed;
    std::int64_t usage;
    std::int64_t available;
    bool over;
  };
  // Usage is owed × 10000 / limit in basis points, against a limit of 100000. A balance in credit
  // owes nothing and adds to what is available: 2000 gives 102000. Owing 100005 gives 10000.5,
  // which rounds to 10000 and does not count as over the limit although owed exceeds it; 100100
  // gives 10010 and does. Available credit stops at zero, and owing 1 rounds to a usage of 0.
  const Row rows[] = {
      {-25000, 25000, 2500, 75000, false},
      {2000, 0, 0, 102000, false},
      {0, 0, 0, 100000, false},
      {-100000, 100000, 10000, 0, false},
      {-100005, 100005, 10000, 0, false},
      {-100100, 100100, 10010, 0, true},
      {-1, 1, 0, 99999, false},
  };
  for (const Row& r : rows) {
    AccountBalance b = cardBalance(r.current);
    EXPECT_EQ(b.owed(), eur(r.owed)) << r.current;
    EXPECT_EQ(b.creditUsage(), r.usage) << r.current;
    EXPECT_EQ(b.availableCredit(), eur(r.available)) << r.current;
    EXPECT_EQ(b.isOverLimit(), r.over) << r.current;
  }
}

TEST(AccountBalance, NoUsableLimitLeavesOnlyWhatIsOwed) {
  // A limit in another currency cannot be compared with the balance: 1000 yen
  // must not read as a limit of 10.00 EUR, nor 100.00 EUR as 10000 yen.
  struct Row {
    const char* what;
    CreditCardTerms terms;
  };
  // A limit that is absent, zero, negative or in another currency gives no usage, no available
  // credit and no over-limit flag. The last row has a good euro limit, yet a minimum payment in
  // another currency is enough to make the limit unusable. What is owed needs no limit, so it is
  // still reported.
  const Row rows[] = {
      {"no limit", limitOf(std::nullopt)},
      {"zero limit", limitOf(eur(0))},
      {"negative limit", limitOf(eur(-100000))},
      {"limit in JPY", limitOf(Money(1000, JPY))},
      {"minimum payment in USD", {eur(100000), 5, 25, Money(2500, USD)}},
  };
  for (const Row& r : rows) {
    AccountBalance b{account(AccountType::creditCard, r.terms), eur(-250000), eur(-250000)};
    EXPECT_EQ(b.owed(), eur(250000)) << r.what;
    EXPECT_EQ(b.creditUsage(), std::nullopt) << r.what;
    EXPECT_EQ(b.availableCredit(), std::nullopt) << r.what;
    EXPECT_FALSE(b.isOverLimit()) << r.what;
    EXPECT_EQ(b.effectiveCreditLimit(), std::nullopt) << r.what;
  }

  // Yen throughout shows that the limit has to match the account's currency, not the euro: 150000
  // × 10000 / 100000 is 15000. A minimum payment of zero in that currency does not disable the
  // limit.
  AccountBalance yen{account(AccountType::creditCard,
                             CreditCardTerms{Money(100000, JPY), 5, 25, Money(0, JPY)}, JPY),
                     Money(-150000, JPY), Money(-150000, JPY)};
  EXPECT_EQ(yen.creditUsage(), 15000);
  EXPECT_EQ(yen.availableCredit(), Money(0, JPY));
  EXPECT_TRUE(yen.isOverLimit());
}

TEST(AccountBalance, PendingIsCurrentMinusCleared) {
  AccountBalance same{account(AccountType::checking), eur(4200), eur(4200)};
  EXPECT_EQ(same.pending(), eur(0));
  // The order of the operands matters: -1500 current less 3000 cleared is -4500.
  AccountBalance some{account(AccountType::checking), eur(-1500), eur(3000)};
  EXPECT_EQ(some.pending(), eur(-4500));
}

TEST(AccountBalance, OverflowIsReportedNotWrapped) {
  // kMin less 1 is one below the int64 range. The error must carry the text of kMin, the amount
  // the subtraction started from.
  AccountBalance pending{account(AccountType::checking), eur(kMin), eur(1)};
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { (void)pending.pending(); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMin)}));
  // Owed is the negated balance, and int64 has no positive counterpart of kMin.
  EXPECT_THROW((void)cardBalance(kMin).owed(), MoneyError);
  // owed × 10000 fits the arithmetic, but the quotient leaves the int64 range.
  EXPECT_THROW((void)cardBalance(-kMax, eur(1)).creditUsage(), MoneyError);
  // The intermediate kMax × 10000 is far beyond int64, but the quotient is exactly 10000, so only
  // the final result may be range-checked.
  EXPECT_EQ(cardBalance(-kMax, eur(kMax)).creditUsage(), 10000);
  // A credit balance is added to the limit, so kMax plus 100000 overflows.
  EXPECT_THROW((void)cardBalance(kMax).availableCredit(), MoneyError);
}

TEST(Account, JsonFormWithEveryField) {
  Account full = account(AccountType::creditCard, CreditCardTerms{eur(100000), 5, 25, eur(2500)});
  full.openingBalance = eur(-1234);
  full.isArchived = true;
  full.notes = "Shared with Ana";
  full.groupName = "Cards";
  const char* text = R"({
    "id": "6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C",
    "name": "Visa",
    "type": "creditCard",
    "currency": {"code": "EUR"},
    "openingBalance": {"minorUnits": -1234, "currency": {"code": "EUR"}},
    "openingDate": {"year": 2024, "month": 1, "day": 1},
    "colorIndex": 2,
    "sortOrder": 1,
    "isArchived": true,
    "notes": "Shared with Ana",
    "groupName": "Cards",
    "cardTerms": {"creditLimit": {"minorUnits": 100000, "currency": {"code": "EUR"}},
                  "statementDay": 5, "paymentDueDay": 25,
                  "minimumPayment": {"minorUnits": 2500, "currency": {"code": "EUR"}}}
  })";
  // Both directions are checked against the same text, so a key renamed in the writer and the
  // reader alike still fails. The comparison is between parsed values, so key order and spacing do
  // not matter.
  EXPECT_EQ(nlohmann::json(full), json::parse(text));
  EXPECT_EQ(json::parse(text).get<Account>(), full);
}

TEST(Account, JsonLeavesOutAbsentFieldsAndReadsNullAsAbsent) {
  // A custom type is written as the bare UUID text of its definition, in the same key that holds a
  // name such as creditCard for a built-in one.
  Account plain = account(AccountType::custom(kOtherID));
  const char* text = R"({
    "id": "6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C", "name": "Visa",
    "type": "11111111-2222-4333-8444-555555555555", "currency": {"code": "EUR"},
    "openingBalance": {"minorUnits": 0, "currency": {"code": "EUR"}},
    "openingDate": {"year": 2024, "month": 1, "day": 1},
    "colorIndex": 2, "sortOrder": 1, "isArchived": false
  })";
  // Equality of the whole object also rules out extra keys, so absent notes, group and card terms
  // must be left out rather than written as null.
  EXPECT_EQ(nlohmann::json(plain), json::parse(text));

  auto withNulls = json::parse(text);
  withNulls["notes"] = nullptr;
  withNulls["groupName"] = nullptr;
  withNulls["cardTerms"] = nullptr;
  // A key that Account does not know is ignored when reading.
  withNulls["balance"] = 17;
  withNulls["type"] = "11111111-2222-4333-8444-555555555555";
  EXPECT_EQ(withNulls.get<Account>(), plain);

  // Card terms are read as stored, whatever the type and however invalid.
  withNulls["cardTerms"] = json::parse(R"({"statementDay": 0})");
  // Statement day 0 is kept as it is, and the keys missing from the nested object become absent
  // fields.
  EXPECT_EQ(withNulls.get<Account>().cardTerms,
            (CreditCardTerms{std::nullopt, 0, std::nullopt, std::nullopt}));
}

TEST(Account, JsonReadingFailsOnAMissingOrUnreadableRequiredKey) {
  const auto good = nlohmann::json(account(AccountType::cash));
  // These nine keys are the required ones. Unlike the optional notes, groupName and cardTerms,
  // null in them is an error, just like a missing key.
  for (const char* key : {"id", "name", "type", "currency", "openingBalance", "openingDate",
                          "colorIndex", "sortOrder", "isArchived"}) {
    auto missing = good;
    missing.erase(key);
    EXPECT_THROW((void)missing.get<Account>(), DecodingError) << key;
    auto null = good;
    null[key] = nullptr;
    EXPECT_THROW((void)null.get<Account>(), DecodingError) << key;
  }
  // Values are not converted: a numeric string is no integer, 1.5 is not cut to 1, and 0 is not
  // false. An optional key such as notes may be absent or null, but a present value must have the
  // right type.
  for (auto [key, value] : {std::pair<const char*, nlohmann::json>{"colorIndex", "2"},
                            {"sortOrder", 1.5},
                            {"isArchived", 0},
                            {"id", "not-a-uuid"},
                            {"notes", 3}}) {
    auto bad = good;
    bad[key] = value;
    EXPECT_THROW((void)bad.get<Account>(), DecodingError) << key;
  }

  auto capitalised = good;
  // Type names are matched with their case, so Cash is not cash. The message is checked as well,
  // to tell this failure from other decoding errors.
  capitalised["type"] = "Cash";
  try {
    (void)capitalised.get<Account>();
    // Reached only when the read did not throw, which would otherwise let the test pass.
    ADD_FAILURE();
  } catch (const DecodingError& e) {
    EXPECT_NE(e.message().find("unknown account type"), std::string::npos) << e.message();
  }
}

TEST(Account, EqualityAndHashCoverEveryField) {
  const Account base = account(AccountType::creditCard, limitOf(eur(1)));
  // One variant per field of Account, each differing from the base in that field alone. A new
  // field needs another variant, and the count of hashes below must grow with it.
  std::vector<Account> variants(12, base);
  variants[0].id = kOtherID;
  variants[1].name = "Amex";
  variants[2].type = AccountType::loan;
  variants[3].currency = USD;
  variants[4].openingBalance = eur(1);
  variants[5].openingDate = date(2024, 1, 2);
  variants[6].colorIndex = 9;
  variants[7].sortOrder = 9;
  variants[8].isArchived = true;
  variants[9].notes = "";
  variants[10].groupName = "";
  variants[11].cardTerms = std::nullopt;
  std::set<std::size_t> hashes{std::hash<Account>{}(base)};
  for (const Account& v : variants) {
    EXPECT_NE(v, base);
    hashes.insert(std::hash<Account>{}(v));
  }
  // The base and the 12 variants must give 13 different hashes; a field left out of the hash would
  // make its variant collide with the base and lower the count.
  EXPECT_EQ(hashes.size(), 13u);
}

// The movements are given newest first on purpose of sorting: 1000 - 200 is 800 at the end of
// 03-01, then + 500 is 1300 at the end of 03-05.
AccountBalanceHistory sampleHistory() {
  return AccountBalanceHistory::fromMovements(kAccountID, eur(1000),
                                              {{date(2024, 3, 5), 500}, {date(2024, 3, 1), -200}});
}

TEST(AccountBalanceHistory, BuildsSortedDaysAndLooksUpByDate) {
  AccountBalanceHistory history = sampleHistory();
  EXPECT_EQ(history.days, (std::vector<AccountBalanceHistory::Day>{{date(2024, 3, 1), eur(800)},
                                                                   {date(2024, 3, 5), eur(1300)}}));
  struct Row {
    CalendarDate on;
    std::int64_t balance;
  };
  // A lookup takes the last day on or before the date: 03-04 still reads the 800 of 03-01, dates
  // before the first movement read the opening 1000, and dates after the last read 1300.
  for (const Row& r :
       {Row{date(2024, 2, 28), 1000}, Row{date(2024, 3, 1), 800}, Row{date(2024, 3, 4), 800},
        Row{date(2024, 3, 5), 1300}, Row{date(2024, 12, 31), 1300}, Row{date(1999, 1, 1), 1000}})
    EXPECT_EQ(history.balance(r.on), eur(r.balance)) << r.on.isoString();
  EXPECT_EQ(history.latestBalance(), eur(1300));

  // Without movements there are no days, and both lookups fall back to the opening balance.
  AccountBalanceHistory empty = AccountBalanceHistory::fromMovements(kAccountID, eur(1000), {});
  EXPECT_TRUE(empty.days.empty());
  EXPECT_EQ(empty.latestBalance(), eur(1000));
  EXPECT_EQ(empty.balance(date(2024, 3, 5)), eur(1000));
}

TEST(AccountBalanceHistory, EqualDatesKeepTheirOrder) {
  // Movements of one date are not merged, and sorting must be stable. 100, 101, then + 7 is 108
  // and + 10 is 118; swapping the two would give 111 in between.
  AccountBalanceHistory history = AccountBalanceHistory::fromMovements(kAccountID, eur(0),
                                                                       {{date(2024, 3, 2), 7},
                                                                        {date(2024, 3, 1), 1},
                                                                        {date(2024, 3, 2), 10},
                                                                        {date(2023, 12, 31), 100}});
  EXPECT_EQ(history.days, (std::vector<AccountBalanceHistory::Day>{{date(2023, 12, 31), eur(100)},
                                                                   {date(2024, 3, 1), eur(101)},
                                                                   {date(2024, 3, 2), eur(108)},
                                                                   {date(2024, 3, 2), eur(118)}}));
  // With two entries for one date the lookup must take the later, which holds the balance at the
  // end of that day.
  EXPECT_EQ(history.balance(date(2024, 3, 2)), eur(118));
}

TEST(AccountBalanceHistory, OverflowIsReportedNotWrapped) {
  // The first movement reaches kMax exactly and still fits; the second goes past it.
  EXPECT_THROW((void)AccountBalanceHistory::fromMovements(
                   kAccountID, eur(kMax - 1), {{date(2024, 1, 1), 1}, {date(2024, 1, 2), 1}}),
               MoneyError);
}

TEST(AccountBalanceHistory, RunningBalancesWalkEachDayBackFromItsEnd) {
  // 100 at the end of 2024-03-05 (opening 0 + 20 on 03-04 + 80 on 03-05).
  AccountBalanceHistory history = AccountBalanceHistory::fromMovements(
      kAccountID, eur(0), {{date(2024, 3, 4), 20}, {date(2024, 3, 5), 80}});
  using Row = AccountBalanceHistory::Row;
  // Within a day each row's balance is the one above it less that row's amount: 100, then 100 + 10
  // = 110, then 110 + 20 = 130. At 03-04 the walk restarts from that day's own end, 20, instead of
  // carrying on with 125, then 20 - 30 = -10. The row amounts therefore need not add up to the
  // day's movements.
  std::vector<Row> newestFirst = {
      {rowID(1), date(2024, 3, 5), eur(-10)}, {rowID(2), date(2024, 3, 5), eur(-20)},
      {rowID(3), date(2024, 3, 5), eur(5)},   {rowID(4), date(2024, 3, 4), eur(30)},
      {rowID(5), date(2024, 3, 4), eur(-10)},
  };
  std::unordered_map<Uuid, Money> expected = {{rowID(1), eur(100)},
                                              {rowID(2), eur(110)},
                                              {rowID(3), eur(130)},
                                              {rowID(4), eur(20)},
                                              {rowID(5), eur(-10)}};
  EXPECT_EQ(history.runningBalances(newestFirst, true), expected);

  // The flag states the order of the rows passed in. The same rows reversed, with the flag
  // reversed too, must give each id the same balance.
  std::vector<Row> oldestFirst(newestFirst.rbegin(), newestFirst.rend());
  EXPECT_EQ(history.runningBalances(oldestFirst, false), expected);

  EXPECT_TRUE(history.runningBalances({}, true).empty());
}

TEST(AccountBalanceHistory, RunningBalancesLaterRecordOfAnIdWins) {
  AccountBalanceHistory history =
      AccountBalanceHistory::fromMovements(kAccountID, eur(0), {{date(2024, 3, 5), 50}});
  using Row = AccountBalanceHistory::Row;
  // The first record alone would give 50, the end of 03-05.
  std::vector<Row> rows = {{rowID(1), date(2024, 3, 5), eur(10)},
                           {rowID(1), date(2024, 3, 1), eur(10)}};
  // The second record is the run of 2024-03-01, before any movement: opening.
  EXPECT_EQ(history.runningBalances(rows, true),
            (std::unordered_map<Uuid, Money>{{rowID(1), eur(0)}}));
}

TEST(LedgerBalanceHeadline, PlainLedgerShowsTheAccountBalance) {
  const std::optional<AccountBalanceHistory> history = sampleHistory();
  using H = LedgerBalanceHeadline;
  struct Row {
    const char* what;
    std::optional<CalendarDate> day;
    std::optional<H> expected;
  };
  // The headline carries a date only when the day lies before the last movement. From 03-05 on,
  // the balance is the latest one and stays undated. The amount of 5 passed along is never used
  // here.
  const Row rows[] = {
      {"no day", std::nullopt, H{H::Balance{eur(1300), std::nullopt}}},
      {"last movement day", date(2024, 3, 5), H{H::Balance{eur(1300), std::nullopt}}},
      {"after it", date(2024, 4, 1), H{H::Balance{eur(1300), std::nullopt}}},
      {"the day before", date(2024, 3, 4), H{H::Balance{eur(800), date(2024, 3, 4)}}},
      {"before any movement", date(2024, 2, 1), H{H::Balance{eur(1000), date(2024, 2, 1)}}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(H::make(kAccountID, true, history, r.day, {eur(5)}, 1), r.expected) << r.what;

  // A history of another account gives no headline, and neither does a missing history, even when
  // amounts are at hand.
  EXPECT_EQ(H::make(kOtherID, true, history, std::nullopt, {}, 0), std::nullopt);
  EXPECT_EQ(H::make(kAccountID, true, std::nullopt, std::nullopt, {eur(5)}, 1), std::nullopt);
  const std::optional<AccountBalanceHistory> empty =
      AccountBalanceHistory::fromMovements(kAccountID, eur(1000), {});
  // With no movements there is no later change to set the balance apart from, so even a day in
  // 2020 gives the undated opening balance.
  EXPECT_EQ(H::make(kAccountID, true, empty, date(2020, 1, 1), {}, 0),
            (H{H::Balance{eur(1000), std::nullopt}}));
}

TEST(LedgerBalanceHeadline, FilteredListShowsTheSumInOneCurrency) {
  using H = LedgerBalanceHeadline;
  const std::optional<AccountBalanceHistory> history = sampleHistory();
  // 250 - 100 is 150. The count is passed in, not taken from the number of amounts, as the case
  // with no amounts and a count of 7 shows.
  EXPECT_EQ(H::make(kAccountID, false, std::nullopt, std::nullopt, {eur(250), eur(-100)}, 2),
            (H{H::Filtered{eur(150), 2}}));
  EXPECT_EQ(H::make(kAccountID, false, std::nullopt, std::nullopt, {eur(1), Money(1, USD)}, 2),
            std::nullopt);
  // With neither amounts nor a history there is no currency to express a zero in. Given a history,
  // the same empty list becomes a zero in its currency.
  EXPECT_EQ(H::make(kAccountID, false, std::nullopt, std::nullopt, {}, 0), std::nullopt);
  EXPECT_EQ(H::make(kAccountID, false, history, std::nullopt, {}, 7), (H{H::Filtered{eur(0), 7}}));
  // The history's currency rules, even over the first amount.
  EXPECT_EQ(H::make(kAccountID, false, history, std::nullopt, {Money(3, USD)}, 1), std::nullopt);
  // Mixed currencies win over an overflow that a sum would hit first.
  EXPECT_EQ(
      H::make(kAccountID, false, std::nullopt, std::nullopt, {eur(kMax), eur(1), Money(1, USD)}, 3),
      std::nullopt);
  // In a single currency the overflow is thrown, not turned into an absent headline.
  EXPECT_THROW((void)H::make(kAccountID, false, std::nullopt, std::nullopt, {eur(kMax), eur(1)}, 2),
               MoneyError);

  EXPECT_EQ((H{H::Filtered{eur(150), 2}}).amount(), eur(150));
  EXPECT_EQ((H{H::Balance{eur(9), date(2024, 1, 1)}}).amount(), eur(9));
  // The two kinds stay unequal even when their amounts agree.
  EXPECT_NE((H{H::Filtered{eur(9), 1}}), (H{H::Balance{eur(9), std::nullopt}}));
}

TEST(LedgerBalanceHeadline, EdgeDayIsTheLatestOrEarliest) {
  std::vector<CalendarDate> none;
  EXPECT_EQ(LedgerBalanceHeadline::edgeDay(none, true), std::nullopt);
  // The function accepts different containers of dates, here a set and above an empty vector,
  // which has no edge day. True asks for the latest day and false for the earliest.
  std::set<CalendarDate> days = {date(2024, 3, 5), date(2023, 12, 31), date(2024, 1, 9)};
  EXPECT_EQ(LedgerBalanceHeadline::edgeDay(days, true), date(2024, 3, 5));
  EXPECT_EQ(LedgerBalanceHeadline::edgeDay(days, false), date(2023, 12, 31));
}

}  // namespace
}  // namespace account_test
}  // namespace coffer
