/*
 * Tests joining a list of ledger transactions into its first one, from the checks that refuse a
 * list, through the choice of header values and the adding up of entries, to the finished result
 * and its preview. List order carries meaning throughout: the head is the survivor, whose
 * identifier, tax fields and matching entry identifiers outlive the join, and earlier present
 * values win over later ones. Failing calls go through refusal(), which turns an exception into a
 * comparable value, so one table can hold successes and failures side by side. The tests share
 * only constants and builder helpers, so they can run in any order.
 */
#include "core/ledger/transaction_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <variant>

#include "core/ledger/ledger_error.h"
#include "core/support/json_support.h"
#include "core/taxes/tax.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace transaction_merge_test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The constants below call this while the program starts, so a malformed literal fails before a
// test body runs.
Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

const Uuid kSurvivor = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kSecond = uuid("00000000-0000-4000-8000-000000000002");
const Uuid kThird = uuid("00000000-0000-4000-8000-000000000003");
const Uuid kAccountA = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kAccountB = uuid("00000000-0000-4000-8000-0000000000A2");
const Uuid kFood = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kHousehold = uuid("00000000-0000-4000-8000-0000000000C2");
const Uuid kSalary = uuid("00000000-0000-4000-8000-0000000000C3");
const Uuid kPayee1 = uuid("00000000-0000-4000-8000-0000000000B1");
const Uuid kPayee2 = uuid("00000000-0000-4000-8000-0000000000B2");
const Uuid kEarlier = uuid("00000000-0000-4000-8000-0000000000D1");
const Uuid kOther = uuid("00000000-0000-4000-8000-0000000000D2");
// Fixed entry identifiers let a test state exactly which identifier a joined leg must keep.
const Uuid kEntryA = uuid("00000000-0000-4000-8000-0000000000E1");
const Uuid kEntryFood = uuid("00000000-0000-4000-8000-0000000000E2");
const CalendarDate kDate{2024, 3, 15};

Money eur(std::int64_t units) { return Money(units, CurrencyCode::eur()); }
Money usd(std::int64_t units) { return Money(units, CurrencyCode::usd()); }

// A pending expense of `units` from `account` in `category`.
LedgerTransaction expense(const Uuid& id, const Uuid& account, const Uuid& category, Money amount) {
  return LedgerTransaction::expense(id, kDate, account, category, amount, std::nullopt,
                                    std::nullopt, TransactionStatus::pending);
}

// Two of these always match in account, category and currency, so joining them gives a single pair
// of legs. Tests that need more legs change one of the three.
LedgerTransaction foodExpense(const Uuid& id, std::int64_t units = 1000) {
  return expense(id, kAccountA, kFood, eur(units));
}

LedgerTransaction transfer(const Uuid& id) {
  return LedgerTransaction::transfer(id, kDate, kAccountA, kAccountB, eur(500), std::nullopt,
                                     TransactionStatus::pending);
}

using Refusal =
    std::variant<std::monostate, TransactionMergeError, LedgerError, TaxError, MoneyError>;

// What the call threw, or monostate.
Refusal refusal(const std::function<void()>& call) {
  // The type list repeats the alternatives of Refusal after monostate. A new kind of error has to
  // be added in both places to be comparable in the tables.
  return testing::thrownOneOf<TransactionMergeError, LedgerError, TaxError, MoneyError>(call);
}

// Lifts a bare case such as TooFewMovements{1} into the error and then into Refusal, so that it
// can stand in a table next to std::monostate{}.
Refusal mergeRefusal(TransactionMergeError::Case c) {
  return std::visit([](auto x) -> Refusal { return TransactionMergeError(x); }, c);
}

// --- fields and header ---

