/*
 * Checks that the BankAPI records are read from JSON as the bank sent them, and that one wrong
 * value anywhere makes the whole body fail with an error naming its path. Readers are fed literal
 * JSON and their fields compared; for refusals, readError turns the DecodingError into text that a
 * table of cases can match. The remaining tests cover what is derived from records: whether a bank
 * takes personal customers, the visible ending of an account number, equality and hashing. The
 * tests share no state and can run in any order.
 */
#include "services/banks/bank_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>

namespace coffer::BankAPI {
namespace bank_api_test {
namespace {

// Gives back the error text of a reader, or "read" when nothing is thrown, so a case that
// unexpectedly succeeds shows up as a text mismatch. An exception of another type is not caught
// here and fails the running test.
std::string readError(auto read) {
  try {
    read();
  } catch (const DecodingError& e) {
    return e.message();
  }
  return "read";
}

TEST(BankApiTest, TransactionPageReadsEveryFieldAsSent) {
  auto page = TransactionPage::fromBody(R"({
    "transactions": [{
      "entry_reference": "E1", "transaction_id": "T1",
      "transaction_amount": {"currency": "EUR", "amount": "12.50"},
      "credit_debit_indicator": "dbit", "status": "BOOK",
      "booking_date": "2025-03-01", "value_date": "2025-03-02",
      "transaction_date": "2025-02-28T10:00:00Z",
      "creditor": {"name": " Shop "}, "debtor": {"name": null},
      "remittance_information": ["line 1", "line 2"],
      "bank_transaction_code": {"code": "PMNT", "description": "Card"},
      "unlisted": {"anything": [1, 2]}
    }, {
      "transaction_amount": {"currency": "EUR", "amount": "3"}
    }],
    "continuation_key": ""
  })");
  // This has to be an ASSERT: the lines below dereference the optional list, which is undefined
  // when it is empty.
  ASSERT_TRUE(page.transactions);
  ASSERT_EQ(page.transactions->size(), 2u);
  const Transaction& full = (*page.transactions)[0];
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(full.transactionAmount, (Amount{"EUR", "12.50"}));
  EXPECT_EQ(full.creditDebitIndicator, "dbit");
  EXPECT_EQ(full.creditor, Party{" Shop "});
  EXPECT_EQ(full.debtor, Party{});
  EXPECT_EQ(full.remittanceInformation, (std::vector<std::string>{"line 1", "line 2"}));
  EXPECT_EQ(full.bankTransactionCode, (Code{"PMNT", "Card"}));
  EXPECT_EQ(full.transactionDate, "2025-02-28T10:00:00Z");
  const Transaction& bare = (*page.transactions)[1];
  EXPECT_FALSE(bare.creditDebitIndicator || bare.status || bare.bookingDate || bare.valueDate ||
               bare.transactionDate || bare.entryReference || bare.transactionID);
  // An empty key is kept as a present empty string, distinct from an absent key.
  EXPECT_EQ(page.continuationKey, std::optional<std::string>(""));

  // A null list and a missing list both read as no list at all, which is not the same as an empty
  // list.
  for (const char* body : {R"({"transactions": null})", "{}"}) {
    auto empty = TransactionPage::fromBody(body);
    EXPECT_FALSE(empty.transactions) << body;
    EXPECT_FALSE(empty.continuationKey) << body;
  }
}

// An expected text is the record type, the path to the bad value with list positions counted from
// zero, and the reason. Several cases put a good element before the bad one, so the index 1 shows
// that the position is tracked.
TEST(BankApiTest, OneBadElementFailsTheWholeAnswerNamingItsPath) {
  struct Case {
    const char* name;
    std::function<void()> read;
    std::string error;
  };
  const Case cases[] = {
      {"amount as a number",
       [] {
         TransactionPage::fromBody(R"({"transactions": [
           {"transaction_amount": {"currency": "EUR", "amount": "1"}},
           {"transaction_amount": {"currency": "EUR", "amount": 1}}]})");
       },
       "TransactionPage transactions[1].transaction_amount.amount: expected text"},
      {"session without accounts", [] { Session::fromBody(R"({"session_id": "s"})"); },
       "Session accounts: missing"},
      {"account without uid",
       [] { Session::fromBody(R"({"session_id": "s", "accounts": [{"uid": "a"}, {}]})"); },
       "Session accounts[1].uid: missing"},
      {"null required", [] { Session::fromBody(R"({"session_id": null, "accounts": []})"); },
       "Session session_id: missing"},
      {"balance without amount",
       [] {
         BalanceList::fromBody(
             R"({"balances": [{"balance_amount": {"currency": "EUR", "amount": "1"}}, {}]})");
       },
       "BalanceList balances[1].balance_amount: missing"},
      {"beta as text",
       [] {
         InstitutionList::fromBody(
             R"({"aspsps": [{"name": "B", "country": "ES", "beta": "true"}]})");
       },
       "InstitutionList aspsps[0].beta: expected a boolean"},
      {"fractional seconds",
       [] {
         // 1.5 is not a whole number and is refused, whereas 3600.0 in OptionalsAndUnlistedKeys is
         // accepted as 3600.
         InstitutionList::fromBody(
             R"({"aspsps": [{"name": "B", "country": "ES", "maximum_consent_validity": 1.5}]})");
       },
       "InstitutionList aspsps[0].maximum_consent_validity: expected an integer"},
      {"integer past int64",
       [] {
         // 9223372036854775808 is 2^63, one more than the largest signed 64-bit integer.
         InstitutionList::fromBody(
             R"({"aspsps": [{"name": "B", "country": "ES", "maximum_consent_validity": 9223372036854775808}]})");
       },
       "InstitutionList aspsps[0].maximum_consent_validity: integer out of range"},
      {"text element not text", [] { Application::fromBody(R"({"redirect_urls": ["a", 2]})"); },
       "Application redirect_urls[1]: expected text"},
      {"list that is an object", [] { Application::fromBody(R"({"redirect_urls": {}})"); },
       "Application redirect_urls: expected a list"},
      {"record that is a list",
       [] { Session::fromBody(R"({"session_id": "s", "accounts": [], "aspsp": []})"); },
       "Session aspsp: expected an object"},
      {"answer that is a list", [] { Application::fromBody("[]"); },
       "Application: expected an object"},
      {"not JSON", [] { Authorization::fromBody(R"({"url": "x")"); },
       "Authorization malformed JSON"},
      {"refusal code as text", [] { Refusal::fromBody(R"({"code": "401"})"); },
       "Refusal code: expected an integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(readError(c.read), c.error) << c.name;
}

TEST(BankApiTest, OptionalsAndUnlistedKeys) {
  auto session = Session::fromBody(
      R"({"session_id": "S-1", "accounts": [], "aspsp": null, "access": {"valid_until": "2026-01-31T09:30:00Z"}})");
  EXPECT_TRUE(session.accounts.empty());
  EXPECT_FALSE(session.aspsp);
  EXPECT_EQ(session.access->validUntil, "2026-01-31T09:30:00Z");

  auto banks = InstitutionList::fromBody(
      R"({"aspsps": [{"name": "B", "country": "ES", "beta": true, "maximum_consent_validity": 7776000},
                     {"name": "C", "country": "ES", "maximum_consent_validity": 3600.0}]})");
  EXPECT_EQ(banks.aspsps[0].beta, true);
  EXPECT_EQ(banks.aspsps[0].maximumConsentValidity, 7776000);
  EXPECT_EQ(banks.aspsps[1].maximumConsentValidity, 3600);

