/*
 * Tests the app model's bank operations against one loopback HTTP server that plays both the bank
 * service and its control panel. A test sets answers by method and path, calls the store, and then
 * looks at the requests sent, the rows in the space, the stored secrets and writeFailure(). State
 * lies in two places: the application ID and the connections in the space's database, the device
 * key and the panel sign-in in the secret store. The second fixture adds the panel's sign-in
 * answers, whose differing refresh tokens show which calls were made.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "core/support/json_support.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/memory_secret_store.h"
#include "services/banks/bank_token.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace coffer_store_banks_test {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using testing::StoreSpace;
using testing::waitFor;
using Answer = LoopbackHttpServer::Answer;
using Request = LoopbackHttpServer::Request;

// Written in lower case, the form the store is expected to keep; the upper-case variants below
// must all come out equal to it.
const std::string kAppID = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

// Starts from a client's own session options and changes only what a local server needs: plain
// HTTP is allowed, and the two limits of five seconds keep a stuck call from hanging the test. The
// other options stay as the client sets them.
HttpClientOptions onLoopback(HttpClientOptions options) {
  options.httpsOnly = false;
  options.timeout = 5s;
  options.stallTimeout = 5s;
  return options;
}

// The app model over a real space, with the bank service and its control
// panel on one local server that answers "METHOD /path" as the test says
// (404 otherwise), and the device's secrets in memory.
class BankOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    BankService service;
    // Only a pointer is handed over: the store works on the fixture's secrets, which is why the
    // tests can read and change them directly.
    service.secrets = &secrets;
    service.apiBase = server.baseAddress();
    service.apiOptions = onLoopback(EnableBankingClient::sessionOptions());
    service.panelBase = server.baseAddress();
    service.panelOptions = onLoopback(EnableBankingPanel::sessionOptions());
    s.store.setBankService(service);
  }

  // A second answer for the same request replaces the first, which lets a test change the reply
  // between two calls. The lock is shared with reply(), which the server calls while the test is
  // running.
  void answer(const std::string& request, Answer reply) {
    std::lock_guard lock(mutex);
    answers[request] = std::move(reply);
  }
  Answer reply(const Request& r) {
    std::lock_guard lock(mutex);
    // The query is cut off before the lookup: "GET /aspsps?country=ES" finds the answer set for
    // "GET /aspsps". Without a question mark, find gives npos and substr keeps the whole target.
    auto found = answers.find(r.method + " " + r.target.substr(0, r.target.find('?')));
    return found == answers.end() ? Answer{404, ""} : found->second;
  }
  // Lists the requests in the form answer() uses as keys, without queries, so a test can compare
  // the complete sequence.
  std::vector<std::string> paths() const {
    std::vector<std::string> seen;
    for (const auto& r : server.requests())
      seen.push_back(r.method + " " + r.target.substr(0, r.target.find('?')));
    return seen;
  }

  // Builds a new repository over the same database at each call, so the tests look at what was
  // stored and not at state the store holds.
  SqlBankRepository banks() { return SqlBankRepository(s.space.database); }
  // An application registered with this device's key.
  void storeApplication() {
    // A request to the service needs both halves: the key in the secret store to sign with, and
    // the ID in the space to say who signs.
    BankKey::loadOrCreate(secrets);
    banks().setApplicationID(kAppID, timestampNow());
  }
  std::optional<BankPanelKeychain::SignIn> signIn() { return BankPanelKeychain::load(secrets); }

  // Saves a connection straight through the repository, with no consent page or request. The links
  // and the spending category are left to the test, because the import depends on them.
  BankConnection storeConnection(std::vector<BankAccountLink> links, std::optional<Uuid> category) {
    BankConnection c;
    c.id = Uuid::random();
    c.bankName = "Banco X";
    c.country = "ES";
    c.sessionID = "SESSION-1";
    // A day ahead of the present, so the consent has not run out when the test reads.
    c.validUntil = timestampNow() + 24h;
    c.spendingCategoryID = category;
    c.accounts = std::move(links);
    return banks().saveConnection(c, timestampNow());
  }

  StoreSpace s;
  MemorySecretStore secrets;
  std::mutex mutex;
  std::map<std::string, Answer> answers;
  // Declared last and so destroyed first, while the mutex and the map its handler uses still
  // exist.
  LoopbackHttpServer server{[this](const Request& r) { return reply(r); }};
};

TEST_F(BankOperations, WithoutASpaceNothingIsAskedOrShown) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // Takes over the configured service, so the lack of requests below is due to the missing space
  // and not to a missing service.
  closed.setBankService(s.store.bankService());
  const Uuid id = Uuid::random();
  EXPECT_FALSE(waitFor(closed.banks().bankState()));
  EXPECT_FALSE(waitFor(closed.banks().bankInstitutions("ES")));
  EXPECT_FALSE(
      waitFor(closed.banks().bankAuthorizationURL(BankAPI::Institution{"Banco X", "ES"}, "s")));
  EXPECT_FALSE(waitFor(closed.banks().connectBank("code", "Banco X", "ES", std::nullopt)));
  EXPECT_FALSE(waitFor(closed.banks().setBankSpendingCategory(std::nullopt, BankConnection{})));
  EXPECT_FALSE(waitFor(closed.banks().readBankConnection(id)));
  EXPECT_FALSE(waitFor(closed.banks().importBankReads({}, id)));
  waitFor(closed.banks().disconnectBank(id));
  EXPECT_FALSE(waitFor(closed.banks().sendBankSignInLink("me@x.es", "http://localhost:50000/")));
  EXPECT_FALSE(waitFor(closed.banks().finishBankSignIn("me@x.es", "oobCode=CODE1234")));
  EXPECT_FALSE(waitFor(closed.banks().continueBankSignIn()));
  EXPECT_FALSE(waitFor(closed.banks().checkBankApplication()));
  EXPECT_FALSE(waitFor(closed.banks().bankNeedsActivation("Banco X", "ES")));
  EXPECT_FALSE(waitFor(closed.banks().bankActivationURL("Banco X", "ES")));
  waitFor(closed.banks().forgetBankApplication());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(BankOperations, BanksForPersonalUsersInNameOrderWithASignedToken) {
  // No application is stored yet, so the call ends with a message before anything is sent.
  waitFor(s.store.banks().bankInstitutions("ES"));
  EXPECT_EQ(s.store.writeFailure(), "Set up your Enable Banking application first.");
  EXPECT_TRUE(server.requests().empty());

  storeApplication();
  // The four entries cover the filter: one that lists no user types is kept, one that lists
  // personal among others is kept, and one for business only is dropped.
  answer("GET /aspsps", {200, R"({"aspsps": [
      {"name": "Banco 10", "country": "ES"},
      {"name": "Banco 2", "country": "ES", "psu_types": ["business", "personal"]},
      {"name": "Empresa", "country": "ES", "psu_types": ["business"]},
      {"name": "banco 2", "country": "ES", "maximum_consent_validity": 86400}]})"});
  const auto offered = waitFor(s.store.banks().bankInstitutions("ES"));
  ASSERT_TRUE(offered);
  std::vector<std::string> names;
  for (const auto& bank : *offered) names.push_back(bank.name);
  // Numbers within names are ordered by value, so 2 comes before 10, where plain text order would
  // put "Banco 10" first. The two names that differ only in case are both kept.
  EXPECT_EQ(names, (std::vector<std::string>{"Banco 2", "banco 2", "Banco 10"}));

  const Request request = server.requests().back();
  EXPECT_NE(request.target.find("country=ES"), std::string::npos);
  const std::string token = request.headers.at("authorization");
  ASSERT_TRUE(token.starts_with("Bearer "));
  const std::string header = BankToken::makeJWT(kAppID, timestampNow());
  // Skips the seven characters of "Bearer " and compares only up to the first dot. The later parts
  // depend on the moment of signing, so two whole tokens need not be equal.
  EXPECT_EQ(token.substr(7, token.find('.') - 7), header.substr(0, header.find('.')));
  // Two dots separate the three parts of a signed token: header, claims and signature.
  EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2);
}

TEST_F(BankOperations, OnlyAnHttpsAuthorizationPageIsOpened) {
  storeApplication();
  const BankAPI::Institution bank{"Banco X", "ES"};
  // A page over plain HTTP gives no result and, as the next checks show, no message either.
  answer("POST /auth", {200, R"({"url": "http://bank.example/consent"})"});
  EXPECT_FALSE(waitFor(s.store.banks().bankAuthorizationURL(bank, "app.1")));
  EXPECT_FALSE(s.store.writeFailure());
  // The scheme is accepted in upper case, so the test for https does not depend on case.
  answer("POST /auth", {200, R"({"url": "HTTPS://bank.example/consent?x=1"})"});
  const auto page = waitFor(s.store.banks().bankAuthorizationURL(bank, "app.1"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->host(), "bank.example");
  const auto body = json::parse(server.requests().back().body);
  EXPECT_EQ(body["redirect_url"], CofferStore::bankRedirectURL());
  // The state goes out exactly as the caller gave it.
  EXPECT_EQ(body["state"], "app.1");
}

TEST_F(BankOperations, AReadIsImportedUnderTheDefaultIncomeCategoryUntilItsCategoryIsCleared) {
  storeApplication();
  const Account checking = testing::makeAccount("Checking");
  const Category shopping = testing::makeCategory("Shopping");
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedCategory(db, shopping);
  });
  // Links the bank's ACC-1 to the ledger's Checking account and sends charges to Shopping. No
  // income category is given.
  const BankConnection connection = storeConnection(
      {{"ACC-1", "Main", CurrencyCode::eur(), std::nullopt, checking.id}}, shopping.id);
  answer("GET /accounts/ACC-1/balances", {200, R"({"balances": []})"});
  // One booked charge of 12.50 and one booked credit of 900.00, so both the spending and the
  // income side of the import are used.
  answer("GET /accounts/ACC-1/transactions", {200, R"({"transactions": [
      {"entry_reference": "r1", "transaction_amount": {"currency": "EUR", "amount": "12.50"},
       "credit_debit_indicator": "DBIT", "booking_date": "2026-03-10", "status": "BOOK",
       "creditor": {"name": "Shop"}},
      {"entry_reference": "r2", "transaction_amount": {"currency": "EUR", "amount": "900.00"},
       "credit_debit_indicator": "CRDT", "booking_date": "2026-03-11", "status": "BOOK",
       "debtor": {"name": "Employer"}}]})"});

  // Reading and importing are separate steps: the reads are held here and used again further down
  // for a second import.
  const auto reads = waitFor(s.store.banks().readBankConnection(connection.id));
  ASSERT_TRUE(reads);
  ASSERT_EQ(reads->size(), 1u);
  const auto summary = waitFor(s.store.banks().importBankReads(*reads, connection.id));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->imported, 2);
  // The test seeds no income category, so the credit needs this one to exist. A count of exactly 1
  // also rules out a duplicate.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM category WHERE name = 'Other' AND kind = 'income'"),
            1);
  EXPECT_FALSE(s.store.writeFailure());

  const auto state = waitFor(s.store.banks().bankState());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->applicationID, kAppID);
  ASSERT_EQ(state->connections.size(), 1u);
  EXPECT_TRUE(state->connections.front().lastReadAt);

  // Passing no category clears the stored one; the local connection still holds the old value, so
  // the next line reads the row again.
  EXPECT_TRUE(waitFor(s.store.banks().setBankSpendingCategory(std::nullopt, connection)));
  EXPECT_FALSE(banks().connection(connection.id)->spendingCategoryID);
  // The very reads that were imported before are now refused, because the connection no longer
  // says where charges go.
  EXPECT_FALSE(waitFor(s.store.banks().importBankReads(*reads, connection.id)));
  EXPECT_EQ(s.store.writeFailure(), "Choose where charges go before reading.");
}

TEST_F(BankOperations, WithoutAnIncomeCategoryNothingIsImportedAndOnlyThatFailureShows) {
  storeApplication();
  // This connection has no spending category either, which alone would bring up the sentence about
  // choosing one. The expected text shows that the failing repository is what gets reported.
  const BankConnection connection = storeConnection({}, std::nullopt);
  AppEnvironment broken = s.environment;
  broken.categories = std::make_shared<testing::FailingCategories>();
  s.store.setEnvironment(broken);
  EXPECT_FALSE(waitFor(s.store.banks().importBankReads({}, connection.id)));
  EXPECT_EQ(s.store.writeFailure(),
            "The ledger’s file could not be read or written. Nothing was changed. Check the disk, "
            "then try again.");
}

TEST_F(BankOperations, DisconnectingAConnectionThatIsGoneSaysSo) {
  storeApplication();
  // The call returns nothing to check, so the message is the only sign that the ID was not found.
  waitFor(s.store.banks().disconnectBank(Uuid::random()));
  EXPECT_EQ(s.store.writeFailure(), "That connection is no longer on this device.");
}

// The application's set-up through the control panel.
class BankSetup : public BankOperations {
 protected:
  // The sign-in answers with refresh token r-1 and the token call with r-2, so the token found in
  // the secret store later tells whether a refresh took place.
  void signInAnswers() {
    answer("POST /api/relyingparty/emailLinkSignin",
           {200, R"({"email": "me@x.es", "idToken": "id-1", "refreshToken": "r-1"})"});
    answer("POST /api/token", {200, R"({"id_token": "id-2", "refresh_token": "r-2"})"});
  }
  const std::string link = "http://localhost:50000/?oobCode=CODE1234&lang=en";
};

TEST_F(BankSetup, SigningInWhereAnApplicationIsSetUpRegistersNoOther) {
  storeApplication();
  signInAnswers();
  EXPECT_TRUE(waitFor(s.store.banks().finishBankSignIn("me@x.es", link)));
  // Still r-1: with an application already set up, the sign-in is stored as received and no
  // refresh follows.
  EXPECT_EQ(signIn(), (BankPanelKeychain::SignIn{"me@x.es", "r-1"}));
  // The whole list is compared, so a registration request would make this fail.
  EXPECT_EQ(paths(), std::vector<std::string>{"POST /api/relyingparty/emailLinkSignin"});
  EXPECT_EQ(waitFor(s.store.banks().storedBankEmail()), "me@x.es");
  EXPECT_EQ(banks().applicationID(), kAppID);
}

TEST_F(BankSetup, RegisteringSendsTheDeviceKeyWhichForgettingKeeps) {
  signInAnswers();
  // The panel replies with the ID in upper case; the check below expects it stored in lower case.
  answer("POST /api/applications", {201, R"({"app_id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301"})"});
  EXPECT_TRUE(waitFor(s.store.banks().finishBankSignIn("me@x.es", link)));
  EXPECT_EQ(banks().applicationID(), kAppID);
  // Now r-2: registering needed a fresh token, and the refresh token that came with it replaced
  // r-1.
  EXPECT_EQ(signIn(), (BankPanelKeychain::SignIn{"me@x.es", "r-2"}));
  const auto publicKey = waitFor(s.store.banks().bankPublicKey());
  ASSERT_TRUE(publicKey);
  // The registration was the last request sent, and its certificate field must carry the same key
  // the store shows to the user.
  EXPECT_EQ(json::parse(server.requests().back().body)["certificate"], *publicKey);

  // The service cannot be reached: the space forgets its banks all the same.
  storeConnection({}, std::nullopt);
  // The session is to be ended at the service too, but a 503 there must neither stop the local
  // clean-up nor leave a message.
  answer("DELETE /sessions/SESSION-1", {503, ""});
  waitFor(s.store.banks().forgetBankApplication());
  EXPECT_FALSE(banks().applicationID());
  EXPECT_TRUE(banks().connections().empty());
  EXPECT_FALSE(signIn());
  EXPECT_FALSE(s.store.writeFailure());
  // The device key outlasts the application: the public key is the same as before, though the ID,
  // the connections and the sign-in are gone.
  EXPECT_EQ(waitFor(s.store.banks().bankPublicKey()), publicKey);
}

TEST_F(BankSetup, NothingStoredMeansNoRegistrationAndNoMessage) {
  // With no sign-in stored there is nothing to continue, which counts as an ordinary state: no
  // request and no message.
  EXPECT_FALSE(waitFor(s.store.banks().continueBankSignIn()));
  EXPECT_FALSE(waitFor(s.store.banks().storedBankEmail()));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BankSetup, TypedApplicationIDsAreStoredTrimmedInLowerCaseOrRefused) {
  const std::string refusal =
      "That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c.";
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // The form of the ID is judged before the space is looked for, so even a store without one gives
  // the sentence about the ID.
  EXPECT_FALSE(waitFor(closed.banks().setBankApplicationID("not an id")));
  EXPECT_EQ(closed.writeFailure(), refusal);

  // Four of the five groups: an ID cut short is refused and nothing is stored.
  EXPECT_FALSE(waitFor(s.store.banks().setBankApplicationID("3F2504E0-4F89-11D3-9A0C")));
  EXPECT_EQ(s.store.writeFailure(), refusal);
  EXPECT_FALSE(banks().applicationID());
  // Spaces, a newline and a tab around the ID are dropped and the letters lowered before it is
  // stored.
  EXPECT_TRUE(
      waitFor(s.store.banks().setBankApplicationID(" \n3F2504E0-4F89-11D3-9A0C-0305E82C3301\t ")));
  EXPECT_EQ(banks().applicationID(), kAppID);
}

TEST_F(BankSetup, AnEndedSignInIsForgottenAndSaidSo) {
  storeApplication();
  BankPanelKeychain::save(secrets, {"me@x.es", "old"});
  // The panel turns down the stored refresh token, which is read as the end of the sign-in and not
  // as a passing error.
  answer("POST /api/token", {400, R"({"error": "INVALID_REFRESH_TOKEN"})"});
  EXPECT_FALSE(waitFor(s.store.banks().bankNeedsActivation("Banco X", "ES")));
  EXPECT_EQ(s.store.writeFailure(),
            "Your Enable Banking sign-in has ended. Enter your email again to continue.");
  // The rejected token is removed as well, so a later call does not send it again.
  EXPECT_FALSE(signIn());
}

TEST_F(BankSetup, ActivationMatchesTheBankIgnoringCaseAndKeepsTheFreshSignIn) {
  storeApplication();
  BankPanelKeychain::save(secrets, {"me@x.es", "old"});
  signInAnswers();
  answer(
      "GET /api/application/" + kAppID,
      {200,
       R"({"active": true, "whitelisted_accounts": [{"aspsp": {"name": "Banco X", "country": "ES"}}]})"});
  // "banco x" in "es" matches the listed "Banco X" in "ES", so no activation is needed. Comparing
  // with false also demands that there is an answer, since an empty optional equals neither false
  // nor true.
  EXPECT_EQ(waitFor(s.store.banks().bankNeedsActivation("banco x", "es")), false);
  EXPECT_EQ(waitFor(s.store.banks().bankNeedsActivation("Banco Y", "ES")), true);
  // The token from the refresh has replaced "old", so the next call starts from the one issued
  // last.
  EXPECT_EQ(signIn(), (BankPanelKeychain::SignIn{"me@x.es", "r-2"}));

  answer("POST /api/link_accounts", {200, R"({"url": "https://panel.example/activate"})"});
  // Uses the bank the check above found not yet activated; the page comes from the panel's reply
  // unchanged.
  const auto page = waitFor(s.store.banks().bankActivationURL("Banco Y", "ES"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->toString().toStdString(), "https://panel.example/activate");
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_banks_test
}  // namespace coffer
