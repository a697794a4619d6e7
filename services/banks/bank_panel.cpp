/*
 * Turns each control-panel operation into one HTTP request and its answer into a typed result. The
 * public methods build a JSON or form body and pass it to send, which adds the bearer token when
 * given one and has refusals thrown as typed errors by way of mapPanelFailure. The answer's text
 * then goes through readAnswer, where malformed JSON and missing required fields both end as
 * Unreadable. The sign-in link comes first, signIn exchanges its code for tokens, and the ID token
 * from signIn or refresh is what the application calls take as bearer.
 */
#include "services/banks/bank_panel.h"

#include <algorithm>

#include "core/support/hex.h"
#include "core/support/unicode_text.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_exchange_internal.h"

namespace coffer {
namespace {

using Json = json::Json;

// A query item's text; "&", "=" and "+" are escaped.
std::string queryEncoded(std::string_view text) {
  // A form decoder reads a bare "+" as a space, so "a+b@c" has to go out as "a%2Bb@c". Adding "&",
  // "=" or "+" to this list would let a value break up the pairs built by formBody.
  return hex::percentEncoded(text, "-._~!$'()*,;:@/?");
}

// Absent text and text that trims to nothing both give none, so callers have a single case to
// test.
std::optional<std::string> presentTrimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view t = text::trimmed(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// For fields the caller cannot do without: a blank token or identifier fails here instead of being
// handed on as an empty string.
std::string requiredText(const std::optional<std::string>& text) {
  auto value = presentTrimmed(text);
  if (!value) throw BankError(BankError::Unreadable{});
  return *value;
}

// The answer as a JSON object; any decoding failure is Unreadable.
template <class Read>
auto readAnswer(const std::string& body, Read read) {
  // The callback runs inside the try as well, so a DecodingError it raises for a field of the
  // wrong type is converted just like a parse error.
  try {
    const Json j = json::parse(body);
    json::requireObject(j);
    return read(j);
  } catch (const DecodingError&) {
    throw BankError(BankError::Unreadable{});
  }
}

// Throws the alternative held, under its own type, so that callers can catch BankPanelError or
// BankError. Throwing the variant itself would match neither handler.
[[noreturn]] void throwFailure(BankPanelFailure failure) {
  std::visit([](auto& error) { throw error; }, failure);
  throw BankError(BankError::Unreadable{});  // not reached
}

}  // namespace

// The values are matched to the struct's members by position, and all three are strings:
// reordering the members would mix up the tokens without a compile error. The keys must stay the
// same as in toJson for a stored session to read back.
BankPanelSession BankPanelSession::fromJson(const Json& j) {
  return {json::required<std::string>(j, "email"), json::required<std::string>(j, "idToken"),
          json::required<std::string>(j, "refreshToken")};
}

Json BankPanelSession::toJson() const {
  return {{"email", email}, {"idToken", idToken}, {"refreshToken", refreshToken}};
}

// Matches codes as substrings without parsing, so the body need not be JSON and "INVALID_OOB_CODE"
// counts as "OOB_CODE". The first match wins. Status 400 with "INVALID_EMAIL" gives Email, 429
// with an empty body gives RateLimited, and 500 with no known code gives Refused holding 500.
BankPanelFailure mapPanelFailure(std::int64_t status, std::string_view body) {
  const std::string text =
      text::upperCased(body.substr(0, std::min<std::size_t>(body.size(), 2000)));
  auto holds = [&](std::string_view code) { return text.find(code) != std::string::npos; };
  if (holds("OOB_CODE") || holds("EMAIL_MISMATCH")) return BankPanelError(BankPanelError::Link{});
  if (holds("INVALID_EMAIL") || holds("MISSING_EMAIL"))
    return BankPanelError(BankPanelError::Email{});
  // Tested before the status because an ended sign-in may come with a status other than 401; a 400
  // naming TOKEN_EXPIRED is still SignedOut.
  if (holds("TOKEN_EXPIRED") || holds("INVALID_REFRESH_TOKEN") || holds("USER_DISABLED"))
    return BankPanelError(BankPanelError::SignedOut{});
  if (status == 429) return BankError(BankError::RateLimited{});
  if (status == 401) return BankPanelError(BankPanelError::SignedOut{});
  return BankError(BankError::Refused{status, std::nullopt});
}

HttpClientOptions EnableBankingPanel::sessionOptions() {
  HttpClientOptions options;
  // The names do not line up: the 120-second resourceTimeout goes to timeout, and the 60-second
  // requestTimeout to stallTimeout.
  options.timeout = resourceTimeout;
  options.stallTimeout = requestTimeout;
  options.httpsOnly = true;
  return options;
}

// Makes a new client on each call, so panels built with the default argument do not share one.
std::shared_ptr<HttpClient> EnableBankingPanel::defaultSession() {
  return std::make_shared<CurlHttpClient>(sessionOptions());
}

EnableBankingPanel::EnableBankingPanel(std::shared_ptr<HttpClient> session, std::string base)
    : session_(std::move(session)), base_(std::move(base)) {}

std::string EnableBankingPanel::formBody(Form pairs) {
  // The pairs are the function's own copy, so the caller's order is untouched. The stable sort
  // keeps pairs with the same name in the order given. For example, b = "x&y" and a = "1" become
  // "a=1&b=x%26y".
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, value] : pairs) {
    // The first pair adds at least its "=", so this test holds for later pairs even when the first
    // name and value are empty.
    if (!out.empty()) out += '&';
    out += queryEncoded(name) + "=" + queryEncoded(value);
  }
  return out;
}

