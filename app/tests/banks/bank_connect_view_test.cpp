/*
 * Drives the sheet that connects a bank against canned server replies, from the list of banks to
 * the stored connection. The fixture sets the replies before the sheet opens; authorizeFirstBank()
 * then presses a bank and stops where the sheet waits for the bank's answer, which a test brings
 * back as a link or as a typed code. Requests finish while events are spun, so tests wait for a
 * state instead of assuming it, and hold the store's pool where they need to look at the sheet
 * while a request is under way. A derived fixture adds the control panel, where a bank may need
 * activating before it can be authorised.
 */
#include "app/banks/bank_connect_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

#include "app/banks/bank_link_form.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/banks/bank_screen_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "core/support/json_support.h"
#include "db/keys/bank_panel_keychain.h"

namespace coffer {
namespace bank_connect_view_test {
namespace {

using testing::spinUntil;
using Step = BankConnectView::Step;

// Catches the pages the sheet opens in the browser.
class BrowserCatcher : public QObject {
  Q_OBJECT

 public:
  BrowserCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
  // The handler is registered for the whole process, so it is taken back with the object and the
  // next test registers its own.
  ~BrowserCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

// ACC-1 and the ending 4821 are also what the renewal test stores, so there the new session is
// about an account already linked.
const std::string kSession = R"({"session_id": "SESSION-9",
    "accounts": [{"uid": "ACC-1", "name": "Main", "currency": "EUR",
                  "account_id": {"iban": "ES7600000000004821"}}],
    "aspsp": {"name": "Banco X", "country": "ES"},
    "access": {"valid_until": "2027-06-01T00:00:00Z"}})";

// Fractional days, negative for a time already past. The tolerance of 0.01 used with it is about
// 14 minutes, room enough for the time between the request and the check.
double daysFromNow(Timestamp at) {
  return std::chrono::duration<double>(at - timestampNow()).count() / 86400.0;
}

class BankConnectViewTest : public testing::BankScreenTest {
 protected:
  // A fatal failure in the base SetUp() only returns from that function; the wrapper makes this
  // one stop as well.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BankScreenTest::SetUp());
    storeApplication();
    // Only the first bank states a limit: 7776000 s / 86400 = 90 days, the figure the
    // authorisation tests expect back. "Crédit Local" has the accent that the filter test leaves
    // out.
    answer("GET /aspsps", {200, R"({"aspsps": [
        {"name": "Banco X", "country": "ES", "maximum_consent_validity": 7776000},
        {"name": "Caixa Rural", "country": "ES"},
        {"name": "Crédit Local", "country": "ES"}]})"});
    answer("POST /auth", {200, R"({"url": "https://bank.example/consent"})"});
    answer("POST /sessions", {200, kSession});
  }
  // Without a connection the sheet starts at the list of banks; with one it offers to authorise
  // that bank again. The cast is unchecked and relies on the host's content being a
  // BankConnectView.
  BankConnectView* open(std::optional<BankConnection> renewing = std::nullopt) {
    host = presentBankConnect(&window, s.store, std::move(renewing));
    view = static_cast<BankConnectView*>(host->content());
    return view;
  }
  // Closing may hide the host or destroy it; the QPointer turns null in the second case, so both
  // count.
  bool closed() const { return host.isNull() || !host->isVisible(); }
  // The state sent with the last authorisation.
  std::string sentState() { return authBody()["state"]; }
  // The body of the last authorisation asked for.
  json::Json authBody() {
    // Kept in a local so that both iterators belong to one list. It is walked from the back, so
    // after several authorisations the latest is found.
    const auto requests = server.requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (it->target == "/auth") return json::parse(it->body);
    }
    return {};
  }
  BankAPI::Institution bank() { return view->banks()->front(); }
  // A bank row pressed, until its page is open.
  void authorizeFirstBank() {
    // banks() is empty until the list has arrived, and before that there is no row 0 to press.
    ASSERT_TRUE(spinUntil([&] { return view->banks().has_value(); }));
    // Emits the list's own signal, as Enter on the row would.
    view->bankList()->activated(view->bankModel()->index(0));
    ASSERT_TRUE(spinUntil([&] { return !view->working() && view->waiting(); }));
  }

