#include "services/banks/bank_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "db/access/stored_time.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/banks/bank_error.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace bank_reader_test {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Answer = LoopbackHttpServer::Answer;
using Request = LoopbackHttpServer::Request;

const CurrencyCode kEur("EUR");

Timestamp at(const char* stored) { return *parseStoredTimestamp(stored); }

HttpClientOptions loopbackOptions() {
  HttpClientOptions options = EnableBankingClient::sessionOptions();
  options.httpsOnly = false;
  options.timeout = 5s;
  options.stallTimeout = 5s;
  return options;
}

// The bank-data service as the tests need it: paged transactions per
// account (page n > 0 is asked for with the key "k<n>"), balances, one
// session answer and the answer to closing a session.
struct FakeService {
  std::map<std::string, std::vector<std::string>> pages;  // account uid to page bodies
  std::map<std::string, std::string> balances;            // account uid to body
  // Every page of this account names a further one.
  std::string endless;
  Answer session{200, ""};
  Answer closing{204, ""};
  Answer failure{0, ""};  // when set, the answer to everything

  Answer answer(const Request& r) {
    std::lock_guard guard(lock);
    if (failure.status != 0) return failure;
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (r.method == "POST" && path == "/sessions") return session;
    if (r.method == "POST" && path == "/auth") return {200, R"({"url": "https://bank.example"})"};
    if (r.method == "DELETE" && path.starts_with("/sessions/")) return closing;
    const std::string prefix = "/accounts/";
    if (!path.starts_with(prefix)) return {404, ""};
    const std::string rest = path.substr(prefix.size());
    const std::string uid = rest.substr(0, rest.find('/'));
    if (rest.ends_with("/balances")) {
      auto found = balances.find(uid);
      return {200, found == balances.end() ? R"({"balances": []})" : found->second};
    }
    std::size_t page = 0;
    if (auto key = r.target.find("continuation_key=k"); key != std::string::npos)
      page = std::stoul(r.target.substr(key + 18));
    if (uid == endless)
      return {200,
              R"({"transactions": [], "continuation_key": "k)" + std::to_string(page + 1) + "\"}"};
    auto found = pages.find(uid);
    if (found == pages.end() || page >= found->second.size()) return {200, "{}"};
    std::string body = found->second[page];
    if (page + 1 < found->second.size())
      body = body.substr(0, body.rfind('}')) + R"(, "continuation_key": " k)" +
             std::to_string(page + 1) + " \\n\"}";
    return {200, body};
  }

  void set(auto change) {
    std::lock_guard guard(lock);
    change(*this);
  }

  std::mutex lock;
};

std::string transactionJson(const std::string& reference, const std::string& amount,
                            const char* indicator, const std::string& date,
                            const std::string& creditor = "Shop") {
  return R"({"entry_reference": ")" + reference +
         R"(", "transaction_amount": {"currency": "EUR", "amount": ")" + amount +
         R"("}, "credit_debit_indicator": ")" + indicator + R"(", "booking_date": ")" + date +
         R"(", "creditor": {"name": ")" + creditor + R"("}, "status": "BOOK"})";
}

std::string page(const std::vector<std::string>& transactions) {
  std::string body = R"({"transactions": [)";
  for (std::size_t i = 0; i < transactions.size(); ++i) body += (i ? ", " : "") + transactions[i];
  return body + "]}";
}

struct ReaderSpace : testing::TestSpace {
  Account checking = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category spending = testing::makeCategory("Shopping");
  Category income = testing::makeCategory("Other", CategoryKind::income);
  FakeService service;
  LoopbackHttpServer server{[this](const Request& r) { return service.answer(r); }};
  EnableBankingClient client{[] { return std::string("token"); }, server.baseAddress(),
                             loopbackOptions()};
  BankReader reader{database, client, "UTC"};
  SqlBankRepository banks{database};
  const Timestamp now = at("2024-06-30 12:00:00.000");
  const CalendarDate today{2024, 6, 30};

