/*
 * Runs EnableBankingClient against a loopback HTTP server and checks both ends: the requests the
 * server recorded, and the record or error the caller receives. The order inside a call matters
 * and is pinned here: identifiers are checked first, then a token is obtained, then the request is
 * sent, and last the status and body are turned into a result or a BankError. Errors from the
 * token provider and from encoding a body keep their own types. Paging is tested with a server
 * whose answers depend on how many requests it has already served.
 */
#include "services/banks/bank_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/accounts/bank_connection.h"
#include "platform/memory_secret_store.h"
#include "services/banks/bank_error.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace bank_client_test {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Answer = LoopbackHttpServer::Answer;
using Request = LoopbackHttpServer::Request;

// Starts from the client's own session options so that the tests run with its real settings, and
// changes just what the loopback server needs: plain http allowed, and limits of five seconds so
// that a hung test ends soon.
HttpClientOptions loopbackOptions() {
  HttpClientOptions options = EnableBankingClient::sessionOptions();
  options.httpsOnly = false;
  options.timeout = 5s;
  options.stallTimeout = 5s;
  return options;
}

struct Harness {
  explicit Harness(LoopbackHttpServer::RequestHandler handler) : server(std::move(handler)) {}

  // The token callback holds its own shared_ptr to the counter, so the count stays valid however
  // long the client keeps the callback. Tokens are numbered from 1, which lets a test tell which
  // call asked for which token. The client still needs the harness alive, because the server lives
  // in it.
  EnableBankingClient client() {
    return EnableBankingClient([calls = tokenCalls] { return "token-" + std::to_string(++*calls); },
                               server.baseAddress(), loopbackOptions());
  }

  LoopbackHttpServer server;
  std::shared_ptr<std::atomic<int>> tokenCalls = std::make_shared<std::atomic<int>>(0);
};

// Returns the BankError a call throws, or nullopt when it succeeds. Other exception types pass
// through and fail the test, so a wrong error type cannot be mistaken for success.
template <class Call>
std::optional<BankError> bankErrorOf(Call call) {
  try {
    call();
  } catch (const BankError& e) {
    return e;
  }
  return std::nullopt;
}

const char* kTransaction = R"({"transaction_amount": {"currency": "EUR", "amount": "1.00"}})";

