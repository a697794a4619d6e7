/*
 * Checks how BankImport turns the bank's transactions into a plan: candidates to import, failures
 * with a reason, and counts of pending and already imported ones. The tests follow the steps of a
 * read, from the start date through dates, signed amounts, payee and memo to the full plan. Two
 * separate checks run through them: a bank reference together with its date and amount decides
 * that a transaction is already in, while ledger fingerprints merely flag a candidate as a likely
 * duplicate. Lines in a plan count from 1, in the order of the input list.
 */
#include "services/banks/bank_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/unicode_text.h"
#include "db/access/stored_time.h"

namespace coffer {
namespace bank_import_test {
namespace {

const CurrencyCode kEur("EUR");
const Uuid kAccount = Uuid::random();

BankAPI::Transaction transaction(const std::string& json) {
  return BankAPI::Transaction::fromJson(json::parse(json));
}

// A transaction of 1.00 EUR out, booked on `date`, with the given extra
// members (a JSON object text without braces, or empty).
BankAPI::Transaction booked(const std::string& extra = "", const std::string& date = "2024-05-06") {
  std::string json = R"({"transaction_amount": {"currency": "EUR", "amount": "1.00"},
      "credit_debit_indicator": "DBIT", "booking_date": ")" +
                     date + "\"";
  if (!extra.empty()) json += ", " + extra;
  return transaction(json + "}");
}

// Plans for the one account and currency of these tests; by default nothing is known and the
// ledger is empty.
BankPlan planOf(const std::vector<BankAPI::Transaction>& list,
                const BankImport::KnownReferences& known = {},
                const std::vector<ImportFingerprint>& fingerprints = {}) {
  return BankImport::plan(list, kAccount, kEur, known, fingerprints);
}

TEST(BankImportTest, StartDateLooksBackNinetyDaysAndOverlapsTheLastRead) {
  const CalendarDate today{2024, 6, 30};
  auto at = [](const char* text) { return *parseStoredTimestamp(text); };
  // Without an earlier read the start is 90 days back: 30 June less 30 days is 31 May, less 31 is
  // 30 April, less 29 is 1 April.
  EXPECT_EQ(BankImport::startDate(std::nullopt, today, "UTC"), (CalendarDate{2024, 4, 1}));
  // After an earlier read the start is seven days before it, 20 June giving 13 June, so that
  // entries the bank posts late are still seen.
  EXPECT_EQ(BankImport::startDate(at("2024-06-20 10:00:00.000"), today, "UTC"),
            (CalendarDate{2024, 6, 13}));
  // Seven days before 15 January would be 8 January, but the 90-day limit is later and wins.
  EXPECT_EQ(BankImport::startDate(at("2024-01-15 10:00:00.000"), today, "UTC"),
            (CalendarDate{2024, 4, 1}));
  // The day of the last read is the user's: 23:30 UTC is the next day in Madrid.
  EXPECT_EQ(BankImport::startDate(at("2024-06-20 23:30:00.000"), today, "Europe/Madrid"),
            (CalendarDate{2024, 6, 14}));
}

TEST(BankImportTest, DatesAmountsAndTheirRefusals) {
  EXPECT_EQ(BankImport::transactionDate(transaction(
                R"({"transaction_amount": {"currency": "EUR", "amount": "1"},
                    "booking_date": "2024-05-06T09:30:00Z"})")),
            (CalendarDate{2024, 5, 6}));
  // A booking date that does not read is not an error while the value date can take its place.
  EXPECT_EQ(BankImport::transactionDate(transaction(
                R"({"transaction_amount": {"currency": "EUR", "amount": "1"},
                    "booking_date": "soon", "value_date": "2024-03-01"})")),
            (CalendarDate{2024, 3, 1}));

  using Reason = ImportFailure::Reason;
  struct Case {
    const char* amount;
    const char* currency;
    const char* indicator;  // nullptr: absent
    std::variant<Money, Reason> expected;
  };
  // The sign comes from the indicator alone: DBIT makes 12.50 into -1250 cents and CRDT into 1250,
  // in either letter case. An amount that carries its own minus is refused, since it would
  // contradict or double the indicator, and so are a third decimal for EUR and a missing or
  // unknown indicator. The failure quotes the amount text even when the indicator is at fault.
  const std::vector<Case> cases = {
      {"12.50", "EUR", "DBIT", Money(-1250, kEur)},
      {" 12.50\t", "eur", "crdt", Money(1250, kEur)},
      {"0", "EUR", "DBIT", Money(0, kEur)},
      {"-12.50", "EUR", "DBIT", Reason(ImportFailure::UnreadableAmount{"-12.50"})},
      {"12.50", "USD", "DBIT", Reason(ImportFailure::OtherCurrency{"USD"})},
      {"12.505", "EUR", "DBIT", Reason(ImportFailure::UnreadableAmount{"12.505"})},
      {"12.50", "EUR", nullptr, Reason(ImportFailure::UnreadableAmount{"12.50"})},
      {"12.50", "EUR", "PDNG", Reason(ImportFailure::UnreadableAmount{"12.50"})},
  };
  for (const Case& c : cases) {
    BankAPI::Transaction t = booked();
    t.transactionAmount = {c.currency, c.amount};
    t.creditDebitIndicator = c.indicator ? std::optional<std::string>(c.indicator) : std::nullopt;
    EXPECT_EQ(BankImport::signedAmount(t, kEur), c.expected) << c.amount << " " << c.currency;
  }
}

TEST(BankImportTest, PayeeAndMemoComeFromTheCounterpartyAndTheRemittanceLines) {
  struct Case {
    const char* extra;
    std::optional<std::string> payee, memo;
  };
  // A named counterparty is the payee and the joined lines are the memo. Without a name the first
  // line that is not blank becomes the payee. A memo that would just repeat the payee is dropped,
  // even if the case differs, as with "ACME" and "acme"; "Rent June" says more than "Rent" and
  // stays.
  const std::vector<Case> cases = {
      {R"("remittance_information": ["  ", " Bakery 12 "])", "Bakery 12", std::nullopt},
      {R"("creditor": {"name": "ACME"}, "remittance_information": ["acme"])", "ACME", std::nullopt},
      {R"("creditor": {"name": "ACME"}, "remittance_information": ["Invoice 7", "May"])", "ACME",
       "Invoice 7 May"},
      {R"("creditor": {"name": " "}, "remittance_information": ["Rent", "June"])", "Rent",
       "Rent June"},
      // Money leaving the account: the debtor is the account holder, not the payee.
      {R"("debtor": {"name": "Me"})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    BankPlan result = planOf({booked(c.extra)});
    ASSERT_EQ(result.plan.candidates.size(), 1u) << c.extra;
    EXPECT_EQ(result.plan.candidates[0].payee, c.payee) << c.extra;
    EXPECT_EQ(result.plan.candidates[0].memo, c.memo) << c.extra;
  }

  // Zero counts as incoming: the payee is the debtor.
  BankAPI::Transaction zero =
      booked(R"("debtor": {"name": "Payer"}, "creditor": {"name": "Payee"})");
  zero.transactionAmount.amount = "0.00";
  EXPECT_EQ(planOf({zero}).plan.candidates.at(0).payee, "Payer");

  // Long texts are cut to 200 characters (here two-code-point characters).
  std::string longName;
  // Each round adds one visible character made of two code points, 500 code points in all. Cutting
  // by code points would leave 100 characters or split a pair, so the count of 200 below shows
  // that whole characters are kept.
  for (int i = 0; i < 250; ++i) longName += "e\u0301";
  BankPlan cut = planOf({booked(R"("creditor": {"name": ")" + longName + R"("})")});
  EXPECT_EQ(text::characterCount(*cut.plan.candidates.at(0).payee), 200u);
}

TEST(BankImportTest, PlanSkipsPendingAndKnownAndRefusesWhatDoesNotRead) {
  const std::string tooLong(201, 'R');
  // The pending entry has the date "never" yet gives no failure, so status is looked at before the
  // date. Entry 5 has a blank entry_reference, and its transaction_id is not used instead. Entries
  // 7 and 9 fail while carrying B2 and C3, and must not use up those references: 8 and 10 still
  // become candidates.
  std::vector<BankAPI::Transaction> list = {
      booked(R"("status": "PDNG")", "never"),                        // 1 pending
      booked(R"("status": "book", "entry_reference": " A1 ")"),      // 2 candidate
      booked(R"("entry_reference": "A1")"),                          // 3 repeats 2
      booked(R"("entry_reference": "OLD")", "2024-05-09"),           // 4 known
      booked(R"("entry_reference": " ", "transaction_id": "OLD")"),  // 5 no reference
      booked(R"("transaction_id": ")" + tooLong + R"(")"),           // 6 too long
      booked(R"("transaction_id": "B2")", "bad"),                    // 7 no date
      booked(R"("transaction_id": "B2")"),                           // 8 candidate
      booked(R"("transaction_id": "C3")"),                           // 9 bad amount
      booked(R"("transaction_id": "C3")", "2024-05-20"),             // 10 candidate
  };
  list[8].creditDebitIndicator = "X";
  list[9].transactionAmount.amount = "5";
  list[9].creditDebitIndicator = "CRDT";
  const BankPlan result = planOf(list, {{"OLD", {{{2024, 5, 9}, Money(-100, kEur)}}}},
                                 {{{2024, 5, 9}, Money(-100, kEur)}});

  EXPECT_EQ(result.pending, 1);
  EXPECT_EQ(result.alreadyIn, 2);
  std::vector<std::int64_t> lines;
  for (const auto& c : result.plan.candidates) lines.push_back(c.line);
  EXPECT_EQ(lines, (std::vector<std::int64_t>{2, 5, 8, 10}));

  const auto& candidates = result.plan.candidates;
  // Within three days of the ledger's -1.00: duplicates, not selected.
  EXPECT_TRUE(candidates[0].isDuplicate);
  EXPECT_FALSE(candidates[0].isSelected);
  EXPECT_TRUE(candidates[2].isDuplicate);
  EXPECT_FALSE(candidates[3].isDuplicate);
  EXPECT_TRUE(candidates[3].isSelected);
  EXPECT_EQ(candidates[3].amount, Money(500, kEur));
  EXPECT_EQ(candidates[3].accountID, kAccount);

  // Four candidates but three references: the one without a reference has no entry at all, rather
  // than an empty text.
  EXPECT_EQ(result.references.size(), 3u);
  EXPECT_EQ(result.references.at(candidates[0].id), "A1");
  EXPECT_EQ(result.references.count(candidates[1].id), 0u);
  EXPECT_EQ(result.references.at(candidates[2].id), "B2");
  EXPECT_EQ(result.references.at(candidates[3].id), "C3");

  ASSERT_EQ(result.plan.failures.size(), 3u);
  EXPECT_EQ(result.plan.failures[0].line, 6);
  EXPECT_EQ(result.plan.failures[0].reason,
            ImportFailure::Reason(ImportFailure::ReferenceTooLong{201}));
  EXPECT_EQ(result.plan.failures[1].line, 7);
  EXPECT_EQ(result.plan.failures[1].reason,
            ImportFailure::Reason(ImportFailure::UnreadableDate{"bad"}));
  EXPECT_EQ(result.plan.failures[2].line, 9);
  EXPECT_EQ(result.plan.failures[2].reason,
            ImportFailure::Reason(ImportFailure::UnreadableAmount{"1.00"}));
  for (const auto& f : result.plan.failures) EXPECT_FALSE(f.inSecondFile);

  // A reference of exactly 200 characters is accepted; no date at all carries "".
  BankPlan edge = planOf({booked(R"("transaction_id": ")" + std::string(200, 'R') + R"(")"),
                          transaction(R"({"transaction_amount": {"currency": "EUR", "amount": "1"},
                                          "credit_debit_indicator": "DBIT"})")});
  EXPECT_EQ(edge.plan.candidates.size(), 1u);
  EXPECT_EQ(edge.plan.failures.at(0).reason,
            ImportFailure::Reason(ImportFailure::UnreadableDate{""}));

  // No input gives a plan equal to a default one, not an error.
  EXPECT_EQ(planOf({}), BankPlan{});
}

TEST(BankImportTest, AReusedReferenceIsTheSameMovementOnlyWithItsDateAndAmount) {
  std::vector<BankAPI::Transaction> list = {
      booked(R"("entry_reference": "R1")", "2024-05-01"),   // 1 candidate
      booked(R"("entry_reference": "R1")", "2024-05-01"),   // 2 repeats 1
      booked(R"("entry_reference": "R1")", "2024-05-31"),   // 3 another day: candidate
      booked(R"("entry_reference": "R1")", "2024-05-01"),   // 4 another amount: candidate
      booked(R"("entry_reference": "SAL")", "2024-05-28"),  // 5 known, ledger has it
      booked(R"("entry_reference": "SAL")", "2024-06-28"),  // 6 known, ledger has not
  };
  list[3].transactionAmount.amount = "2500.00";
  list[3].creditDebitIndicator = "CRDT";
  const BankPlan result = planOf(list, {{"SAL", {{{2024, 5, 28}, Money(-100, kEur)}}}});
  std::vector<std::int64_t> lines;
  for (const auto& c : result.plan.candidates) lines.push_back(c.line);
  EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 3, 4, 6}));
  EXPECT_EQ(result.alreadyIn, 2);
  EXPECT_EQ(result.plan.candidates[2].amount, Money(250000, kEur));
  EXPECT_FALSE(result.plan.candidates[3].isDuplicate);
  // The first holder of a reference stores it; later ones add their date and
  // amount, so that each stored reference stays one movement's.
  const auto& candidates = result.plan.candidates;
  EXPECT_EQ(result.references.at(candidates[0].id), "R1");
  // The added part is the date and the signed amount in cents, so -1.00 is written as -100.
  EXPECT_EQ(result.references.at(candidates[1].id), "R1 @2024-05-31 -100");
  EXPECT_EQ(result.references.at(candidates[2].id), "R1 @2024-05-01 250000");
  EXPECT_EQ(result.references.at(candidates[3].id), "SAL @2024-06-28 -100");
  // Read again with all of them stored: every one is already in.
  BankImport::KnownReferences stored;
  for (const auto& c : candidates) stored[result.references.at(c.id)].push_back({c.date, c.amount});
  stored["SAL"].push_back({{2024, 5, 28}, Money(-100, kEur)});
  const BankPlan again = planOf(list, stored);
  EXPECT_TRUE(again.plan.candidates.empty());
  EXPECT_EQ(again.alreadyIn, 6);
}

TEST(BankImportTest, TheIndexedPlanFindsTheSameDuplicates) {
  // Each day below gets a -1.00 and a -2.50 entry. A match needs the same amount and at most three
  // days between: for -1.00 the ledger's 3 May covers 2 and 6 May but not 7 May, four days off;
  // for -2.50 its 20 May covers 17 May. That gives true at positions 0, 2 and 7.
  std::vector<ImportFingerprint> ledger = {{{2024, 5, 3}, Money(-100, kEur)},
                                           {{2024, 5, 20}, Money(-250, kEur)}};
  std::vector<BankAPI::Transaction> list;
  for (const char* day : {"2024-05-02", "2024-05-06", "2024-05-07", "2024-05-17"}) {
    list.push_back(booked("", day));
    // Copies the entry just added, and the next line changes the copy's amount alone. Pushing a
    // vector's own element is allowed even when it reallocates.
    list.push_back(list.back());
    list.back().transactionAmount.amount = "2.50";
  }
  auto flags = [](const BankPlan& p) {
    std::vector<bool> out;
    for (const auto& c : p.plan.candidates) out.push_back(c.isDuplicate);
    return out;
  };
  const auto plain = flags(planOf(list, {}, ledger));
  EXPECT_EQ(plain, (std::vector<bool>{true, false, true, false, false, false, false, true}));
  // Both forms of plan, with a list of fingerprints and with an index built from it, must flag the
  // same candidates in the same order.
  EXPECT_EQ(flags(BankImport::plan(list, kAccount, kEur, {}, ImportDuplicates::Index(ledger))),
            plain);
}

}  // namespace
}  // namespace bank_import_test
}  // namespace coffer
