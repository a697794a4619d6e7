// The client of the bank service's control panel, through which the sign-up
// registers the user's own application and activates it for banks.
//
// Requests carry the panel's own ID token (or nothing before sign-in), never
// the device-signed token of the bank-data client. Nothing is kept between
// calls: the caller holds the sign-in and passes it in.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/support/error.h"
#include "core/support/json_support.h"
#include "platform/http_client.h"
#include "services/banks/bank_error.h"

namespace coffer {

struct BankPanelErrorCases {
  // The e-mailed link was refused, or the text given holds no code.
  struct Link {
    static constexpr const char* description = "the sign-in link was refused";
    bool operator==(const Link&) const = default;
  };
  struct Email {
    static constexpr const char* description = "the e-mail address was refused";
    bool operator==(const Email&) const = default;
  };
  // The sign-in is no longer valid; sign in again with a new link.
  struct SignedOut {
    static constexpr const char* description = "the control-panel sign-in has ended";
    bool operator==(const SignedOut&) const = default;
  };
};

class BankPanelError final : public CaseError<BankPanelErrorCases::Link, BankPanelErrorCases::Email,
                                              BankPanelErrorCases::SignedOut>,
                             public BankPanelErrorCases {
 public:
  using CaseError::CaseError;
};

// The user's sign-in at the panel. Holds secrets: never log it.
struct BankPanelSession {
  std::string email;
  std::string idToken;
  std::string refreshToken;

  // All three members are required.
  static BankPanelSession fromJson(const json::Json& j);
  json::Json toJson() const;
  friend bool operator==(const BankPanelSession&, const BankPanelSession&) = default;
};

struct BankPanelApplication {
  struct Bank {
    std::string name;
    std::string country;
    friend auto operator<=>(const Bank&, const Bank&) = default;
  };

  bool active = false;
  std::set<Bank> linkedBanks;

  friend bool operator==(const BankPanelApplication&, const BankPanelApplication&) = default;
};

struct BankApplicationForm {
  std::string name;
  std::string description;
  std::string publicKey;  // PEM text
  std::string redirect;
  std::string contactEmail;
  std::string privacyURL;
  std::string termsURL;

  friend bool operator==(const BankApplicationForm&, const BankApplicationForm&) = default;
};

// Every operation throws BankPanelError or BankError.
class BankPanelProvider {
 public:
  virtual ~BankPanelProvider() = default;

  virtual void sendSignInLink(const std::string& email, const std::string& continueAddress) = 0;
  virtual BankPanelSession signIn(const std::string& email, const std::string& code) = 0;
  virtual BankPanelSession refresh(const BankPanelSession& session) = 0;
  // The application identifier.
  virtual std::string registerApplication(const BankApplicationForm& form,
                                          const std::string& idToken) = 0;
  // The address of the panel page on which the user activates the bank.
  virtual std::string linkAccounts(const std::string& applicationID, const std::string& bank,
                                   const std::string& country, const std::string& idToken) = 0;
  virtual BankPanelApplication applicationStatus(const std::string& applicationID,
                                                 const std::string& idToken) = 0;
};

// What a refused panel request means: a BankPanelError or a BankError.
using BankPanelFailure = std::variant<BankPanelError, BankError>;

// Looks for the panel's error codes in the first 2000 bytes of `body`,
// upper-cased, before falling back on the status. Never fails.
BankPanelFailure mapPanelFailure(std::int64_t status, std::string_view body);

class EnableBankingPanel final : public BankPanelProvider {
 public:
  // The panel's base address, without a trailing slash.
  static constexpr const char* baseURL = "https://enablebanking.com";
  static constexpr std::chrono::seconds requestTimeout{60};
  static constexpr std::chrono::seconds resourceTimeout{120};

  // The time-outs above and https only; the client keeps no cookies or cache.
  static HttpClientOptions sessionOptions();
  static std::shared_ptr<HttpClient> defaultSession();

  explicit EnableBankingPanel(std::shared_ptr<HttpClient> session = defaultSession(),
                              std::string base = baseURL);

  void sendSignInLink(const std::string& email, const std::string& continueAddress) override;
  BankPanelSession signIn(const std::string& email, const std::string& code) override;
  // A refusal with status 400–499 becomes BankPanelError SignedOut.
  BankPanelSession refresh(const BankPanelSession& session) override;
  std::string registerApplication(const BankApplicationForm& form,
                                  const std::string& idToken) override;
  std::string linkAccounts(const std::string& applicationID, const std::string& bank,
                           const std::string& country, const std::string& idToken) override;
  BankPanelApplication applicationStatus(const std::string& applicationID,
                                         const std::string& idToken) override;

  // The body of a form request: pairs sorted by name, names and values
  // percent-encoded as query items, "+" written "%2B".
  static std::string formBody(std::vector<std::pair<std::string, std::string>> pairs);

 private:
  using Form = std::vector<std::pair<std::string, std::string>>;

  // The body of a 2xx answer.
  std::string send(const std::string& method, const std::string& path, const std::string* bearer,
                   const json::Json* jsonBody, const Form* form);

  std::shared_ptr<HttpClient> session_;
  std::string base_;
};

}  // namespace coffer