TEST(BankClientTest, RequestsCarryTheirPathsQueriesHeadersAndBodies) {
  Harness h([](const Request& r) -> Answer {
    if (r.target == "/application") return {200, R"({"name": "Mine", "active": true})"};
    if (r.target.starts_with("/aspsps"))
      return {200, R"({"aspsps": [{"name": "Bank", "country": "ES"}]})"};
    if (r.target == "/auth") return {201, R"({"url": "https://bank.example/a"})"};
    if (r.target == "/sessions") return {200, R"({"session_id": "S", "accounts": [{"uid": "U"}]})"};
    return {404, ""};
  });
  auto client = h.client();
  // The order of these four calls fixes the indexes into requests below and the token numbers,
  // since a fresh token is asked for on each request.
  EXPECT_EQ(client.application().name, "Mine");
  EXPECT_EQ(client.institutions("ES").at(0).name, "Bank");
  // 09:30:00.7 on 31 January 2026, UTC.
  const Timestamp validUntil = Timestamp(1'769'851'800'700'000us);
  EXPECT_EQ(client.authorize("Bank", "ES", validUntil, "st&te", "tallyfern://bank").url,
            "https://bank.example/a");
  EXPECT_EQ(client.openSession("the code").accounts.at(0).uid, "U");

  auto requests = h.server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/application");
  EXPECT_EQ(requests[1].target, "/aspsps?country=ES&psu_type=personal");
  for (int i : {0, 1}) {
    EXPECT_EQ(requests[i].headers.count("content-type"), 0u);
    EXPECT_EQ(requests[i].headers["accept"], "application/json");
    EXPECT_EQ(requests[i].body, "");
  }
  EXPECT_EQ(requests[0].headers["authorization"], "Bearer token-1");
  EXPECT_EQ(requests[1].headers["authorization"], "Bearer token-2");
  EXPECT_EQ(requests[2].method, "POST");
  // Compared as parsed JSON, so the order of keys does not matter. The 0.7 seconds of validUntil
  // must be gone, and "st&te" must arrive unescaped because it travels in a body and not in a
  // query.
  EXPECT_EQ(json::parse(requests[2].body), json::parse(R"({
    "access": {"valid_until": "2026-01-31T09:30:00Z"},
    "aspsp": {"name": "Bank", "country": "ES"},
    "state": "st&te", "redirect_url": "tallyfern://bank", "psu_type": "personal"})"));
  EXPECT_EQ(requests[3].target, "/sessions");
  EXPECT_EQ(requests[3].body, R"({"code":"the code"})");
  for (int i : {2, 3}) {
    EXPECT_EQ(requests[i].headers["content-type"], "application/json");
    EXPECT_EQ(requests[i].headers["accept"], "application/json");
    EXPECT_EQ(requests[i].headers["authorization"], "Bearer token-" + std::to_string(i + 1));
  }
}

TEST(BankClientTest, IdentifiersAreCheckedBeforeAnythingIsSent) {
  Harness h([](const Request&) -> Answer { return {200, R"({"balances": []})"}; });
  auto client = h.client();
  // Identifiers become part of the request path, so a slash, question mark, percent sign, dot,
  // space, non-ASCII letter or empty text is refused instead of being escaped.
  for (const char* bad : {"", "a/b", "a b", "cuenta\u00f1", "a.b", "a%2F", "a?b"}) {
    EXPECT_EQ(bankErrorOf([&] { client.balances(bad); }), BankError(BankError::Unreadable{}))
        << bad;
    EXPECT_EQ(bankErrorOf([&] {
                client.transactions(bad, {2025, 1, 1});
              }),
              BankError(BankError::Unreadable{}));
    EXPECT_EQ(bankErrorOf([&] { client.closeSession(bad); }), BankError(BankError::Unreadable{}));
  }
  // A count of zero shows that the check comes before the token is requested, not just before the
  // request is sent.
  EXPECT_EQ(*h.tokenCalls, 0);
  EXPECT_TRUE(h.server.requests().empty());

  EXPECT_TRUE(client.balances("Az09-_").empty());
  EXPECT_EQ(h.server.targets(), std::vector<std::string>{"/accounts/Az09-_/balances"});
}

TEST(BankClientTest, TokenFailuresPassThroughUnchanged) {
  LoopbackHttpServer server([](const std::string&) { return Answer{200, "{}"}; });
  struct OwnError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The provider's own exception type must reach the caller; it is not turned into a BankError.
  EnableBankingClient failing([]() -> std::string { throw OwnError("no token"); },
                              server.baseAddress(), loopbackOptions());
  EXPECT_THROW(failing.application(), OwnError);

  MemorySecretStore store;
  // With no application id configured, makeBankTokenProvider yields a provider that throws
  // NoApplication when a token is needed. Building the client does not throw; the calls below do.
  EnableBankingClient unset(
      makeBankTokenProvider([] { return std::optional<std::string>(); }, store),
      server.baseAddress(), loopbackOptions());
  std::vector<std::function<void()>> calls = {
      [&] { unset.application(); },
      [&] { unset.institutions("ES"); },
      [&] { unset.authorize("B", "ES", timestampNow(), "s", "r"); },
      [&] { unset.openSession("c"); },
      [&] { unset.balances("a"); },
      [&] {
        unset.transactions("a", {2025, 1, 1});
      },
      [&] { unset.closeSession("s"); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const BankConnectionError& e) {
      EXPECT_TRUE(e.is<BankConnectionError::NoApplication>());
    }
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(BankClientTest, StatusesAndBodies) {
  struct Case {
    int status;
    std::string body;
    std::optional<BankError> expected;
  };
  // Success is 200 to 299, so 299 reads its body while 300 is already a refusal. A 401 without a
  // body means a bad signature, a 403 that speaks of consent means expired access, and other
  // refusals keep their status and the bank's error code. A success whose body is empty, not an
  // object or wrongly typed is Unreadable, but "{}" is fine because no Application field is
  // required.
  const Case cases[] = {
      {200, R"({"name": "A"})", std::nullopt},
      {299, "{}", std::nullopt},
      {300, "{}", BankError::Refused{300, std::nullopt}},
      {401, "", BankError::Signature{}},
      {403, R"({"error": "ACCESS_DENIED", "message": "consent revoked"})", BankError::Expired{}},
      {500, R"({"error": "Oops"})", BankError::Refused{500, "Oops"}},
      {200, "[]", BankError::Unreadable{}},
      {200, "", BankError::Unreadable{}},
      {200, R"({"active": "yes"})", BankError::Unreadable{}},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return Answer{c.status, c.body}; });
    EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                               loopbackOptions());
    EXPECT_EQ(bankErrorOf([&] { client.application(); }), c.expected) << c.status << c.body;
  }
}

// Unlike the reading calls, closing looks at the status alone on success, so an empty body or "not
// json" must not raise an error. Failures are still mapped: the 404 below names a session and
// becomes Expired.
TEST(BankClientTest, CloseSessionAcceptsAnySuccessWithoutReadingItsBody) {
  for (const auto& answer : std::vector<std::pair<int, std::string>>{
           {204, ""}, {200, "{}"}, {200, ""}, {202, "not json"}}) {
    const auto& [status, body] = answer;
    LoopbackHttpServer server([&](const Request&) { return Answer{answer.first, answer.second}; });
    EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                               loopbackOptions());
    EXPECT_NO_THROW(client.closeSession("S-1_a")) << status << body;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "DELETE");
    EXPECT_EQ(server.requests()[0].target, "/sessions/S-1_a");
  }
  LoopbackHttpServer gone([](const std::string&) {
    return Answer{404, R"({"error": "SESSION_NOT_FOUND"})"};
  });
  EnableBankingClient client([] { return std::string("t"); }, gone.baseAddress(),
                             loopbackOptions());
  EXPECT_EQ(bankErrorOf([&] { client.closeSession("S"); }), BankError(BankError::Expired{}));
}