  BrowserCatcher browser;
  // Both pointers clear themselves when the sheet is destroyed, so a test may still ask closed()
  // afterwards.
  QPointer<kit::SheetHost> host;
  QPointer<BankConnectView> view;
};

TEST_F(BankConnectViewTest, ListsTheCountrysBanksAndFiltersThemAsTyped) {
  BankConnectView* sheet = nullptr;
  {
    // The hold is taken before open(), because opening already starts the request for the list.
    testing::PoolHold hold(s.store.pool());
    sheet = open();
    EXPECT_EQ(sheet->stack()->title(), "Connect a bank");
    EXPECT_TRUE(sheet->listSpinner()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->noBankText()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->codeSection()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->activationSection()->isVisibleTo(sheet));
  }
  // Attached while the model is still empty, so it watches the rows arrive and every filter change
  // after that; in Fatal mode a broken model rule ends the run.
  QAbstractItemModelTester tester(sheet->bankModel(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_TRUE(spinUntil([&] { return sheet->banks().has_value(); }));
  EXPECT_FALSE(sheet->listSpinner()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->bankModel()->rowCount(), 3);
  EXPECT_NE(server.requests().back().target.find("country=ES"), std::string::npos);

  // Outer spaces, case and accents do not count: "  credit " finds "Crédit Local".
  sheet->searchField()->setText("  credit ");
  ASSERT_EQ(sheet->bankModel()->rowCount(), 1);
  EXPECT_EQ(sheet->bankModel()->index(0).data().toString(), "Crédit Local");
  // Spaces alone are no filter, so all three banks return.
  sheet->searchField()->setText("   ");
  EXPECT_EQ(sheet->bankModel()->rowCount(), 3);
  sheet->searchField()->setText("Santander");
  EXPECT_EQ(sheet->bankModel()->rowCount(), 0);
  EXPECT_TRUE(sheet->noBankText()->isVisibleTo(sheet));

  const std::size_t asked = server.requests().size();
  {
    // Held, so the answer cannot land before the first look.
    testing::PoolHold hold(s.store.pool());
    sheet->setCountry("PT");
    // The text was showing for "Santander"; while the new country's list is on its way, having no
    // rows does not yet mean there is no such bank.
    EXPECT_FALSE(sheet->noBankText()->isVisibleTo(sheet));
  }
  ASSERT_TRUE(spinUntil([&] { return sheet->banks().has_value(); }));
  EXPECT_EQ(server.requests().size(), asked + 1);
  EXPECT_NE(server.requests().back().target.find("country=PT"), std::string::npos);
  EXPECT_EQ(sheet->countryMenu()->picker()->currentName(), "Portugal");
}

TEST_F(BankConnectViewTest, TheAnswerThatComesBackConnectsAndOpensTheLinkForm) {
  open();
  authorizeFirstBank();
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.front().host(), "bank.example");
  // The state ties an answer to its request, so the one sent and the one the sheet keeps must be
  // equal. Its 40 characters are "app." and 36 more.
  const std::string state = sentState();
  EXPECT_EQ(state.size(), 40u);
  EXPECT_TRUE(state.starts_with("app."));
  EXPECT_EQ(view->waiting()->state, state);
  EXPECT_TRUE(view->codeSection()->isVisibleTo(view));
  // The access asked for is the bank's own limit, 90 days.
  const json::Json body = authBody();
  const auto until = readInternetDateTime(std::string(body["access"]["valid_until"]));
  ASSERT_TRUE(until);
  EXPECT_NEAR(daysFromNow(*until), 90, 0.01);

  // Goes through the shared BankReturns instance, so this also covers the sheet listening there;
  // the next test calls checkAnswer() directly.
  BankReturns::instance().deliver(
      QUrl(QString::fromStdString("tallyfern://bank?state=" + state + "&code=CODE-1")));
  ASSERT_TRUE(spinUntil([&] { return view->step() == Step::linking; }));
  EXPECT_EQ(json::parse(server.requests().back().body)["code"], "CODE-1");
  ASSERT_NE(view->linkForm(), nullptr);
  EXPECT_EQ(view->linkForm()->saveButton()->text(), "Read my bank");
  EXPECT_EQ(view->stack()->title(), "Connect a bank");
  EXPECT_TRUE(view->closeButton()->isVisibleTo(view));
  // The connection is stored already, before anything in the link form is saved.
  ASSERT_EQ(banks().connections().size(), 1u);
  EXPECT_EQ(banks().connections().front().bankName, "Banco X");
}

TEST_F(BankConnectViewTest, AnswersNotForThisRequestOrRefusedAreNotUsed) {
  open();
  authorizeFirstBank();
  const std::string state = sentState();
  // No state, an empty one, another request's, and the right one with an error. The last also
  // carries a code, which shows that the error wins over it.
  struct Case {
    std::string query;
    QString failure;
  } cases[] = {
      {"code=CODE-1", "That answer was not for this request. Try again."},
      {"state=&code=CODE-1", "That answer was not for this request. Try again."},
      {"state=app.OTHER&code=CODE-1", "That answer was not for this request. Try again."},
      {"state=" + state + "&error=access_denied&code=CODE-1",
       "The bank did not give access. Try again."},
  };
  for (const Case& c : cases) {
    testing::waitFor(
        view->checkAnswer(QUrl(QString::fromStdString("tallyfern://bank?" + c.query))));
    ASSERT_TRUE(view->failure()) << c.query;
    EXPECT_EQ(*view->failure(), c.failure) << c.query;
    EXPECT_EQ(view->failureText()->text(), c.failure);
    // A rejected answer does not end the wait, so the right one can still arrive.
    EXPECT_TRUE(view->waiting()) << c.query;
  }
  // The right state with neither code nor error: the sheet goes on waiting and still offers the
  // code field.
  testing::waitFor(
      view->checkAnswer(QUrl(QString::fromStdString("tallyfern://bank?state=" + state))));
  EXPECT_TRUE(view->waiting());
  EXPECT_TRUE(view->codeSection()->isVisibleTo(view));
  const std::vector<std::string> asked = paths();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "POST /sessions"), 0);
}