TEST(TransactionMergeField, TextsAreExactAndInOrder) {
  std::vector<std::string> texts;
  for (auto field : transactionMergeFieldAllCases) {
    texts.emplace_back(toText(field));
    // Converting each text back proves that no two fields share a text and that both directions
    // know the same set.
    EXPECT_EQ(transactionMergeFieldFromText(toText(field)), field);
  }
  // The order matters as well as the spelling, because disagreements are reported in this same
  // order.
  EXPECT_EQ(texts, (std::vector<std::string>{"date", "payee", "memo", "status", "refund"}));
  EXPECT_EQ(transactionMergeFieldFromText("Date"), std::nullopt);
  // The header's JSON key for the link is not the field's text, which is plain "refund".
  EXPECT_EQ(transactionMergeFieldFromText("refundsTransactionID"), std::nullopt);

  nlohmann::json j = std::vector<TransactionMergeField>{TransactionMergeField::payee,
                                                        TransactionMergeField::refund};
  EXPECT_EQ(j.dump(), R"(["payee","refund"])");
  EXPECT_EQ(json::parse(R"("memo")").get<TransactionMergeField>(), TransactionMergeField::memo);
  // Reading an unknown text from JSON throws, whereas transactionMergeFieldFromText answers
  // nullopt for it.
  EXPECT_THROW(json::parse(R"("Memo")").get<TransactionMergeField>(), DecodingError);
}

TEST(TransactionMergeHeader, JsonFormWithAndWithoutOptionalKeys) {
  TransactionMergeHeader full{kDate, kPayee1, "Lunch", TransactionStatus::cleared, kEarlier};
  // Comparing the dumped text pins key names and value forms. The keys come out alphabetically
  // because the JSON library sorts object members, not because of the member order in the header.
  EXPECT_EQ(full.toJson().dump(),
            R"({"date":{"day":15,"month":3,"year":2024},"memo":"Lunch",)"
            R"("payeeID":"00000000-0000-4000-8000-0000000000B1",)"
            R"("refundsTransactionID":"00000000-0000-4000-8000-0000000000D1",)"
            R"("status":"cleared"})");
  EXPECT_EQ(TransactionMergeHeader::fromJson(full.toJson()), full);

  TransactionMergeHeader bare{kDate, std::nullopt, std::nullopt, TransactionStatus::pending,
                              std::nullopt};
  // Absent optional values leave their keys out instead of writing null.
  EXPECT_EQ(bare.toJson().dump(),
            R"({"date":{"day":15,"month":3,"year":2024},"status":"pending"})");
  // Reading is more lenient than writing: an explicit null means absent, the order of keys is free
  // and the unknown key "other" is ignored.
  EXPECT_EQ(TransactionMergeHeader::fromJson(json::parse(
                R"({"date":{"year":2024,"month":3,"day":15},"status":"pending",)"
                R"("payeeID":null,"memo":null,"refundsTransactionID":null,"other":1})")),
            bare);

  // Date and status are required, unlike the three optional keys, and a status in the wrong letter
  // case is refused rather than replaced by a default.
  for (const char* text :
       {R"({"status":"pending"})", R"({"date":{"year":2024,"month":3,"day":15}})",
        R"({"date":{"year":2024,"month":3,"day":15},"status":"Pending"})"})
    EXPECT_THROW(TransactionMergeHeader::fromJson(json::parse(text)), DecodingError) << text;
}

TEST(TransactionMergeHeader, IsTakenFromTheTransactionsHeaderFields) {
  LedgerTransaction t =
      LedgerTransaction::refund(kSurvivor, kDate, kAccountA, kFood, eur(100), kEarlier, kPayee1,
                                "Back", TransactionStatus::cleared);
  // The invoice date is not a header field. Giving it a value other than kDate shows that the
  // header takes its date from the transaction's own date.
  t.invoiceDate = CalendarDate{2024, 1, 1};
  EXPECT_EQ(TransactionMergeHeader::fromTransaction(t),
            (TransactionMergeHeader{kDate, kPayee1, "Back", TransactionStatus::cleared, kEarlier}));
}

// --- check ---