// The pointers are optional and only borrowed for the call. A null bearer sends no Authorization
// header, a JSON body takes precedence over a form, and with neither no body is set, as for the
// GET in applicationStatus.
std::string EnableBankingPanel::send(const std::string& method, const std::string& path,
                                     const std::string* bearer, const Json* jsonBody,
                                     const Form* form) {
  HttpRequest request;
  request.method = method;
  request.address = base_ + path;
  // Stops before anything is sent: a "?" or "#" in the base or the path would end the path early
  // and address another resource.
  if (request.address.find_first_of("?#") != std::string::npos)
    throw BankError(BankError::Unreadable{});
  request.headers = {{"Accept", "application/json"}};
  if (bearer) request.headers.emplace_back("Authorization", "Bearer " + *bearer);
  if (jsonBody) {
    detail::setJsonBody(request, *jsonBody);
  } else if (form) {
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = formBody(*form);
  }

  // The handler leaves by throwing, so the text returned here is never a refusal's body.
  return detail::exchange(*session_, request, [](const HttpResponse& refusal) {
    throwFailure(mapPanelFailure(refusal.status, refusal.body));
  });
}

void EnableBankingPanel::sendSignInLink(const std::string& email,
                                        const std::string& continueAddress) {
  const Json body = {{"requestType", "EMAIL_SIGNIN"},
                     {"email", email},
                     {"continueUrl", continueAddress},
                     {"canHandleCodeInApp", true}};
  // The answer is dropped; returning without an exception is the success signal. The address is
  // not remembered, so signIn has to be given it again.
  send("POST", "/api/relyingparty/getOobConfirmationCode", nullptr, &body, nullptr);
}

BankPanelSession EnableBankingPanel::signIn(const std::string& email, const std::string& code) {
  const Json body = {{"oobCode", code}, {"email", email}};
  auto answer = send("POST", "/api/relyingparty/emailLinkSignin", nullptr, &body, nullptr);
  return readAnswer(answer, [&](const Json& j) {
    BankPanelSession session;
    session.idToken = requiredText(json::optional<std::string>(j, "idToken"));
    session.refreshToken = requiredText(json::optional<std::string>(j, "refreshToken"));
    // Unlike the tokens, the address may be missing from the answer; the one the caller signed in
    // with then stands.
    session.email = presentTrimmed(json::optional<std::string>(j, "email")).value_or(email);
    return session;
  });
}

