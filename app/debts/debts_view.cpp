/*
 * Turns the store's balances and the terms read from it into summary cards, payoff plans and a
 * list of debts. Showing the page or a new revision makes task_ call read(), whose answer fills
 * terms_ and paid_ and ends in recompute(). All figures are made in recompute(), which then hands
 * them to the show methods; the panels' callbacks come back through setStrategy() and setExtra()
 * to the same place. Copies of what was last worked out or drawn let it skip work, so a keystroke
 * does not rebuild the widgets it came from.
 */
#include "app/debts/debts_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/debts/debt_detail_view.h"
#include "app/debts/debt_rows.h"
#include "app/debts/payoff_plan_panel.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/place_page.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using DebtStep = kit::TypeRamp::Step;

namespace {

QVBoxLayout* debtsColumn(QWidget* content, int spacing) {
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// What is owed in one currency, over the interest still to pay.
kit::Card* summaryCard(const DebtSummary& summary) {
  auto* content = new QWidget;
  QVBoxLayout* column = debtsColumn(content, 8);
  column->addWidget(new KitLabel(kit::interfaceText("What you owe"), DebtStep::callout,
                                 ColorToken::inkSecondary));
  column->addWidget(new kit::AmountText(summary.owed, kit::AmountText::Size::hero), 0,
                    Qt::AlignLeft);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  line->addWidget(new KitLabel(kit::interfaceText("Interest still to pay"), DebtStep::caption,
                               ColorToken::inkSecondary),
                  0, Qt::AlignVCenter);
  line->addWidget(new kit::AmountText(summary.interestLeft, kit::AmountText::Size::small), 0,
                  Qt::AlignVCenter);
  line->addStretch(1);
  column->addLayout(line);
  auto* card = new kit::Card(content);
  card->setObjectName(QStringLiteral("debtSummaryCard"));
  return card;
}

}  // namespace

// load_ starts as a finished future, so load() can be waited on before the first read. The task's
// key is ignored in the callback: read() always asks for the current terms and needs only the
// ticket.
DebtsView::DebtsView(CofferStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      load_(QtFuture::makeReadyFuture()),
      task_([this](const std::int64_t&, RunTicket ticket) { read(ticket); }) {
  setObjectName(QStringLiteral("debtsView"));
  const kit::PlacePage place = kit::placePage(*this, QStringLiteral("debtsPage"));
  scroll_ = place.scroll;
  QVBoxLayout* blocks = place.column;

  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  title_ = new KitLabel(kit::interfaceText("Debts"), DebtStep::hero, ColorToken::ink);
  title_->setHeading(true);
  count_ = new KitLabel(QString(), DebtStep::callout, ColorToken::inkSecondary);
  header->addWidget(title_);
  header->addWidget(count_);
  blocks->addLayout(header);
  body_ = new QVBoxLayout;
  body_->setSpacing(24);
  blocks->addLayout(body_);

  // Holds what belongs to State::full alone, so one setVisible() hides summaries, plans and list
  // together. The state card is placed beside it in body_.
  full_ = new QWidget;
  full_->setObjectName(QStringLiteral("debtsFull"));
  QVBoxLayout* fullColumn = debtsColumn(full_, 24);
  auto* summaries = new QWidget;
  summaryColumn_ = debtsColumn(summaries, 24);
  fullColumn->addWidget(summaries);
  auto* plans = new QWidget;
  planColumn_ = debtsColumn(plans, 24);
  fullColumn->addWidget(plans);
  list_ = new DebtList([this](const Uuid& id) { open(id); });
  list_->setAccessibleName(kit::interfaceText("Debts"));
  auto* listContent = new QWidget;
  debtsColumn(listContent, 0)->addWidget(list_);
  fullColumn->addWidget(new kit::Card(listContent));
  body_->addWidget(full_);
  blocks->addStretch(1);

  // The balances come straight from the store, so the figures are redone at once even on a hidden
  // page. The terms are read again only while it is visible; a hidden page catches up in
  // showEvent().
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change != SessionChange::revision) return;
    recompute();
    if (isVisible()) task_.update(store_.revision());
  });
  // Draws the page before any read: with no debt listed it shows the loading card, otherwise the
  // debts without their terms.
  recompute();
}

// The sheet is made on the window, not on this page, so it has to be closed here. It is
// disconnected first, so that reject() cannot call back into a page being torn down.
DebtsView::~DebtsView() {
  if (sheet_) {
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

void DebtsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(store_.revision());
}

void DebtsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  task_.cancel();
}

bool DebtsView::event(QEvent* event) {
  // The savings lines leave out the interest saved while amounts are hidden.
  if (event->type() == kit::amountFiguresRefreshEvent() && state() == State::full) showPlans();
  return QWidget::event(event);
}

// Listed debts win over everything else: if two loans are listed and the terms could not be read,
// the page is still full. Only an empty list lets the read decide. termsRead_ never goes back to
// false, so a later read does not bring the loading card back.
DebtsView::State DebtsView::state() const {
  if (!listed_.empty()) return State::full;
  if (!termsRead_) return State::loading;
  return readFailed_ ? State::failed : State::empty;
}

