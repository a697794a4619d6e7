/*
 * Builds the investments page and keeps it in step with the store. A read started through
 * loadTask_, keyed by the store's revision, delivers its answer to take(), which works out
 * holdings and summaries and then calls refresh(). refresh() picks one State and has the card, the
 * summaries and the groups drawn for it; changes of accounts or of the store's loading state go
 * straight there, without a new read. The drawing methods remember what they last drew
 * (drawnState_, shownSummaries_, shownGroups_) and use it to keep widgets that still fit. Buttons
 * and rows end in setSheet(), which lets one sheet be open at a time.
 */
#include "app/investments/investments_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

#include "app/investments/holding_row.h"
#include "app/investments/investment_sheet_content.h"
#include "app/investments/portfolio_summary_card.h"
#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/disabled_look.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/place_page.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/money/money.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// A pill button with a catalogue symbol before its label.
class SymbolPill final : public kit::PillButton {
 public:
  static constexpr int kSymbolSide = 14;
  static constexpr int kSymbolGap = 6;

  SymbolPill(const char* key, std::string symbol, Kind kind)
      : kit::PillButton(kit::interfaceText(key), kind), symbol_(std::move(symbol)) {
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
  }

  // Adds the symbol and its gap to the base button's hint: a plain pill of 80 by 32 asks for 100
  // by 32.
  QSize sizeHint() const override {
    const QSize plain = kit::PillButton::sizeHint();
    return {plain.width() + kSymbolSide + kSymbolGap, plain.height()};
  }
  // The minimum equals the hint, so a narrow heading does not squeeze the pill until its label is
  // cut.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // Paints the whole pill without calling the base class, so fill, border and focus ring are all
  // drawn here, each over the one before.
  void paintEvent(QPaintEvent*) override {
    kit::FadedPainter faded(this, fadedOpacity(labelColor()));
    QPainter& painter = faded.painter();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1 pixel pen on the outermost pixels, so the border is neither
    // blurred nor clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, fillColor());
    if (const auto border = borderColor()) {
      painter.setPen(QPen(*border, 1));
      painter.drawPath(capsule);
    }
    if (hasFocus()) {
      painter.setPen(QPen(labelColor(), 1.5));
      painter.drawPath(capsule);
    }
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // Centres symbol, gap and text as one block. With a width of 120 and a text of 60, left is
    // (120 - 80) / 2 = 20, so the symbol starts at 20 and the text at 40.
    const int left = (width() - (kSymbolSide + kSymbolGap + textWidth)) / 2;
    kit::SymbolCatalog::paint(
        painter, symbol_, QRectF(left, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide),
        labelColor());
    painter.setPen(labelColor());
    painter.setFont(font());
    painter.drawText(QRect(left + kSymbolSide + kSymbolGap, 0, textWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }

 private:
  std::string symbol_;
};

// The layout is installed on `content`, which owns it from then on; callers only add to it.
QVBoxLayout* cardColumn(QWidget* content, int spacing) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

KitLabel* wrappedText(const QString& text, Step step) {
  auto* label = new KitLabel(text, step, ColorToken::inkSecondary);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Builds the parts that stay for the page's lifetime; refresh() fills in the rest. load_ starts as
// a finished future, so waiting on load() before the first read returns at once. No read starts
// here: that is left to showEvent().
InvestmentsView::InvestmentsView(CofferStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      load_(QtFuture::makeReadyFuture()),
      loadTask_([this](const std::int64_t&, RunTicket ticket) { loadData(std::move(ticket)); }) {
  setObjectName(QStringLiteral("investmentsView"));
  const kit::PlacePage place = kit::placePage(*this, QStringLiteral("investmentsPage"));
  scroll_ = place.scroll;
  QVBoxLayout* column = place.column;

  auto* heading = new QHBoxLayout;
  heading->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  title_ = new KitLabel(kit::interfaceText("Investments"), Step::hero, ColorToken::ink);
  title_->setHeading(true);
  count_ = new KitLabel(QString(), Step::callout, ColorToken::inkSecondary);
  titles->addWidget(title_);
  titles->addWidget(count_);
  heading->addLayout(titles);
  heading->addSpacing(16);
  heading->addStretch(1);
  sell_ = new SymbolPill("Sell", "minus.circle", kit::PillButton::Kind::glass);
  dividend_ = new SymbolPill("Dividend", "arrow.down.circle", kit::PillButton::Kind::glass);
  newInvestment_ =
      new SymbolPill("New investment", "chart.line.uptrend.xyaxis", kit::PillButton::Kind::glass);
  updatePrices_ =
      new SymbolPill("Update prices", "square.and.pencil", kit::PillButton::Kind::glass);
  buy_ = new SymbolPill("Buy", "plus", kit::PillButton::Kind::ink);
  for (kit::PillButton* button : {sell_, dividend_, newInvestment_, updatePrices_, buy_})
    heading->addWidget(button, 0, Qt::AlignBottom);
  connect(sell_, &QAbstractButton::clicked, this, [this] { sell(); });
  connect(dividend_, &QAbstractButton::clicked, this, [this] { dividend(); });
  connect(newInvestment_, &QAbstractButton::clicked, this, [this] { newInvestment(); });
  connect(updatePrices_, &QAbstractButton::clicked, this, [this] { updatePrices(); });
  connect(buy_, &QAbstractButton::clicked, this, [this] { buy(); });
  column->addLayout(heading);

  // body_ also takes the state card and the valuation note, so full_ can be hidden as a whole
  // while they remain visible.
  body_ = new QVBoxLayout;
  body_->setSpacing(24);
  column->addLayout(body_);
  full_ = new QWidget;
  full_->setObjectName(QStringLiteral("investmentsFull"));
  auto* blocks = new QVBoxLayout(full_);
  blocks->setContentsMargins(0, 0, 0, 0);
  blocks->setSpacing(24);
  // Summaries and groups have a column each, so that one can be cleared and rebuilt without
  // touching the other.
  summaryColumn_ = new QVBoxLayout;
  summaryColumn_->setSpacing(24);
  blocks->addLayout(summaryColumn_);
  groupColumn_ = new QVBoxLayout;
  groupColumn_->setSpacing(24);
  blocks->addLayout(groupColumn_);
  body_->addWidget(full_);
  column->addStretch(1);

  // A new revision is ignored while the page is hidden, because showEvent() hands over the current
  // one later. The loading and failure changes bring no new data and only affect which state is
  // chosen.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible()) loadTask_.update(store_.revision());
    if (change == SessionChange::didFailToLoad || change == SessionChange::isLoading) refresh();
  });
  // Accounts decide the titles and the order of the groups, not the holdings themselves, so
  // redrawing from the data at hand is enough.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts) refresh();
  });
  // Draws a first state before anything has been read.
  refresh();
}

