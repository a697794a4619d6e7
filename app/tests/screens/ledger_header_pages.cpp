// The gallery's ledger header pages: the balance header in its cases (the
// running balance, the balance at the end of a day, a filtered sum with the
// "All" button, the comfortable density), and the ledger header empty, with
// an account, chips and a search, and narrow enough that its controls take
// two lines. Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/kit_label.h"
#include "app/ledger/ledger_balance_header.h"
#include "app/ledger/ledger_header.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Two accounts, three categories, a payee and a few transactions, loaded.
struct HeaderGalleryModel {
  // Saves the records through the environment first and loads the store last. No transactions are
  // written here; the figures the headers show are handed to them by the pages.
  explicit HeaderGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 12, 14}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    auto account = [&](const char* name) {
      Account made{.id = Uuid::timeOrdered(),
                   .name = name,
                   .type = AccountType::checking,
                   .currency = CurrencyCode::eur(),
                   .openingBalance = euros(0),
                   .openingDate = CalendarDate{2026, 1, 1}};
      environment.accounts->save(made);
      return made.id;
    };
    checking = account(es ? "Cuenta corriente" : "Everyday checking");
    savings = account(es ? "Ahorro" : "Savings");
    auto category = [&](const char* name) {
      Category made;
      made.id = Uuid::timeOrdered();
      made.name = name;
      made.symbolName = "cart.fill";
      made.kind = CategoryKind::expense;
      environment.categories->save(made);
      return made.id;
    };
    groceries = category(es ? "Supermercado" : "Groceries");
    dining = category(es ? "Restaurantes" : "Dining out");
    // The id is dropped because no page filters by this category; it is only one more category in
    // the ledger.
    category(es ? "Transporte" : "Transport");
    Payee market;
    market.id = Uuid::timeOrdered();
    market.name = es ? "Mercado Central" : "Central Market";
    environment.payees->save(market);
    marketID = market.id;
    store.setEnvironment(environment);
    // The load has to come before any header is built, because headerOn() reads the store's
    // accounts once, while it fills the inputs.
    settled(store.reload());
  }

  // Declared before the store, so it is built first and destroyed after it.
  AppEnvironment environment;
  CofferStore store;
  Uuid checking, savings, groceries, dining, marketID;
};

// A grounded window with a column of samples, each under a caption.
class SampleWindow : public GroundedWindow {
 public:
  // The model is made before the column, so a page can take ids from it as soon as the window
  // exists.
  explicit SampleWindow(GalleryLanguage language)
      : model(std::make_unique<HeaderGalleryModel>(language)) {
    column = new QVBoxLayout(this);
    // No side margins, so that a header reaches both edges of the window as it would on its
    // screen; the captions bring their own inset of 32.
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(12);
  }
  // Samples stack from top to bottom in the order of the calls. A width of 0 lets the sample take
  // the window's width; a positive one puts it in a frame of that fixed width.
  void addSample(const QString& caption, QWidget* sample, int width = 0) {
    auto* label =
        new kit::KitLabel(caption, kit::TypeRamp::Step::caption, kit::ColorToken::inkTertiary);
    label->setContentsMargins(32, 0, 32, 0);
    column->addWidget(label);
    if (width > 0) {
      // A frame of the given width, outlined, so the narrow case shows its edge.
      auto* frame = new QFrame;
      frame->setFrameShape(QFrame::StyledPanel);
      // The height is what the sample asks for at this width, plus the top and bottom borders: 96
      // with a border of 1 gives 98. The sample must have a height that follows from its width,
      // because QWidget answers -1 otherwise and the frame would be fixed at almost nothing.
      frame->setFixedSize(width, sample->heightForWidth(width) + 2 * frame->frameWidth());
      auto* inside = new QVBoxLayout(frame);
      inside->setContentsMargins(0, 0, 0, 0);
      inside->addWidget(sample);
      // Without the alignment a fixed frame would be centred in a wider window, away from its
      // caption.
      column->addWidget(frame, 0, Qt::AlignLeft);
    } else {
      column->addWidget(sample);
    }
  }
  // Comes after the last sample: the stretch takes the height left over, so the samples stay
  // together at the top and are not spread apart.
  void finish() { column->addStretch(1); }