  ReaderSpace() : TestSpace(41) {
    write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, spending);
      testing::seedCategory(db, income);
    });
  }

  BankConnection store(std::vector<BankAccountLink> links, bool withCategory = true,
                       std::string sessionID = "SESSION-1") {
    BankConnection c;
    c.id = Uuid::random();
    c.bankName = "Bank";
    c.country = "ES";
    c.sessionID = std::move(sessionID);
    c.validUntil = now + 24h;
    if (withCategory) c.spendingCategoryID = spending.id;
    c.accounts = std::move(links);
    return banks.saveConnection(c, now);
  }

  static BankAccountLink link(std::string uid, std::optional<Uuid> account,
                              std::optional<std::string> ending = std::nullopt) {
    return {std::move(uid), std::nullopt, kEur, std::move(ending), account};
  }

  std::vector<std::string> transactionTargets() {
    std::vector<std::string> out;
    for (const auto& t : server.targets())
      if (t.find("/transactions") != std::string::npos) out.push_back(t);
    return out;
  }
  std::int64_t storedTransactions() { return count("SELECT COUNT(*) FROM ledgerTransaction"); }
};

template <class Call>
std::optional<BankError> bankErrorOf(Call call) {
  try {
    call();
  } catch (const BankError& e) {
    return e;
  }
  return std::nullopt;
}

TEST(BankReaderTest, ReadsLinkedAccountsThenCommitsAndRecognisesWhatCameBefore) {
  ReaderSpace s;
  // Typed by hand: -2.00 on 2024-06-10.
  s.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeCategorised(s.checking.id, s.spending.id, -200, {2024, 6, 10}));
  });
  const BankConnection connection = s.store(
      {ReaderSpace::link("ACC-1", s.checking.id), ReaderSpace::link("ACC-2", std::nullopt)});
  s.service.set([](FakeService& f) {
    f.pages["ACC-1"] = {page({transactionJson("R1", "1.00", "DBIT", "2024-06-10"),
                              transactionJson("R2", "2.00", "DBIT", "2024-06-11")}),
                        page({transactionJson("R3", "30.00", "CRDT", "2024-06-12", "Someone")})};
    f.balances["ACC-1"] = R"({"balances": [
        {"balance_amount": {"currency": "EUR", "amount": "10.00"}, "balance_type": "CLBD"},
        {"balance_amount": {"currency": "EUR", "amount": "-7.25"}, "balance_type": "itav"}]})";
  });

  auto reads = s.reader.read(connection.id, s.today, s.now);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(s.transactionTargets(),
            (std::vector<std::string>{"/accounts/ACC-1/transactions?date_from=2024-04-01",
                                      "/accounts/ACC-1/transactions?date_from=2024-04-01&"
                                      "continuation_key=k1"}));
  EXPECT_EQ(s.server.targets().size(), 3u);  // ACC-2 has no account: not asked
  const BankReader::AccountRead& read = reads[0];
  EXPECT_EQ(read.accountID, s.checking.id);
  EXPECT_EQ(read.balance, Money(-725, kEur));
  EXPECT_FALSE(read.truncated);
  const auto& candidates = read.bankPlan.plan.candidates;
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_FALSE(candidates[0].isDuplicate);
  EXPECT_TRUE(candidates[1].isDuplicate);  // the -2.00 typed by hand
  EXPECT_EQ(candidates[2].amount, Money(3000, kEur));
  EXPECT_EQ(s.storedTransactions(), 1);  // a read writes nothing

  const BankReader::Summary summary = s.reader.commit(reads, connection.id, s.income.id, s.now);
  EXPECT_EQ(summary.imported, 2);
  EXPECT_EQ(summary.duplicates, 1);
  EXPECT_EQ(summary.importIDs.size(), 1u);
  EXPECT_EQ(summary.truncated, 0);
  EXPECT_EQ(s.banks.connection(connection.id)->lastReadAt, s.now);
  EXPECT_EQ(s.storedTransactions(), 3);
  // Money out takes the connection's category, money in the income one.
  EXPECT_EQ(
      s.count("SELECT COUNT(*) FROM entry WHERE categoryId = '" + s.income.id.uuidString() + "'"),
      1);

  // The next read starts a week before the last one. R1 and R3 are known by
  // their references; a new -1.00 on the day of the imported R1 is no
  // duplicate of it, a new -2.00 is still one of the hand-typed movement.
  s.service.set([](FakeService& f) {
    f.pages["ACC-1"] = {page({transactionJson("R1", "1.00", "DBIT", "2024-06-10"),
                              transactionJson("R3", "30.00", "CRDT", "2024-06-12"),
                              transactionJson("R4", "1.00", "DBIT", "2024-06-10"),
                              transactionJson("R5", "2.00", "DBIT", "2024-06-09"),
                              transactionJson("R6", "5.00", "DBIT", "2024-06-09"),
                              transactionJson("R7", "6.00", "DBIT", "2024-06-12")})};
  });
  // Three days before the bank's first date and after its last: still duplicates.
  s.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeCategorised(s.checking.id, s.spending.id, -500, {2024, 6, 6}));
    testing::seedTransaction(
        db, testing::makeCategorised(s.checking.id, s.spending.id, -600, {2024, 6, 15}));
  });
  auto again = s.reader.read(connection.id, {2024, 7, 2}, s.now + 1h);
  EXPECT_EQ(s.transactionTargets().back(), "/accounts/ACC-1/transactions?date_from=2024-06-23");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].bankPlan.alreadyIn, 2);
  std::vector<bool> duplicates;
  for (const auto& c : again[0].bankPlan.plan.candidates) duplicates.push_back(c.isDuplicate);
  EXPECT_EQ(duplicates, (std::vector<bool>{false, true, true, true}));

  // A plan with nothing selected imports nothing but is still counted.
  for (auto& c : again[0].bankPlan.plan.candidates) c.isSelected = false;
  const auto quiet = s.reader.commit(again, connection.id, s.income.id, s.now + 2h);
  EXPECT_EQ(quiet, (BankReader::Summary{0, 2, 0, 3, 0, {}, 0}));
  EXPECT_EQ(s.banks.connection(connection.id)->lastReadAt, s.now + 2h);
}

