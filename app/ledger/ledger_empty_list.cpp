/*
 * Builds and refreshes the scrolling column shown when no ledger row is listed: filter chips, an
 * optional balance header and a message. refresh() reads the query, filter, sort and history
 * through the stored getters, then passes those values to the static functions that choose the
 * message and the header's inputs. The header host comes and goes with the account choice, so code
 * that uses it checks for null first. The constructor builds the fixed widgets before it calls
 * setDensity() and refresh(), since both reach into them.
 */
#include "app/ledger/ledger_empty_list.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/glass_chrome.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/ledger_filter_chips.h"
#include "app/ledger/ledger_screen_callbacks.h"
#include "app/model/coffer_store.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

QString emptyQText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The order of the tests decides which cause is named. With the query "rent" and a tag filter both
// set, the text quotes "rent" and leaves the filter out.
LedgerEmptyList::Message LedgerEmptyList::message(const std::string& query,
                                                  const TransactionFilter& filter) {
  if (!query.empty()) {
    return {localizedInAppLanguage("No results"),
            localizedInAppLanguage("Nothing matches \"{query}\".", {{"query", query}})};
  }
  if (!filter.isEmpty()) {
    return {localizedInAppLanguage("No results"),
            localizedInAppLanguage("No transactions match these filters. Remove one to see more.")};
  }
  return {localizedInAppLanguage("No transactions yet"),
          localizedInAppLanguage("Add one, scan a receipt or import a statement.")};
}

std::optional<LedgerBalanceHeaderHost::Inputs> LedgerEmptyList::headerInputs(
    const std::string& query, const TransactionFilter& filter, LedgerSort sort,
    const std::optional<AccountBalanceHistory>& history, const CalendarDate& today,
    std::function<void()> showAll) {
  // No single account means no header at all, and refresh() takes an empty result as the order to
  // remove an existing one.
  const auto account = LedgerAccountChoice::of(filter).accountID();
  if (!account) return std::nullopt;
  // Stays empty when day balances are not given, so "no order" is kept apart from false, which
  // stands for a sort other than newest first.
  std::optional<bool> newestFirst;
  if (LedgerScreenCallbacks::givesDayBalances(query, sort, filter, history))
    newestFirst = sort == LedgerSort::dateDescending;
  return LedgerBalanceHeaderHost::Inputs{
      .account = *account,
      .runs = query.empty() && filter.plainAccountID().has_value(),
      .history = history,
      .movements = {},
      .firstDay = std::nullopt,
      .newestFirst = newestFirst,
      .today = today,
      .showAll = std::move(showAll)};
}

int LedgerEmptyList::inset(kit::Density density) noexcept {
  return density == kit::Density::comfortable ? 20 : 24;
}

LedgerEmptyList::LedgerEmptyList(Inputs inputs, CofferStore& store, kit::Density density,
                                 QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), store_(store), density_(density) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  rows_ = new QVBoxLayout(content);
  rows_->setSpacing(0);

  chipsRow_ = new QWidget(content);
  auto* chipsLine = new QVBoxLayout(chipsRow_);
  chipsLine->setSpacing(0);
  chips_ = new LedgerFilterChips(inputs_.filter, store_, chipsRow_);
  chipsLine->addWidget(chips_);
  rows_->addWidget(chipsRow_);

  empty_ = new kit::EmptyState("magnifyingglass", {}, {}, content);
  rows_->addWidget(empty_);
  // The stretch takes up the spare height, which keeps the rows at the top of a tall window.
  rows_->addStretch(1);
  scroll_->setWidget(content);

  // A child of the list and not of the scrolled content, so it stays at the bottom edge while the
  // content moves.
  fade_ = new kit::EdgeFade(kit::VerticalEdge::bottom, this);
  setDensity(density);
  refresh();
}

void LedgerEmptyList::refresh() {
  // The query and filter are read once, so the header and the message describe the same state.
  const std::string query = inputs_.query();
  const TransactionFilter filter = inputs_.filter.get();
  chips_->refresh();
  // The header's button calls through the list: a redraw while the action
  // runs replaces only this forwarder, which holds nothing but the list.
  std::function<void()> showAll;
  if (inputs_.showAll) {
    showAll = [this] {
      // The copy keeps the action alive for the whole call, and nothing of the list is read after
      // the call starts.
      const auto action = inputs_.showAll;
      action();
    };
  }
  auto header = headerInputs(query, filter, inputs_.sort(), inputs_.history(), store_.today(),
                             std::move(showAll));
  if (header && host_) {
    host_->setInputs(std::move(*header));
  } else if (header) {
    host_ = new LedgerBalanceHeaderHost(std::move(*header), density_);
    // Inserted at the message's index, which places the header between the chips and the message.
    rows_->insertWidget(rows_->indexOf(empty_), host_);
  } else if (host_) {
    // The "All" button that emptied the filter may be the one running now.
    host_->hide();
    host_->deleteLater();
    // Cleared at once, so a refresh before the deferred deletion makes a new host and does not
    // reuse the dying one.
    host_ = nullptr;
  }
  showMessage(query, filter);
  // Chips made again and a header made late would go last in the chain.
  const std::vector<QWidget*> order = focusOrder();
  for (std::size_t index = 1; index < order.size(); ++index)
    QWidget::setTabOrder(order[index - 1], order[index]);
}

std::vector<QWidget*> LedgerEmptyList::focusOrder() const {
  std::vector<QWidget*> order(chips_->buttons().begin(), chips_->buttons().end());
  if (host_ && host_->header()) {
    if (QAbstractButton* all = host_->header()->showAllButton()) order.push_back(all);
  }
  return order;
}

void LedgerEmptyList::setDensity(kit::Density density) {
  density_ = density;
  const int side = inset(density);
  // The column itself has no side margins. The inset goes to the chips' row and the message
  // separately, so the header host gets the full width.
  rows_->setContentsMargins(0, side, 0, side);
  chipsRow_->layout()->setContentsMargins(side, 0, side, 0);
  // The message starts on the chips' edge, as the header's figures do.
  empty_->layout()->setContentsMargins(side, kit::EmptyState::kVerticalPadding, side,
                                       kit::EmptyState::kVerticalPadding);
  if (host_) host_->setDensity(density);
  empty_->titleLabel()->setDensity(density);
  empty_->messageLabel()->setDensity(density);
}

void LedgerEmptyList::showMessage(const std::string& query, const TransactionFilter& filter) {
  const Message shown = message(query, filter);
  const QString title = emptyQText(shown.title);
  const QString text = emptyQText(shown.message);
  empty_->titleLabel()->setText(title);
  empty_->messageLabel()->setText(text);
  // Title and text are joined, so a screen reader reads the whole state from one widget, as in "No
  // results, Nothing matches "rent"."
  empty_->setAccessibleName(title + QStringLiteral(", ") + text);
}

void LedgerEmptyList::placeFade() {
  const QRect area = scroll_->geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a top of 0 and a
  // height of 600 it is 599, and the fade ends exactly at 600.
  fade_->setGeometry(area.left(), area.bottom() + 1 - kit::EdgeFade::kHeight, area.width(),
                     kit::EdgeFade::kHeight);
  fade_->raise();
}

void LedgerEmptyList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFade();
}

void LedgerEmptyList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The message is translated when it is set, so a new language needs it built again from the
  // current query and filter.
  if (event->type() == QEvent::LanguageChange) showMessage(inputs_.query(), inputs_.filter.get());
}

}  // namespace coffer
