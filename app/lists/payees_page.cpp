/*
 * Shows the payees with the largest totals and the products with the largest price changes above
 * the full list of payees. Showing the page, or a new store revision while it is visible, updates
 * a keyed task that runs load(). That asks two grouped questions in turn, keeps the trimmed
 * answers in top_ and movers_ and calls redraw() after each. Each run has its own cancel flag,
 * raised by the next run, by hiding the page or by destroying it. The functions in payee_cards
 * build the questions and shape the answers without touching the page.
 */
#include "app/lists/payees_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/sheet_frame.h"
#include "app/lists/payee_card.h"
#include "app/lists/payee_list_view.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace payee_cards {

namespace {

// Shared by both questions, which differ only in universe, statistic and dates. Neither groups
// further, hence GroupDimension::none.
GroupedQuery queryOf(StatisticsUniverse universe, GroupStatistic statistic, DateWindow dates,
                     const CurrencyCode& currency, const CalendarDate& today) {
  TransactionFilter filter;
  filter.dates = std::move(dates);
  return GroupedQuery{.universe = universe,
                      .filter = std::move(filter),
                      .dimension = GroupDimension::none,
                      .statistic = statistic,
                      .currency = currency,
                      .today = today};
}

// Size of a change without its sign, so a fall of 12 ranks above a rise of 9. An unmeasured change
// counts as 0, though priceMovers() has removed those rows before it sorts.
std::int64_t magnitude(const GroupedRow& row) {
  const auto change = row.change.measured();
  if (!change) return 0;
  return change->value < 0 ? -change->value : change->value;
}

}  // namespace

GroupedQuery payeeQuery(const CurrencyCode& currency, const CalendarDate& today) {
  return queryOf(StatisticsUniverse::payees, GroupStatistic::total, DateWindow::allTime(), currency,
                 today);
}

GroupedQuery priceQuery(const CurrencyCode& currency, const CalendarDate& today) {
  return queryOf(StatisticsUniverse::products, GroupStatistic::change, DateWindow::lastMonths(3),
                 currency, today);
}

std::vector<GroupedRow> topPayees(std::vector<GroupedRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const GroupedRow& a, const GroupedRow& b) {
    return a.total.value.minorUnits > b.total.value.minorUnits;
  });
  // The size is checked first because begin() + kTopPayees would lie past the end of a shorter
  // list. Totals of 500, 900, 500 and 200 come out as 900, 500, 500, with the equal ones in the
  // order they arrived.
  if (rows.size() > kTopPayees) rows.erase(rows.begin() + kTopPayees, rows.end());
  return rows;
}

std::vector<GroupedRow> priceMovers(std::vector<GroupedRow> rows) {
  // Unmeasured rows go before the cut, so they can't take one of the four places. Changes of -12,
  // none, 5, 9, -3 and 1 leave -12, 9, 5, -3.
  std::erase_if(rows, [](const GroupedRow& row) { return !row.change.measured(); });
  std::stable_sort(rows.begin(), rows.end(), [](const GroupedRow& a, const GroupedRow& b) {
    return magnitude(a) > magnitude(b);
  });
  if (rows.size() > kMovers) rows.erase(rows.begin() + kMovers, rows.end());
  return rows;
}

QString payeesSubtitle(std::size_t payees, std::size_t top) {
  QString text =
      kit::interfaceText("{count} in total", {{"count", static_cast<std::int64_t>(payees)}});
  // The second part counts the cards really shown, so with two payees it says 2, and with none it
  // is left out.
  if (top > 0) {
    text += QStringLiteral(" \u00B7 ") +
            kit::interfaceText("The {count} where you spend most",
                               {{"count", static_cast<std::int64_t>(top)}});
  }
  return text;
}

// The row's key is used only if it parses as a UUID. Nothing but the payee is set, so the rest of
// the filter keeps its defaults and doesn't inherit the window of the question that gave the row.
std::optional<TransactionFilter> visitsFilter(const GroupedRow& row) {
  const std::optional<Uuid> payee = Uuid::parse(row.key.id);
  if (!payee) return std::nullopt;
  TransactionFilter filter;
  filter.payeeIDs = {*payee};
  return filter;
}

}  // namespace payee_cards

