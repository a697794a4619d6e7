// The app model's bank operations: connecting, reading and importing, and
// the bank application's set-up. Kept by CofferStore, which each operation
// runs through.
#pragma once

#include <QFuture>
#include <QUrl>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/model/coffer_store_operations.h"
#include "core/accounts/bank_connection.h"
#include "core/support/uuid.h"
#include "services/banks/bank_api.h"
#include "services/banks/bank_panel.h"
#include "services/banks/bank_reader.h"

namespace coffer {

class CofferStore;

class StoreBanks {
 public:
  explicit StoreBanks(CofferStore& store) noexcept : store_(store) {}
  StoreBanks(const StoreBanks&) = delete;
  StoreBanks& operator=(const StoreBanks&) = delete;

  QFuture<std::optional<BankState>> bankState();
  QFuture<std::optional<std::vector<BankAPI::Institution>>> bankInstitutions(std::string country);
  QFuture<std::optional<QUrl>> bankAuthorizationURL(BankAPI::Institution institution,
                                                    std::string state);
  QFuture<std::optional<BankConnection>> connectBank(std::string code, std::string bank,
                                                     std::string country,
                                                     std::optional<Uuid> renewing);
  QFuture<bool> setBankSpendingCategory(std::optional<Uuid> categoryID, BankConnection connection);
  // The app account each bank account of the connection reads into (none
  // for those without an entry) and its spending category, checked whole
  // and stored in one write: a refused choice leaves every link as it was.
  QFuture<bool> saveBankLinks(Uuid connection, std::map<std::string, Uuid> links,
                              std::optional<Uuid> categoryID);
  QFuture<std::optional<std::vector<BankReader::AccountRead>>> readBankConnection(Uuid connection);
  QFuture<std::optional<BankReader::Summary>> importBankReads(
      std::vector<BankReader::AccountRead> reads, Uuid connection);
  QFuture<void> disconnectBank(Uuid connection);

  QFuture<std::optional<std::string>> storedBankEmail();
  QFuture<bool> sendBankSignInLink(std::string email, std::string continueAddress);
  QFuture<bool> finishBankSignIn(std::string email, std::string link);
  QFuture<std::optional<bool>> continueBankSignIn();
  QFuture<std::optional<std::string>> bankPublicKey();
  QFuture<bool> setBankApplicationID(std::string text);
  QFuture<std::optional<BankAPI::Application>> checkBankApplication();
  QFuture<std::optional<bool>> bankNeedsActivation(std::string bank, std::string country);
  QFuture<std::optional<QUrl>> bankActivationURL(std::string bank, std::string country);
  QFuture<void> forgetBankApplication();
  QFuture<void> forgetBankSignIn();
  void reportBankPanelFailure(const BankPanelError& error);

 private:
  CofferStore& store_;
};

}  // namespace coffer