  // Keys match by exact case: "Code" is not "code", so it is passed over like an unlisted key and
  // the Refusal stays empty.
  auto empty = Refusal::fromBody(R"({"Code": 1, "other": "x"})");
  EXPECT_FALSE(empty.code || empty.error || empty.message);
  auto refusal = Refusal::fromBody(R"({"code": 401, "error": "E", "message": "M"})");
  EXPECT_EQ(refusal.code, 401);
  EXPECT_EQ(refusal.error, "E");
  EXPECT_EQ(refusal.message, "M");
}

TEST(BankApiTest, AcceptsPersonal) {
  // An absent list means no restriction, while a present list must contain exactly "personal"; an
  // empty list or "Personal" does not count.
  const std::pair<std::optional<std::vector<std::string>>, bool> cases[] = {
      {std::nullopt, true},
      {std::vector<std::string>{}, false},
      {std::vector<std::string>{"business"}, false},
      {std::vector<std::string>{"business", "personal"}, true},
      {std::vector<std::string>{"Personal"}, false},
  };
  for (const auto& [types, expected] : cases) {
    Institution bank{"B", "ES", {}, {}, types, {}};
    EXPECT_EQ(bank.acceptsPersonal(), expected) << (types ? types->size() : 99);
  }
}

TEST(BankApiTest, NumberEnding) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"({"uid": "a", "account_id": {"iban": "  ES91 2100 0418 4502 0005 1332 "}})", "1332"},
      {R"({"uid": "a", "account_id": {"iban": "1 2\t3\u00a04"}})", "1234"},
      {R"({"uid": "a", "account_id": {"iban": "12\u20033"}})", std::nullopt},
      {R"({"uid": "a", "account_id": {"iban": "ES12e\u0301"}})", "S12e\u0301"},
      {R"({"uid": "a", "account_id": {}})", std::nullopt},
      {R"({"uid": "a"})", std::nullopt},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(Account::fromJson(json::parse(body)).numberEnding(), expected) << body;
}

TEST(BankApiTest, EqualityAndHashingOverEveryField) {
  // Amounts compare as text, so 1.50 and 1.5 differ although they are worth the same.
  EXPECT_NE((Amount{"EUR", "1.50"}), (Amount{"EUR", "1.5"}));
  auto read = [](const char* body) { return (*TransactionPage::fromBody(body).transactions)[0]; };
  auto a = read(
      R"({"transactions": [{"transaction_amount": {"currency": "EUR", "amount": "1"}, "remittance_information": ["x"]}]})");
  // Same content with the keys in another order: the records must be equal and hash alike, or an
  // unordered_set could keep both.
  auto same = read(
      R"({"transactions": [{"remittance_information": ["x"], "transaction_amount": {"amount": "1", "currency": "EUR"}}]})");
  auto noLines =
      read(R"({"transactions": [{"transaction_amount": {"currency": "EUR", "amount": "1"}}]})");
  auto emptyLines = read(
      R"({"transactions": [{"transaction_amount": {"currency": "EUR", "amount": "1"}, "remittance_information": []}]})");
  EXPECT_EQ(a, same);
  EXPECT_EQ(std::hash<Transaction>{}(a), std::hash<Transaction>{}(same));
  EXPECT_NE(noLines, emptyLines);
  // Four go in and three stay: a and same collapse into one, while missing lines and an empty list
  // of lines remain different records.
  std::unordered_set<Transaction> set{a, same, noLines, emptyLines};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace bank_api_test
}  // namespace coffer::BankAPI