TEST_F(BankConnectViewTest, APastedCodeIsSentTrimmedAndKeptWhenRefused) {
  open();
  authorizeFirstBank();
  view->codeField()->setText(" \t ");
  EXPECT_FALSE(view->continueButton()->isEnabled());
  // Takes the place of the good reply from SetUp(), so it has to be set before the click.
  answer("POST /sessions", {400, R"({"error": "WRONG_CODE"})"});
  view->codeField()->setText("  CODE-2\n");
  ASSERT_TRUE(view->continueButton()->isEnabled());
  {
    // Keeps the request under way long enough to see the button disabled, which prevents a second
    // send of the same code.
    testing::PoolHold hold(s.store.pool());
    view->continueButton()->click();
    EXPECT_FALSE(view->continueButton()->isEnabled());
  }
  ASSERT_TRUE(spinUntil([&] { return !view->working(); }));
  EXPECT_EQ(json::parse(server.requests().back().body)["code"], "CODE-2");
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(view->step(), Step::choosing);
  EXPECT_TRUE(view->waiting());
  // Trimming applies to what is sent; the field keeps the text exactly as typed, ready for another
  // try.
  EXPECT_EQ(view->codeField()->text(), "  CODE-2\n");
  EXPECT_TRUE(view->continueButton()->isEnabled());
}