// Pages answered by the number of the request: each names the next page by
// `key(page)` and holds `size(page)` transactions, or none when size is -1.
LoopbackHttpServer pagingServer(std::function<std::optional<std::string>(int)> key,
                                std::function<int(int)> size) {
  // The counter is shared because the handler is copied into the server; it is raised before use,
  // so pages are numbered from 1.
  auto page = std::make_shared<int>(0);
  return LoopbackHttpServer([=](const Request&) {
    int n = ++*page;
    json::Json answer = json::Json::object();
    // A size of -1 leaves the "transactions" key out altogether, while 0 would send an empty list.
    if (size(n) >= 0) {
      answer["transactions"] = json::Json::array();
      for (int i = 0; i < size(n); ++i) {
        auto t = json::parse(kTransaction);
        t["entry_reference"] = std::to_string(n) + "." + std::to_string(i);
        answer["transactions"].push_back(t);
      }
    }
    if (auto k = key(n)) answer["continuation_key"] = *k;
    return Answer{200, answer.dump()};
  });
}

TEST(BankClientTest, TransactionsFollowTrimmedKeys) {
  // Page 1 gives a key with outer whitespace, which is trimmed to "next&page=2 +" and then
  // percent-encoded in the query. Page 2 has no transactions but does have a key, so reading goes
  // on. Page 3 has a key of whitespace alone, which trims to nothing and ends the read after three
  // requests, with references from pages 1 and 3.
  auto server = pagingServer(
      [](int n) -> std::optional<std::string> {
        if (n == 1) return " next&page=2 +\n";
        if (n == 2) return "third";
        return " \n";
      },
      [](int n) { return n == 2 ? -1 : 2; });
  EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                             loopbackOptions());
  auto read = client.transactions("acc", {2025, 3, 1});
  EXPECT_FALSE(read.truncated);
  std::vector<std::string> references;
  for (const auto& t : read.transactions) references.push_back(*t.entryReference);
  EXPECT_EQ(references, (std::vector<std::string>{"1.0", "1.1", "3.0", "3.1"}));
  EXPECT_EQ(
      server.targets(),
      (std::vector<std::string>{
          "/accounts/acc/transactions?date_from=2025-03-01",
          "/accounts/acc/transactions?date_from=2025-03-01&continuation_key=next%26page%3D2%20%2B",
          "/accounts/acc/transactions?date_from=2025-03-01&continuation_key=third"}));
}