// reads_ counts the reads started, not those answered.
void DebtsView::read(RunTicket ticket) {
  ++reads_;
  load_ = deliverTo(
      this, store_.sharing().debtTerms(), ticket, [this](ReadResult<StoreSharing::DebtsRead> read) {
        // A failed read was reported by the app model.
        termsRead_ = true;
        auto* debts = std::get_if<StoreSharing::DebtsRead>(&read);
        readFailed_ = debts == nullptr;
        // A failed read empties the terms and paid months instead of keeping the earlier ones, so
        // figures from an older read do not pass for current.
        terms_ = debts != nullptr ? std::move(debts->terms) : std::vector<DebtTerms>();
        paid_ = debts != nullptr ? std::move(debts->paid) : DebtPaidMonths();
        recompute();
      });
}

// recompute() sets the order on the panels again; the early return keeps an unchanged order from
// starting another round.
void DebtsView::setStrategy(PayoffPlan::Strategy strategy) {
  if (strategy == strategy_) return;
  strategy_ = strategy;
  recompute();
}

// The text is kept as typed and goes to debtPlans() unread. Entries are never removed, so a
// currency whose panel goes away and comes back finds its extra amount again.
void DebtsView::setExtra(const CurrencyCode& currency, const std::string& text) {
  const auto found = extraText_.find(currency);
  if (found != extraText_.end() && found->second == text) return;
  extraText_.insert_or_assign(currency, text);
  recompute();
}

// Works in a fixed order: figures, then plans, then state, then widgets. The plans need listed_,
// and state() looks at it too, so neither may move ahead of the figures.
void DebtsView::recompute() {
  const std::vector<AccountBalance> debts = store_.sharing().debts();
  const DebtTermsByAccount terms = debtTermsByAccount(debts, terms_);
  const CalendarDate today = store_.today();
  // The summaries and rows depend on neither the extras nor the order: a
  // keystroke or a new order plans again and leaves them.
  const bool figuresHold =
      figuresRevision_ == store_.revision() && figuresTerms_ == terms_ && figuresPaid_ == paid_;
  // figuresRevision_ starts without a value, so the first call always gets in here. Typing 50 as
  // an extra amount changes none of the three compared values, and only the plans below are
  // redone.
  if (!figuresHold) {
    figuresRevision_ = store_.revision();
    figuresTerms_ = terms_;
    figuresPaid_ = paid_;
    listed_ = listedDebts(debts, terms);
    summaries_ = debtSummaries(listed_, terms, paid_, today);
    // try_emplace() below keeps an entry that already exists, so without this the old text of a
    // debt would survive.
    details_.clear();
    lines_.clear();
    for (const AccountBalance& balance : listed_) {
      // A debt may have no terms; its detail text is then made with a null pointer in their place.
      const auto found = terms.find(balance.account.id);
      const std::string detail =
          debtDetailText(balance, found == terms.end() ? nullptr : &found->second,
                         paidMonthsOf(paid_, balance.account.id), today);
      details_.try_emplace(balance.account.id, detail);
      lines_.push_back({balance.account.id, balance.account.name, details_.at(balance.account.id),
                        owedOn(balance)});
    }
  }
  // A failure in the rates or the plans costs only the plans: it is reported through the store,
  // and the summaries and rows are still drawn.
  try {
    // Building the table is saved for a new revision or base currency, not done at each keystroke.
    // The revision is noted after the table is made, so if making it throws, the next call tries
    // again.
    if (!rateTable_ || rateRevision_ != store_.revision() ||
        rateTable_->base() != store_.baseCurrency()) {
      rateTable_.emplace(store_.rates(), store_.baseCurrency());
      rateRevision_ = store_.revision();
    }
    plans_ = debtPlans(listed_, terms, paid_, store_.baseCurrency(), extraText_, strategy_, today,
                       *rateTable_);
  } catch (...) {
    plans_.clear();
    store_.reportWriteFailure(std::current_exception());
  }
  const State shown = state();
  // No count while the debts are unknown: "0 debts" would read as none.
  const bool known = shown == State::empty || shown == State::full;
  count_->setText(
      known ? QString::fromStdString(localizedInAppLanguage(
                  "{count} debts", {{"count", static_cast<std::int64_t>(listed_.size())}}))
            : QString());
  showStateCard(shown);
  full_->setVisible(shown == State::full);
  // The hidden widgets keep their old content until there are debts again.
  if (shown != State::full) return;
  showSummaries();
  showPlans();
  // listed_ changes only when figuresHold is false, so a page that turns full always gets its rows
  // here.
  if (!figuresHold) list_->setLines(lines_);
}

