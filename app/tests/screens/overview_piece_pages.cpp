// The gallery's pages of the overview's pieces on the panel grid: the
// shared eyebrow, links and difference pills; what is left this month and
// the days until pay day loading, failed and shown (amounts hidden too);
// the month's commitments and the largest accounts empty and full.
#include <QGridLayout>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/accounts_piece.h"
#include "app/overview/charges_piece.h"
#include "app/overview/left_this_month_piece.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/until_payday_piece.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace overview_piece_pages {
namespace {

// Takes cents, as in eur(310'000) for 3'100.00 euros.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Shared by the pages below that show whole pieces; the chrome page lays out its small parts in
// plain rows instead.
PanelGridLayout* pieceGrid(QWidget* window) {
  auto* grid = new PanelGridLayout(16, 272, window);
  grid->setContentsMargins(32, 24, 32, 24);
  return grid;
}

// The parts shown here hold no store or navigator, so a function that fills a layout is enough and
// no window class is needed.
std::unique_ptr<QWidget> pieceChromePage(GalleryLanguage language) {
  auto* content = new QVBoxLayout;
  content->setSpacing(16);
  auto* eyebrows = new QHBoxLayout;
  eyebrows->setSpacing(32);
  eyebrows->addWidget(new PieceEyebrow(kit::interfaceText("Left this month")));
  eyebrows->addWidget(new PieceEyebrow(galleryText(language, "Net worth", "Patrimonio neto")));
  eyebrows->addStretch(1);
  content->addLayout(eyebrows);
  auto* links = new QHBoxLayout;
  links->setSpacing(32);
  // A link takes a function that returns its text, not the text itself, so the wording can be
  // asked for again later. The second function, run on a click, does nothing here.
  links->addWidget(new PieceLink([] { return kit::interfaceText("Open Accounts"); }, [] {}));
  links->addWidget(new PieceLink(
      [] {
        // The count is passed as text and fills the {count} mark, giving "See the 7 in Accounts"
        // in English.
        return kit::interfaceText("See the {count} in Accounts", {{"count", "7"}});
      },
      [] {}));
  links->addStretch(1);
  content->addLayout(links);
  auto* pills = new QGridLayout;
  pills->setHorizontalSpacing(24);
  pills->setVerticalSpacing(12);
  const std::string label = LeftThisMonthPiece::kDifferenceLabel;
  // One pill to draw: its amount, whether a higher amount is bad news, and whether it carries the
  // label.
  struct Sample {
    std::int64_t value;
    bool moreIsWorse;
    bool labelled;
  };
  // All are compared with 100.00 euros: equal, 12.00 more and 5.50 less with the label and more
  // being worse, then the same two amounts with more being better and no label. The last,
  // 1'334.00, is over thirteen times the usual and tests a very large difference.
  const Sample samples[] = {{10'000, true, true},   {11'200, true, true},  {9'450, true, true},
                            {11'200, false, false}, {9'450, false, false}, {133'400, true, false}};
  int index = 0;
  for (const Sample& sample : samples) {
    // Three pills to a row: index 2 goes to row 0, column 2, and index 3 starts row 1 at column 0.
    pills->addWidget(new Difference(eur(sample.value), eur(10'000), sample.moreIsWorse,
                                    sample.labelled ? std::optional(label) : std::nullopt),
                     index / 3, index % 3, Qt::AlignLeft);
    ++index;
  }
  // Column 3 holds no pill. Giving it the stretch lets it take the spare width, so the pills stay
  // together on the left.
  pills->setColumnStretch(3, 1);
  content->addLayout(pills);
  content->addStretch(1);
  return headedWindow(galleryText(language, "Piece chrome", "Adornos de las piezas"), content);
}

// The flow leaves 3'100.00 - 2'245.60 = 854.40 euros, the same as the last value in lefts, so the
// headline and the latest month agree. Without withUsual the summary stays unset.
LeftThisMonthFigures leftFigures(bool withUsual) {
  LeftThisMonthFigures figures;
  figures.isLoaded = true;
  figures.flow = OverviewDetails::Flow{.income = eur(310'000), .expense = eur(224'560)};
  if (withUsual) {
    // spent repeats the expense of the flow and must change with it. The usual up to day 15 is
    // known (1'960.00 euros) while that of the whole month is undefined, so a piece has to cope
    // with having one and not the other.
    figures.summary = MonthSoFar{.spent = eur(224'560),
                                 .month = {2026, 3},
                                 .day = 15,
                                 .daysInMonth = 31,
                                 .usualSoFar = Evidence<Money>::enough({eur(196'000), 5}),
                                 .usualMonth = Evidence<Money>::undefined(),
                                 .unconvertible = {}};
  }
  const std::int64_t lefts[] = {42'000, -18'500, 61'200, 12'000, 30'500, 85'440};
  // Runs from the oldest month to the newest: back 5 reads lefts[0] for October 2025, and back 0
  // reads lefts[5] for March 2026. Income is fixed at 3'000.00 euros and the expense is derived
  // from what is left, so November's -185.00 becomes an expense of 3'185.00. The start value 5
  // must stay one less than the length of lefts.
  for (int back = 5; back >= 0; --back) {
    const std::int64_t left = lefts[5 - back];
    figures.months.push_back(
        {YearMonth{2026, 3}.addingMonths(-back), eur(300'000), eur(300'000 - left)});
  }
  return figures;
}

// The pieces take their figures alone, with no store or navigator, so a plain window is enough.
std::unique_ptr<QWidget> leftThisMonthPage(bool hidden) {
  auto window = std::make_unique<GroundedWindow>();
  kit::setHidesAmounts(window.get(), hidden);
  PanelGridLayout* grid = pieceGrid(window.get());
  grid->addPiece(new LeftThisMonthPiece(leftFigures(true)), {2, 1});
  grid->addPiece(new LeftThisMonthPiece(leftFigures(false)), {1, 1});
  // Default figures are not marked as loaded, so this piece is loading. The one after it is marked
  // as loaded but has no flow, which makes it the failed one.
  grid->addPiece(new LeftThisMonthPiece(LeftThisMonthFigures{}), {1, 1});
  LeftThisMonthFigures failed;
  failed.isLoaded = true;
  grid->addPiece(new LeftThisMonthPiece(failed), {1, 1});
  LeftThisMonthFigures oneMonth = leftFigures(true);
  // Removes all but the last month, leaving March 2026, to show the piece without a history. end()
  // - 1 needs at least one month in the list.
  oneMonth.months.erase(oneMonth.months.begin(), oneMonth.months.end() - 1);
  grid->addPiece(new LeftThisMonthPiece(oneMonth), {1, 1});
  return window;
}

// The available amount is derived, so it always fits the daily one: 43.80 euros over 12 days gives
// 525.60. With no daily amount it is a fixed -120.00, the case of nothing left to spend.
UntilPayday untilPayday(std::int64_t days, std::optional<std::int64_t> perDay,
                        std::optional<CalendarDate> payday) {
  UntilPayday left{.available = eur(perDay ? *perDay * days : -12'000),
                   .committedOut = eur(95'000),
                   .days = days,
                   .payday = payday,
                   .perDay = std::nullopt,
                   .unconvertible = {}};
  if (perDay) left.perDay = eur(*perDay);
  return left;
}

// Pay days must match the day counts by hand, counted from today: 15 March plus 12 days is 27
// March, plus 40 is 24 April and plus 9 is 24 March.
class UntilPaydayPage : public GroundedWindow {
 public:
  explicit UntilPaydayPage(bool hidden) {
    kit::setHidesAmounts(this, hidden);
    PanelGridLayout* grid = pieceGrid(this);
    const CalendarDate today{2026, 3, 15};
    grid->addPiece(new UntilPaydayPiece(untilPayday(12, 4'380, CalendarDate{2026, 3, 27}), true,
                                        today, navigator_),
                   {1, 1});
    grid->addPiece(
        new UntilPaydayPiece(untilPayday(17, std::nullopt, std::nullopt), true, today, navigator_),
        {1, 1});
    grid->addPiece(new UntilPaydayPiece(untilPayday(40, 2'150, CalendarDate{2026, 4, 24}), true,
                                        today, navigator_),
                   {1, 1});
    // Zero days, so there is nothing to divide by and no daily amount can exist.
    grid->addPiece(
        new UntilPaydayPiece(untilPayday(0, std::nullopt, std::nullopt), true, today, navigator_),
        {1, 1});
    // Without figures, the flag alone separates loading (false) from failed (true).
    grid->addPiece(new UntilPaydayPiece(std::nullopt, false, today, navigator_), {1, 1});
    grid->addPiece(new UntilPaydayPiece(std::nullopt, true, today, navigator_), {1, 1});
    // A daily 12'500.00 euros over 9 days makes 112'500.00 available, which tests long amounts in
    // the wide form.
    grid->addPiece(new UntilPaydayPiece(untilPayday(9, 1'250'000, CalendarDate{2026, 3, 24}), true,
                                        today, navigator_),
                   {2, 1});
  }

 private:
  Navigator navigator_;
};

// Builds expenses only, so minor is passed as a positive number. posted says how many occurrences
// from the start date on are already settled.
ScheduledTransaction commitment(const char* name, CalendarDate start, std::int64_t minor,
                                Recurrence::Frequency frequency, std::int64_t posted) {
  const Uuid account = Uuid::timeOrdered();
  LedgerTransaction template_ = LedgerTransaction::expense(
      Uuid::timeOrdered(), start, account, Uuid::timeOrdered(), eur(minor), std::nullopt,
      std::nullopt, TransactionStatus::pending);
  return ScheduledTransaction{.id = Uuid::timeOrdered(),
                              .name = name,
                              .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
                              .startDate = start,
                              .template_ = std::move(template_),
                              .autoPost = false,
                              .postedCount = posted,
                              .isPaused = false,
                              .remindDaysBefore = std::nullopt};
}

class ChargesPage : public GroundedWindow {
 public:
  ChargesPage(GalleryLanguage language, bool hidden) {
    using Frequency = Recurrence::Frequency;
    kit::setHidesAmounts(this, hidden);
    // The start and the posted count place each charge around 15 March. Rent has six posted,
    // October to March, so this month's is settled. Gym has three, December to February, so 8
    // March is still open though past. Phone has two, so 18 March is yet to come. The weekly
    // cleaner, with one posted on 3 March, has several dates in the month.
    full_.commitmentsArea().setSchedules({
        commitment(language == GalleryLanguage::spanish ? "Alquiler" : "Rent", {2025, 10, 1},
                   95'000, Frequency::monthly, 6),
        commitment(language == GalleryLanguage::spanish ? "Limpieza" : "Cleaner", {2026, 3, 3},
                   4'500, Frequency::weekly, 1),
        commitment(language == GalleryLanguage::spanish ? "Gimnasio" : "Gym", {2025, 12, 8}, 3'990,
                   Frequency::monthly, 3),
        commitment(language == GalleryLanguage::spanish ? "Seguro del coche"
                                                        : "Car insurance with a long name",
                   {2025, 3, 12}, 41'250, Frequency::yearly, 0),
        commitment(language == GalleryLanguage::spanish ? "Teléfono" : "Phone", {2026, 1, 18},
                   2'500, Frequency::monthly, 2),
    });
    PanelGridLayout* grid = pieceGrid(this);
    // The same full store is shown one and two columns wide, so any difference between the two
    // comes from the width.
    grid->addPiece(new ChargesPiece(full_, navigator_), {1, 2});
    grid->addPiece(new ChargesPiece(empty_, navigator_), {1, 2});
    grid->addPiece(new ChargesPiece(full_, navigator_), {2, 2});
  }

 private:
  CofferStore full_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  CofferStore empty_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
  Navigator navigator_;
};

// One currency serves the account, its opening balance and both amounts returned, which are equal
// here. Debts are passed as negative numbers, as with the card and the mortgage.
AccountBalance accountBalance(const char* name, AccountType type, std::int64_t minor,
                              const char* currency = "EUR") {
  Account account{.id = Uuid::timeOrdered(),
                  .name = name,
                  .type = std::move(type),
                  .currency = CurrencyCode(currency),
                  .openingBalance = Money(0, CurrencyCode(currency)),
                  .openingDate = CalendarDate{2020, 1, 1}};
  const Money current(minor, CurrencyCode(currency));
  return {std::move(account), current, current};
}

class AccountsPage : public GroundedWindow {
 public:
  explicit AccountsPage(GalleryLanguage language) {
    const bool es = language == GalleryLanguage::spanish;
    // Five accounts in no order of size, with a debt, a long name and one in another currency, so
    // the piece cannot simply compare or add the raw numbers.
    many_.accountsArea().setBalances({
        accountBalance(es ? "Cuenta corriente" : "Everyday account", AccountType::checking,
                       248'260),
        accountBalance(es ? "Tarjeta" : "Card", AccountType::creditCard, -61'840),
        accountBalance(es ? "Ahorro para el verano del año que viene"
                          : "Savings for next year's long summer holiday",
                       AccountType::savings, 1'250'000),
        accountBalance(es ? "Efectivo" : "Cash", AccountType::cash, 8'420),
        accountBalance(es ? "Dólares" : "Dollars", AccountType::checking, 3'100'000, "USD"),
    });
    // Set by hand, not added up. The euro accounts come to 14'448.40, which leaves 29'920.00 of
    // the 44'368.40 for the 31'000.00 dollars, so changing a balance means changing this too.
    many_.accountsArea().setNetWorth(eur(4'436'840));
    // The debt of 98'400.00 euros far outweighs the 2'482.60 in the bank, and no net worth is set
    // for this store.
    two_.accountsArea().setBalances({
        accountBalance(es ? "Cuenta corriente" : "Everyday account", AccountType::checking,
                       248'260),
        accountBalance(es ? "Hipoteca" : "Mortgage", AccountType::loan, -9'840'000),
    });
    PanelGridLayout* grid = pieceGrid(this);
    grid->addPiece(new AccountsPiece(many_, navigator_), {1, 1});
    grid->addPiece(new AccountsPiece(two_, navigator_), {1, 1});
    grid->addPiece(new AccountsPiece(empty_, navigator_), {1, 1});
    grid->addPiece(new AccountsPiece(many_, navigator_), {2, 1});
  }

 private:
  CofferStore many_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  CofferStore two_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  CofferStore empty_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
  Navigator navigator_;
};

}  // namespace
}  // namespace overview_piece_pages

// The functions return different window types, and each result converts to the type that
// GalleryPage expects.
std::vector<GalleryPage> overviewPiecePages() {
  using namespace overview_piece_pages;
  return {
      {QStringLiteral("piece-chrome"),
       [](GalleryLanguage language) { return pieceChromePage(language); }},
      {QStringLiteral("left-this-month-piece"),
       [](GalleryLanguage) { return leftThisMonthPage(false); }},
      {QStringLiteral("left-this-month-piece-hidden"),
       [](GalleryLanguage) { return leftThisMonthPage(true); }},
      {QStringLiteral("until-payday-piece"),
       [](GalleryLanguage) { return std::make_unique<UntilPaydayPage>(false); }},
      {QStringLiteral("until-payday-piece-hidden"),
       [](GalleryLanguage) { return std::make_unique<UntilPaydayPage>(true); }},
      {QStringLiteral("charges-piece"),
       [](GalleryLanguage language) { return std::make_unique<ChargesPage>(language, false); }},
      {QStringLiteral("charges-piece-hidden"),
       [](GalleryLanguage language) { return std::make_unique<ChargesPage>(language, true); }},
      {QStringLiteral("accounts-piece"),
       [](GalleryLanguage language) { return std::make_unique<AccountsPage>(language); }},
  };
}

}  // namespace coffer::gallery