// The sheet host is created on the window, not on the page, so it has to be closed here.
// Disconnecting first keeps the finished signal that reject() causes from calling back into a page
// being destroyed.
InvestmentsView::~InvestmentsView() {
  if (sheetHost_) {
    disconnect(sheetHost_, nullptr, this, nullptr);
    sheetHost_->reject();
  }
}

// The unordered map only collects holdings by account; the walk over `accounts` sets the order of
// the groups, and within a group the incoming order is kept. With accounts A, B, C and holdings h1
// in C, h2 in A, h3 sold and h4 in C, the result is A [h2], C [h1, h4], Sold [h3].
std::vector<InvestmentsView::Group> InvestmentsView::groups(const std::vector<Holding>& holdings,
                                                            const std::vector<Account>& accounts) {
  std::unordered_map<Uuid, std::vector<Holding>> held;
  std::vector<Holding> sold;
  for (const Holding& holding : holdings) {
    if (HoldingRow::isHeld(holding)) {
      held[holding.accountID].push_back(holding);
    } else {
      sold.push_back(holding);
    }
  }
  std::vector<Group> result;
  for (const Account& account : accounts) {
    const auto found = held.find(account.id);
    // An account without held holdings gets no group, so no empty card appears under its name.
    if (found == held.end()) continue;
    result.push_back({account.name, std::move(found->second)});
    // The vector has just been moved out; erasing the entry keeps an account id that occurs twice
    // from adding a second, emptied group.
    held.erase(found);
  }
  if (!sold.empty()) result.push_back({localizedInAppLanguage("Sold"), std::move(sold)});
  return result;
}

