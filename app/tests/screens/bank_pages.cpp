// The gallery's bank screens over an in-memory ledger, with the bank service
// on a loopback responder of its own that answers by path: the Connected
// banks page (loading, no application, no connection, three connections),
// the connect sheet (loading, a country's banks, waiting for a code after a
// refused answer, a bank to activate, authorising again), the account
// linking form and the read screen (reading, reviewing, summarised).
#include <QCoreApplication>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/banks/bank_connect_view.h"
#include "app/banks/bank_link_form.h"
#include "app/banks/banks_view.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "gallery_scenes.h"
#include "platform/memory_secret_store.h"
#include "screen_gallery.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_panel.h"

namespace coffer::gallery {
namespace {

using namespace std::chrono_literals;

// Stored as the application ID and also part of a responder path in connectPage(), so both must
// take it from here.
constexpr const char* kApplication = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

// The responder speaks plain HTTP, so the HTTPS rule is lifted; the other session options stay as
// they are.
HttpClientOptions onLoopback(HttpClientOptions options) {
  options.httpsOnly = false;
  return options;
}

// Five booked entries, dated 10 to 14 March 2026 by their index, all before the store's fixed day.
// Entry 3 is the one income: CRDT, 1850.00, its name under "debtor"; the others are DBIT with the
// name under "creditor". Both arrays must match the loop's length.
std::string galleryTransactions() {
  const char* payees[] = {"Mercadona", "Renfe", "Farmacia Sol", "Nómina", "Café Central"};
  const char* amounts[] = {"54.20", "23.10", "8.95", "1850.00", "3.40"};
  std::string list;
  for (int i = 0; i < 5; ++i) {
    if (!list.empty()) list += ",";
    const bool income = i == 3;
    list += std::string(R"({"entry_reference": "g)") + std::to_string(i) +
            R"(", "transaction_amount": {"currency": "EUR", "amount": ")" + amounts[i] +
            R"("}, "credit_debit_indicator": ")" + (income ? "CRDT" : "DBIT") +
            R"(", "booking_date": "2026-03-1)" + std::to_string(i) + R"(", "status": "BOOK", ")" +
            (income ? "debtor" : "creditor") + R"(": {"name": ")" + payees[i] + R"("}})";
  }
  return R"({"transactions": [)" + list + "]}";
}

