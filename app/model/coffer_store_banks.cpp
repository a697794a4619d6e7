/*
 * Runs the bank-data operations, from listing banks to importing their entries, as background
 * jobs. A connection starts with bankAuthorizationURL, whose page leads to the code that
 * connectBank takes; after that readBankConnection fetches and importBankReads commits what was
 * fetched. Operations that talk to the service collect database, token and service in a BankWork
 * at the call, and the job builds its client from that. The two helpers that the other bank code
 * shares are defined here as well.
 */
#include <algorithm>
#include <stdexcept>

#include "app/model/coffer_store_bank_internal.h"
#include "app/support/while_alive.h"
#include "core/support/name_order.h"
#include "db/repositories/sql_bank_repository.h"
#include "services/banks/bank_sign_up.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace store_internal {

// BankService holds a plain pointer and copies of it travel into jobs, so the secret store must
// outlive the jobs that use it.
SecretStore& bankSecrets(const BankService& service) {
  if (service.secrets == nullptr) throw std::logic_error("no secret store for the bank service");
  return *service.secrets;
}

std::optional<QUrl> httpsURL(const std::string& text) {
  // Strict mode rejects malformed text instead of repairing it. The host is tested separately,
  // because text such as https:page parses with a scheme and a path but names no host.
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  if (url.scheme().toLower() != QStringLiteral("https")) return std::nullopt;
  return url;
}

}  // namespace store_internal

namespace {

// What an operation on the bank-data side works with, made for that
// operation only over the space open when it started.
struct BankWork {
  AppDatabase database;
  BankTokenProvider token;
  BankService service;

  // Returns a new client by value. Callers keep it in a local variable, so that it outlives the
  // BankReader built over it.
  EnableBankingClient client() const {
    return EnableBankingClient(token, service.apiBase, service.apiOptions);
  }
};

}  // namespace

// Affects operations started afterwards; jobs under way go on with the copy they took.
void CofferStore::setBankService(BankService service) { bankService_ = std::move(service); }

std::string CofferStore::bankRedirectURL() { return BankSignUp::bankReturnURL; }

BankTokenProvider CofferStore::bankToken(const AppEnvironment& environment) const {
  SecretStore* secrets = bankService_.secrets;
  if (secrets == nullptr) {
    // Throwing here would hit the caller before there is a job to catch it. The provider throws
    // when it is called instead, so the error arises in the job and is handled there.
    return []() -> std::string { throw std::logic_error("no secret store for the bank service"); };
  }
  // The ID is looked up when the provider asks for it, which keeps the database read out of this
  // call. The lambda is mutable because it works on its own copy of the repository.
  return makeBankTokenProvider(
      [banks = environment.banks]() mutable { return banks.applicationID(); }, *secrets);
}

QFuture<std::optional<BankState>> StoreBanks::bankState() {
  if (!store_.environment_) return ready(std::optional<BankState>());
  // Both reads belong to one job, so if either throws the caller gets none and not a half-filled
  // state.
  return reportedOrNone(store_, [banks = store_.environment_->banks]() mutable {
    BankState state;
    state.applicationID = banks.applicationID();
    state.connections = banks.connections();
    return state;
  });
}

QFuture<std::optional<std::vector<BankAPI::Institution>>> StoreBanks::bankInstitutions(
    std::string country) {
  if (!store_.environment_) return ready(std::optional<std::vector<BankAPI::Institution>>());
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  return reportedOrNone(store_, [work, country] {
    std::vector<BankAPI::Institution> banks = work.client().institutions(country);
    // Banks that do not accept personal accounts are removed before sorting, so they cost no
    // comparisons.
    std::erase_if(banks, [](const BankAPI::Institution& bank) { return !bank.acceptsPersonal(); });
    const NameOrder& order = NameOrder::current();
    // The stable sort leaves banks whose names compare equal in the order the service sent them.
    std::stable_sort(banks.begin(), banks.end(),
                     [&order](const auto& a, const auto& b) { return order.less(a.name, b.name); });
    return banks;
  });
}

