// What the bank screens' tests share: the app model over a real space, with
// the bank service and its control panel on one local HTTP server that
// answers "METHOD /path" as the test says (404 otherwise), the device's
// secrets in memory, and a window the sheets stand over.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QWidget>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/kit/sheet_host.h"
#include "app/model/bank_returns.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/keys/bank_key.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/memory_secret_store.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_panel.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer::testing {

// What a browser on this computer gets for "http://localhost:<port><target>":
// the request is sent from another thread while this one serves it; empty
// when nothing listens there.
inline std::string openInBrowser(std::uint16_t port, const std::string& target) {
  auto answer = std::async(std::launch::async, [port, target] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const std::string request =
          "GET " + target + " HTTP/1.1\r\nHost: localhost:" + std::to_string(port) + "\r\n\r\n";
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
  });
  spinUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return answer.get();
}

class BankScreenTest : public ::testing::Test {
 protected:
  using Answer = LoopbackHttpServer::Answer;
  using Request = LoopbackHttpServer::Request;

  void SetUp() override {
    publishLanguage(AppLanguage::english);
    BankService service;
    service.secrets = &secrets;
    service.apiBase = server.baseAddress();
    service.apiOptions = onLoopback(EnableBankingClient::sessionOptions());
    service.panelBase = server.baseAddress();
    service.panelOptions = onLoopback(EnableBankingPanel::sessionOptions());
    s.store.setBankService(service);
    window.resize(800, 800);
    window.show();
  }
  void TearDown() override {
    for (kit::SheetHost* host : window.findChildren<kit::SheetHost*>()) host->reject();
    waitForPool(s.store.pool());
    publishLanguage(AppLanguage::system);
  }

  void answer(const std::string& request, Answer reply) {
    std::lock_guard lock(mutex);
    answers[request] = std::move(reply);
  }
  // The requests seen, as "METHOD /path".
  std::vector<std::string> paths() const {
    std::vector<std::string> seen;
    for (const auto& r : server.requests())
      seen.push_back(r.method + " " + r.target.substr(0, r.target.find('?')));
    return seen;
  }

  SqlBankRepository banks() { return SqlBankRepository(s.space.database); }
  // An application registered with this device's key.
  void storeApplication() {
    BankKey::loadOrCreate(secrets);
    banks().setApplicationID(kApplicationID, timestampNow());
  }
  BankConnection storeConnection(std::vector<BankAccountLink> links, std::optional<Uuid> category,
                                 Timestamp validUntil = timestampNow() +
                                                        std::chrono::hours(24 * 90),
                                 std::string bank = "Banco X") {
    BankConnection c;
    c.id = Uuid::random();
    c.bankName = std::move(bank);
    c.country = "ES";
    c.sessionID = "SESSION-1";
    c.validUntil = validUntil;
    c.spendingCategoryID = category;
    c.accounts = std::move(links);
    return banks().saveConnection(c, timestampNow());
  }
  // Accounts and categories stored, then the app model reloaded.
  void seed(const std::vector<Account>& accounts, const std::vector<Category>& categories) {
    s.space.write([&](Connection& db) {
      for (const Account& account : accounts) seedAccount(db, account);
      for (const Category& category : categories) seedCategory(db, category);
    });
    waitFor(s.store.reload());
  }

  static constexpr const char* kApplicationID = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

  StoreSpace s;
  MemorySecretStore secrets;
  QWidget window;

 private:
  static HttpClientOptions onLoopback(HttpClientOptions options) {
    options.httpsOnly = false;
    options.timeout = std::chrono::seconds(5);
    options.stallTimeout = std::chrono::seconds(5);
    return options;
  }
  Answer reply(const Request& r) {
    std::lock_guard lock(mutex);
    auto found = answers.find(r.method + " " + r.target.substr(0, r.target.find('?')));
    return found == answers.end() ? Answer{404, ""} : found->second;
  }

  std::mutex mutex;
  std::map<std::string, Answer> answers;

 protected:
  LoopbackHttpServer server{[this](const Request& r) { return reply(r); }};
};

}  // namespace coffer::testing