// Carries one bank page with its secrets, ledger, store and responder. A page function prepares
// data and answers, then builds its view, then queues steps with then(), which run once the widget
// is shown. Data comes first because a view may start reading as soon as it is built.
class BankScene : public QWidget {
 public:
  explicit BankScene(GalleryLanguage language)
      : language_(language),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    // Keys are paths without their query. connectPage() authorises the fourth bank by position, so
    // a bank inserted before it changes that page.
    answers_["/aspsps"] = R"({"aspsps": [
        {"name": "Abanca", "country": "ES"}, {"name": "Banco Sabadell", "country": "ES"},
        {"name": "Bankinter", "country": "ES"}, {"name": "BBVA", "country": "ES"},
        {"name": "CaixaBank", "country": "ES"}, {"name": "ING", "country": "ES"},
        {"name": "Kutxabank", "country": "ES"}, {"name": "Openbank", "country": "ES"},
        {"name": "Santander", "country": "ES"}, {"name": "Unicaja", "country": "ES"}]})";
    answers_["/auth"] = R"({"url": "https://bank.example/consent"})";
    answers_["/accounts/ACC-1/transactions"] = galleryTransactions();
    answers_["/accounts/ACC-1/balances"] =
        R"({"balances": [{"balance_amount": {"currency": "EUR", "amount": "2480.35"},
                          "balance_type": "CLBD"}]})";
    answers_["/accounts/ACC-2/transactions"] = R"({"transactions": []})";
    answers_["/accounts/ACC-2/balances"] = R"({"balances": []})";
    // Port 0 lets the system pick a free one, so the base address can be put together only after
    // this call.
    responder_.listen(QHostAddress::LocalHost, 0);
    connect(&responder_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = responder_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray request = socket->readAll();
          // From "GET /aspsps?country=ES HTTP/1.1" the second word is the target, and its part
          // before the question mark, "/aspsps", is the key. The method plays no part.
          const QByteArray target = request.split(' ').value(1).split('?').value(0);
          auto found = answers_.find(target.toStdString());
          const QByteArray body =
              found == answers_.end() ? QByteArray("{}") : QByteArray::fromStdString(found->second);
          // A path without an entry gets 404 with an empty object, so the request is still
          // answered and does not hang.
          const QByteArray status = found == answers_.end() ? "404 Not Found" : "200 OK";
          // The length counts the bytes of the UTF-8 body, where accented letters take more than
          // one. disconnectFromHost() closes only after pending bytes are written, so the reply
          // goes out whole.
          socket->write("HTTP/1.1 " + status +
                        "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(responder_.serverPort());
    BankService service;
    // The service is given a plain pointer, so secrets_ has to outlive store_; it does, being
    // declared before it.
    service.secrets = &secrets_;
    service.apiBase = base;
    service.apiOptions = onLoopback(EnableBankingClient::sessionOptions());
    service.panelBase = base;
    service.panelOptions = onLoopback(EnableBankingPanel::sessionOptions());
    store_.setBankService(service);
    store_.setEnvironment(environment_);

    GalleryLedgerSeed seed(environment_);
    everyday_ = seed.account(text("Everyday", "Día a día").c_str());
    savings_ = seed.account(text("Savings", "Ahorro").c_str());
    groceries_ = seed.category(text("Groceries", "Supermercado").c_str(), "cart", 2);
    settled(store_.reload());
  }
  ~BankScene() override {
    // The hold goes first, or the pool could not finish. The wait then runs in slices of 10
    // milliseconds with events handled in between, because a job may be waiting for the responder,
    // which answers on this thread; one long wait would block both.
    hold_.reset();
    while (!store_.pool().waitForDone(10)) QCoreApplication::processEvents();
    // The views use store_, and QWidget would delete its children only after the members are gone,
    // so they are deleted here while the store still stands. Direct children suffice, as each
    // takes its own descendants along.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  std::string text(const char* english, const char* spanish) const {
    return galleryText(language_, english, spanish).toStdString();
  }
  void withApplication() {
    BankKey::loadOrCreate(secrets_);
    environment_.banks.setApplicationID(kApplication, timestampNow());
  }
  BankConnection connection(const char* bank, std::vector<BankAccountLink> links,
                            std::optional<Uuid> category, Timestamp validUntil,
                            std::optional<Timestamp> lastRead = std::nullopt) {
    BankConnection c;
    c.id = Uuid::timeOrdered();
    c.bankName = bank;
    c.country = "ES";
    c.sessionID = "SESSION-" + std::string(bank);
    c.validUntil = validUntil;
    c.spendingCategoryID = category;
    c.accounts = std::move(links);
    BankConnection saved = environment_.banks.saveConnection(c, timestampNow());
    if (lastRead) environment_.banks.markRead(saved.id, *lastRead);
    return saved;
  }
  BankAccountLink link(const char* id, const char* name, std::optional<Uuid> account,
                       std::optional<std::string> ending = std::nullopt) {
    // The fields take the ending before the account, the reverse of the parameters.
    return {id, name, CurrencyCode::eur(), std::move(ending), account};
  }

  void setPage(QWidget* page) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(page);
    page_ = page;
  }
  void setSheet(QWidget* sheet) {
    layers_.setHeadedPage(galleryText(language_, "Connected banks", "Bancos conectados"));
    layers_.addScrim();
    layers_.setSheet(sheet, GallerySheetLayers::Chrome::full, GallerySheetLayers::fixed({560, 720}),
                     40);
    page_ = sheet;
  }
  // Steps take the scene as an argument because the unique_ptr that holds it has been returned to
  // the gallery by the time they run.
  void then(std::function<void(BankScene&)> step) { steps_.push_back(std::move(step)); }
  // Lasts until the destructor, as nothing else releases it. A held scene must not settle on pool
  // work, which would not finish.
  void hold() { hold_ = std::make_unique<testing::PoolHold>(store_.pool()); }
  void settle(std::function<bool()> done) { settleGalleryWork({std::move(done)}); }

  GalleryLanguage language_;
  MemorySecretStore secrets_;
  AppEnvironment environment_;
  CofferStore store_;
  Uuid everyday_;
  Uuid savings_;
  Uuid groceries_;
  std::map<std::string, std::string> answers_;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Steps run in the order queued. Clearing them keeps a second show from repeating them, such
    // as importing twice, and the layout comes after them because they may change what the view
    // contains.
    for (auto& step : steps_) step(*this);
    steps_.clear();
    layers_.layOut();
    QCoreApplication::processEvents();
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  QTcpServer responder_;
  GallerySheetLayers layers_;
  QWidget* page_ = nullptr;
  std::unique_ptr<testing::PoolHold> hold_;
  std::vector<std::function<void(BankScene&)>> steps_;
};