PayeesPage::PayeesPage(CofferStore& store, Navigator& navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      task_([this](const std::int64_t&, RunTicket ticket) { load(std::move(ticket)); }) {
  setObjectName(QStringLiteral("payeesPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 0, 32, 24);
  column->setSpacing(16);

  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  auto* title = new kit::KitLabel(kit::interfaceText("Payees"), kit::TypeRamp::Step::hero,
                                  kit::ColorToken::ink);
  title->setHeading(true);
  header->addWidget(title);
  subtitle_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  header->addWidget(subtitle_);
  column->addLayout(header);

  cardsRow_ = new QWidget;
  auto* cards = new QHBoxLayout(cardsRow_);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(16);
  cards->setAlignment(Qt::AlignTop);
  column->addWidget(cardsRow_);

  moversSection_ = new QWidget;
  auto* movers = new QVBoxLayout(moversSection_);
  movers->setContentsMargins(0, 0, 0, 0);
  movers->setSpacing(16);
  auto* moversHead = new QHBoxLayout;
  moversHead->addWidget(new kit::KitLabel(kit::interfaceText("Products whose price moved most"),
                                          kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink),
                        0, Qt::AlignBaseline);
  moversHead->addWidget(
      new kit::KitLabel(kit::interfaceText("From the receipts you scanned"),
                        kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary),
      0, Qt::AlignBaseline);
  moversHead->addStretch(1);
  movers->addLayout(moversHead);
  moversRow_ = new QHBoxLayout;
  moversRow_->setSpacing(16);
  moversRow_->setAlignment(Qt::AlignTop);
  movers->addLayout(moversRow_);
  column->addWidget(moversSection_);

  auto* listCard = new kit::GlassCard(kit::GlassTone::clear, 4);
  listCard->setMinimumHeight(280);
  list_ = new PayeeListView(store_);
  kit::setScreenPresentation(list_, kit::ScreenPresentation::place);
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(list_);
  listCard->setContentLayout(listColumn);
  // The list's card takes the height left over by the header and the cards, and never less than
  // 280.
  column->addWidget(listCard, 1);

  // Revisions that arrive while the page is hidden start no reads; showEvent() hands the task
  // whatever revision is current by then.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible()) task_.update(store_.revision());
  });
  // The subtitle counts the store's payees directly, so a change to them needs new text but no new
  // questions.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::payees) subtitle_->setText(subtitleText());
          });
  setAccessibleName(kit::interfaceText("Payees"));
  // Comes last because it uses the labels, rows and layouts made above. With no answers yet it
  // hides both card sections.
  redraw();
}

// The flag is null until a first load. It is shared, so the copy held by a run's continuation
// outlives the page.
PayeesPage::~PayeesPage() {
  if (cancel_) cancel_->store(true);
}

void PayeesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(store_.revision());
}

// Both are needed: the task gives up its run, and the flag tells a read already under way to stop.
// The last answers stay in top_ and movers_, so the cards are still there when the page returns.
void PayeesPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  task_.cancel();
  if (cancel_) cancel_->store(true);
}

void PayeesPage::load(RunTicket ticket) {
  if (!store_.environment()) return;
  if (cancel_) cancel_->store(true);
  // A new flag for each run. Lowering the old one again would revive the reads it had just
  // cancelled.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  answered_ = false;
  // Read once for the run, so both questions use the same currency and the same day even if the
  // store moves on between them.
  const CurrencyCode currency = store_.environment()->baseCurrency;
  const CalendarDate today = store_.today();
  // One question after the other; a superseded run's answers (or its
  // cancelled reads) are never stored.
  deliverTo(this, store_.reports().groupedAnswer(payee_cards::payeeQuery(currency, today), cancel_),
            ticket,
            [this, ticket, currency, today,
             cancel = cancel_](ReadResult<GroupedAnswer> answer) -> QFuture<void> {
              // A failed read leaves the cards empty, and the second question is still asked.
              // Redrawing here shows the payees without waiting for the products, whose earlier
              // cards stay until their own answer arrives.
              auto* value = std::get_if<GroupedAnswer>(&answer);
              top_ = value != nullptr ? payee_cards::topPayees(std::move(value->rows))
                                      : std::vector<GroupedRow>{};
              redraw();
              return deliverTo(
                  this,
                  store_.reports().groupedAnswer(payee_cards::priceQuery(currency, today), cancel),
                  ticket, [this](ReadResult<GroupedAnswer> answer) {
                    auto* value = std::get_if<GroupedAnswer>(&answer);
                    movers_ = value != nullptr ? payee_cards::priceMovers(std::move(value->rows))
                                               : std::vector<GroupedRow>{};
                    // Set after a failed read as well: it says that the run has ended, not that it
                    // found anything.
                    answered_ = true;
                    redraw();
                  });
            });
}

QString PayeesPage::subtitleText() const {
  return payee_cards::payeesSubtitle(store_.payees().size(), top_.size());
}

void PayeesPage::showVisits(const GroupedRow& row) {
  if (std::optional<TransactionFilter> filter = payee_cards::visitsFilter(row))
    navigator_.showTransactions(std::move(*filter));
}

// Rebuilds all the cards from top_ and movers_. The pointer lists are emptied together with their
// layouts, so they name only cards made in this pass.
void PayeesPage::redraw() {
  subtitle_->setText(subtitleText());
  auto* cards = static_cast<QHBoxLayout*>(cardsRow_->layout());
  kit::clearLayout(cards);
  cards_.clear();
  for (const GroupedRow& row : top_) {
    // The row is captured by value because the card outlives this loop and top_ is replaced by the
    // next load.
    auto* card = new PayeeCard(row, [this, row] { showVisits(row); });
    cards->addWidget(card, 1);
    cards_.push_back(card);
  }
  cardsRow_->setVisible(!top_.empty());
  kit::clearLayout(moversRow_);
  moverCards_.clear();
  for (const GroupedRow& row : movers_) {
    auto* mover = new PriceMover(row);
    moversRow_->addWidget(mover, 1);
    moverCards_.push_back(mover);
  }
  // Hides the heading together with the cards, so no title stands over an empty row.
  moversSection_->setVisible(!movers_.empty());
}

void addPayeesPlace(PlacePages& pages) {
  pages.add(Destination::payees, [](const PageObjects& objects) -> QWidget* {
    // The page keeps references to both objects, so it can't be built without either of them.
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new PayeesPage(*objects.store, *objects.navigator);
  });
}

}  // namespace coffer