std::int64_t InvestmentsView::heldCount(const std::vector<Holding>& holdings) {
  return std::count_if(holdings.begin(), holdings.end(), &HoldingRow::isHeld);
}

// Null once the host has been destroyed, as the QPointer clears itself.
kit::SheetHost* InvestmentsView::sheetHost() const { return sheetHost_.data(); }

// Catches up with any revision that passed while the page was hidden.
void InvestmentsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  loadTask_.update(store_.revision());
}

void InvestmentsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  loadTask_.cancel();
}

// The body of one run of loadTask_. The ticket travels with the request to deliverTo(), and the
// future is kept in load_ so that a caller can wait for this read.
void InvestmentsView::loadData(RunTicket ticket) {
  ++reads_;
  // Noted before the read starts, so an empty answer is judged by whether there was an environment
  // to read from at that moment. Without one, the empty answer does not count as a failed read.
  const bool hasSpace = store_.environment().has_value();
  load_ = deliverTo(this, store_.investments().investmentData(), std::move(ticket),
                    [this, hasSpace](std::optional<InvestmentData> read) {
                      if (!read) {
                        // The app model has said why; what was shown stays.
                        readFailed_ = hasSpace;
                        // data_ and holdings_ are untouched here, so readFailed_ leads to
                        // State::failed only if no earlier read has filled data_.
                        refresh();
                        return;
                      }
                      // Cleared before take(), because the refresh() at its end reads the flag.
                      readFailed_ = false;
                      take(std::move(*read));
                    });
}

// data_ is replaced even if the valuation then fails, so the sheets and the "Update prices" button
// work from the latest read while the figures may still be older ones.
void InvestmentsView::take(InvestmentData data) {
  data_ = std::move(data);
  try {
    // Both results are built in locals and moved into the members only when neither has thrown. A
    // MoneyError from the summaries therefore cannot leave new holdings_ beside old summaries_.
    std::vector<Holding> holdings =
        Portfolio::holdings(data_->securities, data_->trades, data_->prices, store_.today());
    std::vector<PortfolioSummary> summaries = PortfolioSummary::of(holdings);
    holdings_ = std::move(holdings);
    summaries_ = std::move(summaries);
    valuationFailed_ = false;
  } catch (const MoneyError&) {
    valuationFailed_ = true;
  }
  refresh();
}

// Derives the state afresh from the flags and the data, so it can be called after any change. The
// failure tests must come first: holdings that could not be valued leave holdings_ empty, and
// testing for that earlier would present them as a portfolio without purchases.
void InvestmentsView::refresh() {
  if (store_.didFailToLoad() || (readFailed_ && !data_) ||
      (valuationFailed_ && holdings_.empty())) {
    state_ = State::failed;
  } else if (!data_) {
    state_ = State::loading;
  } else if (holdings_.empty()) {
    state_ = State::empty;
  } else {
    state_ = State::full;
  }
  const bool hasHoldings = !holdings_.empty();
  count_->setVisible(hasHoldings);
  // The line shows for any holding but counts only the held ones: three held and two sold read as
  // 3, and a portfolio sold off entirely reads as 0.
  if (hasHoldings)
    count_->setText(QString::fromStdString(
        localizedInAppLanguage("{count} holdings", {{"count", heldCount(holdings_)}})));
  // Depends on securities rather than holdings, so prices can be entered for an investment that
  // has no trades yet.
  updatePrices_->setVisible(data_ && !data_->securities.empty());
  // Called for State::full too, since it also takes away the previous card and settles the
  // valuation note.
  showStateCard(state_);
  full_->setVisible(state_ == State::full);
  // In the other states the hidden summaries and groups keep their old content; they are brought
  // up to date when the state is full again.
  if (state_ != State::full) return;
  showSummaries();
  showGroups();
}

