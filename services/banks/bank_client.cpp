/*
 * Turns each bank operation into HTTP requests and decodes the JSON answers into records. Every
 * operation goes through send, which builds the address, asks the token provider for a token, adds
 * the headers and any body, and returns the body of a 2xx answer. readAnswer then decodes that
 * body, except when a session is closed, where the body is dropped. Reading transactions repeats
 * this pair page by page, and the other operations send one request each.
 */
#include "services/banks/bank_client.h"

#include <cstdio>

#include "core/dates/timestamp.h"
#include "core/support/hex.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "services/banks/bank_error.h"
#include "services/banks/bank_exchange_internal.h"

namespace coffer {
namespace {

// Every byte but the unreserved ones is percent-encoded, so no name or value
// can add a query item or end the query.
std::string percentEncoded(std::string_view text) { return hex::percentEncoded(text, "-._~"); }

// Only a decoding failure is translated, so a 2xx answer of the wrong shape reaches the caller as
// a BankError like the other service failures.
template <class Record>
Record readAnswer(const std::string& body) {
  try {
    return Record::fromBody(body);
  } catch (const DecodingError&) {
    throw BankError(BankError::Unreadable{});
  }
}

}  // namespace

std::string internetDateTime(Timestamp moment) { return utcSecondsText(moment); }

HttpClientOptions EnableBankingClient::sessionOptions() {
  HttpClientOptions options;
  options.timeout = resourceTimeout;
  options.stallTimeout = requestTimeout;
  options.maxBodyBytes = 32 * 1024 * 1024;
  options.httpsOnly = true;
  return options;
}

EnableBankingClient::EnableBankingClient(BankTokenProvider token, std::string base,
                                         HttpClientOptions options)
    : token_(std::move(token)),
      base_(std::move(base)),
      session_(std::make_shared<CurlHttpClient>(options)) {}

// An identifier is refused rather than escaped, because it becomes one path segment: "../x" fails
// at its first dot and "a/b" at the slash, so neither can name another resource.
std::string EnableBankingClient::pathIdentifier(std::string_view text) {
  if (text.empty()) throw BankError(BankError::Unreadable{});
  for (char c : text) {
    // Plain ASCII ranges keep the test independent of the locale, and every byte of a non-ASCII
    // character fails it.
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
    if (!allowed) throw BankError(BankError::Unreadable{});
  }
  return std::string(text);
}

std::string EnableBankingClient::send(const std::string& method, const std::string& path,
                                      const Query& query, const json::Json* body) {
  HttpRequest request;
  request.method = method;
  request.address = base_ + path;
  // The address must not carry a query or fragment of its own before ours.
  if (request.address.find_first_of("?#") != std::string::npos)
    throw BankError(BankError::Unreadable{});
  // The first item follows "?" and the later ones "&", so country FI gives
  // "?country=FI&psu_type=personal". An empty query leaves the address as it is.
  for (std::size_t i = 0; i < query.size(); ++i) {
    request.address += i == 0 ? '?' : '&';
    request.address += percentEncoded(query[i].first) + "=" + percentEncoded(query[i].second);
  }

  // The token is requested once the address has passed its check, and outside any try block, so
  // the provider's own exception leaves unchanged.
  const std::string token = token_();
  request.headers = {{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
  // This must follow the assignment above, which replaces the whole header list; setJsonBody
  // appends its Content-Type to it.
  if (body) detail::setJsonBody(request, *body);

  // The callback always throws, so exchange returns here only for a 2xx status.
  return detail::exchange(*session_, request, [](const HttpResponse& refusal) {
    throw mapBankFailure(refusal.status, refusal.body);
  });
}

BankAPI::Application EnableBankingClient::application() {
  return readAnswer<BankAPI::Application>(send("GET", "/application", {}, nullptr));
}

std::vector<BankAPI::Institution> EnableBankingClient::institutions(const std::string& country) {
  return readAnswer<BankAPI::InstitutionList>(
             send("GET", "/aspsps", {{"country", country}, {"psu_type", "personal"}}, nullptr))
      .aspsps;
}

BankAPI::Authorization EnableBankingClient::authorize(const std::string& bank,
                                                      const std::string& country,
                                                      Timestamp validUntil,
                                                      const std::string& state,
                                                      const std::string& redirectURL) {
  // Nested braces of name and value pairs become JSON objects, so "access" holds an object with
  // the single member "valid_until".
  const json::Json body = {{"access", {{"valid_until", internetDateTime(validUntil)}}},
                           {"aspsp", {{"name", bank}, {"country", country}}},
                           {"state", state},
                           {"redirect_url", redirectURL},
                           {"psu_type", "personal"}};
  return readAnswer<BankAPI::Authorization>(send("POST", "/auth", {}, &body));
}

BankAPI::Session EnableBankingClient::openSession(const std::string& code) {
  const json::Json body = {{"code", code}};
  return readAnswer<BankAPI::Session>(send("POST", "/sessions", {}, &body));
}

std::vector<BankAPI::Balance> EnableBankingClient::balances(const std::string& account) {
  const std::string path = "/accounts/" + pathIdentifier(account) + "/balances";
  return readAnswer<BankAPI::BalanceList>(send("GET", path, {}, nullptr)).balances;
}

// Follows continuation keys until none is left or the page limit is met. A failure on a later page
// throws, and the pages already read are lost with it.
BankTransactions EnableBankingClient::transactions(const std::string& account, CalendarDate since) {
  const std::string path = "/accounts/" + pathIdentifier(account) + "/transactions";
  const std::string from = since.isoString();
  BankTransactions result;
  Query query{{"date_from", from}};
  for (int page = 1;; ++page) {
    auto answer = readAnswer<BankAPI::TransactionPage>(send("GET", path, query, nullptr));
    // A page may come without transactions and still name a further one, so its absence does not
    // end the loop.
    if (answer.transactions)
      result.transactions.insert(result.transactions.end(),
                                 std::make_move_iterator(answer.transactions->begin()),
                                 std::make_move_iterator(answer.transactions->end()));
    if (!answer.continuationKey) break;
    // A blank key counts as no key; otherwise the trimmed text is what the next request sends.
    const std::string key(text::trimmed(*answer.continuationKey));
    if (key.empty()) break;
    // Tested only once a further key is known: an account of exactly 100 pages ends above as
    // complete, while a key on page 100 marks the result truncated and no further request is sent.
    if (page == maximumPages) {
      result.truncated = true;
      break;
    }
    // The query is rebuilt, not extended, so it carries the start date and only the newest key.
    query = {{"date_from", from}, {"continuation_key", key}};
  }
  return result;
}

void EnableBankingClient::closeSession(const std::string& id) {
  send("DELETE", "/sessions/" + pathIdentifier(id), {}, nullptr);
}

}  // namespace coffer