// setUp has no application yet, empty has one but no connection, and full has three connections.
enum class PageState { loading, setUp, empty, full };

std::unique_ptr<QWidget> banksPage(GalleryLanguage language, PageState state) {
  auto scene = std::make_unique<BankScene>(language);
  if (state != PageState::setUp && state != PageState::loading) scene->withApplication();
  if (state == PageState::full) {
    // Validity is counted from the real clock, not the store's fixed day, so the three connections
    // have 120 days left, 10 days left and 2 days past their end whenever the gallery runs.
    const Timestamp now = timestampNow();
    scene->connection("BBVA",
                      {scene->link("ACC-1", "Cuenta Online", scene->everyday_, "4821"),
                       scene->link("ACC-2", "Ahorro", scene->savings_, "0093")},
                      scene->groceries_, now + 120 * 24h, now - 3h);
    scene->connection("ING", {scene->link("ACC-3", "Cuenta Naranja", std::nullopt, "7710")},
                      std::nullopt, now + 10 * 24h);
    scene->connection("Santander", {scene->link("ACC-4", "Nómina", std::nullopt)}, std::nullopt,
                      now - 2 * 24h);
  }
  // Held before the page asks, so its first read stays under way.
  if (state == PageState::loading) scene->hold();
  auto* page = new BanksView(scene->store_);
  scene->setPage(page);
  scene->then([state, page](BankScene& s) {
    // While the pool is held no load completes, so the loading page must not wait for one.
    if (state != PageState::loading) s.settle([page] { return page->loads() > 0; });
  });
  return scene;
}

// loading and renewing show the sheet as it opens; list types a search, while waiting and
// activating go on to authorise a bank.
enum class ConnectState { loading, list, waiting, activating, renewing };

std::unique_ptr<QWidget> connectPage(GalleryLanguage language, ConnectState state) {
  auto scene = std::make_unique<BankScene>(language);
  scene->withApplication();
  std::optional<BankConnection> renewing;
  // This connection's validity ran out a day ago. In the other states the optional stays empty and
  // the sheet is for a new connection.
  if (state == ConnectState::renewing) {
    renewing = scene->connection("BBVA", {scene->link("ACC-1", "Cuenta Online", scene->everyday_)},
                                 scene->groceries_, timestampNow() - 24h);
  }
  if (state == ConnectState::activating) {
    // Stored panel credentials, a token answer and an active application with no whitelisted
    // account take authorize() to the activation step, not to the wait for a code. They must be in
    // place before the queued step runs.
    BankPanelKeychain::save(scene->secrets_, {"lucia@correo.es", "kept"});
    scene->answers_["/api/token"] = R"({"id_token": "id-2", "refresh_token": "r-2"})";
    scene->answers_[std::string("/api/application/") + kApplication] =
        R"({"active": true, "whitelisted_accounts": []})";
  }
  // Held before the sheet asks: a read already under way waits on the
  // responder, which answers on this thread.
  if (state == ConnectState::loading) scene->hold();
  auto* sheet = new BankConnectView(scene->store_, renewing);
  scene->setSheet(sheet);
  scene->then([state, sheet](BankScene& s) {
    if (state == ConnectState::loading || state == ConnectState::renewing) return;
    // The list comes from the responder, so at(3) below has nothing to read until this wait is
    // over.
    s.settle([sheet] { return sheet->banks().has_value(); });
    if (state == ConnectState::list) {
      sheet->searchField()->setText(QStringLiteral("ban"));
      return;
    }
    sheet->authorize(sheet->banks()->at(3), false);
    if (state == ConnectState::activating) {
      s.settle([sheet] { return sheet->activating().has_value(); });
      return;
    }
    // Waiting alone is not enough: the answer is checked only once the sheet has also stopped
    // working.
    s.settle([sheet] { return sheet->waiting().has_value() && !sheet->working(); });
    // The state in this address is not the one the sheet is waiting for, so the answer is refused.
    // The code typed next is left unsent.
    sheet->checkAnswer(QUrl(QStringLiteral("tallyfern://bank?state=app.OTHER&code=X")));
    sheet->codeField()->setText(QStringLiteral("c0de-9f2a"));
  });
  return scene;
}