// Handles two things apart: the state card, rebuilt only when the state changes, and the valuation
// note, which can come and go while the state stays full.
void InvestmentsView::showStateCard(State state) {
  const bool noteWanted = state == State::full && valuationFailed_;
  if (drawnState_ != state) {
    drawnState_ = state;
    kit::dropStateCard(stateCard_, buy_);
    // Both pointers lead into the content of the dropped card, so they are cleared with it and set
    // again only if the new card has such a part.
    stateText_ = nullptr;
    recordPurchase_ = nullptr;
    if (state != State::full) {
      auto* content = new QWidget;
      QVBoxLayout* column = cardColumn(content, 12);
      if (state == State::empty) {
        column->addWidget(new KitLabel(kit::interfaceText("Your investments, valued"), Step::title2,
                                       ColorToken::ink));
        stateText_ = wrappedText(
            kit::interfaceText(
                "Record what you buy and sell, and the prices as they change. Each investment "
                "account then shows what it is worth, and here you see what each holding cost "
                "and what it has returned."),
            Step::body);
        column->addWidget(stateText_);
        auto* record = new kit::StyledButton(kit::interfaceText("Record a purchase"),
                                             kit::ButtonStyle::primary);
        record->setFocusPolicy(Qt::StrongFocus);
        record->setAccessibleName(record->text());
        connect(record, &QAbstractButton::clicked, this, [this] { buy(); });
        recordPurchase_ = record;
        column->addWidget(record, 0, Qt::AlignLeft);
      } else {
        const char* key = state == State::loading ? "Loading…"
                          : valuationFailed_      ? "Your investments could not be valued."
                                                  : "Your investments could not be read.";
        stateText_ = wrappedText(kit::interfaceText(key), Step::body);
        column->addWidget(stateText_);
      }
      stateCard_ = kit::placeStateCard(body_, content, QStringLiteral("investmentsStateCard"));
    }
  }
  // Compares what is wanted with what exists. If both are true or both false there is nothing to
  // do; from here on the note is either removed or built.
  if (noteWanted == (valuationNote_ != nullptr)) return;
  if (!noteWanted) {
    // Deleting the widget also takes it out of body_. The pointer must be reset, as it is the
    // record of whether a note exists.
    delete valuationNote_;
    valuationNote_ = nullptr;
    return;
  }
  auto* content = new QWidget;
  cardColumn(content, 8)
      ->addWidget(wrappedText(
          kit::interfaceText(
              "Your investments could not be valued again. The figures below are from before."),
          Step::body));
  valuationNote_ = new kit::Card(content);
  valuationNote_->setObjectName(QStringLiteral("investmentsValuationNote"));
  // Index 0 places the note above the summaries and groups it speaks of.
  body_->insertWidget(0, valuationNote_);
}

// Compared by value, so a read that changed no total keeps its cards. shownSummaries_ starts
// unset, which makes the first call build them even for an empty list.
void InvestmentsView::showSummaries() {
  if (shownSummaries_ == summaries_) return;
  kit::clearLayout(summaryColumn_);
  // The raw pointers must go together with the cards that clearLayout() has just removed.
  cards_.clear();
  for (const PortfolioSummary& summary : summaries_) {
    auto* card = new PortfolioSummaryCard(summary);
    cards_.push_back(card);
    summaryColumn_->addWidget(card);
  }
  shownSummaries_ = summaries_;
}