TEST(BankClientTest, TransactionsStopAfterAHundredPagesAndSaySo) {
  // In both runs exactly 100 pages are read. If page 100 still names a next page, the list is
  // incomplete and truncated is true; if it names none, the read simply finished at the limit and
  // truncated is false.
  for (bool lastHasKey : {true, false}) {
    auto server = pagingServer(
        [&](int n) -> std::optional<std::string> {
          if (n == 100 && !lastHasKey) return std::nullopt;
          return "k" + std::to_string(n);
        },
        [](int) { return 1; });
    EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                               loopbackOptions());
    auto read = client.transactions("acc", {2025, 3, 1});
    EXPECT_EQ(read.transactions.size(), 100u);
    EXPECT_EQ(read.truncated, lastHasKey);
    EXPECT_EQ(server.targets().size(), 100u);
  }
}

TEST(BankClientTest, OneBadPageFailsTheWholeRead) {
  auto page = std::make_shared<int>(0);
  // The first page is valid and the second has a numeric amount. The error must replace the
  // transactions already read, so that a caller never takes a partial list for a full one.
  LoopbackHttpServer server([page](const Request&) {
    if (++*page == 1)
      return Answer{200, std::string(R"({"transactions": [)") + kTransaction +
                             R"(], "continuation_key": "k"})"};
    return Answer{
        200, R"({"transactions": [{"transaction_amount": {"currency": "EUR", "amount": 1}}]})"};
  });
  EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                             loopbackOptions());
  EXPECT_EQ(bankErrorOf([&] {
              client.transactions("acc", {2025, 3, 1});
            }),
            BankError(BankError::Unreadable{}));
}

TEST(BankClientTest, TransferFailuresAreUnreachable) {
  std::string address;
  {
    // The server is destroyed at the end of this block, which leaves an address that nobody
    // answers.
    LoopbackHttpServer closed([](const std::string&) { return Answer{}; });
    address = closed.baseAddress();
  }
  EnableBankingClient client([] { return std::string("t"); }, address, loopbackOptions());
  EXPECT_EQ(bankErrorOf([&] { client.application(); }), BankError(BankError::Unreachable{}));

  HttpClientOptions quick = loopbackOptions();
  // The 300 ms limit runs out long before the 2 s answer, while stallTimeout stays at 5 s, so it
  // is the overall timeout that ends the call.
  quick.timeout = 300ms;
  LoopbackHttpServer slow([](const std::string&) { return Answer{200, "{}", 2s}; });
  EnableBankingClient waiting([] { return std::string("t"); }, slow.baseAddress(), quick);
  EXPECT_EQ(bankErrorOf([&] { waiting.application(); }), BankError(BankError::Unreachable{}));

  // The default session refuses plain http; a base that forms no address
  // is unreadable.
  EnableBankingClient plain([] { return std::string("t"); }, address);
  // Nobody answers at this address, so a connection attempt would give Unreachable; Unreadable
  // shows that the scheme is refused before connecting.
  EXPECT_EQ(bankErrorOf([&] { plain.application(); }), BankError(BankError::Unreadable{}));
  EnableBankingClient broken([] { return std::string("t"); }, "not an address", loopbackOptions());
  EXPECT_EQ(bankErrorOf([&] { broken.application(); }), BankError(BankError::Unreadable{}));
}

TEST(BankClientTest, ABodyThatHasNoJsonTextIsNotSent) {
  LoopbackHttpServer server([](const std::string&) { return Answer{200, "{}"}; });
  EnableBankingClient client([] { return std::string("t"); }, server.baseAddress(),
                             loopbackOptions());
  // The byte 0xff is not valid UTF-8 and JSON text cannot carry it, so encoding the code fails
  // with EncodingError and no request leaves.
  EXPECT_THROW(client.openSession("\xff"), EncodingError);
  EXPECT_TRUE(server.requests().empty());
}

TEST(BankClientTest, InternetDateTimeIsUtcWithWholeSeconds) {
  // The fraction is cut, not rounded: .999999 stays in second 00.
  EXPECT_EQ(internetDateTime(Timestamp(1'769'851'800'999'999us)), "2026-01-31T09:30:00Z");
  EXPECT_EQ(internetDateTime(Timestamp(0us)), "1970-01-01T00:00:00Z");
}

}  // namespace
}  // namespace bank_client_test
}  // namespace coffer