QFuture<std::optional<QUrl>> StoreBanks::bankAuthorizationURL(BankAPI::Institution institution,
                                                              std::string state) {
  if (!store_.environment_) return ready(std::optional<QUrl>());
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  return reportedOrNone(store_,
                        [work, institution, state] {
                          EnableBankingClient client = work.client();
                          return BankReader(work.database, client)
                              .authorize(institution, CofferStore::bankRedirectURL(), state,
                                         timestampNow())
                              .url;
                        })
      .then([](std::optional<std::string> url) -> std::optional<QUrl> {
        // None at this point is a failure of the job. An address that httpsURL refuses gives none
        // too, but no message goes with it.
        if (!url) return std::nullopt;
        return store_internal::httpsURL(*url);
      });
}

QFuture<std::optional<BankConnection>> StoreBanks::connectBank(std::string code, std::string bank,
                                                               std::string country,
                                                               std::optional<Uuid> renewing) {
  if (!store_.environment_) return ready(std::optional<BankConnection>());
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  return reportedOrNone(store_, [work, code, bank, country, renewing] {
    EnableBankingClient client = work.client();
    // The time is taken when the job runs, not when it was queued, so waiting does not make it
    // stale.
    return BankReader(work.database, client).connect(code, bank, country, renewing, timestampNow());
  });
}

QFuture<bool> StoreBanks::setBankSpendingCategory(std::optional<Uuid> categoryID,
                                                  BankConnection connection) {
  if (!store_.environment_) return ready(false);
  // Only the id of the connection goes into the job, so an outdated copy held by the caller cannot
  // overwrite the stored connection.
  return reportedDone(
      store_, [banks = store_.environment_->banks, categoryID, id = connection.id]() mutable {
        banks.setSpendingCategory(categoryID, id);
      });
}

QFuture<bool> StoreBanks::saveBankLinks(Uuid connection, std::map<std::string, Uuid> links,
                                        std::optional<Uuid> categoryID) {
  if (!store_.environment_) return ready(false);
  // Links and category go to the repository in one call, so the job has no step between them at
  // which it could stop.
  return reportedDone(store_,
                      [banks = store_.environment_->banks, connection, links = std::move(links),
                       categoryID]() mutable { banks.setLinks(connection, links, categoryID); });
}

QFuture<std::optional<std::vector<BankReader::AccountRead>>> StoreBanks::readBankConnection(
    Uuid connection) {
  if (!store_.environment_) return ready(std::optional<std::vector<BankReader::AccountRead>>());
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  // The day is copied from the store on the calling side, so the job does not read a member that
  // may change under it.
  return reportedOrNone(store_, [work, connection, today = store_.today_] {
    EnableBankingClient client = work.client();
    return BankReader(work.database, client).read(connection, today, timestampNow());
  });
}

QFuture<std::optional<BankReader::Summary>> StoreBanks::importBankReads(
    std::vector<BankReader::AccountRead> reads, Uuid connection) {
  using Result = std::optional<BankReader::Summary>;
  if (!store_.environment_) return ready(Result());
  // Gathered before the wait for the category, so the commit goes to the space that was open at
  // the call.
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  // The commit needs the income category's id, so its job is created only once that lookup has
  // answered. The step returns a future of its own, which unwrap() flattens for the caller.
  return store_.defaultIncomeCategory()
      .then(uiThread(),
            whileAlive(
                &store_,
                [this, work, reads = std::move(reads), connection](std::optional<Category> income) {
                  // The category's own failure is reported already.
                  if (!income) return ready(Result());
                  // Here income becomes the id alone, hiding the optional of the same name outside
                  // the lambda.
                  return reportedOrNone(store_, [work, reads, connection, income = income->id] {
                    EnableBankingClient client = work.client();
                    return BankReader(work.database, client)
                        .commit(reads, connection, income, timestampNow());
                  });
                }))
      .unwrap();
}

QFuture<void> StoreBanks::disconnectBank(Uuid connection) {
  if (!store_.environment_) return readyVoid();
  const BankWork work{store_.environment_->database, store_.bankToken(*store_.environment_),
                      store_.bankService_};
  return reportedDone(store_,
                      [work, connection] {
                        EnableBankingClient client = work.client();
                        // A session the bank did not close ends with its consent.
                        BankReader(work.database, client).disconnect(connection);
                      })
      .then([](bool) {});
}

}  // namespace coffer
