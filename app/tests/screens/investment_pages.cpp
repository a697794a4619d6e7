// The gallery's investment pages: the investments page loading, failed,
// empty and full (two currencies, two accounts, a position sold off), the
// summary cards narrow, the trade and security editors new, filled,
// refused and editing, the price editor new, refused and editing, the price
// sheet empty, planned and with a file it could not read, and the holding
// page loading, held, sold off and failed. Each page has an app model of its own over an
// in-memory ledger.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "app/investments/holding_detail_view.h"
#include "app/investments/investments_view.h"
#include "app/investments/portfolio_summary_card.h"
#include "app/investments/price_editor_view.h"
#include "app/investments/price_sheet_planner.h"
#include "app/investments/price_sheet_view.h"
#include "app/investments/security_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/investments/portfolio_summary.h"
#include "db/records/investment_records.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace investment_pages {
namespace {

// Builds gallery widgets from hand-made data and returns them as named factories that take a
// language. A ledger-backed page gets an InvestmentGalleryModel, which seeds accounts and
// securities when constructed, gains trades and prices through fill(), and reaches the store's
// views through load(). InvestmentPage hosts the investments view directly, while EditorScene lays
// an editor or detail page as a sheet over a dimmed page. Views refer to the store inside the
// model, so both hosts delete their child widgets before the model goes. Work that has to settle
// before the picture is drawn is awaited in the hosts' show events, by running the event loop.
constexpr std::int64_t kEuroMicros = 100'000'000;

// The app model over a ledger of its own: two investment accounts, a
// dollar broker and a checking account, a dividend category and three
// securities with trades and prices.
struct InvestmentGalleryModel {
  // The initialisers run in the order the members are declared: environment must exist before
  // account() and security() are called, because both save into it. The clock is fixed at 15 March
  // 2026, and the trades and prices used here are dated before it, so the pictures don't depend on
  // the day they are drawn.
  explicit InvestmentGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        broker(account(galleryText(language, "Broker", "Bróker"), "EUR", AccountType::investment)),
        pension(account(galleryText(language, "Pension plan", "Plan de pensiones"), "EUR",
                        AccountType::investment)),
        dollars(account(galleryText(language, "US broker", "Bróker EE. UU."), "USD",
                        AccountType::investment)),
        checking(
            account(galleryText(language, "Everyday", "Diario"), "EUR", AccountType::checking)),
        world(security(galleryText(language, "World index fund", "Fondo indexado mundial"),
                       SecurityKind::fund, "EUR")),
        acme(security(QStringLiteral("Acme Corp"), SecurityKind::stock, "EUR")),
        tech(security(QStringLiteral("Tech ETF"), SecurityKind::etf, "USD")) {
    // The category is saved in the body, before the environment is handed to the store. Its id
    // must be set before the first dividend trade, because trade() copies it.
    dividends.id = Uuid::timeOrdered();
    dividends.name = galleryText(language, "Dividends", "Dividendos").toStdString();
    dividends.kind = CategoryKind::income;
    environment.categories->save(dividends);
    store.setEnvironment(environment);
  }

