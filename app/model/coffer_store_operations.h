// The values the app model's account, bank and import operations take and
// give back to their screens.
#pragma once

#include <QUrl>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "platform/http_client.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_panel.h"
#include "services/banks/bank_reader.h"
#include "services/otherapps/app_importer.h"

namespace coffer {

class SecretStore;

// The error of an operation whose screen shows its own refusal; null when
// the operation was done.
using ScreenFailure = std::exception_ptr;

// The value of such an operation (none without an open space), or its error.
template <class T>
using ScreenResult = std::variant<std::optional<T>, std::exception_ptr>;

// Where the bank service is reached, and the secret store that keeps the
// device's bank key and the control-panel sign-in. The application sets it
// once; tests point the addresses at a server on the loopback interface.
struct BankService {
  SecretStore* secrets = nullptr;
  std::string apiBase = EnableBankingClient::baseURL;
  HttpClientOptions apiOptions = EnableBankingClient::sessionOptions();
  std::string panelBase = EnableBankingPanel::baseURL;
  HttpClientOptions panelOptions = EnableBankingPanel::sessionOptions();
};

// What the bank page shows: the space's application identifier (lower
// case) and its connections, oldest first.
struct BankState {
  std::optional<std::string> applicationID;
  std::vector<BankConnection> connections;

  friend bool operator==(const BankState&, const BankState&) = default;
};

// An export read with its survey, or the sentence that says why it was not.
struct AppExportReading {
  AppExport exported;
  AppImportSurvey survey;
};
using AppExportRead = std::variant<AppExportReading, std::string>;
using AppExtraFileRead = std::variant<AppExtraFile, std::string>;

}  // namespace coffer