TEST(TransactionMergeCheck, RefusesInListOrderAndAllowsOtherShapes) {
  LedgerTransaction reconciled = foodExpense(kSecond);
  reconciled.status = TransactionStatus::reconciled;
  // This transaction breaks two rules at once, since it repeats the survivor's identifier and is
  // reconciled. It shows which of the two is reported.
  LedgerTransaction reconciledCopyOfSurvivor = foodExpense(kSurvivor);
  reconciledCopyOfSurvivor.status = TransactionStatus::reconciled;
  LedgerTransaction threeAccountSides = foodExpense(kThird);
  // Three entries without a category, summing to -10 + 4 + 6 = 0. The list is still accepted, so
  // lacking categories is not by itself enough to be refused as a transfer.
  threeAccountSides.entries = {{Uuid::random(), kAccountA, std::nullopt, eur(-10)},
                               {Uuid::random(), kAccountB, std::nullopt, eur(4)},
                               {Uuid::random(), kAccountB, std::nullopt, eur(6)}};
  LedgerTransaction accountAndCategory = foodExpense(kThird);  // two entries, one category

  struct Case {
    const char* name;
    std::vector<LedgerTransaction> list;
    Refusal expected;
  };
  // The transfer and reconciled cases hold the same two kinds of transaction in opposite order,
  // and the error names whichever stands first, so the check walks the list once instead of
  // testing one rule for the whole list before the next. The last case shows that a different
  // account, currency and status, or a refund link to something outside the list, does not prevent
  // a join.
  const Case cases[] = {
      {"empty", {}, mergeRefusal(TransactionMergeError::TooFewMovements{0})},
      {"one", {foodExpense(kSurvivor)}, mergeRefusal(TransactionMergeError::TooFewMovements{1})},
      {"repeat before status",
       {foodExpense(kSurvivor), foodExpense(kSecond), reconciledCopyOfSurvivor},
       mergeRefusal(TransactionMergeError::RepeatedMovement{kSurvivor})},
      {"transfer first",
       {transfer(kSurvivor), reconciled},
       mergeRefusal(TransactionMergeError::TransferMovement{kSurvivor})},
      {"reconciled first",
       {reconciled, transfer(kSurvivor)},
       mergeRefusal(TransactionMergeError::ReconciledMovement{kSecond})},
      {"allowed shapes", {foodExpense(kSurvivor), threeAccountSides}, std::monostate{}},
      {"refund and other account",
       {LedgerTransaction::refund(kSurvivor, kDate, kAccountB, kFood, usd(3), kEarlier,
                                  std::nullopt, std::nullopt, TransactionStatus::cleared),
        accountAndCategory},
       std::monostate{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] { TransactionMerge::check(c.list); }), c.expected) << c.name;
}

// --- disagreements and proposal ---

struct HeaderValues {
  std::optional<Uuid> payee = std::nullopt;
  std::optional<std::string> memo = std::nullopt;
  std::optional<Uuid> refund = std::nullopt;
  TransactionStatus status = TransactionStatus::pending;
  CalendarDate date = kDate;
};

// Takes at most three rows, because ids supplies three identifiers. The first row always describes
// the survivor.
std::vector<LedgerTransaction> withHeaders(const std::vector<HeaderValues>& headers) {
  const Uuid ids[] = {kSurvivor, kSecond, kThird};
  std::vector<LedgerTransaction> list;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    LedgerTransaction t = foodExpense(ids[i]);
    t.payeeID = headers[i].payee;
    t.memo = headers[i].memo;
    t.refundsTransactionID = headers[i].refund;
    t.status = headers[i].status;
    t.date = headers[i].date;
    list.push_back(t);
  }
  return list;
}

