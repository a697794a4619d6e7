/*
 * Pins down how a shared expense is divided, turned into ledger entries and read back, and how
 * settle-ups, names, groups and errors behave. The expense tests build an expense from shares,
 * call transaction() and compare the entries by account, category and cents. The round trip feeds
 * such transactions to fromTransaction() with the set of people's accounts. A share without a
 * member is the user's. Entry order is checked too, so the relative order of the identifiers below
 * matters.
 */
#include "core/sharing/sharing.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace sharing_test {
namespace {

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

const Uuid kMine = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kMySavings = uuid("00000000-0000-4000-8000-0000000000A2");
// Bea's identifier sorts after Cai's.
const Uuid kBea = uuid("F0000000-0000-4000-8000-0000000000B1");
const Uuid kCai = uuid("10000000-0000-4000-8000-0000000000C1");
// Lies between Cai and Bea, so by identifier the three run Cai, Dev, Bea. Tests that list Bea
// first can then tell identifier order from the order of the shares.
const Uuid kDev = uuid("80000000-0000-4000-8000-0000000000D1");
const Uuid kFood = uuid("00000000-0000-4000-8000-0000000000E1");
const Uuid kPayee = uuid("00000000-0000-4000-8000-0000000000E2");
const Uuid kTransaction = uuid("00000000-0000-4000-8000-0000000000E3");
const CalendarDate kDate{2024, 6, 1};
// The accounts fromTransaction() takes for people. kMine and kMySavings are left out, which makes
// them the user's own.
const std::set<Uuid> kPeople = {kBea, kCai, kDev};

Money eur(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }
Money usd(std::int64_t cents) { return Money(cents, CurrencyCode::usd()); }

using Share = SharedExpense::Share;
using Payer = SharedExpense::Payer;

SharedExpense expense(Money total, Payer payer, std::vector<Share> shares,
                      std::optional<Uuid> category = kFood) {
  return {kDate, category, total, payer, std::move(shares), kPayee, "Dinner"};
}

// The entries without their identifiers.
struct Line {
  Uuid account;
  std::optional<Uuid> category;
  std::int64_t cents;
  friend bool operator==(const Line&, const Line&) = default;
};

// Keeps the entries in their order, so comparing with a list of lines also checks the order.
std::vector<Line> lines(const LedgerTransaction& t) {
  std::vector<Line> result;
  for (const auto& e : t.entries) {
    EXPECT_EQ(e.amount.currency, CurrencyCode::eur());
    result.push_back({e.accountID, e.categoryID, e.amount.minorUnits});
  }
  return result;
}

// --- dividing ---

TEST(SharedExpense, SplitEquallyGivesTheExtraUnitsToTheFirstMembers) {
  using Members = std::vector<std::optional<Uuid>>;
  // 10000 / 3 is 3333 with 1 left over, and that cent goes to whoever is listed first. The second
  // call starts with Bea, so neither the user nor the lowest identifier is favoured.
  EXPECT_EQ(SharedExpense::splitEqually(eur(10000), Members{std::nullopt, kBea, kCai}),
            (std::vector<Share>{{std::nullopt, eur(3334)}, {kBea, eur(3333)}, {kCai, eur(3333)}}));
  EXPECT_EQ(SharedExpense::splitEqually(eur(10000), Members{kBea, kCai, std::nullopt}),
            (std::vector<Share>{{kBea, eur(3334)}, {kCai, eur(3333)}, {std::nullopt, eur(3333)}}));
  // 2 / 3 is 0 with 2 left over: the first two get 1 each, and the third stays in the list with a
  // zero share.
  EXPECT_EQ(SharedExpense::splitEqually(eur(2), Members{kBea, kCai, kDev}),
            (std::vector<Share>{{kBea, eur(1)}, {kCai, eur(1)}, {kDev, eur(0)}}));
  EXPECT_EQ(testing::thrownFailure<SharingError>([] { SharedExpense::splitEqually(eur(100), {}); }),
            SharingError(SharingError::NoOneToShareWith{}));
}

TEST(SharedExpense, YourShareAndEvenSplit) {
  auto withShares = [](std::vector<std::int64_t> cents) {
    std::vector<Share> shares;
    for (auto c : cents) shares.push_back({kBea, eur(c)});
    return expense(eur(10000), Payer::me(kMine), shares);
  };
  // A spread of one cent is still even, wherever the extra cent sits; splitEqually() would have
  // put it first.
  EXPECT_TRUE(withShares({3333, 3334, 3333}).isEvenSplit());
  EXPECT_TRUE(withShares({3333, 3333, 3334}).isEvenSplit());
  EXPECT_FALSE(withShares({5000, 2500, 2500}).isEvenSplit());
  EXPECT_FALSE(withShares({}).isEvenSplit());

  // The user may hold several shares, and yourShare() adds them: 1000 + 2000 = 3000.
  const SharedExpense mixed =
      expense(eur(9000), Payer::me(kMine),
              {{std::nullopt, eur(1000)}, {kBea, eur(6000)}, {std::nullopt, eur(2000)}});
  EXPECT_EQ(mixed.yourShare(), eur(3000));
  // The shares come to 9000 against a total of 10000. yourShare() does not mind; transaction()
  // makes that check.
  EXPECT_EQ(withShares({9000}).yourShare(), eur(0));
}

// --- the transaction of an expense ---

TEST(SharedExpense, PaidByMeRecordsTheWholeAmountAndEachPersonsPart) {
  const SharedExpense e =
      expense(eur(9000), Payer::me(kMine),
              {{std::nullopt, eur(3000)}, {kBea, eur(3000)}, {kCai, eur(3000)}});
  const LedgerTransaction t = e.transaction(kTransaction, TransactionStatus::pending);
  // The payer entry comes first with the full total, then the user's part on the same account
  // under the category, then the people by identifier, Cai before Bea. The sum is -9000 + 3 * 3000
  // = 0.
  EXPECT_EQ(lines(t), (std::vector<Line>{{kMine, std::nullopt, -9000},
                                         {kMine, kFood, 3000},
                                         {kCai, std::nullopt, 3000},
                                         {kBea, std::nullopt, 3000}}));
  EXPECT_EQ(t.id, kTransaction);
  EXPECT_EQ(t.date, kDate);
  EXPECT_EQ(t.payeeID, kPayee);
  EXPECT_EQ(t.memo, "Dinner");
  EXPECT_EQ(t.status, TransactionStatus::pending);
  EXPECT_EQ(t.refundsTransactionID, std::nullopt);
  EXPECT_EQ(t.invoiceDate, std::nullopt);
  EXPECT_EQ(t.vatRate, std::nullopt);
  EXPECT_NO_THROW(t.validate());
  std::set<Uuid> entryIDs;
  for (const auto& entry : t.entries) entryIDs.insert(entry.id);
  EXPECT_EQ(entryIDs.size(), 4u);

  // Nothing of the user's: no category needed, no category entry.
  const SharedExpense noneMine = expense(eur(5000), Payer::me(kMine),
                                         {{std::nullopt, eur(0)}, {kBea, eur(5000)}}, std::nullopt);
  EXPECT_EQ(lines(noneMine.transaction(kTransaction, TransactionStatus::pending)),
            (std::vector<Line>{{kMine, std::nullopt, -5000}, {kBea, std::nullopt, 5000}}));

  // One person's shares are added up; a zero share gives no entry.
  const SharedExpense twice =
      expense(eur(2000), Payer::me(kMine),
              {{kBea, eur(1000)}, {std::nullopt, eur(500)}, {kDev, eur(0)}, {kBea, eur(500)}});
  // Bea's 1000 and 500 become one entry of 1500, Dev's zero disappears, and -2000 + 500 + 1500 =
  // 0.
  EXPECT_EQ(lines(twice.transaction(kTransaction, TransactionStatus::pending)),
            (std::vector<Line>{
                {kMine, std::nullopt, -2000}, {kMine, kFood, 500}, {kBea, std::nullopt, 1500}}));
}

TEST(SharedExpense, PaidByAPersonRecordsOnlyWhatTheUserOwes) {
  // The other shares need not add up to the total.
  const SharedExpense e = expense(eur(6000), Payer::person(kBea),
                                  {{std::nullopt, eur(2000)}, {kCai, eur(7000)}, {kBea, eur(0)}});
  const LedgerTransaction t = e.transaction(kTransaction, TransactionStatus::pending);
  // Both entries sit on Bea's account: -2000 is the debt to her, +2000 puts the user's share under
  // its category. Neither the total of 6000 nor Cai's 7000 shows up.
  EXPECT_EQ(lines(t), (std::vector<Line>{{kBea, std::nullopt, -2000}, {kBea, kFood, 2000}}));
  EXPECT_NO_THROW(t.validate());
}

// Rows with two faults fix which one is reported: the total first, then currencies over all
// shares, then negative shares, then the category. When a person paid, the category also comes
// before the size of the user's share.
TEST(SharedExpense, TransactionRefusesInTheOrderOfItsChecks) {
  // Two shares of this size overflow when added. The expected errors give kMax as the sum, so the
  // sum stops at the limit instead of wrapping.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const Payer me = Payer::me(kMine);
  // With a person paying, the user's part alone counts: it must be above zero and may not exceed
  // the total, so 7000 of 6000 is refused.
  const Payer bea = Payer::person(kBea);
  const auto none = std::nullopt;
  struct Case {
    const char* name;
    SharedExpense expense;
    SharingError expected;
  };
  const Case cases[] = {
      {"zero total before the shares", expense(eur(0), me, {{kBea, usd(-5)}}),
       SharingError::AmountNotPositive{}},
      {"negative total", expense(eur(-100), me, {{kBea, eur(-100)}}),
       SharingError::AmountNotPositive{}},
      {"foreign share after a negative one",
       expense(eur(100), me, {{kBea, eur(-1)}, {kCai, usd(101)}}),
       SharingError::CurrencyMismatch{}},
      {"negative share before a missing category",
       expense(eur(100), me, {{none, eur(101)}, {kBea, eur(-1)}}, none),
       SharingError::NegativeShare{}},
      {"share of mine without a category",
       expense(eur(100), me, {{none, eur(50)}, {kBea, eur(50)}}, none), SharingError::NoCategory{}},
      {"shares short of the total", expense(eur(10000), me, {{none, eur(4999)}, {kBea, eur(5000)}}),
       SharingError::SharesDoNotAddUp{eur(10000), eur(9999)}},
      {"no shares", expense(eur(10000), me, {}),
       SharingError::SharesDoNotAddUp{eur(10000), eur(0)}},
      {"shares beyond int64", expense(eur(100), me, {{none, eur(kMax)}, {kBea, eur(kMax)}}),
       SharingError::SharesDoNotAddUp{eur(100), eur(kMax)}},
      {"no person above zero", expense(eur(5000), me, {{none, eur(5000)}, {kBea, eur(0)}}),
       SharingError::NoOneToShareWith{}},
      {"paid by a person, nothing of mine", expense(eur(6000), bea, {{kCai, eur(6000)}}, none),
       SharingError::NoShareOfYours{}},
      {"paid by a person, my share too large", expense(eur(6000), bea, {{none, eur(7000)}}),
       SharingError::SharesDoNotAddUp{eur(6000), eur(7000)}},
      {"paid by a person, missing category first",
       expense(eur(6000), bea, {{none, eur(7000)}}, none), SharingError::NoCategory{}},
      {"paid by a person, my shares beyond int64",
       expense(eur(6000), bea, {{none, eur(kMax)}, {none, eur(kMax)}}),
       SharingError::SharesDoNotAddUp{eur(6000), eur(kMax)}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testing::thrownFailure<SharingError>(
                  [&] { c.expense.transaction(kTransaction, TransactionStatus::pending); }),
              c.expected)
        << c.name;
}

// --- reading a transaction back ---

TEST(SharedExpense, ReadsBackWhatItWroteForAnExpensePaidByMe) {
  // The shares are unordered, repeated and partly zero, so what is read back differs from what was
  // written: the user has 3000 + 1000, Bea 2000 + 1000, Cai nothing.
  const SharedExpense written = expense(eur(10000), Payer::me(kMine),
                                        {{kBea, eur(2000)},
                                         {std::nullopt, eur(3000)},
                                         {kCai, eur(0)},
                                         {kBea, eur(1000)},
                                         {std::nullopt, eur(1000)},
                                         {kDev, eur(3000)}});
  // Entries carry account identifiers alone, so the set of people is needed to tell a person's
  // part from the user's own accounts.
  const auto read = SharedExpense::fromTransaction(
      written.transaction(kTransaction, TransactionStatus::pending), kPeople);
  ASSERT_TRUE(read);
  // The user's shares merged first, then one per person in entry order.
  EXPECT_EQ(*read, expense(eur(10000), Payer::me(kMine),
                           {{std::nullopt, eur(4000)}, {kDev, eur(3000)}, {kBea, eur(3000)}}));

  // Without a part of the user's there is no category to read back.
  const SharedExpense noneMine =
      expense(eur(5000), Payer::me(kMine), {{kBea, eur(5000)}}, std::nullopt);
  // The written expense had no share for the user; the one read back gains a zero share in front,
  // though both give the same entries.
  EXPECT_EQ(SharedExpense::fromTransaction(
                noneMine.transaction(kTransaction, TransactionStatus::pending), kPeople),
            expense(eur(5000), Payer::me(kMine), {{std::nullopt, eur(0)}, {kBea, eur(5000)}},
                    std::nullopt));
}

// The rows depart from the layout transaction() writes for an expense the user paid. The answer is
// an empty optional, not an exception, even for the person-paid layout.
TEST(SharedExpense, ReadingBackRefusesOtherLayouts) {
  // Skips validate(), so entries that do not balance can be passed in as well.
  auto transactionOf = [](std::vector<Entry> entries) {
    LedgerTransaction t;
    t.id = kTransaction;
    t.date = kDate;
    t.entries = std::move(entries);
    return t;
  };
  auto plain = [](const Uuid& account, Money amount) {
    return Entry{Uuid::random(), account, std::nullopt, amount};
  };
  auto categorised = [](const Uuid& account, Money amount) {
    return Entry{Uuid::random(), account, kFood, amount};
  };
  // The total is the payer entry with its sign turned. The magnitude of this value is one more
  // than int64 can hold, so no total can be formed.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* name;
    std::vector<Entry> entries;
  };
  // The first eight rows add up to zero, so there it is the layout that is refused, not the
  // balance. kMySavings counts as a second account of the user's.
  const Case cases[] = {
      {"two own plain entries",
       {plain(kMine, eur(-100)), plain(kMySavings, eur(50)), plain(kBea, eur(50))}},
      {"category on another account",
       {plain(kMine, eur(-100)), categorised(kMySavings, eur(50)), plain(kBea, eur(50))}},
      {"person entry of zero",
       {plain(kMine, eur(-100)), categorised(kMine, eur(100)), plain(kBea, eur(0))}},
      {"paid by a person", {plain(kBea, eur(-100)), categorised(kBea, eur(100))}},
      {"a settle-up they paid", {plain(kBea, eur(-100)), plain(kMine, eur(100))}},
      {"payer entry positive", {plain(kMine, eur(100)), plain(kBea, eur(-100))}},
      {"two category entries",
       {plain(kMine, eur(-100)), categorised(kMine, eur(50)), categorised(kMine, eur(50))}},
      {"refunded category", {plain(kMine, eur(100)), categorised(kMine, eur(-100))}},
      {"mixed currencies", {plain(kMine, eur(-100)), plain(kBea, usd(100))}},
      {"payer entry without a magnitude", {plain(kMine, eur(kMin)), plain(kBea, eur(1))}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SharedExpense::fromTransaction(transactionOf(c.entries), kPeople), std::nullopt)
        << c.name;
}

// --- settling up ---

TEST(SharedExpense, SettlementIsAPendingTransfer) {
  // true means the person paid: the money leaves Bea's account and arrives in kMine, with the
  // giving side written first.
  const LedgerTransaction theyPaid =
      SharedExpense::settlement(kDate, kBea, kMine, eur(2800), true, "Cash back");
  EXPECT_EQ(lines(theyPaid),
            (std::vector<Line>{{kBea, std::nullopt, -2800}, {kMine, std::nullopt, 2800}}));
  EXPECT_EQ(theyPaid.status, TransactionStatus::pending);
  EXPECT_EQ(theyPaid.payeeID, std::nullopt);
  EXPECT_EQ(theyPaid.memo, "Cash back");
  EXPECT_EQ(theyPaid.date, kDate);
  EXPECT_TRUE(theyPaid.isTransfer());
  EXPECT_NO_THROW(theyPaid.validate());

  const LedgerTransaction iPaid =
      SharedExpense::settlement(kDate, kBea, kMine, eur(2800), false, std::nullopt);
  EXPECT_EQ(lines(iPaid),
            (std::vector<Line>{{kMine, std::nullopt, -2800}, {kBea, std::nullopt, 2800}}));
  EXPECT_NE(iPaid.id, theyPaid.id);

  // Both the amount and the accounts are wrong here, so this also shows that the amount is checked
  // first.
  EXPECT_EQ(testing::thrownFailure<SharingError>(
                [] { SharedExpense::settlement(kDate, kBea, kBea, eur(0), true, {}); }),
            SharingError(SharingError::AmountNotPositive{}));
  // The same-account refusal is a LedgerError, not a SharingError. Without ADD_FAILURE the test
  // would pass if nothing were thrown.
  try {
    SharedExpense::settlement(kDate, kBea, kBea, eur(1), true, {});
    ADD_FAILURE() << "a settle-up with itself was accepted";
  } catch (const LedgerError& e) {
    EXPECT_EQ(e, LedgerError(LedgerError::TransferToSameAccount{kBea}));
  }
}

// --- people and groups ---

TEST(PersonName, NormalizedIgnoresOuterSpaceCaseAndMarksOnly) {
  EXPECT_EQ(PersonName::normalized(" Cr\u00e8me "), "creme");
  // Here the accent is a separate combining mark after the e; both spellings must give the same
  // result.
  EXPECT_EQ(PersonName::normalized("Cre\u0300me"), "creme");
  EXPECT_EQ(PersonName::normalized("\u00c9T\u00c9"), PersonName::normalized("ete"));
  // Trimming covers Unicode white space too: the no-break space and the line separator.
  EXPECT_EQ(PersonName::normalized("\u00a0Ana\u2028\t"), "ana");
  // White space and punctuation inside a name are kept, so these stay different names.
  EXPECT_NE(PersonName::normalized("Flat mates"), PersonName::normalized("Flat  mates"));
  EXPECT_NE(PersonName::normalized("Ana-Lu"), PersonName::normalized("Ana Lu"));
  EXPECT_EQ(PersonName::normalized(" \t\r\n\u0085 "), "");
}

// The members are compared as a list, not a set: the same two people in another order make an
// unequal group.
TEST(SharingGroup, MembersCompareInOrder) {
  const SharingGroup flat{kTransaction, "Flat", {kBea, kCai}};
  EXPECT_EQ(flat, (SharingGroup{kTransaction, "Flat", {kBea, kCai}}));
  EXPECT_NE(flat, (SharingGroup{kTransaction, "Flat", {kCai, kBea}}));
}

TEST(SharingError, ComparesCaseAndPayload) {
  const SharingError short99 = SharingError::SharesDoNotAddUp{eur(10000), eur(9999)};
  EXPECT_EQ(short99, SharingError(SharingError::SharesDoNotAddUp{eur(10000), eur(9999)}));
  EXPECT_NE(short99, SharingError(SharingError::SharesDoNotAddUp{eur(10000), eur(0)}));
  EXPECT_NE(SharingError(SharingError::PersonTypeFixed{}), SharingError(SharingError::NameTaken{}));
}

}  // namespace
}  // namespace sharing_test
}  // namespace coffer
