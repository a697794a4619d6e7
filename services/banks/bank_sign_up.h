// The sign-up that takes the user from an e-mail address to a bank-service
// application of their own, driving the service's control panel, and the
// reading of the code out of an e-mailed sign-in link.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db/access/app_database.h"
#include "services/banks/bank_panel.h"

namespace coffer {

struct BankSignInLink {
  // The code of a sign-in link found in `text` (a link, or any text holding
  // one), trying the text and up to three percent-decodings of it.
  static std::optional<std::string> code(std::string_view text);
  // The run of 8–512 letters, digits, "-" and "_" after the first
  // "oobCode=", ended by the text's end, white space or one of &#"'>.
  static std::optional<std::string> codeAfterMarker(std::string_view text);
};

// Every operation throws BankPanelError or BankError; those that touch the
// database also throw its errors, and BankConnectionError NoApplication.
struct BankSignUp {
  // Pages on the product's website.
  static constexpr const char* bankReturnURL = "https://tallyfern.app/bank-return";
  static constexpr const char* privacyURL = "https://tallyfern.app/privacy";
  static constexpr const char* termsURL = "https://tallyfern.app/terms";

  AppDatabase database;
  std::shared_ptr<BankPanelProvider> panel;

  void sendSignInLink(const std::string& email, const std::string& continueAddress) const;
  BankPanelSession signIn(const std::string& email, const std::string& link) const;
  // The lower-cased application identifier, stored in the space.
  std::pair<std::string, BankPanelSession> registerApplication(
      const std::string& publicKey, const BankPanelSession& signIn) const;
  std::pair<bool, BankPanelSession> isLinked(const std::string& bank, const std::string& country,
                                             const BankPanelSession& signIn) const;
  // The https address of the panel page that activates the bank.
  std::pair<std::string, BankPanelSession> linkAccounts(const std::string& bank,
                                                        const std::string& country,
                                                        const BankPanelSession& signIn) const;

  // The address trimmed, when it has the form local@domain.tld.
  static std::optional<std::string> normalizedEmail(std::string_view text);
  // Whether `text` is "http://localhost:<1024–65535>/" exactly.
  static bool isLoopbackAddress(std::string_view text);
  // "http://localhost:<49152–65535>/" with a random port.
  static std::string loopbackAddress();
};

}  // namespace coffer