TEST(TransactionMergeDisagreements, ComparePresentValuesAndKeepTheFieldOrder) {
  using F = TransactionMergeField;
  const CalendarDate later{2024, 3, 16};
  struct Case {
    const char* name;
    std::vector<HeaderValues> headers;
    std::vector<F> expected;
  };
  // Payees absent, kPayee1, kPayee2 give a disagreement although the survivor has none, so present
  // values are compared among themselves. An empty memo counts as present: it agrees with an
  // absent one but differs from "a". Letter case matters in memos, while canonically equivalent
  // spellings agree. A list of one yields no disagreements and is not refused here.
  const Case cases[] = {
      {"one transaction", {{.payee = kPayee1, .memo = "x", .refund = kEarlier}}, {}},
      {"same everything", {{.payee = kPayee1, .memo = "x"}, {.payee = kPayee1, .memo = "x"}}, {}},
      {"only survivor has payee", {{.payee = kPayee1}, {}}, {}},
      {"only second has payee", {{}, {.payee = kPayee1}}, {}},
      {"payees differ after an absent one",
       {{}, {.payee = kPayee1}, {.payee = kPayee2}},
       {F::payee}},
      {"memo letter case", {{.memo = "Lunch"}, {.memo = "lunch"}}, {F::memo}},
      {"empty memo against absent", {{.memo = ""}, {}}, {}},
      {"empty memo against text", {{.memo = ""}, {.memo = "a"}}, {F::memo}},
      {"canonically equivalent memos", {{.memo = "caf\u00e9"}, {.memo = "cafe\u0301"}}, {}},
      {"refund links", {{.refund = kEarlier}, {.refund = kOther}}, {F::refund}},
      {"date of a later one", {{}, {}, {.date = later}}, {F::date}},
      {"everything, in order",
       {{.payee = kPayee1, .memo = "a", .refund = kEarlier},
        {.payee = kPayee2,
         .memo = "b",
         .refund = kOther,
         .status = TransactionStatus::cleared,
         .date = later}},
       {F::date, F::payee, F::memo, F::status, F::refund}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransactionMerge::disagreements(withHeaders(c.headers)), c.expected) << c.name;
}

TEST(TransactionMergeProposal, TakesSurvivorDateAndStatusAndFirstPresentValues) {
  const CalendarDate later{2024, 3, 16};
  // The survivor has neither payee, memo nor refund link, so each is looked up separately: payee
  // and memo come from the second transaction and the link from the third. The second one's later
  // date is passed over, since date and status are always present on the survivor.
  auto list = withHeaders({{.status = TransactionStatus::cleared},
                           {.payee = kPayee2, .memo = "second", .date = later},
                           {.payee = kPayee1, .memo = "third", .refund = kEarlier}});
  EXPECT_EQ(
      TransactionMerge::proposal(list),
      (TransactionMergeHeader{kDate, kPayee2, "second", TransactionStatus::cleared, kEarlier}));

  // An empty memo is still a present value, so the survivor's "" wins and "text" is not used to
  // fill it.
  list = withHeaders({{.payee = kPayee1, .memo = ""}, {.payee = kPayee2, .memo = "text"}});
  EXPECT_EQ(TransactionMerge::proposal(list),
            (TransactionMergeHeader{kDate, kPayee1, "", TransactionStatus::pending, std::nullopt}));

  // There is no survivor to take a date from in an empty list, so the call refuses it with the
  // same error as the check.
  EXPECT_EQ(refusal([] { TransactionMerge::proposal({}); }),
            mergeRefusal(TransactionMergeError::TooFewMovements{0}));
}

// --- combined entries ---

std::set<Uuid> entryIDs(const std::vector<LedgerTransaction>& list) {
  std::set<Uuid> ids;
  for (const auto& t : list)
    for (const auto& e : t.entries) ids.insert(e.id);
  return ids;
}

TEST(TransactionMergeEntries, AddsUpPerAccountCategoryAndCurrency) {
  LedgerTransaction survivor = foodExpense(kSurvivor, 1000);
  survivor.entries[0].id = kEntryA;
  survivor.entries[1].id = kEntryFood;

  // Same account and category: one pair keeping the survivor's identifiers.
  auto joined = TransactionMerge::combinedEntries({survivor, foodExpense(kSecond, 500)});
  // The amounts add up to -1000 - 500 = -1500 and 1000 + 500 = 1500. Whole entries can be compared
  // because both identifiers are known in advance.
  EXPECT_EQ(joined, (std::vector<Entry>{{kEntryA, kAccountA, std::nullopt, eur(-1500)},
                                        {kEntryFood, kAccountA, kFood, eur(1500)}}));

  // Another account and category: appended after the survivor's account,
  // account side first, with new identifiers.
  std::vector<LedgerTransaction> list = {survivor,
                                         expense(kSecond, kAccountB, kHousehold, eur(400))};
  joined = TransactionMerge::combinedEntries(list);
  // An assertion that stops the test is needed here, since the lines below index up to joined[3].
  ASSERT_EQ(joined.size(), 4u);
  EXPECT_EQ(joined[0], (Entry{kEntryA, kAccountA, std::nullopt, eur(-1000)}));
  EXPECT_EQ(joined[1], (Entry{kEntryFood, kAccountA, kFood, eur(1000)}));
  // The identifier of a new leg cannot be predicted, so the other members are compared without it
  // and the identifiers are tested separately below.
  EXPECT_EQ(std::make_tuple(joined[2].accountID, joined[2].categoryID, joined[2].amount),
            std::make_tuple(kAccountB, std::optional<Uuid>(), eur(-400)));
  EXPECT_EQ(std::make_tuple(joined[3].accountID, joined[3].categoryID, joined[3].amount),
            std::make_tuple(kAccountB, std::optional<Uuid>(kHousehold), eur(400)));
  auto inputIDs = entryIDs(list);
  // Reusing the second transaction's entry identifiers would be wrong here, even though these legs
  // come from it alone.
  EXPECT_FALSE(inputIDs.count(joined[2].id));
  EXPECT_FALSE(inputIDs.count(joined[3].id));
  EXPECT_NE(joined[2].id, joined[3].id);
}

TEST(TransactionMergeEntries, KeepsCurrenciesApartAndZeroSums) {
  auto joined = TransactionMerge::combinedEntries(
      {foodExpense(kSurvivor, 1000), expense(kSecond, kAccountA, kFood, usd(700))});
  ASSERT_EQ(joined.size(), 4u);
  // Both account sides come first and both category legs after them, with euros before dollars in
  // each group because the survivor is in euros. Amounts in different currencies are never added
  // together.
  EXPECT_EQ(
      (std::vector<Money>{joined[0].amount, joined[1].amount, joined[2].amount, joined[3].amount}),
      (std::vector<Money>{eur(-1000), usd(-700), eur(1000), usd(700)}));
  // The amounts alone do not tell an account side from a category leg, so the boundary between the
  // two groups is checked as well.
  EXPECT_FALSE(joined[1].categoryID);
  EXPECT_TRUE(joined[2].categoryID);

  // Income posted to the expense's category reverses both signs: the account gets -2000 + 2000 = 0
  // and the category 2000 - 2000 = 0. Both legs stay with a zero amount, so the joined transaction
  // still records its account and category.
  auto income = LedgerTransaction::income(kSecond, kDate, kAccountA, kFood, eur(2000), std::nullopt,
                                          std::nullopt, TransactionStatus::pending);
  joined = TransactionMerge::combinedEntries({foodExpense(kSurvivor, 2000), income});
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].amount, eur(0));
  EXPECT_EQ(joined[1].amount, eur(0));
}