// linking shows the form, reading a read that is held, reviewing the entries before import, and
// summarised the result after it.
enum class ReadState { linking, reading, reviewing, summarised };

std::unique_ptr<QWidget> readPage(GalleryLanguage language, ReadState state) {
  auto scene = std::make_unique<BankScene>(language);
  scene->withApplication();
  const BankConnection connection =
      scene->connection("BBVA",
                        {scene->link("ACC-1", "Cuenta Online", scene->everyday_, "4821"),
                         scene->link("ACC-2", "Ahorro", std::nullopt, "0093")},
                        scene->groceries_, timestampNow() + 90 * 24h);
  if (state == ReadState::linking) {
    auto* form = new BankLinkForm(scene->store_, connection, false, [] {});
    scene->setSheet(closableBankSheet(
        form, galleryText(language, "Accounts and category", "Cuentas y categoría")));
    return scene;
  }
  if (state == ReadState::reading) scene->hold();
  // Gets only the id, so the connection must already be saved in the ledger.
  auto* view = new BankReadView(scene->store_, connection.id, [] {});
  scene->setSheet(closableBankSheet(view, QStringLiteral("BBVA")));
  scene->then([state, view](BankScene& s) {
    if (state == ReadState::reading) return;
    s.settle([view] { return view->state() != BankReadView::State::reading; });
    if (state == ReadState::summarised) {
      // Only the summary page imports; the reviewing page stops with the entries still to be
      // decided.
      view->importAll();
      s.settle([view] { return view->state() == BankReadView::State::summarised; });
    }
  });
  return scene;
}

}  // namespace

std::vector<GalleryPage> bankPages() {
  // Binds a builder to one of its states. Both are captured by value, since the functions are
  // called after bankPages() has returned, and the auto parameters let one helper serve three
  // enums.
  auto page = [](const char* name, auto make, auto state) {
    return GalleryPage{QString::fromLatin1(name),
                       [make, state](GalleryLanguage language) { return make(language, state); }};
  };
  return {
      page("banks-page-loading", banksPage, PageState::loading),
      page("banks-page-set-up", banksPage, PageState::setUp),
      page("banks-page-no-connection", banksPage, PageState::empty),
      page("banks-page-connections", banksPage, PageState::full),
      page("bank-connect-loading", connectPage, ConnectState::loading),
      page("bank-connect-list", connectPage, ConnectState::list),
      page("bank-connect-code", connectPage, ConnectState::waiting),
      page("bank-connect-activate", connectPage, ConnectState::activating),
      page("bank-connect-again", connectPage, ConnectState::renewing),
      page("bank-link-form", readPage, ReadState::linking),
      page("bank-read-reading", readPage, ReadState::reading),
      page("bank-read-reviewing", readPage, ReadState::reviewing),
      page("bank-read-summary", readPage, ReadState::summarised),
  };
}

}  // namespace coffer::gallery