  std::unique_ptr<HeaderGalleryModel> model;
  QVBoxLayout* column;
  // The screen's values the headers are bound to.
  std::vector<std::unique_ptr<TransactionFilter>> filters;
  // Each value has an allocation of its own because the headers' bindings keep raw pointers to it.
  // When a vector grows it moves the unique_ptrs, and the values stay where they are.
  std::vector<std::unique_ptr<std::string>> queries;
  std::vector<std::unique_ptr<LedgerSort>> sorts;
};

std::unique_ptr<QWidget> balanceHeaderPage(GalleryLanguage language) {
  auto window = std::make_unique<SampleWindow>(language);
  const CalendarDate today{2026, 12, 14};
  const Uuid account = window->model->checking;
  // One history serves the first three samples, which differ only in the day and the order they
  // ask for.
  const auto history = AccountBalanceHistory::fromMovements(
      account, euros(250000),
      {{{2026, 11, 28}, -4260}, {{2026, 12, 1}, 182000}, {{2026, 12, 10}, -12550}});
  using Inputs = LedgerBalanceHeaderHost::Inputs;
  // The first day listed, 12 December, comes after the last movement, on the 10th, so all three
  // movements are behind it.
  const Inputs running{.account = account,
                       .runs = true,
                       .history = history,
                       .movements = {},
                       .firstDay = CalendarDate{2026, 12, 12},
                       .newestFirst = true,
                       .today = today};
  Inputs onDay = running;
  // 5 December falls between the movements of the 1st and the 10th. Only -4260 and 182000 are
  // counted by then, 177740 together, and the -12550 is still to come.
  onDay.firstDay = CalendarDate{2026, 12, 5};
  onDay.newestFirst = false;
  Inputs lastYear = onDay;
  // Copied from the case above, so it is oldest first as well. The day is in 2025 while today is
  // in 2026, and it comes before every movement in the history.
  lastYear.firstDay = CalendarDate{2025, 11, 30};
  // With no running balance there is no history, and the movements are given instead: -4260 - 1890
  // - 12550 = -18700. This is the one case here that sets showAll.
  const Inputs filtered{.account = account,
                        .runs = false,
                        .history = std::nullopt,
                        .movements = {euros(-4260), euros(-1890), euros(-12550)},
                        .today = today,
                        .showAll = [] {}};
  window->addSample(galleryText(language, "Running balance", "Saldo acumulado"),
                    new LedgerBalanceHeaderHost(running));
  window->addSample(galleryText(language, "At the end of the first day listed (oldest first)",
                                "Al final del primer día listado (más antiguos primero)"),
                    new LedgerBalanceHeaderHost(onDay));
  window->addSample(galleryText(language, "A day of an earlier year", "Un día de otro año"),
                    new LedgerBalanceHeaderHost(lastYear));
  window->addSample(
      galleryText(language, "Filtered, with the All button", "Filtrado, con el botón Todas"),
      new LedgerBalanceHeaderHost(filtered));
  // The same inputs as the sample above, so the density is all that differs between the two.
  window->addSample(
      galleryText(language, "Filtered, comfortable density", "Filtrado, densidad cómoda"),
      new LedgerBalanceHeaderHost(filtered, kit::Density::comfortable));
  window->finish();
  return window;
}