TEST(TransactionMergeEntries, OrdersAccountsByFirstLegAndSidesWithinEach) {
  // A split on A whose category lines come first, with two lines on food,
  // then a line on B.
  LedgerTransaction survivor = foodExpense(kSurvivor);
  // The entries of A add up to 100 + 200 + 200 - 500 = 0 and those of B to -100 + 100 = 0. The two
  // accounts are interleaved and each account side comes after a category line, so copying the
  // input order would give a different result.
  survivor.entries = {{Uuid::random(), kAccountA, kFood, eur(100)},
                      {Uuid::random(), kAccountB, kSalary, eur(-100)},
                      {Uuid::random(), kAccountA, kHousehold, eur(200)},
                      {Uuid::random(), kAccountA, kFood, eur(200)},
                      {Uuid::random(), kAccountA, std::nullopt, eur(-500)},
                      {Uuid::random(), kAccountB, std::nullopt, eur(100)}};
  auto joined = TransactionMerge::combinedEntries({survivor, foodExpense(kSecond, 50)});
  std::vector<std::pair<Uuid, std::optional<Uuid>>> shape;
  for (const auto& e : joined) shape.emplace_back(e.accountID, e.categoryID);
  // A precedes B because its first entry comes earlier. Within an account the side without a
  // category moves to the front, and categories follow in order of first appearance, so food
  // precedes household.
  EXPECT_EQ(shape, (std::vector<std::pair<Uuid, std::optional<Uuid>>>{{kAccountA, std::nullopt},
                                                                      {kAccountA, kFood},
                                                                      {kAccountA, kHousehold},
                                                                      {kAccountB, std::nullopt},
                                                                      {kAccountB, kSalary}}));
  // Moving the account side to the front does not change its identifier, which is still that of
  // the fifth input entry. Its amount is -500 - 50 = -550.
  EXPECT_EQ(joined[0].id, survivor.entries[4].id);
  EXPECT_EQ(joined[0].amount, eur(-550));
  // The food leg keeps the identifier of the survivor's first food line.
  EXPECT_EQ(joined[1].id, survivor.entries[0].id);
  // Both food lines of the split and the second transaction's line fall into one leg: 100 + 200 +
  // 50 = 350.
  EXPECT_EQ(joined[1].amount, eur(350));
}

