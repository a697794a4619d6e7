/*
 * Runs the bank sign-up flow against an HTTP server on the loopback interface, so requests really
 * travel but stay on this machine. The first tests call static checks of addresses and link codes
 * and need no server. The others build a Harness, set its answers by path, call the sign-up
 * object, then look at the recorded requests, the returned session and the identifier in the
 * database. Panel operations on a stored session first trade its refresh token at the token path,
 * so that path needs an answer before they run.
 */
#include "services/banks/bank_sign_up.h"

#include <gtest/gtest.h>

#include <string>

#include "core/accounts/bank_connection.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/tests/support/test_space.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace bank_sign_up_test {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Answer = LoopbackHttpServer::Answer;
using Request = LoopbackHttpServer::Request;

TEST(BankSignUpTest, NormalizedEmail) {
  EXPECT_EQ(BankSignUp::normalizedEmail(" \n Me.Name@Example.ES \n"), "Me.Name@Example.ES");
  // Refused in turn: two at signs, none, an empty local part, a domain without a dot, one starting
  // or ending with a dot, inner white space, a Unicode line separator and empty text.
  for (const char* bad : {"a@b@c.es", "ab.es", "@b.es", "a@bes", "a@.b.es", "a@b.es.", "a b@c.es",
                          "a\t@c.es", "a@c.es\u2028x", ""})
    EXPECT_FALSE(BankSignUp::normalizedEmail(bad)) << bad;
  const std::string domain = "@example.es";
  // The domain part is 11 characters with its at sign, so 243 letters make 254 in all and pass,
  // while 244 make 255 and fail.
  EXPECT_TRUE(BankSignUp::normalizedEmail(std::string(254 - domain.size(), 'a') + domain));
  EXPECT_FALSE(BankSignUp::normalizedEmail(std::string(255 - domain.size(), 'a') + domain));
}

TEST(BankSignUpTest, LoopbackAddresses) {
  EXPECT_TRUE(BankSignUp::isLoopbackAddress("http://localhost:8080/"));
  // Each address differs from the accepted form in one respect: scheme, host, missing or default
  // port, path, query, fragment, user data, or a port above 65535.
  for (const char* bad :
       {"https://localhost:8080/", "http://127.0.0.1:8080/", "http://localhost/",
        "http://localhost:80/", "http://localhost:8080/x", "http://localhost:8080/?a=b",
        "http://localhost:8080/#f", "http://u:p@localhost:8080/", "http://localhost:65536/"})
    EXPECT_FALSE(BankSignUp::isLoopbackAddress(bad)) << bad;
  for (int i = 0; i < 200; ++i) {
    const std::string address = BankSignUp::loopbackAddress();
    ASSERT_TRUE(BankSignUp::isLoopbackAddress(address));
    const int port = std::stoi(address.substr(17));
    EXPECT_GE(port, 49152);
    EXPECT_LE(port, 65535);
  }
}