// drawnState_ starts empty, so the first call always draws. After that the card is replaced only
// when the state changes.
void DebtsView::showStateCard(State state) {
  if (drawnState_ == state) return;
  drawnState_ = state;
  kit::dropStateCard(stateCard_, scroll_->widget());
  // Both labels belong to the card just dropped. They stay null where the new state has none, as
  // the title does when loading or failed.
  stateTitle_ = nullptr;
  stateText_ = nullptr;
  if (state == State::full) return;
  auto* content = new QWidget;
  QVBoxLayout* layout = debtsColumn(content, 8);
  auto wrapped = [](const QString& text) {
    auto* label = new KitLabel(text, DebtStep::body, ColorToken::inkSecondary);
    label->setWordWrap(true);
    return label;
  };
  switch (state) {
    case State::empty:
      stateTitle_ = new KitLabel(kit::interfaceText("No debts"), DebtStep::title2, ColorToken::ink);
      layout->addWidget(stateTitle_);
      stateText_ = wrapped(kit::interfaceText(
          "A loan or a card you owe on shows here, with when it ends and the interest still to "
          "pay."));
      break;
    case State::failed:
      stateText_ = wrapped(kit::interfaceText("The terms of your debts could not be read."));
      break;
    // State::full has already returned above; it is named here so that the switch covers each
    // state.
    case State::loading:
    case State::full:
      stateText_ = wrapped(kit::interfaceText("Loading…"));
      break;
  }
  layout->addWidget(stateText_);
  stateCard_ = kit::placeStateCard(body_, content, QStringLiteral("debtsStateCard"));
}

// Without a value shownSummaries_ equals no list, not even an empty one. Equal summaries leave the
// cards as they are.
void DebtsView::showSummaries() {
  if (shownSummaries_ == summaries_) return;
  shownSummaries_ = summaries_;
  // Deleting a widget also takes it out of its layout, so the column needs no clearing of its own.
  for (kit::Card* card : summaryCards_) delete card;
  summaryCards_.clear();
  for (const DebtSummary& summary : summaries_) {
    kit::Card* card = summaryCard(summary);
    summaryColumn_->addWidget(card);
    summaryCards_.push_back(card);
  }
}

void DebtsView::showPlans() {
  // A panel stays while its currency keeps a plan, so its field keeps the
  // keyboard while the user types.
  bool same = panels_.size() == plans_.size();
  // Compares place by place, so the order counts: plans in EUR and USD that come back as USD and
  // EUR build new panels.
  for (std::size_t i = 0; same && i < plans_.size(); ++i)
    same = panels_[i]->currency() == plans_[i].currency;
  if (!same) {
    // The panels sit inside the cards and go with them, so panels_ is only cleared, never deleted
    // from.
    for (kit::Card* card : planCards_) delete card;
    planCards_.clear();
    panels_.clear();
    for (const PayoffPlan::Group& group : plans_) {
      // A new panel starts with the text already typed for its currency, so a rebuild does not
      // lose it.
      const auto typed = extraText_.find(group.currency);
      auto* panel = new PayoffPlanPanel(
          group.currency, typed == extraText_.end() ? std::string() : typed->second,
          {[this](PayoffPlan::Strategy strategy) { setStrategy(strategy); },
           [this](const CurrencyCode& currency, const std::string& text) {
             setExtra(currency, text);
           }});
      auto* card = new kit::Card(panel);
      planColumn_->addWidget(card);
      planCards_.push_back(card);
      panels_.push_back(panel);
    }
  }
  std::unordered_map<Uuid, std::string> names;
  for (const AccountBalance& balance : listed_)
    names.try_emplace(balance.account.id, balance.account.name);
  // panels_ and plans_ have the same length and order by now, whichever way the check above went.
  // With more than one plan, each heading names its currency.
  for (std::size_t i = 0; i < plans_.size(); ++i)
    panels_[i]->show(plans_[i], plans_.size() > 1, strategy_, names);
}

// Does nothing while a sheet is there or when the account is no longer listed.
void DebtsView::open(const Uuid& accountID) {
  if (sheet_) return;
  const auto found = std::find_if(listed_.begin(), listed_.end(), [&](const AccountBalance& b) {
    return b.account.id == accountID;
  });
  if (found == listed_.end()) return;
  // A copy, because the next recompute() may replace listed_ while the sheet is still open.
  open_ = *found;
  auto* content = new DebtDetailView(store_, accountID);
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  // finished comes for an accepted and a rejected dialog alike, so openDebt() is emptied however
  // the sheet closes.
  connect(sheet_, &QDialog::finished, this, [this] { open_.reset(); });
  sheet_->present();
}

kit::SheetHost* DebtsView::sheet() const { return sheet_.data(); }

DebtDetailView* DebtsView::detail() const {
  return sheet_ ? qobject_cast<DebtDetailView*>(sheet_->content()) : nullptr;
}

// Without a store there is nothing to show, so no page is made.
void addDebtsPlace(PlacePages& pages) {
  pages.add(Destination::debts, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr) return nullptr;
    return new DebtsView(*objects.store);
  });
}

}  // namespace coffer
