// The values the app model's account, bank, import and screen-read
// operations take and give back to their screens.
#pragma once

#include <QUrl>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/reports/panel_layout.h"
#include "core/support/uuid.h"
#include "platform/http_client.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_panel.h"
#include "services/banks/bank_reader.h"
#include "services/importexport/import_source.h"
#include "services/otherapps/app_importer.h"

namespace coffer {

class SecretStore;

// The error of an operation whose screen shows its own refusal; null when
// the operation was done.
using ScreenFailure = std::exception_ptr;

// The value of such an operation (none without an open space), or its error.
template <class T>
using ScreenResult = std::variant<std::optional<T>, std::exception_ptr>;

// The accounts and payees the transaction editor's pickers offer first: the
// ledger's most recently used ones (latest transaction date, then number of
// transactions, then identifier), at most three of each. Deleted
// transactions, deleted or archived accounts and deleted payees do not count.
struct RecentPicks {
  static constexpr int kLimit = 3;
  std::vector<Uuid> accounts;
  std::vector<Uuid> payees;
  friend bool operator==(const RecentPicks&, const RecentPicks&) = default;
};

// A place's stored panel layout, none when nothing readable is stored; or
// the read's error.
struct PanelLayoutRead {
  std::optional<PanelLayout> layout;
  std::exception_ptr error;
};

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
// A statement file read, or the sentence that says why it was not. The file
// as read is shared: plans of it are made away from the thread holding it.
using StatementFileRead = std::variant<std::shared_ptr<const ImportSource>, std::string>;

}  // namespace coffer