BankPanelSession EnableBankingPanel::refresh(const BankPanelSession& session) {
  const Form form = {{"grant_type", "refresh_token"}, {"refresh_token", session.refreshToken}};
  std::string answer;
  try {
    answer = send("POST", "/api/token", nullptr, nullptr, &form);
  } catch (const BankError& error) {
    // Only a plain Refused is reinterpreted: a 400 without a known code means the refresh token no
    // longer works. A 429 arrives as RateLimited and a 503 lies outside the range, so both are
    // rethrown and the caller does not take them for a sign-out.
    if (auto refused = error.get<BankError::Refused>();
        refused && refused->status >= 400 && refused->status <= 499)
      throw BankPanelError(BankPanelError::SignedOut{});
    throw;
  }
  return readAnswer(answer, [&](const Json& j) {
    BankPanelSession fresh;
    // The address is carried over from the old session, while both tokens must come from the
    // answer, whose keys are in snake case here and not in camel case as in signIn.
    fresh.email = session.email;
    fresh.idToken = requiredText(json::optional<std::string>(j, "id_token"));
    fresh.refreshToken = requiredText(json::optional<std::string>(j, "refresh_token"));
    return fresh;
  });
}

std::string EnableBankingPanel::registerApplication(const BankApplicationForm& form,
                                                    const std::string& idToken) {
  // The public key travels under "certificate", and the single redirect address as a list of one.
  const Json body = {{"name", form.name},
                     {"description", form.description},
                     {"certificate", form.publicKey},
                     {"environment", "PRODUCTION"},
                     {"redirect_urls", Json::array({form.redirect})},
                     {"gdpr_email", form.contactEmail},
                     {"privacy_url", form.privacyURL},
                     {"terms_url", form.termsURL}};
  auto answer = send("POST", "/api/applications", &idToken, &body, nullptr);
  return readAnswer(
      answer, [](const Json& j) { return requiredText(json::optional<std::string>(j, "app_id")); });
}

std::string EnableBankingPanel::linkAccounts(const std::string& applicationID,
                                             const std::string& bank, const std::string& country,
                                             const std::string& idToken) {
  // Sent as a form, unlike the registration. The return address is built from base_, so a panel
  // made with another base comes back to that same base.
  const Form form = {{"appId", applicationID},
                     {"aspsp", bank},
                     {"country", country},
                     {"psuType", "personal"},
                     {"redirectUrl", base_ + "/api/auth_redirect"}};
  auto answer = send("POST", "/api/link_accounts", &idToken, nullptr, &form);
  return readAnswer(
      answer, [](const Json& j) { return requiredText(json::optional<std::string>(j, "url")); });
}

BankPanelApplication EnableBankingPanel::applicationStatus(const std::string& applicationID,
                                                           const std::string& idToken) {
  // The identifier becomes part of the path, so it goes through pathIdentifier first.
  const std::string path = "/api/application/" + EnableBankingClient::pathIdentifier(applicationID);
  auto answer = send("GET", path, &idToken, nullptr, nullptr);
  return readAnswer(answer, [](const Json& j) {
    BankPanelApplication application;
    // Without the flag, the application counts as not active.
    application.active = json::optional<bool>(j, "active").value_or(false);
    auto accounts = j.find("whitelisted_accounts");
    // A missing or null list means no linked banks and is no error; a value of another kind makes
    // the whole answer Unreadable.
    if (accounts == j.end() || accounts->is_null()) return application;
    if (!accounts->is_array()) throw DecodingError("whitelisted_accounts: expected a list");
    // Every entry must read before any is used.
    std::vector<BankPanelApplication::Bank> banks;
    for (const Json& entry : *accounts) {
      json::requireObject(entry);
      auto aspsp = entry.find("aspsp");
      // An entry that names no bank is skipped, whereas an entry that is not an object fails the
      // answer.
      if (aspsp == entry.end() || aspsp->is_null()) continue;
      auto name = presentTrimmed(json::optional<std::string>(*aspsp, "name"));
      auto country = presentTrimmed(json::optional<std::string>(*aspsp, "country"));
      // A bank is identified by name and country together, so an entry lacking either is left out.
      if (name && country) banks.push_back({*name, *country});
    }
    // The set merges repeats: the same name and country listed for two accounts gives one bank,
    // while one name in two countries stays two.
    application.linkedBanks.insert(banks.begin(), banks.end());
    return application;
  });
}

}  // namespace coffer