  // Saves an account with a zero opening balance and returns the same value, so the member keeps
  // the id under which the ledger knows it.
  Account account(const QString& name, const char* currency, AccountType type) {
    const CurrencyCode code(currency);
    Account made{.id = Uuid::timeOrdered(),
                 .name = name.toStdString(),
                 .type = type,
                 .currency = code,
                 .openingBalance = Money(0, code),
                 .openingDate = CalendarDate{2025, 1, 1}};
    environment.accounts->save(made);
    return made;
  }
  Security security(const QString& name, SecurityKind kind, const char* currency) {
    Security made{.id = Uuid::timeOrdered(),
                  .name = name.toStdString(),
                  .kind = kind,
                  .currency = CurrencyCode(currency)};
    environment.investments.saveSecurity(made);
    return made;
  }
  // Saves one trade and returns it as stored, so a caller can pass it on to an editor. The units
  // are raw Quantity units, so a whole count is multiplied by unitsPerWhole first. The amount is
  // in cents of the security's currency, not the account's.
  Trade trade(TradeKind kind, const Account& in, const Security& of, CalendarDate date,
              std::int64_t units, std::int64_t cents) {
    Trade made{.id = Uuid::timeOrdered(),
               .accountID = in.id,
               .securityID = of.id,
               .kind = kind,
               .date = date,
               .quantity = Quantity{units},
               .amount = Money(cents, of.currency)};
    // A dividend is the one kind here that carries a category; for the other kinds categoryID
    // stays unset.
    if (kind == TradeKind::dividend) made.categoryID = dividends.id;
    environment.investments.saveTrade(made, "Market change");
    return made;
  }
  // Saves a price under a fresh id, in the security's own currency. The micros are on the scale of
  // kEuroMicros, also for a security in dollars.
  void price(const Security& of, CalendarDate date, std::int64_t micros) {
    environment.investments.savePrice(
        SecurityPrice{Uuid::timeOrdered(), of.id, date, UnitPrice{micros, of.currency}},
        "Market change");
  }
  // Writes the sample trades and prices but doesn't refresh the store; load() has to follow before
  // the store has read them.
  void fill() {
    const std::int64_t unit = Quantity::unitsPerWhole;
    trade(TradeKind::buy, broker, world, {2025, 2, 3}, 120 * unit, 1'200'000);
    trade(TradeKind::buy, broker, world, {2025, 9, 1}, 2'550'000'000, 300'000);
    // A dividend moves money but no units, hence the quantity 0; the 4'210 cents are 42.10.
    trade(TradeKind::dividend, broker, world, {2025, 12, 20}, 0, 4'210);
    trade(TradeKind::buy, pension, world, {2025, 4, 1}, 40 * unit, 420'000);
    trade(TradeKind::buy, broker, acme, {2025, 3, 1}, 30 * unit, 90'000);
    // Sells exactly the 30 units bought above, which leaves the holding at zero. Bought for 900.00
    // and sold for 755.50, it leaves a realised loss of 144.50.
    trade(TradeKind::sell, broker, acme, {2026, 1, 10}, 30 * unit, 75'550);
    trade(TradeKind::buy, dollars, tech, {2025, 6, 1}, 12 * unit, 480'000);
    // The price is written in hundredths and scaled: 11'234 * 100'000'000 / 100 = 11'234'000'000,
    // which is 112.34. Multiplying before dividing keeps the cents. Acme gets no price, since none
    // of it is held any more.
    price(world, {2026, 3, 13}, 11'234 * kEuroMicros / 100);
    price(tech, {2026, 3, 13}, 41'275 * kEuroMicros / 100);
  }
  // Blocks until the reload ends while still running the event loop in slices of up to 5 ms, so
  // that work delivered through this thread's event loop can complete. Returns at once if the
  // future is already finished.
  void load() {
    QFuture<void> loading = store.reload();
    while (!loading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Keep environment first: the members below it are initialised by functions that write into it.
  // The store comes before the accounts and securities but receives the environment in the
  // constructor body.
  AppEnvironment environment;
  CofferStore store;
  Account broker, pension, dollars, checking;
  Security world, acme, tech;
  Category dividends;
};

// A grounded page that owns its app model and lets the page's read finish
// before it is drawn; its widgets go first.
class InvestmentPage : public GroundedWindow {
 public:
  explicit InvestmentPage(GalleryLanguage language)
      : model_(std::make_unique<InvestmentGalleryModel>(language)) {}
  // QWidget would delete the children in its own destructor, which runs after model_ is destroyed.
  // Deleting them here keeps the store alive for as long as a view refers to it.
  ~InvestmentPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  InvestmentGalleryModel& model() { return *model_; }
  // Registers the view whose read showEvent waits for. Without this call the page is shown as it
  // stands.
  void awaitLoad(InvestmentsView* view) { view_ = view; }

 protected:
  // The events queued by showing run first, then the view's read is awaited. The last pass of the
  // event loop lets the view take up what the finished read has queued, before the picture is
  // made.
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    if (view_ == nullptr) return;
    QCoreApplication::processEvents();
    const QFuture<void> load = view_->load();
    while (!load.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
  }

 private:
  std::unique_ptr<InvestmentGalleryModel> model_;
  InvestmentsView* view_ = nullptr;
};

// The empty state still has accounts and securities in its ledger; it lacks trades and prices.
enum class ScreenState { loading, failed, empty, full };

// Puts the model into the wanted state before the view is built, so the view meets that state from
// its first moment.
std::unique_ptr<QWidget> screen(GalleryLanguage language, ScreenState state) {
  auto page = std::make_unique<InvestmentPage>(language);
  InvestmentGalleryModel& model = page->model();
  switch (state) {
    case ScreenState::loading:
      // No ledger open yet: nothing is read.
      model.store.setEnvironment(std::nullopt);
      break;
    case ScreenState::failed:
      // The failure is set by hand on the session area and no reload is run, since a real reload
      // would succeed on this ledger. Loading is switched off too, so the failure isn't combined
      // with a read in progress.
      model.store.sessionArea().setDidFailToLoad(true);
      model.store.sessionArea().setIsLoading(false);
      break;
    case ScreenState::empty:
      model.load();
      break;
    case ScreenState::full:
      // fill() must come before load(), because the reload reads what the ledger holds at that
      // moment.
      model.fill();
      model.load();
      break;
  }
  auto* view = new InvestmentsView(model.store);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  // The loading page isn't awaited, because its picture is the state before any read. The other
  // three wait for the view to finish its own read.
  if (state != ScreenState::loading) page->awaitLoad(view);
  return page;
}

// The summary cards narrow enough for their figures to take two rows.
std::unique_ptr<QWidget> narrowCards(GalleryLanguage language) {
  // These figures are set directly and need no ledger. They agree with each other: 18,425.00 in
  // value less 16,200.00 in cost gives the 2,225.00 unrealised gain.
  const CurrencyCode eur = CurrencyCode::eur();
  auto* column = new QVBoxLayout;
  column->setSpacing(24);
  PortfolioSummary gains(eur, {});
  gains.value = Money(1'842'500, eur);
  gains.cost = Money(1'620'000, eur);
  gains.unrealized = Money(222'500, eur);
  gains.realized = Money(-14'450, eur);
  gains.dividends = Money(4'210, eur);
  // Has realised gains and dividends but no value or cost set, as for a portfolio with nothing
  // left in it, and in another currency than the first card.
  PortfolioSummary sold(CurrencyCode::usd(), {});
  sold.realized = Money(31'000, CurrencyCode::usd());
  sold.dividends = Money(1'200, CurrencyCode::usd());
  // A column asks an item's height at the column's width, so the narrow
  // width is a holder's beside a stretch: a row asks at the holder's.
  auto* holder = new QWidget;
  holder->setFixedWidth(320);
  auto* cards = new QVBoxLayout(holder);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(24);
  for (const PortfolioSummary& summary : {gains, sold})
    cards->addWidget(new PortfolioSummaryCard(summary));
  auto* row = new QHBoxLayout;
  row->addWidget(holder);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return headedWindow(galleryText(language, "Summary cards", "Tarjetas de resumen"), column);
}

// A window with a sheet over the investments page, dimmed behind.
class EditorScene : public QWidget {
 public:
  // The ledger is filled and loaded here, so a caller that adds trades or prices afterwards must
  // call load() again if the store is to know them. The headed page and the scrim are set up
  // first; the sheet is added later with setSheet().
  explicit EditorScene(GalleryLanguage language)
      : model_(std::make_unique<InvestmentGalleryModel>(language)), layers_(this) {
    model_->fill();
    model_->load();
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Investments", "Inversiones"));
    layers_.addScrim();
  }
  // Deletes the widgets while model_ and layers_ still exist, for the same reason as in
  // InvestmentPage: an editor refers to the store inside the model.
  ~EditorScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  InvestmentGalleryModel& model() { return *model_; }
  // The height is a wish passed along with the sheet's width of 480, and differs by editor, from
  // 380 for a price to 760 for a trade.
  void setSheet(QWidget* content, int height) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::widthHinted(480, height), 40);
  }
  // Adds a condition that must hold before the steps run. Conditions and steps are kept until the
  // show event, so they may be registered in any order while the scene is built.
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }
  void afterShown(std::function<void()> step) { steps_.push_back(std::move(step)); }

 protected:
  // Pending work is settled before the steps run, so that a step such as save() acts on an editor
  // whose data has arrived. The closing processEvents lets the widgets react to what the steps
  // did. The steps aren't cleared, so a second show event would run them again.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
    for (const auto& step : steps_) step();
    QCoreApplication::processEvents();
  }
  // The layers are placed by hand rather than by a Qt layout, so they have to be laid out again
  // whenever the window's size changes.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<InvestmentGalleryModel> model_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
  std::vector<std::function<void()>> steps_;
};

// The missing state is a new editor that is saved with nothing filled in, which makes it show its
// refusal.
enum class TradeState { fresh, filled, dividend, missing, editing };

std::unique_ptr<QWidget> tradeEditor(GalleryLanguage language, TradeState state) {
  auto scene = std::make_unique<EditorScene>(language);
  InvestmentGalleryModel& model = scene->model();
  std::optional<Trade> editing;
  // The trade to edit is really saved, so its id exists in the ledger. It buys 10 units for
  // 312.50, on top of what the scene already filled in.
  if (state == TradeState::editing)
    editing = model.trade(TradeKind::buy, model.broker, model.acme, {2026, 2, 2},
                          10 * Quantity::unitsPerWhole, 31'250);
  const TradeKind kind = state == TradeState::dividend ? TradeKind::dividend : TradeKind::buy;
  // The fresh and missing states pass no security, so the choice is left open; the missing state
  // depends on this for its refusal. The other states name the world fund.
  auto* editor = new TradeEditorView(model.store, editing, kind,
                                     state == TradeState::fresh || state == TradeState::missing
                                         ? std::nullopt
                                         : std::optional<Uuid>(model.world.id),
                                     std::nullopt);
  scene->setSheet(editor, 760);
  // The editor reads its securities asynchronously, so the picture, and save() in the missing
  // state, wait for that read.
  scene->waitFor([editor] { return editor->securitiesLoad().isFinished(); });
  if (state == TradeState::filled) {
    // Text goes in as a user of that language would type it, with a point in English and a comma
    // in Spanish. The counter account is set on the draft itself, not through a field.
    editor->unitsField()->setText(galleryText(language, "12.5", "12,5"));
    editor->amountField()->setText(galleryText(language, "1404.25", "1404,25"));
    editor->draft().counterAccountID = model.checking.id;
  }
  if (state == TradeState::dividend)
    editor->amountField()->setText(galleryText(language, "42.10", "42,10"));
  // save() waits until the sheet is shown and the securities have loaded. Nothing was entered, so
  // it is refused and the editor shows why.
  if (state == TradeState::missing) scene->afterShown([editor] { editor->save(); });
  return scene;
}

// The two flags stand for three pictures: both false gives a new editor, missing saves a blank one
// after it is shown, and editing opens the world fund with a symbol typed in.
std::unique_ptr<QWidget> securityEditor(GalleryLanguage language, bool editing, bool missing) {
  auto scene = std::make_unique<EditorScene>(language);
  auto* editor = new SecurityEditorView(
      scene->model().store, editing ? std::optional<Security>(scene->model().world) : std::nullopt);
  if (editing) editor->symbolField()->setText(QStringLiteral("IE00B4L5Y983"));
  scene->setSheet(editor, 480);
  if (missing) scene->afterShown([editor] { editor->save(); });
  return scene;
}

enum class PriceState { fresh, missing, editing };

std::unique_ptr<QWidget> priceEditor(GalleryLanguage language, PriceState state) {
  auto scene = std::make_unique<EditorScene>(language);
  InvestmentGalleryModel& model = scene->model();
  std::optional<SecurityPrice> price;
  // This price exists in memory but isn't saved. It repeats the date and value fill() stored for
  // the fund, 112.34 on 13 March, under a new id of its own.
  if (state == PriceState::editing)
    price = SecurityPrice{Uuid::timeOrdered(),
                          model.world.id,
                          {2026, 3, 13},
                          UnitPrice{11'234 * kEuroMicros / 100, model.world.currency}};
  auto* editor = new PriceEditorView(model.store, model.world, price);
  scene->setSheet(editor, 380);
  // The new editor has no price typed in, so saving it after it is shown brings up the refusal.
  if (state == PriceState::missing) scene->afterShown([editor] { editor->save(); });
  return scene;
}

enum class PriceSheetState { empty, planned, unreadable };

// The sheet is given the three securities it may match lines against; the text or file then
// decides which state the picture shows.
std::unique_ptr<QWidget> priceSheet(GalleryLanguage language, PriceSheetState state) {
  auto scene = std::make_unique<EditorScene>(language);
  InvestmentGalleryModel& model = scene->model();
  auto* sheet = new PriceSheetView(model.store, {model.world, model.acme, model.tech});
  scene->setSheet(sheet, 760);
  // Saving with no text at all makes the sheet show what it says about empty input.
  if (state == PriceSheetState::empty) scene->afterShown([sheet] { sheet->save(); });
  if (state == PriceSheetState::planned) {
    // The four lines cover different cases: one complete with its date, one in dollars for a
    // security kept in euros, one without a date, and one naming a security that isn't in the
    // list. The names must match those the model gave the securities in the same language.
    const QString text = galleryText(language,
                                     "World index fund 2026-03-13 112.34\n"
                                     "Acme Corp 31.2 USD\n"
                                     "Tech ETF 412.75\n"
                                     "Global bonds 98.10\n",
                                     "Fondo indexado mundial 2026-03-13 112,34\n"
                                     "Acme Corp 31,2 USD\n"
                                     "Tech ETF 412,75\n"
                                     "Bonos globales 98,10\n");
    sheet->editor()->setPlainText(text);
    // The plan is asked for at once, after the text is set, and the scene waits until the planner
    // says its plan is current. A picture taken earlier could show a plan that doesn't match the
    // text.
    sheet->planner().planNow();
    scene->waitFor([sheet] { return sheet->planner().isCurrent(); });
  }
  if (state == PriceSheetState::unreadable) {
    // The path is meant not to exist, so that reading fails. The future is captured by value,
    // which keeps it valid after this function returns.
    const QFuture<void> read = sheet->takeFile("/nonexistent/prices.csv");
    scene->waitFor([read] { return read.isFinished(); });
  }
  return scene;
}

enum class HoldingState { loading, held, sold, failed };

// Builds the ledger for the state, reloads the store, and then opens the page by holding id. The
// extra rows must be written before the reload, since the scene's own load ran in its constructor.
std::unique_ptr<QWidget> holdingDetail(GalleryLanguage language, HoldingState state) {
  auto scene = std::make_unique<EditorScene>(language);
  InvestmentGalleryModel& model = scene->model();
  // Acme was bought and sold in full, so it gives the sold-off page; the other three states use
  // the world fund.
  const Security& security = state == HoldingState::sold ? model.acme : model.world;
  if (state == HoldingState::held) {
    // Adds eight daily prices that rise steadily, from 11'000 + 17 * 2 = 11'034, or 110.34, on 2
    // March to 11'153, or 111.53, on 9 March. With the 112.34 of 13 March they give the price
    // history several points.
    for (int day = 2; day <= 9; ++day)
      model.price(model.world, {2026, 3, day}, (11'000 + 17 * day) * kEuroMicros / 100);
  }
  if (state == HoldingState::failed) {
    // A price stored as it is that values the holding beyond what an amount
    // can hold.
    model.trade(TradeKind::buy, model.broker, model.world, {2026, 3, 1},
                90'000'000 * Quantity::unitsPerWhole, 100);
    // The largest 64-bit price, dated 14 March so that it is later than the price from fill().
    // Multiplied by a holding of more than 90 million units, it can't fit in a 64-bit amount.
    const SecurityPrice huge{
        Uuid::timeOrdered(),
        model.world.id,
        {2026, 3, 14},
        UnitPrice{std::numeric_limits<std::int64_t>::max(), model.world.currency}};
    // Inserts the record directly instead of going through savePrice(). The lambda captures huge
    // by reference, so the write has to be over before this block ends.
    model.environment.database.writer().write([&huge](Connection& db) {
      SecurityPriceRecord::fromPrice(huge, timestampNow()).insert(db);
    });
  }
  model.load();
  // A holding is one security in one account, so its id joins both ids with a hyphen. It must name
  // the broker account, where both the world and the Acme trades were made.
  const std::string id = model.broker.id.uuidString() + "-" + security.id.uuidString();
  // No ledger open yet: nothing is read.
  if (state == HoldingState::loading) model.store.setEnvironment(std::nullopt);
  auto* page = new HoldingDetailView(model.store, id);
  scene->setSheet(page, 760);
  // Requires a counted read as well as a finished future, because a future from before the first
  // read could already report itself finished.
  scene->waitFor([page] { return page->reads() > 0 && page->load().isFinished(); });
  return scene;
}

}  // namespace
}  // namespace investment_pages

// Nothing is built here: an entry holds a name and a function, and its page, with its ledger, is
// made when that function is called with a language.
std::vector<GalleryPage> investmentPages() {
  using namespace investment_pages;
  // This helper and the four after it turn a state into a factory. The inner lambda captures the
  // state by value, so it stays valid after the helper has returned.
  const auto page = [](ScreenState state) {
    return [state](GalleryLanguage language) { return screen(language, state); };
  };
  const auto trade = [](TradeState state) {
    return [state](GalleryLanguage language) { return tradeEditor(language, state); };
  };
  const auto price = [](PriceState state) {
    return [state](GalleryLanguage language) { return priceEditor(language, state); };
  };
  const auto prices = [](PriceSheetState state) {
    return [state](GalleryLanguage language) { return priceSheet(language, state); };
  };
  const auto holding = [](HoldingState state) {
    return [state](GalleryLanguage language) { return holdingDetail(language, state); };
  };
  return {
      {QStringLiteral("investments-loading"), page(ScreenState::loading)},
      {QStringLiteral("investments-failed"), page(ScreenState::failed)},
      {QStringLiteral("investments-empty"), page(ScreenState::empty)},
      {QStringLiteral("investments-full"), page(ScreenState::full)},
      {QStringLiteral("investments-summary-cards-narrow"), narrowCards},
      {QStringLiteral("trade-editor-new"), trade(TradeState::fresh)},
      {QStringLiteral("trade-editor-filled"), trade(TradeState::filled)},
      {QStringLiteral("trade-editor-dividend"), trade(TradeState::dividend)},
      {QStringLiteral("trade-editor-missing"), trade(TradeState::missing)},
      {QStringLiteral("trade-editor-editing"), trade(TradeState::editing)},
      {QStringLiteral("security-editor-new"),
       [](GalleryLanguage language) { return securityEditor(language, false, false); }},
      {QStringLiteral("security-editor-missing"),
       [](GalleryLanguage language) { return securityEditor(language, false, true); }},
      {QStringLiteral("security-editor-editing"),
       [](GalleryLanguage language) { return securityEditor(language, true, false); }},
      {QStringLiteral("price-editor-new"), price(PriceState::fresh)},
      {QStringLiteral("price-editor-missing"), price(PriceState::missing)},
      {QStringLiteral("price-editor-editing"), price(PriceState::editing)},
      {QStringLiteral("price-sheet-empty"), prices(PriceSheetState::empty)},
      {QStringLiteral("price-sheet-planned"), prices(PriceSheetState::planned)},
      {QStringLiteral("price-sheet-unreadable-file"), prices(PriceSheetState::unreadable)},
      {QStringLiteral("holding-detail-loading"), holding(HoldingState::loading)},
      {QStringLiteral("holding-detail-held"), holding(HoldingState::held)},
      {QStringLiteral("holding-detail-sold"), holding(HoldingState::sold)},
      {QStringLiteral("holding-detail-failed"), holding(HoldingState::failed)},
  };
}

}  // namespace coffer::gallery
