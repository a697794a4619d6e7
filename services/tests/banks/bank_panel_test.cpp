#include "services/banks/bank_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace bank_panel_test {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using Answer = LoopbackHttpServer::Answer;
using Request = LoopbackHttpServer::Request;

std::shared_ptr<HttpClient> loopbackSession() {
  HttpClientOptions options = EnableBankingPanel::sessionOptions();
  options.httpsOnly = false;
  options.timeout = 5s;
  options.stallTimeout = 5s;
  return std::make_shared<CurlHttpClient>(options);
}

// Which error a call threw: "link", "email", "signedOut", or the BankError's what().
template <class Call>
std::string failureOf(Call call) {
  try {
    call();
  } catch (const BankPanelError& e) {
    if (e.is<BankPanelError::Link>()) return "link";
    if (e.is<BankPanelError::Email>()) return "email";
    return "signedOut";
  } catch (const BankError& e) {
    if (auto refused = e.get<BankError::Refused>())
      return "refused " + std::to_string(refused->status);
    if (e.is<BankError::RateLimited>()) return "rateLimited";
    if (e.is<BankError::Unreadable>()) return "unreadable";
    if (e.is<BankError::Unreachable>()) return "unreachable";
    return "other bank error";
  }
  return "none";
}

std::string nameOf(const BankPanelFailure& failure) {
  return failureOf([&] { std::visit([](const auto& e) { throw e; }, failure); });
}