TEST(TransactionMergeEntries, NeverGivesOneIdentifierToTwoEntries) {
  // Malformed input: one identifier on both of the survivor's entries, and
  // again on a consumed transaction's leg of its own.
  LedgerTransaction survivor = foodExpense(kSurvivor);
  survivor.entries[0].id = kEntryA;
  survivor.entries[1].id = kEntryA;
  LedgerTransaction second = expense(kSecond, kAccountB, kHousehold, eur(5));
  second.entries[0].id = kEntryA;
  // The lists have no account in common, so four legs result, and three of them would claim
  // kEntryA if identifiers were simply carried over.
  auto joined = TransactionMerge::combinedEntries({survivor, second});
  ASSERT_EQ(joined.size(), 4u);
  // The first leg to claim the identifier keeps it, and the later claimants must receive others.
  EXPECT_EQ(joined[0].id, kEntryA);
  std::set<Uuid> ids;
  for (const auto& e : joined) ids.insert(e.id);
  // A set drops duplicates, so a size of four means that all four legs have different identifiers.
  EXPECT_EQ(ids.size(), 4u);
}

// --- merge and preview ---

TEST(TransactionMerge, UsesTheHeaderAsGivenAndKeepsSurvivorTaxFields) {
  LedgerTransaction survivor = foodExpense(kSurvivor);
  survivor.invoiceDate = CalendarDate{2024, 2, 1};
  survivor.vatRate = 2100;
  LedgerTransaction second = foodExpense(kSecond);
  // The second transaction's tax values differ from the survivor's, so a result that took them
  // from the wrong transaction would be noticed.
  second.invoiceDate = CalendarDate{2023, 1, 1};
  second.vatRate = 700;
  second.memo = "ignored";
  // Values none of the transactions has.
  TransactionMergeHeader header{CalendarDate{2020, 1, 2}, kPayee2, "chosen",
                                TransactionStatus::cleared, kOther};

  LedgerTransaction joined = TransactionMerge::merge({survivor, second}, header);
  EXPECT_EQ(joined.id, kSurvivor);
  // Reading the header back from the result compares all its fields at once. The header is applied
  // as given and need not match the proposal or a value in the list.
  EXPECT_EQ(TransactionMergeHeader::fromTransaction(joined), header);
  EXPECT_EQ(joined.invoiceDate, survivor.invoiceDate);
  EXPECT_EQ(joined.vatRate, 2100);
  // Both inputs share account and category, so no new identifiers are involved and two separate
  // calculations can be compared.
  EXPECT_EQ(joined.entries, TransactionMerge::combinedEntries({survivor, second}));

  // With the survivor's tax fields empty, the second transaction still has both. They must stay
  // empty, because unlike payee and memo they are not filled from later transactions.
  survivor.invoiceDate.reset();
  survivor.vatRate.reset();
  joined = TransactionMerge::merge({survivor, second}, header);
  EXPECT_EQ(joined.invoiceDate, std::nullopt);
  EXPECT_EQ(joined.vatRate, std::nullopt);
}

TEST(TransactionMerge, RefusesInTheOrderOfItsChecks) {
  const std::vector<LedgerTransaction> list = {foodExpense(kSurvivor), foodExpense(kSecond)};
  // Only the refund link varies between cases. The remaining header values are valid, so a refusal
  // cannot come from them.
  auto header = [](std::optional<Uuid> refund) {
    return TransactionMergeHeader{kDate, std::nullopt, std::nullopt, TransactionStatus::pending,
                                  refund};
  };
  LedgerTransaction unbalanced = foodExpense(kThird);
  // The account side stays at -1000 while the category side becomes 900, which leaves the
  // transaction short by 100.
  unbalanced.entries[1].amount = eur(900);
  LedgerTransaction badRate = foodExpense(kSurvivor);
  badRate.vatRate = 10000;
  LedgerTransaction huge = foodExpense(kSecond, kMax);
  LedgerTransaction huger = foodExpense(kThird, kMax);

  struct Case {
    const char* name;
    std::vector<LedgerTransaction> list;
    std::optional<Uuid> refund;
    Refusal expected;
  };
  // A single transaction that also refunds itself is reported for the list's length, so the list
  // check comes before the link check. Joining does not hide an unbalanced input: -1000 - 1000 +
  // 1000 + 900 leaves -100. The two largest amounts add up to -2 x 9223372036854775807 on the
  // account side, and the error must show that exact sum rather than a wrapped one.
  const Case cases[] = {
      {"check before refund link",
       {list[0]},
       kSurvivor,
       mergeRefusal(TransactionMergeError::TooFewMovements{1})},
      {"refunds the survivor", list, kSurvivor,
       mergeRefusal(TransactionMergeError::RefundsAMergedMovement{kSurvivor})},
      {"refunds a consumed one", list, kSecond,
       mergeRefusal(TransactionMergeError::RefundsAMergedMovement{kSecond})},
      {"refunds another", list, kOther, std::monostate{}},
      {"unbalanced input",
       {list[0], unbalanced},
       std::nullopt,
       LedgerError(LedgerError::Unbalanced{CurrencyCode::eur(), -100})},
      {"survivor's VAT rate",
       {badRate, list[1]},
       std::nullopt,
       TaxError(TaxError::RateOutOfRange{})},
      {"sum beyond int64",
       {huge, huger},
       std::nullopt,
       MoneyError(MoneyError::AmountOutOfBounds{"-18446744073709551614"})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] { TransactionMerge::merge(c.list, header(c.refund)); }), c.expected)
        << c.name;
}