// One header bound to values the window keeps.
LedgerHeader* headerOn(SampleWindow& window, TransactionFilter filter, std::string query,
                       LedgerSort sort, LedgerHeader::Figures figures, bool onAccount) {
  // The arguments are copied into the window's own cells, and the lambdas below capture plain
  // pointers to them. The header can then read and write its values after this function has
  // returned, for as long as the window keeps the cells.
  auto* held = window.filters.emplace_back(std::make_unique<TransactionFilter>(filter)).get();
  auto* text = window.queries.emplace_back(std::make_unique<std::string>(query)).get();
  auto* order = window.sorts.emplace_back(std::make_unique<LedgerSort>(sort)).get();
  // The account choice and the filter are two views of one cell. Choosing an account rewrites the
  // held filter through applied(), and the choice is worked out from that filter again at each
  // read, so the two cannot disagree.
  LedgerHeader::Inputs inputs{
      .choice = {[held] { return LedgerAccountChoice::of(*held); },
                 [held](LedgerAccountChoice choice) { *held = choice.applied(*held); }},
      .accounts = window.model->store.accounts(),
      .filter = {[held] { return *held; }, [held](TransactionFilter f) { *held = std::move(f); }},
      .query = {[text] { return *text; }, [text](std::string q) { *text = std::move(q); }},
      .sort = {[order] { return *order; }, [order](LedgerSort o) { *order = o; }},
      .figures = figures,
      .showFilters = [] {},
      .importStatement = [] {},
      .editAccount = onAccount ? std::function<void()>([] {}) : std::function<void()>()};
  // When onAccount is false, editAccount is an empty std::function, which tests as false, and not
  // a callback that does nothing. The header has no parent yet; it gets one when addSample() puts
  // it in a layout.
  return new LedgerHeader(std::move(inputs), window.model->store);
}

std::unique_ptr<QWidget> ledgerHeaderPage(GalleryLanguage language) {
  auto window = std::make_unique<SampleWindow>(language);
  HeaderGalleryModel& m = *window->model;
  // Only the count is given; the total and the balance are left out.
  window->addSample(
      galleryText(language, "Empty ledger", "Libro vacío"),
      headerOn(*window, TransactionFilter{}, "", LedgerSort::dateDescending, {.count = 0}, false));
  // The filter names one account, so the call below passes a balance along with the total, and
  // true for onAccount. The figures are fixed numbers, not sums over the store, and a change to
  // the filter does not change them.
  TransactionFilter narrowed;
  narrowed.accountIDs = {m.checking};
  narrowed.dates = DateWindow::thisMonth();
  window->addSample(
      galleryText(language, "One account, this month", "Una cuenta, este mes"),
      headerOn(*window, narrowed, "", LedgerSort::dateDescending,
               {.total = euros(-18700), .balance = euros(414930), .count = 12}, true));
  TransactionFilter chips;
  // No account is chosen here, so the figures carry a total and a count but no balance, and
  // onAccount is false.
  chips.dates = DateWindow::lastMonth();
  chips.categoryIDs = {m.groceries, m.dining};
  chips.payeeIDs = {m.marketID};
  window->addSample(
      galleryText(language, "Filter chips, a search and an order",
                  "Chips de filtro, una búsqueda y un orden"),
      headerOn(*window, chips, language == GalleryLanguage::spanish ? "pan" : "bread",
               LedgerSort::amountDescending, {.total = euros(-6150), .count = 3}, false));
  window->finish();
  return window;
}

std::unique_ptr<QWidget> narrowHeaderPage(GalleryLanguage language) {
  auto window = std::make_unique<SampleWindow>(language);
  HeaderGalleryModel& m = *window->model;
  // The count is marked as a page of the ledger through isPage, while the sample below gives a
  // plain count.
  window->addSample(galleryText(language, "The 400 most recent, 760 points wide",
                                "Los 400 más recientes, 760 puntos de ancho"),
                    headerOn(*window, TransactionFilter{}, "", LedgerSort::dateDescending,
                             {.count = 400, .isPage = true}, false),
                    760);
  // Two categories of chip, one with a single value and one with two accounts. A four-digit count
  // and a long total take up more of the row, even with 140 more in width than the sample above.
  TransactionFilter chips;
  chips.categoryIDs = {m.groceries};
  chips.accountIDs = {m.checking, m.savings};
  window->addSample(
      galleryText(language, "With chips, 900 points wide", "Con chips, 900 puntos de ancho"),
      headerOn(*window, chips, "", LedgerSort::payee, {.total = euros(123456), .count = 1234},
               false),
      900);
  window->finish();
  return window;
}

}  // namespace

// The names identify the pages and must differ from one another; each function builds its own
// window and model when it is called.
std::vector<GalleryPage> ledgerHeaderPages() {
  return {
      {QStringLiteral("ledger-balance-header"), balanceHeaderPage},
      {QStringLiteral("ledger-header"), ledgerHeaderPage},
      {QStringLiteral("ledger-header-narrow"), narrowHeaderPage},
  };
}

}  // namespace coffer::gallery
