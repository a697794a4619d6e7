// The gallery's bank application set-up sheet over an in-memory ledger,
// with the bank service on a loopback responder of its own: the e-mail
// step with a kept sign-in, the by-hand group with an active application,
// waiting for the link, and registering.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "app/banks/bank_setup_view.h"
#include "app/kit/disclosure_row.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "db/keys/bank_panel_keychain.h"
#include "gallery_scenes.h"
#include "platform/memory_secret_store.h"
#include "screen_gallery.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_panel.h"

namespace coffer::gallery {
namespace {

// Builds the bank set-up pages, each a BankSetupScene that owns its ledger, its secrets and a
// small HTTP responder on a free loopback port. bankSetupPages pairs a name with a builder; the
// builder makes the scene, gives it a BankSetupView and queues one step that drives the sheet to
// its state. That step runs from showEvent and alternates between acting on the sheet and settling
// until the sheet reports the result. The responder lives on the scene's own thread, so a request
// gets its answer only while events are being processed, in the steps as well as in the
// destructor.
enum class BankSetupState { email, byHand, waiting, registering };

// The responder speaks plain HTTP, which these options would refuse with httpsOnly on. The rest of
// the session options pass through unchanged.
HttpClientOptions overLoopback(HttpClientOptions options) {
  options.httpsOnly = false;
  return options;
}

class BankSetupScene : public QWidget {
 public:
  explicit BankSetupScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Connected banks", "Bancos conectados"));
    layers_.addScrim();
    // Every request is answered at once: the application is active.
    responder_.listen(QHostAddress::LocalHost, 0);
    connect(&responder_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = responder_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
          // The request is read and dropped, so any path gets the same answer. Content-Length is
          // counted from the body, 42 bytes here.
          socket->readAll();
          const QByteArray body = R"({"active": true, "name": "Tallyfern Casa"})";
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes once the queued bytes are written, as the Connection header promises; the
          // disconnected signal then frees the socket.
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    // Port 0 above lets the system pick a free port, so the address can be put together only after
    // listen().
    const std::string base = "http://127.0.0.1:" + std::to_string(responder_.serverPort());
    BankService service;
    service.secrets = &secrets_;
    service.apiBase = base;
    service.apiOptions = overLoopback(EnableBankingClient::sessionOptions());
    service.panelBase = base;
    service.panelOptions = overLoopback(EnableBankingPanel::sessionOptions());
    store_.setBankService(service);
    store_.setEnvironment(environment_);
  }
  ~BankSetupScene() override {
    // Lets go of the pool before the wait below, so that held work can run to its end.
    hold_.reset();
    // The responder answers on this thread, so a request still on the pool
    // needs its events to end.
    while (!store_.pool().waitForDone(10)) QCoreApplication::processEvents();
    // The widgets go while the store and the secrets still exist. Left to QWidget's own
    // destructor, they would outlive the members they use.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  void setSheet(BankSetupView* sheet) {
    sheet_ = sheet;
    layers_.setSheet(sheet, GallerySheetLayers::Chrome::full, GallerySheetLayers::fixed({560, 720}),
                     40);
  }
  // Queues a step for showEvent. A step must not call this itself, since the list is being walked
  // while it runs.
  void then(std::function<void(BankSetupScene&)> step) { steps_.push_back(std::move(step)); }
  void hold() { hold_ = std::make_unique<testing::PoolHold>(store_.pool()); }
  BankSetupView* sheet() const { return sheet_; }
  void settle(std::function<bool()> done) { settleGalleryWork({std::move(done)}); }

  // Declared before the store, and so destroyed after it, because the bank service keeps a plain
  // pointer to it.
  MemorySecretStore secrets_;
  AppEnvironment environment_;
  CofferStore store_;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (sheet_ == nullptr) return;
    for (auto& step : steps_) step(*this);
    // Cleared so that a second show doesn't click and type all over again.
    steps_.clear();
    layers_.layOut();
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  QTcpServer responder_;
  GallerySheetLayers layers_;
  BankSetupView* sheet_ = nullptr;
  std::unique_ptr<testing::PoolHold> hold_;
  std::vector<std::function<void(BankSetupScene&)>> steps_;
};

std::unique_ptr<QWidget> bankSetupPage(GalleryLanguage language, BankSetupState state) {
  auto scene = std::make_unique<BankSetupScene>(language);
  if (state == BankSetupState::email) {
    // Saved before the view is made, so that the kept sign-in is there when the view looks for it.
    BankPanelKeychain::save(scene->secrets_, {"lucia@correo.es", "kept"});
  }
  auto* sheet = new BankSetupView(scene->store_, std::nullopt, [] {});
  scene->setSheet(sheet);
  scene->then([state](BankSetupScene& s) {
    BankSetupView* sheet = s.sheet();
    // For the other states the condition holds from the start; only the e-mail page has a kept
    // address to wait for.
    s.settle([sheet, state] {
      return state != BankSetupState::email || sheet->keptEmail().has_value();
    });
    switch (state) {
      case BankSetupState::email:
        break;
      case BankSetupState::byHand:
        sheet->byHandToggle()->click();
        // The key has to be there before the application is filled in and checked.
        s.settle([sheet] { return sheet->byHand()->publicKey().has_value(); });
        sheet->byHand()->idField()->setText(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
        sheet->byHand()->copy(CofferStore::bankRedirectURL());
        sheet->byHand()->check();
        s.settle([sheet] { return !sheet->byHand()->isChecking(); });
        break;
      case BankSetupState::waiting:
      case BankSetupState::registering:
        sheet->emailField()->setText(QStringLiteral("lucia@correo.es"));
        sheet->askForLink();
        s.settle([sheet] { return !sheet->isWorking(); });
        if (state == BankSetupState::waiting) break;
        // Taken before the link is handed over and kept until the destructor, so the page is drawn
        // with registering still under way. Nothing settles after it, as that wait could not end.
        s.hold();
        sheet->finishWithLink("http://localhost:50000/?oobCode=CODE1234");
        break;
    }
  });
  return scene;
}

}  // namespace

std::vector<GalleryPage> bankSetupPages() {
  auto page = [](const char* name, BankSetupState state) {
    return GalleryPage{QString::fromLatin1(name), [state](GalleryLanguage language) {
                         return bankSetupPage(language, state);
                       }};
  };
  return {
      page("bank-setup-email", BankSetupState::email),
      page("bank-setup-by-hand", BankSetupState::byHand),
      page("bank-setup-waiting", BankSetupState::waiting),
      page("bank-setup-registering", BankSetupState::registering),
  };
}

}  // namespace coffer::gallery