TEST(BankPanelTest, RefusalsMapByCodeBeforeStatus) {
  const std::string padding(2000, ' ');
  struct Case {
    int status;
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {400, R"({"error": {"message": "INVALID_OOB_CODE"}})", "link"},
      {400, "oh no: INVALID_OOB_CODE", "link"},
      {400, "EMAIL_MISMATCH and TOKEN_EXPIRED", "link"},
      {400, "invalid_refresh_token", "signedOut"},
      {429, "INVALID_EMAIL", "email"},
      {400, "USER_DISABLED", "signedOut"},
      {401, "", "signedOut"},
      {429, "", "rateLimited"},
      {500, "", "refused 500"},
      {400, padding + "OOB_CODE", "refused 400"},
      {400, padding.substr(8) + "OOB_CODE", "link"},
      {400, "\xff\xfe MISSING_EMAIL", "email"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nameOf(mapPanelFailure(c.status, c.body)), c.expected) << c.body.substr(0, 60);
}

TEST(BankPanelTest, SignInReadsTheAnswerAndSendsTheCode) {
  std::string answer;
  int status = 200;
  LoopbackHttpServer server([&](const Request&) -> Answer { return {status, answer}; });
  EnableBankingPanel panel(loopbackSession(), server.baseAddress());

  answer = R"({"idToken": "  id  ", "refreshToken": "r", "email": "  "})";
  EXPECT_EQ(panel.signIn("me@x.es", "CODE1234"), (BankPanelSession{"me@x.es", "id", "r"}));
  answer = R"({"idToken": "id", "refreshToken": "r", "email": "Other@x.es"})";
  EXPECT_EQ(panel.signIn("me@x.es", "CODE1234").email, "Other@x.es");
  auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/relyingparty/emailLinkSignin");
  EXPECT_EQ(json::parse(request.body), json::parse(R"({"oobCode":"CODE1234","email":"me@x.es"})"));
  EXPECT_EQ(request.headers.count("authorization"), 0u);
  EXPECT_EQ(request.headers["accept"], "application/json");

  answer = R"({"idToken": "id"})";
  EXPECT_EQ(failureOf([&] { panel.signIn("me@x.es", "c"); }), "unreadable");
  answer = R"({"idToken": 5, "refreshToken": "r"})";
  EXPECT_EQ(failureOf([&] { panel.signIn("me@x.es", "c"); }), "unreadable");
  status = 204;
  answer = "";
  EXPECT_EQ(failureOf([&] { panel.signIn("me@x.es", "c"); }), "unreadable");
  // No answer record: any 2xx succeeds without reading the body.
  EXPECT_EQ(failureOf([&] { panel.sendSignInLink("me@x.es", "http://localhost:50000/"); }), "none");
  status = 200;
  EXPECT_EQ(failureOf([&] { panel.sendSignInLink("me@x.es", "http://localhost:50000/"); }), "none");
  auto link = server.requests().back();
  EXPECT_EQ(link.target, "/api/relyingparty/getOobConfirmationCode");
  EXPECT_EQ(json::parse(link.body), json::parse(R"({"requestType":"EMAIL_SIGNIN","email":"me@x.es",
                            "continueUrl":"http://localhost:50000/","canHandleCodeInApp":true})"));
}

TEST(BankPanelTest, RefreshSendsASortedFormAndMapsRefusals) {
  Answer answer{200, R"({"id_token": "new-id", "refresh_token": "new-r"})"};
  LoopbackHttpServer server([&](const Request&) { return answer; });
  EnableBankingPanel panel(loopbackSession(), server.baseAddress());

  EXPECT_EQ(panel.refresh({"me@x.es", "old", "a+b/c=d"}),
            (BankPanelSession{"me@x.es", "new-id", "new-r"}));
  auto request = server.requests().at(0);
  EXPECT_EQ(request.target, "/api/token");
  EXPECT_EQ(request.headers["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body, "grant_type=refresh_token&refresh_token=a%2Bb/c%3Dd");

  const std::pair<Answer, std::string> refusals[] = {
      {{403, "nothing known"}, "signedOut"},
      {{503, ""}, "refused 503"},
      {{429, ""}, "rateLimited"},
      {{200, R"({"id_token": "id"})"}, "unreadable"},
  };
  for (const auto& [refusal, expected] : refusals) {
    answer = refusal;
    EXPECT_EQ(failureOf([&] { panel.refresh({"me@x.es", "", "r"}); }), expected);
  }
}

TEST(BankPanelTest, ApplicationRequestsCarryTheBearerAndReadTheirAnswers) {
  LoopbackHttpServer server([](const Request& r) -> Answer {
    if (r.target == "/api/applications") return {201, R"({"app_id": " APP "})"};
    if (r.target == "/api/link_accounts") return {200, R"({"url": "https://panel/page"})"};
    if (r.target == "/api/application/app-1")
      return {200, R"({"whitelisted_accounts": [
                {"aspsp": {"name": "Banco X", "country": "ES"}},
                {"aspsp": {"name": "Banco X", "country": "ES"}},
                {"aspsp": {"name": " ", "country": "ES"}},
                {"aspsp": {"name": "Only name"}},
                {"other": 1}]})"};
    return {404, ""};
  });
  EnableBankingPanel panel(loopbackSession(), server.baseAddress());

  const BankApplicationForm form{"N", "D", "PEM", "https://r", "me@x.es", "https://p", "https://t"};
  EXPECT_EQ(panel.registerApplication(form, "tok"), "APP");
  EXPECT_EQ(panel.linkAccounts("app-1", "Banco X", "ES", "tok"), "https://panel/page");
  EXPECT_EQ(panel.applicationStatus("app-1", "tok"),
            (BankPanelApplication{false, {{"Banco X", "ES"}}}));
  EXPECT_EQ(failureOf([&] { panel.applicationStatus("app 1", "tok"); }), "unreadable");

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.headers.at("authorization"), "Bearer tok");
  EXPECT_EQ(json::parse(requests[0].body),
            json::parse(R"({"name":"N","description":"D","certificate":"PEM",
                "environment":"PRODUCTION","redirect_urls":["https://r"],"gdpr_email":"me@x.es",
                "privacy_url":"https://p","terms_url":"https://t"})"));
  EXPECT_EQ(requests[1].body,
            "appId=app-1&aspsp=Banco%20X&country=ES&psuType=personal&redirectUrl=" +
                server.baseAddress() + "/api/auth_redirect");
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_EQ(requests[2].headers.count("content-type"), 0u);
}

TEST(BankPanelTest, UnreachablePanelAndSessionRecord) {
  EnableBankingPanel closed(loopbackSession(), "http://127.0.0.1:1");
  EXPECT_EQ(failureOf([&] { closed.sendSignInLink("me@x.es", "x"); }), "unreachable");

  const BankPanelSession session{"me@x.es", "id", "r"};
  EXPECT_EQ(BankPanelSession::fromJson(session.toJson()), session);
  EXPECT_THROW(BankPanelSession::fromJson(json::parse(R"({"email":"e","idToken":"i"})")),
               DecodingError);
}

}  // namespace
}  // namespace bank_panel_test
}  // namespace coffer
