// The client of the bank-data service: the protocol the rest of the system
// asks the service through, and its one implementation over HTTPS.
//
// Every request carries a freshly made bearer token; nothing is cached and no
// cookies are kept. Failures of the network or the service are BankError;
// the token provider's own errors pass through unchanged.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "platform/http_client.h"
#include "services/banks/bank_api.h"
#include "services/banks/bank_token.h"

namespace coffer {

// The transactions of every page read, in the order received. `truncated`
// says that the last page allowed still named a further page, which was not
// read: what came is not the whole account.
struct BankTransactions {
  std::vector<BankAPI::Transaction> transactions;
  bool truncated = false;

  friend bool operator==(const BankTransactions&, const BankTransactions&) = default;
};

// Every operation throws BankError, or the token provider's error unchanged.
class BankProvider {
 public:
  virtual ~BankProvider() = default;

  virtual BankAPI::Application application() = 0;
  // The banks of a country as the service lists them; the request asks for
  // banks serving personal customers.
  virtual std::vector<BankAPI::Institution> institutions(const std::string& country) = 0;
  virtual BankAPI::Authorization authorize(const std::string& bank, const std::string& country,
                                           Timestamp validUntil, const std::string& state,
                                           const std::string& redirectURL) = 0;
  virtual BankAPI::Session openSession(const std::string& code) = 0;
  virtual std::vector<BankAPI::Balance> balances(const std::string& account) = 0;
  // All pages since the date, up to maximumPages requests.
  virtual BankTransactions transactions(const std::string& account, CalendarDate since) = 0;
  virtual void closeSession(const std::string& id) = 0;
};

class EnableBankingClient final : public BankProvider {
 public:
  // The API's base address, without a trailing slash; paths are appended to it.
  static constexpr const char* baseURL = "https://api.enablebanking.com";
  // The longest wait for the connection or for data within one request.
  static constexpr std::chrono::seconds requestTimeout{60};
  // The longest a whole transfer may take.
  static constexpr std::chrono::seconds resourceTimeout{120};
  // The first page and 99 follow-ups.
  static constexpr int maximumPages = 100;

  // The session's settings: the time-outs above, https only, and a body cap
  // that holds the largest page the service sends.
  static HttpClientOptions sessionOptions();

  // The client makes its own session, which keeps nothing between requests.
  explicit EnableBankingClient(BankTokenProvider token, std::string base = baseURL,
                               HttpClientOptions options = sessionOptions());

  // `text` when it is not empty and holds only "a"–"z", "A"–"Z", "0"–"9",
  // "-" and "_"; otherwise throws BankError Unreadable.
  static std::string pathIdentifier(std::string_view text);

  BankAPI::Application application() override;
  std::vector<BankAPI::Institution> institutions(const std::string& country) override;
  BankAPI::Authorization authorize(const std::string& bank, const std::string& country,
                                   Timestamp validUntil, const std::string& state,
                                   const std::string& redirectURL) override;
  BankAPI::Session openSession(const std::string& code) override;
  std::vector<BankAPI::Balance> balances(const std::string& account) override;
  BankTransactions transactions(const std::string& account, CalendarDate since) override;
  // Any 2xx answer closes the session, whatever its body (204 has none).
  void closeSession(const std::string& id) override;

 private:
  using Query = std::vector<std::pair<std::string, std::string>>;

  // The body of a 2xx answer to the request.
  std::string send(const std::string& method, const std::string& path, const Query& query,
                   const json::Json* body);

  BankTokenProvider token_;
  std::string base_;
  std::shared_ptr<HttpClient> session_;
};

// An internet date-time in UTC with whole seconds: "2026-01-31T09:30:00Z".
std::string internetDateTime(Timestamp moment);

}  // namespace coffer