TEST_F(BankConnectViewTest, AuthorizingAgainKeepsTheConnectionAndTheBanksOwnLimit) {
  const Account everyday = testing::makeAccount("Everyday");
  seed({everyday}, {});
  const BankConnection stored =
      storeConnection({{"ACC-1", "Main", CurrencyCode::eur(), "4821", everyday.id}}, std::nullopt,
                      timestampNow() - std::chrono::hours(1));
  BankConnectView* sheet = open(stored);
  EXPECT_EQ(sheet->stack()->title(), "Authorize again");
  EXPECT_EQ(sheet->chooseSection(), nullptr);
  EXPECT_EQ(sheet->listSection(), nullptr);
  EXPECT_EQ(sheet->renewButton()->text(), "Authorize Banco X");
  // Gives anything queued by opening a chance to run, so the empty list shows that renewing asks
  // nothing until the button is pressed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.requests().empty());

  sheet->renewButton()->click();
  ASSERT_TRUE(spinUntil([&] { return sheet->waiting() && !sheet->working(); }));
  // Looked up again for its limit; no activation asked of the control panel.
  EXPECT_EQ(paths(), (std::vector<std::string>{"GET /aspsps", "POST /auth"}));
  const auto until = readInternetDateTime(
      std::string(json::parse(server.requests().back().body)["access"]["valid_until"]));
  ASSERT_TRUE(until);
  EXPECT_NEAR(daysFromNow(*until), 90, 0.01);

  sheet->codeField()->setText("CODE-3");
  sheet->continueButton()->click();
  // A renewal closes the sheet instead of moving on to the link form. From here on the checks read
  // the store, as the sheet may be gone.
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  const auto connections = banks().connections();
  ASSERT_EQ(connections.size(), 1u);
  // Same id with a new session: the stored connection was updated, not joined by a second one, and
  // its account link survived.
  EXPECT_EQ(connections.front().id, stored.id);
  EXPECT_EQ(connections.front().sessionID, "SESSION-9");
  EXPECT_EQ(connections.front().accounts.front().accountID, everyday.id);
}

class BankActivationTest : public BankConnectViewTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BankConnectViewTest::SetUp());
    // Saved before any test opens the sheet, so the panel login is there when a bank is pressed.
    BankPanelKeychain::save(secrets, {"me@x.es", "r-1"});
    answer("POST /api/token", {200, R"({"id_token": "id-2", "refresh_token": "r-2"})"});
    notActivated();
    answer("POST /api/link_accounts", {200, R"({"url": "https://panel.example/activate"})"});
  }
  // Differs from activated() in the whitelist alone, "active" being true in both, so the bank's
  // entry there is what decides. Calling either one later switches the reply for the same path.
  void notActivated() {
    answer(std::string("GET /api/application/") + kApplicationID,
           {200, R"({"active": true, "whitelisted_accounts": []})"});
  }
  void activated() {
    answer(std::string("GET /api/application/") + kApplicationID,
           {200, R"({"active": true, "whitelisted_accounts": [
               {"aspsp": {"name": "Banco X", "country": "ES"}}]})"});
  }
};

TEST_F(BankActivationTest, ABankNotYetActivatedIsActivatedFirstThenAuthorizedByItself) {
  open();
  ASSERT_TRUE(spinUntil([&] { return view->banks().has_value(); }));
  // authorizeFirstBank() does not fit here: it waits for waiting(), while this press stops at the
  // activation step.
  view->bankList()->activated(view->bankModel()->index(0));
  ASSERT_TRUE(spinUntil([&] { return view->activating().has_value(); }));
  EXPECT_FALSE(view->working());
  EXPECT_FALSE(view->waiting());
  EXPECT_TRUE(view->activationSection()->isVisibleTo(view));
  EXPECT_EQ(view->activateButton()->text(), QStringLiteral("Activate Banco X ↗"));

  testing::waitFor(view->openActivationPage(*view->activating()));
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.back().host(), "panel.example");
  EXPECT_TRUE(view->activating());

  // The whitelist is still empty, so the sheet checks, says so and stays at the activation step.
  view->activatedButton()->click();
  ASSERT_TRUE(spinUntil([&] { return view->failure().has_value(); }));
  EXPECT_EQ(*view->failure(), "Banco X has not activated it yet. Authorize it on its page first.");
  EXPECT_TRUE(view->activating());

  // Back in the program after activating: the authorisation starts by itself.
  activated();
  const std::size_t asked = server.requests().size();
  // Emitted by hand, standing in for the user switching back from the browser.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_TRUE(spinUntil([&] { return view->waiting().has_value() && !view->working(); }));
  EXPECT_FALSE(view->activating());
  EXPECT_FALSE(view->failure());
  EXPECT_EQ(browser.opened.back().host(), "bank.example");
  std::vector<std::string> after = paths();
  // Drops the requests made before the return, leaving those it caused. Exactly one of them may
  // ask about the activation.
  after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(asked));
  EXPECT_EQ(
      std::count(after.begin(), after.end(), std::string("GET /api/application/") + kApplicationID),
      1);
}

}  // namespace
}  // namespace bank_connect_view_test
}  // namespace coffer

#include "bank_connect_view_test.moc"