TEST(BankSignUpTest, SignInLinkCodes) {
  const std::string c8(8, 'A'), c512(512, 'b');
  struct Case {
    std::string text;
    std::optional<std::string> code;
  };
  // A code needs 8 to 512 characters. It is also found inside a nested link that was
  // percent-encoded once or twice (%253F becomes %3F, then ?). The first oobCode decides: with
  // "short" in front, the good one behind it is not taken. A quote or an ampersand ends a code,
  // but a dot or semicolon right after it spoils it, and the last long text is refused although
  // its code is good.
  const Case cases[] = {
      {"https://x/?mode=signIn&oobCode=" + c8, c8},
      {"  https://x/?oobCode=" + c512 + "&lang=en\n", c512},
      {"https://x/?oobCode=" + std::string(7, 'A'), std::nullopt},
      {"https://x/?oobCode=" + std::string(513, 'b'), std::nullopt},
      {"https://x/?continueUrl=y%3FoobCode%3D" + c8 + "%26lang%3Den", c8},
      {"https://x/?u=y%253FoobCode%253D" + c8 + "%2526k", c8},
      {"<a href=\"https://x/?oobCode=" + c8 + "\">", c8},
      {"https://x/?oobcode=" + c8, std::nullopt},
      {"https://x/?oobCode=" + c8 + ".", std::nullopt},
      {"https://x/?oobCode=" + c8 + ";", std::nullopt},
      {"oobCode=short&oobCode=" + c8, std::nullopt},
      {"https://x/?oobCode=" + c8 + "&" + std::string(2048, 'z'), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BankSignInLink::code(c.text), c.code) << c.text.substr(0, 80);
}

std::shared_ptr<HttpClient> loopbackSession() {
  HttpClientOptions options = EnableBankingPanel::sessionOptions();
  // The loopback server has a plain http address, which the panel's own session options would
  // refuse.
  options.httpsOnly = false;
  options.timeout = 5s;
  options.stallTimeout = 5s;
  return std::make_shared<CurlHttpClient>(options);
}

// A panel stand-in answering each path with what the test sets.
struct Harness {
  Harness()
      : server([this](const Request& r) -> Answer {
          std::lock_guard lock(mutex);
          auto it = answers.find(r.target);
          // A path the test did not set gets a 404, so a forgotten answer shows up as an error
          // from the panel.
          return it == answers.end() ? Answer{404, ""} : it->second;
        }),
        signUp{space.database,
               std::make_shared<EnableBankingPanel>(loopbackSession(), server.baseAddress())} {
    answers["/api/token"] = {200, R"({"id_token": "fresh-id", "refresh_token": "fresh-r"})"};
  }

  std::optional<std::string> storedID() {
    return SqlBankRepository(space.database).applicationID();
  }

  // Declaration order matters: the handler uses the mutex and the answers, so they are built
  // before the server and destroyed after it, and signUp needs the server's address.
  std::mutex mutex;
  std::map<std::string, Answer> answers;
  testing::TestSpace space;
  LoopbackHttpServer server;
  BankSignUp signUp;
  const BankPanelSession stored{"me@x.es", "", "old-r"};
};

TEST(BankSignUpTest, SignInChecksItsInputBeforeAnyRequest) {
  Harness h;
  // With a good answer ready, the refusals below can only come from the checks made before
  // sending.
  h.answers["/api/relyingparty/emailLinkSignin"] = {200,
                                                    R"({"idToken": "i", "refreshToken": "r"})"};
  EXPECT_THROW(h.signUp.sendSignInLink("not an address", "http://localhost:50000/"),
               BankPanelError);
  EXPECT_THROW(h.signUp.sendSignInLink("me@x.es", "http://evil.example/"), BankError);
  EXPECT_THROW(h.signUp.signIn("me@x.es", "no code here"), BankPanelError);
  EXPECT_TRUE(h.server.requests().empty());

  // CODE1234 has exactly the shortest accepted length and ends at the ampersand; the session holds
  // the trimmed address.
  EXPECT_EQ(h.signUp.signIn(" me@x.es ", "http://localhost:50000/?oobCode=CODE1234&x"),
            (BankPanelSession{"me@x.es", "i", "r"}));
  EXPECT_NE(h.server.requests().at(0).body.find("CODE1234"), std::string::npos);
}

TEST(BankSignUpTest, RegisterStoresTheLowerCasedIdentifier) {
  Harness h;
  const std::string upper = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  h.answers["/api/applications"] = {201, R"({"app_id": ")" + upper + R"("})"};
  auto [id, fresh] = h.signUp.registerApplication("PEM", h.stored);
  EXPECT_EQ(id, "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
  EXPECT_EQ(h.storedID(), id);
  EXPECT_EQ(fresh, (BankPanelSession{"me@x.es", "fresh-id", "fresh-r"}));
  // Two requests in this order: the refresh with the old token, then the registration carrying the
  // fresh one.
  auto requests = h.server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "grant_type=refresh_token&refresh_token=old-r");
  EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer fresh-id");
  auto form = json::parse(requests[1].body);
  EXPECT_EQ(form["gdpr_email"], "me@x.es");
  EXPECT_EQ(form["certificate"], "PEM");
  EXPECT_EQ(form["redirect_urls"], json::Json::array({BankSignUp::bankReturnURL}));

  // An identifier that is not a UUID is refused before it is stored, so the earlier one stays.
  h.answers["/api/applications"] = {201, R"({"app_id": "not-a-uuid"})"};
  EXPECT_THROW(h.signUp.registerApplication("PEM", h.stored), BankError);
  EXPECT_EQ(h.storedID(), id);
}

TEST(BankSignUpTest, BankOperationsNeedAStoredApplication) {
  Harness h;
  // The missing identifier is noticed before the token refresh, hence no request at all.
  EXPECT_THROW(h.signUp.isLinked("Banco X", "ES", h.stored), BankConnectionError);
  EXPECT_THROW(h.signUp.linkAccounts("Banco X", "ES", h.stored), BankConnectionError);
  EXPECT_TRUE(h.server.requests().empty());

  const std::string id = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
  SqlBankRepository(h.space.database).setApplicationID(id, timestampNow());
  h.answers["/api/application/" + id] = {
      200,
      R"({"active": false, "whitelisted_accounts": [{"aspsp": {"name": "Banco X", "country": "ES"}}]})"};
  // Linked follows from the listed account, although the application is not active. Case is
  // ignored in name and country, but a trailing space makes another bank.
  EXPECT_TRUE(h.signUp.isLinked("banco x", "es", h.stored).first);
  EXPECT_FALSE(h.signUp.isLinked("banco x", "pt", h.stored).first);
  EXPECT_FALSE(h.signUp.isLinked("banco x ", "es", h.stored).first);

  // The scheme is compared without case and the link is returned as received; plain http is
  // refused.
  h.answers["/api/link_accounts"] = {200, R"({"url": "HTTPS://panel.example/activate"})"};
  EXPECT_EQ(h.signUp.linkAccounts("Banco X", "ES", h.stored).first,
            "HTTPS://panel.example/activate");
  h.answers["/api/link_accounts"] = {200, R"({"url": "http://panel.example/activate"})"};
  EXPECT_THROW(h.signUp.linkAccounts("Banco X", "ES", h.stored), BankError);

  // This error in the refresh answer must come out as SignedOut, which EXPECT_THROW alone could
  // not tell from the other panel errors.
  h.answers["/api/token"] = {400, R"({"error": "INVALID_REFRESH_TOKEN"})"};
  try {
    h.signUp.isLinked("Banco X", "ES", h.stored);
    ADD_FAILURE() << "no error";
  } catch (const BankPanelError& e) {
    EXPECT_TRUE(e.is<BankPanelError::SignedOut>());
  }
}

}  // namespace
}  // namespace bank_sign_up_test
}  // namespace coffer