TEST(BankReaderTest, AReferenceTheBankReusesBringsEveryMovementOnce) {
  ReaderSpace s;
  const BankConnection connection = s.store({ReaderSpace::link("ACC-1", s.checking.id)});
  auto readAndCommit = [&](std::vector<std::string> transactions, Timestamp at) {
    s.service.set([&](FakeService& f) { f.pages["ACC-1"] = {page(transactions)}; });
    auto reads = s.reader.read(connection.id, s.today, at);
    return s.reader.commit(reads, connection.id, s.income.id, at);
  };
  // The same reference for a card payment and, later, the salary.
  auto first = readAndCommit({transactionJson("E1", "1.00", "DBIT", "2024-06-10")}, s.now);
  EXPECT_EQ(first.imported, 1);
  auto second = readAndCommit({transactionJson("E1", "1.00", "DBIT", "2024-06-10"),
                               transactionJson("E1", "2500.00", "CRDT", "2024-06-28"),
                               transactionJson("E1", "1.00", "DBIT", "2024-06-29")},
                              s.now + 1h);
  EXPECT_EQ(second.alreadyIn, 1);
  EXPECT_EQ(second.imported, 2);
  EXPECT_EQ(s.storedTransactions(), 3);
  auto third = readAndCommit({transactionJson("E1", "1.00", "DBIT", "2024-06-10"),
                              transactionJson("E1", "2500.00", "CRDT", "2024-06-28"),
                              transactionJson("E1", "1.00", "DBIT", "2024-06-29")},
                             s.now + 2h);
  EXPECT_EQ(third.alreadyIn, 3);
  EXPECT_EQ(third.imported, 0);
  EXPECT_EQ(s.storedTransactions(), 3);
}