TEST(TransactionMergePreview, ShowsProposalDisagreementsAndTheJoinedResult) {
  LedgerTransaction survivor = foodExpense(kSurvivor, 1000);
  survivor.entries[0].id = kEntryA;
  survivor.entries[1].id = kEntryFood;
  LedgerTransaction second = foodExpense(kSecond, 500);
  // The survivor has no payee and the other two share one, so the payee is filled in without being
  // a disagreement. The memo is present only here and behaves the same way.
  second.payeeID = kPayee1;
  second.memo = "from the bank";
  // This makes status the only disagreement, as the transactions around it are pending.
  second.status = TransactionStatus::cleared;
  LedgerTransaction third = foodExpense(kThird, 250);
  third.payeeID = kPayee1;
  const std::vector<LedgerTransaction> list = {survivor, second, third};

  TransactionMergePreview preview = TransactionMerge::preview(list);
  EXPECT_EQ(preview.survivorID, kSurvivor);
  EXPECT_EQ(preview.consumedIDs, (std::vector<Uuid>{kSecond, kThird}));
  EXPECT_EQ(preview.disagreements,
            std::vector<TransactionMergeField>{TransactionMergeField::status});
  EXPECT_FALSE(preview.isUnanimous());
  // A disagreement does not block the proposal: the survivor's pending status is used even though
  // the second transaction is cleared.
  EXPECT_EQ(preview.proposal, (TransactionMergeHeader{kDate, kPayee1, "from the bank",
                                                      TransactionStatus::pending, std::nullopt}));
  // The preview must show what a merge with the unchanged proposal would give. The legs reuse the
  // survivor's identifiers, so the two results can be compared whole.
  EXPECT_EQ(preview.result, TransactionMerge::merge(list, preview.proposal));
  // The sums cover all three transactions: 1000 + 500 + 250 = 1750.
  EXPECT_EQ(preview.result.entries,
            (std::vector<Entry>{{kEntryA, kAccountA, std::nullopt, eur(-1750)},
                                {kEntryFood, kAccountA, kFood, eur(1750)}}));

  EXPECT_TRUE(TransactionMerge::preview({survivor, foodExpense(kSecond)}).isUnanimous());
}

TEST(TransactionMergePreview, FailsWhenTheProposalRefundsAMergedTransaction) {
  // A refund cannot be joined to the purchase it refunds.
  LedgerTransaction purchase = foodExpense(kSurvivor);
  LedgerTransaction refund =
      LedgerTransaction::refund(kSecond, kDate, kAccountA, kFood, eur(1000), kSurvivor,
                                std::nullopt, std::nullopt, TransactionStatus::pending);
  // The purchase has no refund link, so the proposal takes the refund's link, which points to the
  // purchase itself. Building the result then fails, and the preview passes that error on instead
  // of returning a partial answer.
  EXPECT_EQ(refusal([&] {
              TransactionMerge::preview({purchase, refund});
            }),
            mergeRefusal(TransactionMergeError::RefundsAMergedMovement{kSurvivor}));
  // The list check applies to a preview too, so a transfer is refused in second place just as it
  // is at the head.
  EXPECT_EQ(refusal([&] {
              TransactionMerge::preview({purchase, transfer(kSecond)});
            }),
            mergeRefusal(TransactionMergeError::TransferMovement{kSecond}));
}

}  // namespace
}  // namespace transaction_merge_test
}  // namespace coffer
