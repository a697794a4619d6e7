// The gallery's pages of the overview's pieces of spending against the
// usual, the merchants, what wants attention, the calendar, the split and
// the day heat map on the panel grid: loading, failed, empty and full, and
// amounts hidden.
#include <memory>

#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/against_usual_piece.h"
#include "app/overview/attention_piece.h"
#include "app/overview/calendar_pieces.h"
#include "app/overview/merchants_piece.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/split_piece.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace overview_detail_piece_pages {
namespace {

// Amounts here are written in cents, so eur(41'250) is 412.50 euros and a negative count makes a
// negative amount.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A widget can hold a single layout, so a page calls this once and adds its pieces to the grid it
// gets back. Pieces land in the order they are added, with a {columns, rows} span such as {2, 1}
// for the wide form.
PanelGridLayout* detailGrid(QWidget* window) {
  auto* grid = new PanelGridLayout(16, 272, window);
  grid->setContentsMargins(32, 24, 32, 24);
  return grid;
}

// The clock stands still on 15 March 2026, so a page looks the same whatever day it is drawn.
// Sample figures are written for that day (pace() sets month 3 and day 15), so moving this date
// means moving them too. Each call makes a new clock, so stores share none.
std::shared_ptr<FixedClock> midMarch() {
  return std::make_shared<FixedClock>(CalendarDate{2026, 3, 15});
}

// A usual of 0 doubles as "no usual known": the line then carries Evidence::notEnough instead of a
// zero amount. Clothes, with 3'100 and 0, takes that path, while Groceries, with 41'250 and
// 32'000, carries 320.00 euros as enough evidence.
CategoryPace::Line paceLine(const QString& name, std::int64_t spent, std::int64_t usual) {
  return {
      Uuid::timeOrdered(), name.toStdString(), 0, eur(spent),
      usual > 0 ? Evidence<Money>::enough({eur(usual), 5}) : Evidence<Money>::notEnough({1, 3})};
}

// The lines run from the largest spending to the smallest and cover the cases a piece must draw:
// well over the usual (412.50 against 320.00), well under (62.00 against 124.00), close to it
// (54.00 against 50.00), and no usual at all. The long second name tests how text fits. SplitPage
// cuts this list by position, so keep at least three lines. Ids are new on each call, so two
// pieces built from two calls share none.
CategoryPace pace(GalleryLanguage language) {
  CategoryPace figures;
  figures.month = {2026, 3};
  figures.day = 15;
  figures.lines = {
      paceLine(galleryText(language, "Groceries", "Supermercado"), 41'250, 32'000),
      paceLine(galleryText(language, "Eating out with friends and family",
                           "Comidas fuera con amigos y familia"),
               18'900, 9'500),
      paceLine(galleryText(language, "Transport", "Transporte"), 6'200, 12'400),
      paceLine(galleryText(language, "Home", "Hogar"), 5'400, 5'000),
      paceLine(galleryText(language, "Clothes", "Ropa"), 3'100, 0),
      paceLine(galleryText(language, "Books", "Libros"), 1'500, 1'600),
  };
  return figures;
}

// The figures go in through the piece's constructor, so the store stays unfilled here. The
// optional and the flag together pick the state: figures with true are shown, nullopt with false
// is still loading, and nullopt with true has finished without a result.
class AgainstUsualPage : public GroundedWindow {
 public:
  explicit AgainstUsualPage(GalleryLanguage language) {
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new AgainstUsualPiece(store_, navigator_, pace(language), true), {1, 1});
    grid->addPiece(new AgainstUsualPiece(store_, navigator_, pace(language), true), {2, 1});
    // An empty CategoryPace is a loaded result with no lines, which is a different state from the
    // nullopt of the next two pieces.
    grid->addPiece(new AgainstUsualPiece(store_, navigator_, CategoryPace{}, true), {1, 1});
    grid->addPiece(new AgainstUsualPiece(store_, navigator_, std::nullopt, false), {1, 1});
    grid->addPiece(new AgainstUsualPiece(store_, navigator_, std::nullopt, true), {1, 1});
  }

 private:
  CofferStore store_{midMarch(), std::nullopt, nullptr};
  Navigator navigator_;
};

// The fuel station has no id, so a piece must be able to show a merchant it cannot identify. The
// amounts fall from 384.20 to 88.00 euros, and the long second name tests the space left for text
// beside an amount.
std::vector<MerchantSpend> merchants(GalleryLanguage language) {
  return {{Uuid::timeOrdered(),
           galleryText(language, "Corner market", "Mercado de la esquina").toStdString(),
           eur(38'420), 9},
          {Uuid::timeOrdered(),
           galleryText(language, "The long-named neighbourhood bakery and coffee shop",
                       "La panadería y cafetería del barrio de nombre largo")
               .toStdString(),
           eur(19'210), 14},
          {std::nullopt, galleryText(language, "Fuel station", "Gasolinera").toStdString(),
           eur(8'800), 2}};
}

class MerchantsPage : public GroundedWindow {
 public:
  MerchantsPage(GalleryLanguage language, bool hidden) {
    // The pieces take no argument for hidden amounts, so this setting on the window is the one
    // place where the two variants of the page differ.
    kit::setHidesAmounts(this, hidden);
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new MerchantsPiece(merchants(language), true, navigator_), {1, 1});
    grid->addPiece(new MerchantsPiece(merchants(language), true, navigator_), {2, 1});
    // The vector type is spelled out because a bare {} given to an optional parameter makes it
    // empty, which would turn this "no merchants" piece into the failed one below.
    grid->addPiece(new MerchantsPiece(std::vector<MerchantSpend>{}, true, navigator_), {1, 1});
    grid->addPiece(new MerchantsPiece(std::nullopt, false, navigator_), {1, 1});
    grid->addPiece(new MerchantsPiece(std::nullopt, true, navigator_), {1, 1});
  }

 private:
  Navigator navigator_;
};

// The opening date of 2020 lies well before the dates in 2026 that the alerts and the
// reconciliation use.
Account galleryAccount(const QString& name) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = name.toStdString(),
                 .type = AccountType::savings,
                 .currency = CurrencyCode::eur(),
                 .openingBalance = eur(0),
                 .openingDate = CalendarDate{2020, 1, 1}};
}

// Alerts refer to payees, categories and accounts by id alone. The ids are therefore made once and
// used both for the names put in the stores and for the alerts, and a new id in either place would
// break the link.
class AttentionPage : public GroundedWindow {
 public:
  AttentionPage(GalleryLanguage language, bool hidden) {
    kit::setHidesAmounts(this, hidden);
    const Uuid bakery = Uuid::timeOrdered();
    const Uuid gym = Uuid::timeOrdered();
    const Uuid food = Uuid::timeOrdered();
    const Account savings = galleryAccount(galleryText(language, "Savings", "Ahorro"));
    // All three stores get the names and the account, even none_, because its first piece is still
    // handed a reconciliation that names the savings account only by id.
    for (CofferStore* store : {&many_, &one_, &none_}) {
      store->categoriesArea().setPayeeNames(
          {{bakery, galleryText(language, "Bakery", "Panadería").toStdString()},
           {gym, galleryText(language, "Gym", "Gimnasio").toStdString()}});
      store->categoriesArea().setCategoryNames(
          {{food, galleryText(language, "Groceries", "Supermercado").toStdString()}});
      store->accountsArea().setAccounts({savings});
    }
    // Two different transactions with the same payee, account and amount (12.50 euros), dated two
    // days apart, on 2 and 4 March.
    const LedgerAlert duplicate = LedgerAlert::duplicate({bakery,
                                                          savings.id,
                                                          eur(1'250),
                                                          Uuid::timeOrdered(),
                                                          {2026, 3, 2},
                                                          Uuid::timeOrdered(),
                                                          {2026, 3, 4}});
    // The old price comes first and the new one second: 29.99 rising to 34.99 euros.
    const LedgerAlert rise = LedgerAlert::priceRise({gym, eur(2'999), eur(3'499), {2026, 3, 1}});
    // The state is given, not worked out here, so it has to agree with the amounts: 320.50 spent
    // against a limit of 300.00 is 20.50 over, hence exceeded.
    const LedgerAlert limit = LedgerAlert::limit({.categoryID = food,
                                                  .month = {2026, 3},
                                                  .state = LimitPace::State::exceeded,
                                                  .limit = eur(30'000),
                                                  .spent = eur(32'050),
                                                  .projected = eur(32'050)},
                                                 {2026, 3, 15});
    // many_ holds one alert of each kind and one_ just the price rise. none_ is given no alerts,
    // so what its pieces show comes from the reconciliation argument alone.
    many_.budgetArea().setAlerts({duplicate, rise, limit});
    one_.budgetArea().setAlerts({rise});
    // 31 January is 43 days before the stores' fixed date of 15 March.
    const OverviewDetails::StaleReconciliation stale{savings.id, {2026, 1, 31}};
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new AttentionPiece(many_, navigator_, stale), {1, 1});
    grid->addPiece(new AttentionPiece(one_, navigator_, stale), {1, 1});
    grid->addPiece(new AttentionPiece(none_, navigator_, stale), {1, 1});
    // No alerts and no stale reconciliation: the state in which nothing wants attention.
    grid->addPiece(new AttentionPiece(none_, navigator_, std::nullopt), {1, 1});
    grid->addPiece(new AttentionPiece(many_, navigator_, stale), {2, 1});
  }

 private:
  CofferStore many_{midMarch(), std::nullopt, nullptr};
  CofferStore one_{midMarch(), std::nullopt, nullptr};
  CofferStore none_{midMarch(), std::nullopt, nullptr};
  Navigator navigator_;
};

// The sign of minor picks the kind: -95'000 becomes an expense of 950.00 euros and 240'000 an
// income of 2'400.00. A zero would count as income. A transfer must also be passed as a negative
// number, since its amount is negated too: -20'000 moves 200.00 euros.
ScheduledTransaction commitmentOn(const QString& name, CalendarDate start, std::int64_t minor,
                                  bool isTransfer = false) {
  const Uuid account = Uuid::timeOrdered();
  // The transfer flag is tested before the sign, otherwise the negative Savings entry would be
  // built as an expense. The account and category ids are new and match nothing that CalendarPage
  // puts in its store.
  LedgerTransaction template_ =
      isTransfer
          ? LedgerTransaction::transfer(Uuid::timeOrdered(), start, account, Uuid::timeOrdered(),
                                        eur(-minor), std::nullopt, TransactionStatus::pending)
      : minor < 0 ? LedgerTransaction::expense(Uuid::timeOrdered(), start, account,
                                               Uuid::timeOrdered(), eur(-minor), std::nullopt,
                                               std::nullopt, TransactionStatus::pending)
                  : LedgerTransaction::income(Uuid::timeOrdered(), start, account,
                                              Uuid::timeOrdered(), eur(minor), std::nullopt,
                                              std::nullopt, TransactionStatus::pending);
  return ScheduledTransaction{
      .id = Uuid::timeOrdered(),
      .name = name.toStdString(),
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = start,
      .template_ = std::move(template_),
      .autoPost = false,
      .postedCount = 0,
      .isPaused = false,
      .remindDaysBefore = std::nullopt};
}

// Schedules recur monthly on the day they start, so March gets entries on days 1, 8, 10, 18 and
// 24, on both sides of the fixed 15 March. Rent and Salary share day 1, which puts an expense and
// an income in one cell.
class CalendarPage : public GroundedWindow {
 public:
  explicit CalendarPage(GalleryLanguage language) {
    full_.commitmentsArea().setSchedules({
        commitmentOn(galleryText(language, "Rent", "Alquiler"), {2026, 1, 1}, -95'000),
        commitmentOn(galleryText(language, "Salary", "Nómina"), {2026, 1, 1}, 240'000),
        commitmentOn(galleryText(language, "Gym", "Gimnasio"), {2026, 1, 8}, -3'990),
        commitmentOn(galleryText(language, "Savings", "Ahorro"), {2026, 1, 10}, -20'000, true),
        commitmentOn(galleryText(language, "Phone", "Teléfono"), {2026, 1, 18}, -2'500),
        commitmentOn(galleryText(language, "Refund", "Reembolso"), {2026, 2, 24}, 4'000),
    });
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new CalendarPiece(full_, navigator_), {1, 1});
    grid->addPiece(new CalendarPiece(full_, navigator_), {2, 2});
    grid->addPiece(new CalendarPiece(empty_, navigator_), {1, 1});
  }

 private:
  CofferStore full_{midMarch(), std::nullopt, nullptr};
  CofferStore empty_{midMarch(), std::nullopt, nullptr};
  Navigator navigator_;
};

// Takes its figures from pace(), whose names and amounts it shares with the page against the
// usual.
class SplitPage : public GroundedWindow {
 public:
  SplitPage(GalleryLanguage language, bool hidden) {
    kit::setHidesAmounts(this, hidden);
    CategoryPace three = pace(language);
    // Keeps the first three lines, Groceries, Eating out and Transport, for a split with few
    // parts. The iterator begin() + 3 is valid only while pace() returns at least three lines.
    three.lines.erase(three.lines.begin() + 3, three.lines.end());
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new SplitPiece(pace(language), true, store_, navigator_), {1, 1});
    grid->addPiece(new SplitPiece(three, true, store_, navigator_), {1, 1});
    grid->addPiece(new SplitPiece(CategoryPace{}, true, store_, navigator_), {1, 1});
    grid->addPiece(new SplitPiece(std::nullopt, false, store_, navigator_), {1, 1});
    grid->addPiece(new SplitPiece(std::nullopt, true, store_, navigator_), {1, 1});
    grid->addPiece(new SplitPiece(pace(language), true, store_, navigator_), {2, 1});
  }

 private:
  CofferStore store_{midMarch(), std::nullopt, nullptr};
  Navigator navigator_;
};

// Gives 13 entries for 15 days. Days 2 and 10 have no entry at all, and day 6 is a net refund of
// 15.00 euros.
std::vector<DaySpend> spendingDays() {
  const std::int64_t totals[] = {4'210, 0, 1'250, 18'400, 2'300, 0,     6'900, 950,
                                 3'100, 0, 7'800, 12'050, 400,   2'650, 5'300};
  std::vector<DaySpend> days;
  // The bound of 15 must equal the length of totals, as day - 1 is used as its index: day 4 reads
  // totals[3], 184.00 euros. Zero days are left out, not sent as zero.
  for (std::int64_t day = 1; day <= 15; ++day) {
    const std::int64_t total = totals[day - 1];
    if (total != 0) days.push_back({{2026, 3, day}, eur(total)});
  }
  // Day 6 is zero in totals, so this adds no second entry for the same day. It is appended after
  // day 15, so the list is not in date order.
  days.push_back({{2026, 3, 6}, eur(-1'500)});
  return days;
}

// Needs no store: the days and today's date go straight to the piece.
class HeatmapPage : public GroundedWindow {
 public:
  HeatmapPage() {
    const CalendarDate today{2026, 3, 15};
    PanelGridLayout* grid = detailGrid(this);
    grid->addPiece(new HeatmapPiece(spendingDays(), true, false, today, {}), {1, 1});
    grid->addPiece(new HeatmapPiece(spendingDays(), true, false, today, {}), {2, 2});
    // The last three pieces all get {} for the days, so the two flags alone tell them apart: true,
    // false is loaded and empty; false, false is loading; true, true is failed.
    grid->addPiece(new HeatmapPiece({}, true, false, today, {}), {1, 1});
    grid->addPiece(new HeatmapPiece({}, false, false, today, {}), {1, 1});
    grid->addPiece(new HeatmapPiece({}, true, true, today, {}), {1, 1});
  }
};

}  // namespace
}  // namespace overview_detail_piece_pages

std::vector<GalleryPage> overviewDetailPiecePages() {
  using namespace overview_detail_piece_pages;
  // A page is built when its function is called, not when the list is made, so each call gets
  // fresh stores and ids. The plain and hidden entries share a class and differ in the last
  // argument.
  return {
      {QStringLiteral("against-usual-piece"),
       [](GalleryLanguage language) { return std::make_unique<AgainstUsualPage>(language); }},
      {QStringLiteral("merchants-piece"),
       [](GalleryLanguage language) { return std::make_unique<MerchantsPage>(language, false); }},
      {QStringLiteral("merchants-piece-hidden"),
       [](GalleryLanguage language) { return std::make_unique<MerchantsPage>(language, true); }},
      {QStringLiteral("attention-piece"),
       [](GalleryLanguage language) { return std::make_unique<AttentionPage>(language, false); }},
      {QStringLiteral("attention-piece-hidden"),
       [](GalleryLanguage language) { return std::make_unique<AttentionPage>(language, true); }},
      {QStringLiteral("calendar-piece"),
       [](GalleryLanguage language) { return std::make_unique<CalendarPage>(language); }},
      {QStringLiteral("split-piece"),
       [](GalleryLanguage language) { return std::make_unique<SplitPage>(language, false); }},
      {QStringLiteral("split-piece-hidden"),
       [](GalleryLanguage language) { return std::make_unique<SplitPage>(language, true); }},
      // Hidden amounts change only the tiles' tooltips and names: no page of its own.
      {QStringLiteral("heatmap-piece"),
       [](GalleryLanguage) { return std::make_unique<HeatmapPage>(); }},
  };
}

}  // namespace coffer::gallery