// Keeps the widgets when the number of groups and their titles match by position, and passes on
// only the new rows. A changed price under "Broker" and "Sold" takes that path; a first sale,
// which turns one group into two, rebuilds the column, as does a renamed or reordered account.
void InvestmentsView::showGroups() {
  std::vector<Group> now = groups(holdings_, store_.accounts());
  if (shownGroups_ && shownGroups_->size() == now.size()) {
    bool sameTitles = true;
    for (std::size_t i = 0; i < now.size(); ++i)
      sameTitles = sameTitles && (*shownGroups_)[i].title == now[i].title;
    if (sameTitles) {
      // The lists tell their views which rows changed.
      for (std::size_t i = 0; i < now.size(); ++i) groupLists_[i]->setHoldings(now[i].holdings);
      // Moved only after the lists have been given their holdings from `now`.
      shownGroups_ = std::move(now);
      return;
    }
  }
  kit::clearLayout(groupColumn_);
  groupTitles_.clear();
  groupLists_.clear();
  for (const Group& group : now) {
    auto* holder = new QWidget;
    QVBoxLayout* column = cardColumn(holder, 8);
    auto* title = new kit::SectionLabel(QString::fromStdString(group.title));
    column->addWidget(title);
    auto* rows = new QWidget;
    auto* list = new HoldingList([this](const std::string& id) { openHolding(id); });
    list->setAccessibleName(title->text());
    cardColumn(rows, 12)->addWidget(list);
    column->addWidget(new kit::Card(rows));
    groupColumn_->addWidget(holder);
    list->setHoldings(group.holdings);
    // groupTitles_ and groupLists_ are filled in the order of `now`, which becomes shownGroups_.
    // The update path above relies on this, as it uses one index for both.
    groupTitles_.push_back(title);
    groupLists_.push_back(list);
  }
  shownGroups_ = std::move(now);
}

// While a host exists the request is dropped, not queued, so the open sheet and what was typed
// into it stay.
void InvestmentsView::setSheet(InvestmentSheet sheet) {
  if (sheetHost_) return;
  sheet_ = std::move(sheet);
  // Built from the stored sheet_, so sheet_ has to be set first.
  QWidget* content = investmentSheetContent(store_, *sheet_, data_);
  if (content == nullptr) return;
  sheetHost_ = new kit::SheetHost(content, window());
  sheetHost_->sheetChromeForwarding(kit::hidesAmounts(this));
  // Connected before present(), so that the end of the sheet cannot be missed.
  connect(sheetHost_, &QDialog::finished, this, [this] { sheetClosed(); });
  sheetHost_->present();
}

// Clears only the description of the sheet. sheetHost_ empties by itself when the host is
// destroyed, and until then setSheet() keeps refusing.
void InvestmentsView::sheetClosed() { sheet_.reset(); }

// Like sell() and dividend(), fixes only the kind of trade and leaves the sheet's other starting
// values unset.
void InvestmentsView::buy() {
  setSheet(InvestmentSheet::trade(std::nullopt, TradeKind::buy, std::nullopt, std::nullopt));
}

void InvestmentsView::sell() {
  setSheet(InvestmentSheet::trade(std::nullopt, TradeKind::sell, std::nullopt, std::nullopt));
}

void InvestmentsView::dividend() {
  setSheet(InvestmentSheet::trade(std::nullopt, TradeKind::dividend, std::nullopt, std::nullopt));
}

void InvestmentsView::newInvestment() { setSheet(InvestmentSheet::security(std::nullopt)); }

void InvestmentsView::updatePrices() { setSheet(InvestmentSheet::prices()); }

void InvestmentsView::openHolding(const std::string& holdingID) {
  setSheet(InvestmentSheet::holding(holdingID));
}

// The view holds the store by reference, so without a store there can be no page and the factory
// returns null.
void addInvestmentsPlace(PlacePages& pages) {
  pages.add(Destination::investments, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr) return nullptr;
    return new InvestmentsView(*objects.store);
  });
}

}  // namespace coffer