TEST(BankReaderTest, ExpiryUnknownConnectionsAndFailuresStopARead) {
  ReaderSpace s;
  const BankConnection connection = s.store({ReaderSpace::link("ACC-1", s.checking.id)});
  EXPECT_EQ(bankErrorOf([&] { s.reader.read(connection.id, s.today, connection.validUntil); }),
            BankError(BankError::Expired{}));
  EXPECT_TRUE(s.server.requests().empty());
  EXPECT_EQ(s.reader.read(connection.id, s.today, connection.validUntil - 1s).size(), 1u);

  const Uuid unknown = Uuid::random();
  try {
    s.reader.read(unknown, s.today, s.now);
    ADD_FAILURE();
  } catch (const BankConnectionError& e) {
    EXPECT_EQ(e, BankConnectionError(BankConnectionError::Unknown{unknown}));
  }

  const auto unlinked = s.store({ReaderSpace::link("ACC-9", std::nullopt)});
  const auto before = s.server.requests().size();
  EXPECT_TRUE(s.reader.read(unlinked.id, s.today, s.now).empty());
  EXPECT_EQ(s.server.requests().size(), before);

  s.service.set([](FakeService& f) { f.failure = {401, R"({"error": "SESSION_EXPIRED"})"}; });
  EXPECT_EQ(bankErrorOf([&] { s.reader.read(connection.id, s.today, s.now); }),
            BankError(BankError::Expired{}));
}

TEST(BankReaderTest, CommitNeedsACategoryAndMarksAnEmptyListRead) {
  ReaderSpace s;
  const BankConnection bare = s.store({ReaderSpace::link("ACC-1", s.checking.id)}, false);
  s.service.set([](FakeService& f) {
    f.pages["ACC-1"] = {page({transactionJson("R1", "1.00", "DBIT", "2024-06-10")})};
  });
  auto reads = s.reader.read(bare.id, s.today, s.now);
  try {
    s.reader.commit(reads, bare.id, s.income.id, s.now);
    ADD_FAILURE();
  } catch (const BankConnectionError& e) {
    EXPECT_TRUE(e.is<BankConnectionError::NoCategory>());
  }
  EXPECT_EQ(s.storedTransactions(), 0);
  EXPECT_FALSE(s.banks.connection(bare.id)->lastReadAt);

  const BankConnection other = s.store({ReaderSpace::link("ACC-2", s.savings.id)});
  EXPECT_EQ(s.reader.commit({}, other.id, s.income.id, s.now), BankReader::Summary{});
  EXPECT_EQ(s.banks.connection(other.id)->lastReadAt, s.now);
}

TEST(BankReaderTest, AReadCutShortDoesNotMoveTheLastRead) {
  ReaderSpace s;
  BankConnection connection = s.store({ReaderSpace::link("ACC-1", s.checking.id)});
  s.service.set([](FakeService& f) { f.endless = "ACC-1"; });
  auto reads = s.reader.read(connection.id, s.today, s.now);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_TRUE(reads[0].truncated);
  EXPECT_EQ(s.transactionTargets().size(),
            static_cast<std::size_t>(EnableBankingClient::maximumPages));

  const auto summary = s.reader.commit(reads, connection.id, s.income.id, s.now);
  EXPECT_EQ(summary.truncated, 1);
  EXPECT_FALSE(s.banks.connection(connection.id)->lastReadAt);
}

TEST(BankReaderTest, PreferredBalance) {
  auto balance = [](const char* type, const char* currency, const char* amount) {
    BankAPI::Balance b{{currency, amount}, std::nullopt, std::nullopt};
    if (type) b.balanceType = type;
    return b;
  };
  struct Case {
    std::vector<BankAPI::Balance> balances;
    std::optional<Money> expected;
  };
  const std::vector<Case> cases = {
      {{balance("CLBD", "EUR", "1.00"), balance("ITAV", "EUR", "2.00")}, Money(200, kEur)},
      {{balance("OTHR", "EUR", "1.00"), balance("itbd", "EUR", "3.00")}, Money(300, kEur)},
      {{balance("OTHR", "EUR", "4.00"), balance(nullptr, "EUR", "5.00")}, Money(400, kEur)},
      {{balance("ITAV", "USD", "1.00"), balance("CLAV", "EUR", "2.00")}, std::nullopt},
      {{balance("ITAV", "eur", "-12.34")}, Money(-1234, kEur)},
      {{balance("ITAV", "EUR", "1.005")}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BankReader::preferredBalance(c.balances, kEur), c.expected);
}

TEST(BankReaderTest, AuthorizeAsksForWholeDaysUpToTheLongestConsent) {
  ReaderSpace s;
  const std::vector<std::pair<std::optional<std::int64_t>, std::int64_t>> cases = {
      {std::nullopt, 180},
      {20'000'000, 180},
      {15'552'000, 180},
      {15'551'999, 179},
      {7'776'000, 90},
      {100'000, 1},
      {50'000, 1},
      {0, 1},
      {-5, 1},
  };
  for (const auto& [validity, days] : cases) {
    BankAPI::Institution bank{"Banco", "ES", std::nullopt, validity, std::nullopt, std::nullopt};
    EXPECT_EQ(s.reader.authorize(bank, "tallyfern://bank", "state-1", s.now).url,
              "https://bank.example");
    const auto body = json::parse(s.server.requests().back().body);
    EXPECT_EQ(body["access"]["valid_until"],
              internetDateTime(s.now + std::chrono::hours(24) * days))
        << days;
    EXPECT_EQ(body["aspsp"]["name"], "Banco");
    EXPECT_EQ(body["state"], "state-1");
  }
}

TEST(BankReaderTest, InternetDateTimes) {
  EXPECT_EQ(readInternetDateTime("2025-01-31T10:00:00Z"), at("2025-01-31 10:00:00.000"));
  EXPECT_EQ(readInternetDateTime("2025-01-31T11:00:00.250+01:00"), at("2025-01-31 10:00:00.250"));
  EXPECT_EQ(readInternetDateTime("2025-01-31T08:30:00-01:30"), at("2025-01-31 10:00:00.000"));
  for (const char* bad : {"2025-01-31", "2025-01-31T10:00:00", "2025-01-31T10:00Z",
                          "2025-01-31T24:00:00Z", "2025-02-30T10:00:00Z", "2025-01-31T10:00:00.Z",
                          "2025-01-31 10:00:00Z", "2025-01-31T10:00:00+0100"})
    EXPECT_FALSE(readInternetDateTime(bad)) << bad;
}

TEST(BankReaderTest, ConnectKeepsUsableAccountsAndTheSessionsTexts) {
  ReaderSpace s;
  const std::string name300(300, 'n');
  const Answer session = {200, R"({"session_id": "S-1", "aspsp": {"name": "  ", "country": "PT"},
      "access": {"valid_until": "2024-12-27T12:00:00.123+01:00"},
      "accounts": [
        {"uid": "A1", "currency": "eur", "name": "  ",
         "account_id": {"iban": " ES91 2100 0418 4502 0005 1332 "}},
        {"uid": "A/2", "currency": "EUR"}, {"uid": "A 3", "currency": "EUR"},
        {"uid": "", "currency": "EUR"}, {"uid": ")" +
                                   std::string(201, 'u') + R"(", "currency": "EUR"},
        {"uid": "A4", "currency": "EU"}, {"uid": "A5", "currency": "E1R"}, {"uid": "A6"},
        {"uid": ")" + std::string(200, 'u') +
                                   R"(", "currency": "USD", "name": ")" + name300 + R"("}
      ]})"};
  s.service.set([&](FakeService& f) { f.session = session; });
  const BankConnection c = s.reader.connect("code-1", "Caller Bank", "ES", std::nullopt, s.now);
  EXPECT_EQ(s.server.requests().back().body, R"({"code":"code-1"})");
  EXPECT_EQ(c.bankName, "Caller Bank");
  EXPECT_EQ(c.country, "PT");
  EXPECT_EQ(c.sessionID, "S-1");
  EXPECT_EQ(c.validUntil, at("2024-12-27 11:00:00.123"));
  EXPECT_FALSE(c.lastReadAt);
  EXPECT_FALSE(c.spendingCategoryID);
  ASSERT_EQ(c.accounts.size(), 2u);
  EXPECT_EQ(c.accounts[0], (BankAccountLink{"A1", std::nullopt, kEur, "1332", std::nullopt}));
  EXPECT_EQ(c.accounts[1].bankAccountID, std::string(200, 'u'));
  EXPECT_EQ(c.accounts[1].name, std::string(200, 'n'));
  EXPECT_EQ(c.accounts[1].currency, CurrencyCode("USD"));
  EXPECT_EQ(s.banks.connection(c.id), c);

  // Without aspsp the caller's texts stand; a date without time lasts 180 days.
  s.service.set([](FakeService& f) {
    f.session = {200, R"({"session_id": "S-2", "accounts": [],
                          "access": {"valid_until": "2025-01-31"}})"};
  });
  const BankConnection d = s.reader.connect("code-2", "Caller Bank", "ES", Uuid::random(), s.now);
  EXPECT_NE(d.id, c.id);
  EXPECT_EQ(d.bankName, "Caller Bank");
  EXPECT_EQ(d.country, "ES");
  EXPECT_EQ(d.validUntil, s.now + std::chrono::hours(24 * 180));
}

TEST(BankReaderTest, AnUnusableSessionIsClosedAgainOrHandedBack) {
  ReaderSpace s;
  auto sessionAnswer = [](const std::string& id) {
    return Answer{200, R"({"session_id": ")" + id + R"(", "accounts": []})"};
  };
  // 200 characters are accepted.
  s.service.set([&](FakeService& f) { f.session = sessionAnswer(std::string(200, 's')); });
  EXPECT_EQ(s.reader.connect("c", "B", "ES", std::nullopt, s.now).sessionID, std::string(200, 's'));

  // 201 characters: closed again, then refused; nothing stored.
  const std::string tooLong(201, 's');
  s.service.set([&](FakeService& f) { f.session = sessionAnswer(tooLong); });
  EXPECT_EQ(bankErrorOf([&] { s.reader.connect("c", "B", "ES", std::nullopt, s.now); }),
            BankError(BankError::Unreadable{}));
  EXPECT_EQ(s.server.requests().back().method, "DELETE");
  EXPECT_EQ(s.server.requests().back().target, "/sessions/" + tooLong);
  EXPECT_EQ(s.banks.connections().size(), 1u);

  // The bank refuses to close it, or the identifier cannot even be sent: the
  // caller learns that it stays open and keeps it.
  s.service.set([](FakeService& f) { f.closing = {500, R"({"error": "BUSY"})"}; });
  for (const std::string& id : {tooLong, std::string("a/b")}) {
    s.service.set([&](FakeService& f) { f.session = sessionAnswer(id); });
    const auto before = s.server.requests().size();
    try {
      s.reader.connect("c", "B", "ES", std::nullopt, s.now);
      ADD_FAILURE();
    } catch (const BankSessionError& e) {
      const OpenBankSession& open = e.get<BankSessionError::UnusableSession>()->session;
      EXPECT_EQ(open.sessionID, id);
      EXPECT_EQ(open.closable(), id == tooLong);
      EXPECT_EQ(static_cast<bool>(open.failure), id == tooLong);
      EXPECT_EQ(s.server.requests().size(), before + (id == tooLong ? 2 : 1));
    }
  }
  EXPECT_EQ(s.banks.connections().size(), 1u);
}

TEST(BankReaderTest, RenewingKeepsTheConnectionAndItsLinks) {
  ReaderSpace s;
  BankConnection old = s.store({ReaderSpace::link("OLD-1", s.checking.id, "1332"),
                                ReaderSpace::link("SAME-2", s.savings.id)});
  s.banks.markRead(old.id, s.now - 72h);
  // The bank gives the first account a new uid; its IBAN still ends the same.
  const Answer session = {200,
                          R"({"session_id": "S-NEW", "aspsp": {"name": "New Name", "country": "ES"},
      "accounts": [{"uid": "SAME-2", "currency": "EUR"},
                   {"uid": "NEW-1", "currency": "EUR", "account_id": {"iban": "ES00 1332"}},
                   {"uid": "NEW-3", "currency": "EUR"}]})"};
  s.service.set([&](FakeService& f) { f.session = session; });
  const BankConnection renewed = s.reader.connect("code", "Bank", "ES", old.id, s.now);
  EXPECT_EQ(renewed.id, old.id);
  EXPECT_EQ(renewed.sessionID, "S-NEW");
  EXPECT_EQ(renewed.bankName, "New Name");
  EXPECT_EQ(renewed.lastReadAt, s.now - 72h);
  EXPECT_EQ(renewed.spendingCategoryID, s.spending.id);
  ASSERT_EQ(renewed.accounts.size(), 3u);
  EXPECT_EQ(renewed.accounts[0].accountID, s.savings.id);
  EXPECT_EQ(renewed.accounts[1].accountID, s.checking.id);
  EXPECT_FALSE(renewed.accounts[2].accountID);
  // As stored (the repository lists links by their bank account id).
  const auto stored = s.banks.connections();
  ASSERT_EQ(stored.size(), 1u);
  std::map<std::string, std::optional<Uuid>> links;
  for (const auto& link : stored[0].accounts) links[link.bankAccountID] = link.accountID;
  EXPECT_EQ(links,
            (std::map<std::string, std::optional<Uuid>>{
                {"SAME-2", s.savings.id}, {"NEW-1", s.checking.id}, {"NEW-3", std::nullopt}}));
  EXPECT_EQ(stored[0].lastReadAt, s.now - 72h);
  EXPECT_EQ(stored[0].spendingCategoryID, s.spending.id);
}

TEST(BankReaderTest, DisconnectingAlwaysRemovesAndHandsBackSessionsLeftOpen) {
  ReaderSpace s;
  const auto first = s.store({}, true, "S-1");
  const auto second = s.store({}, true, "S-2");

  // 204 without a body closes the session.
  EXPECT_FALSE(s.reader.disconnect(first.id));
  EXPECT_EQ(s.server.requests().back().target, "/sessions/S-1");
  EXPECT_FALSE(s.banks.connection(first.id));
  try {
    s.reader.disconnect(first.id);
    ADD_FAILURE();
  } catch (const BankConnectionError& e) {
    EXPECT_TRUE(e.is<BankConnectionError::Unknown>());
  }

  // The bank cannot be reached: the connection goes, its session comes back.
  EnableBankingClient unreachable([] { return std::string("t"); }, "http://127.0.0.1:1",
                                  loopbackOptions());
  BankReader offline(s.database, unreachable, "UTC");
  auto open = offline.disconnect(second.id);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->sessionID, "S-2");
  EXPECT_EQ(open->bankName, "Bank");
  try {
    ASSERT_TRUE(open->failure);
    std::rethrow_exception(open->failure);
  } catch (const BankError& e) {
    EXPECT_EQ(e, BankError(BankError::Unreachable{}));
  }
  EXPECT_TRUE(s.banks.connections().empty());
  // Closing it later works once the bank answers.
  EXPECT_TRUE(s.reader.closeSessions({*open}).empty());
  EXPECT_EQ(s.server.requests().back().target, "/sessions/S-2");

  // Forgetting all tries every session, removes every connection and hands
  // back the ones the bank refused to close.
  s.store({}, true, "S-3");
  s.store({}, true, "S-4");
  s.service.set([](FakeService& f) { f.closing = {503, ""}; });
  auto left = s.reader.forgetAll();
  EXPECT_TRUE(s.banks.connections().empty());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].sessionID, "S-3");
  EXPECT_EQ(left[1].sessionID, "S-4");
  s.service.set([](FakeService& f) { f.closing = {200, "{}"}; });
  EXPECT_TRUE(s.reader.closeSessions(left).empty());
}

}  // namespace
}  // namespace bank_reader_test
}  // namespace coffer
