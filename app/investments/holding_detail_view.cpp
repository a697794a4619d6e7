/*
 * Shows one holding in a sheet and builds its form afresh from each successful read. Being shown,
 * or a new store revision while visible, starts loadTask_, which runs loadData; the answer goes to
 * take, which values the portfolio, finds the holding by its ID and calls rebuild. Rows open
 * further sheets through setSheet, and deletion goes through askToDelete to deleteSecurity;
 * neither edits the figures here, which follow from the next read. The page closes itself when its
 * holding is gone, and closing_ keeps that to a single dismissal.
 */
#include "app/investments/holding_detail_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "app/investments/gain_text.h"
#include "app/investments/investment_sheet_content.h"
#include "app/kit/amount_text.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/investments/investment_texts.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace holding_detail {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using RampStep = kit::TypeRamp::Step;

// The text form of a UUID: 32 hexadecimal digits and 4 hyphens.
constexpr std::size_t kUuidLength = 36;
// Unit prices are drawn in plain labels rather than AmountText, so they need a hidden form of
// their own. Its length is the same for every price and gives nothing away about the figure.
constexpr const char* kHiddenUnitPrice = "\u2022\u2022\u2022\u2022";

// The layout installs itself on `row`, which must not have one yet.
QHBoxLayout* lineOf(QWidget* row, int vertical = 8) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->setSpacing(12);
  return line;
}

// A label on the leading side and its value on the trailing side.
QWidget* labelledRow(KitLabel* label, QWidget* value) {
  auto* row = new QWidget;
  QHBoxLayout* line = lineOf(row);
  line->addWidget(label, 1, Qt::AlignVCenter);
  line->addWidget(value, 0, Qt::AlignVCenter);
  return row;
}

// The button itself is given no text, as the label inside it draws the words; the accessible name
// therefore has to be set separately from the same key.
kit::RowButton* actionButton(const char* key, const char* symbol, ColorToken tint) {
  auto* button = new kit::RowButton;
  button->setAccessibleName(kit::interfaceText(key));
  QHBoxLayout* line = lineOf(button, 10);
  line->setSpacing(10);
  line->addWidget(new kit::SymbolMark(symbol, 16, tint), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(kit::interfaceText(key), RampStep::body, tint), 1, Qt::AlignVCenter);
  return button;
}

const char* tradeKindKey(TradeKind kind) {
  switch (kind) {
    case TradeKind::buy:
      return "Purchase";
    case TradeKind::sell:
      return "Sale";
    case TradeKind::dividend:
      return "Dividend";
  }
  // Reached only by a value outside the enum. The switch has no default case, so a compiler that
  // checks enum switches can point out a kind added later.
  return "Purchase";
}

QString unitPriceText(const UnitPrice& price, std::int64_t extra, bool hidden) {
  return QString::fromStdString(hidden ? std::string(kHiddenUnitPrice) : formatted(price, extra));
}

// The sort is stable and the comparison strict, so items of the same day keep their stored order:
// A on 3 March, B on 5 March and C on 3 March come out as B, A, C.
template <class Item>
void newestFirst(std::vector<Item>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return b.date < a.date; });
}

}  // namespace
}  // namespace holding_detail

HoldingDetailView::HoldingDetailView(CofferStore& store, std::string holdingID, QWidget* parent)
    : QWidget(parent),
      store_(store),
      holdingID_(std::move(holdingID)),
      load_(QtFuture::makeReadyFuture()),
      loadTask_([this](const std::int64_t&, RunTicket ticket) { loadData(std::move(ticket)); }) {
  setObjectName(QStringLiteral("holdingDetail"));
  auto* content = new QWidget;
  holder_ = new QVBoxLayout(content);
  holder_->setContentsMargins(0, 0, 0, 0);
  holder_->setSpacing(0);
  stack_ = new kit::SheetStack(content, this);
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 600);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // A hidden page ignores new revisions; showEvent asks with the current one, so nothing is
  // missed.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible()) loadTask_.update(store_.revision());
  });
  // Gives the page a form before the first read answers. It must come last, as rebuild uses
  // stack_, holder_ and done_.
  rebuild();
}

HoldingDetailView::~HoldingDetailView() {
  // reject() emits finished, whose handler uses sheet_ and window(). Disconnecting first keeps
  // that handler from running on a page that is being destroyed.
  if (sheetHost_) {
    disconnect(sheetHost_, nullptr, this, nullptr);
    sheetHost_->reject();
  }
}

// The account is the first 36 characters of the holding ID and the security the last 36. In an ID
// of 73 characters that is 0 to 35 and 37 to 72; whatever lies between is not looked at.
std::optional<Uuid> HoldingDetailView::accountIDOf(const std::string& holdingID) {
  if (holdingID.size() < holding_detail::kUuidLength) return std::nullopt;
  return Uuid::parse(std::string_view(holdingID).substr(0, holding_detail::kUuidLength));
}

std::optional<Uuid> HoldingDetailView::securityIDOf(const std::string& holdingID) {
  // Without this check the subtraction below would wrap round for a short ID and substr would
  // throw.
  if (holdingID.size() < holding_detail::kUuidLength) return std::nullopt;
  return Uuid::parse(
      std::string_view(holdingID).substr(holdingID.size() - holding_detail::kUuidLength));
}

// Account and security must both match, so trades of the same security in another account stay
// out. An ID that does not parse gives an empty list, not an error.
std::vector<Trade> HoldingDetailView::tradesOf(const std::string& holdingID,
                                               const InvestmentData& data) {
  const std::optional<Uuid> account = accountIDOf(holdingID);
  const std::optional<Uuid> security = securityIDOf(holdingID);
  std::vector<Trade> trades;
  if (!account || !security) return trades;
  for (const Trade& trade : data.trades)
    if (trade.accountID == *account && trade.securityID == *security) trades.push_back(trade);
  holding_detail::newestFirst(trades);
  return trades;
}

// Prices are matched by security alone: holdings of one security in several accounts share them.
std::vector<SecurityPrice> HoldingDetailView::pricesOf(const std::string& holdingID,
                                                       const InvestmentData& data) {
  const std::optional<Uuid> security = securityIDOf(holdingID);
  std::vector<SecurityPrice> prices;
  if (!security) return prices;
  for (const SecurityPrice& price : data.prices)
    if (price.securityID == *security) prices.push_back(price);
  holding_detail::newestFirst(prices);
  return prices;
}

std::optional<UnitPrice> HoldingDetailView::averageCost(const Holding& holding) {
  return UnitPrice::fromAmount(holding.cost, holding.quantity);
}

// A sum that cannot be made costs the page its "Total return" row, not the whole form.
std::optional<Money> HoldingDetailView::totalReturn(const Holding& holding) {
  try {
    return holding.totalReturn();
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

kit::SheetHost* HoldingDetailView::sheetHost() const { return sheetHost_.data(); }

void HoldingDetailView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  loadTask_.update(store_.revision());
}

void HoldingDetailView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  loadTask_.cancel();
  // A sheet that closed over the page can leave the focus here without the
  // page's window being active, so closing the page would not move it: let
  // it go now, while every window is whole, rather than while the page's
  // widgets are being deleted.
  if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused))
    focused->clearFocus();
}

bool HoldingDetailView::event(QEvent* event) {
  // Unit prices drawn as text follow the hidden flag.
  if (event->type() == kit::amountFiguresRefreshEvent() && state_ == State::shown) rebuild();
  return QWidget::event(event);
}

void HoldingDetailView::loadData(RunTicket ticket) {
  ++reads_;
  // Noted when the read starts, since the environment may have changed by the time it ends. A read
  // begun without one that brings nothing back is not marked as failed.
  const bool hasSpace = store_.environment().has_value();
  load_ = deliverTo(this, store_.investments().investmentData(), std::move(ticket),
                    [this, hasSpace](std::optional<InvestmentData> read) {
                      if (!read) {
                        // The app model has said why; what was shown stays.
                        readFailed_ = hasSpace;
                        // The failure text appears only when there is no earlier data. Otherwise
                        // the figures stay and readFailed_ alone records the miss.
                        if (!data_ && readFailed_) {
                          state_ = State::failed;
                          rebuild();
                        }
                        return;
                      }
                      readFailed_ = false;
                      take(std::move(*read));
                    });
}

void HoldingDetailView::take(InvestmentData data) {
  // Stored before the valuation because the price and trade lists and the sheets opened from here
  // read data_ later, not just this method.
  data_ = std::move(data);
  std::vector<Holding> holdings;
  try {
    holdings = Portfolio::holdings(data_->securities, data_->trades, data_->prices, store_.today());
    valuationFailed_ = false;
  } catch (const MoneyError&) {
    // Not a holding gone: say so rather than close.
    valuationFailed_ = true;
    // holding_ keeps its earlier value, so a page that had already shown its holding still carries
    // the name as its title above the message.
    state_ = State::failed;
    rebuild();
    return;
  }
  const auto found = std::find_if(holdings.begin(), holdings.end(),
                                  [this](const Holding& h) { return h.id() == holdingID_; });
  if (found == holdings.end()) {
    holding_.reset();
    // Another answer can arrive before the queued dismissal runs; the flag keeps it from queuing a
    // second one.
    if (!closing_) {
      closing_ = true;
      // After this answer's own future has finished, not inside it.
      QMetaObject::invokeMethod(
          this, [this] { kit::dismissSheet(this); }, Qt::QueuedConnection);
    }
    return;
  }
  // Copied, because the vector it was found in ends with this method.
  holding_ = *found;
  state_ = State::shown;
  rebuild();
}

// Replaces the whole form instead of updating it in place. Focus and scroll position are read from
// the old form before it is hidden, then carried over to the new page as far as they can be.
void HoldingDetailView::rebuild() {
  using holding_detail::ColorToken;
  using holding_detail::KitLabel;
  using holding_detail::RampStep;
  const bool focused = form_ != nullptr && form_->isAncestorOf(QApplication::focusWidget());
  const int scrolled = form_ != nullptr ? form_->verticalScrollBar()->value() : 0;
  if (form_ != nullptr) {
    // Hidden at once so that it takes no room beside the new form, but deleted from the event
    // loop, so a handler of one of its widgets that is still running does not lose its object.
    form_->hide();
    form_->deleteLater();
  }
  // These point into the old form and would dangle. Rows that are then not built leave theirs
  // null: valuedAt_, for one, when the holding has no price.
  stateText_ = nullptr;
  kindLine_ = nullptr;
  valuedAt_ = nullptr;
  positionLabels_.clear();
  addPrice_ = nullptr;
  priceButtons_.clear();
  tradeButtons_.clear();
  buyMore_ = sell_ = dividend_ = edit_ = delete_ = nullptr;

  form_ = new kit::Form;
  stack_->setTitle(holding_ ? QString::fromStdString(holding_->security.name) : QString());
  // When state_ is neither failed nor shown with a holding, no branch applies and the form stays
  // empty.
  if (state_ == State::failed) {
    stateText_ =
        new KitLabel(kit::interfaceText(valuationFailed_ ? "This holding could not be valued."
                                                         : "This holding could not be read."),
                     RampStep::body, ColorToken::inkSecondary);
    stateText_->setWordWrap(true);
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(20, 12, 20, 12);
    column->addWidget(stateText_);
    form_->addSection()->addRow(row);
  } else if (state_ == State::shown && holding_) {
    buildHoldingSections(*holding_);
  }
  kit::formChrome(form_);
  holder_->addWidget(form_);
  // The row that had the focus is gone, so the keyboard goes to Done, which outlives the rebuild.
  if (focused) done_->setFocus();
  // The new figures stand where the old ones were read, once laid out.
  if (scrolled > 0)
    QTimer::singleShot(0, form_,
                       [form = form_, scrolled] { form->verticalScrollBar()->setValue(scrolled); });
}

void HoldingDetailView::buildHoldingSections(const Holding& holding) {
  using holding_detail::ColorToken;
  using holding_detail::KitLabel;
  using holding_detail::RampStep;
  using Size = kit::AmountText::Size;
  const bool hidden = kit::hidesAmounts(this);
  // A holding sold down to zero units still gets a page: its headline is then the realized gain,
  // and the rows for value and unsold gain are left out.
  const bool held = holding.quantity.units > 0;
  const char separator = interfaceDecimalSeparator();
  const std::optional<Uuid> securityID = securityIDOf(holdingID_);

  // The headline.
  {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(20, 4 + 8, 20, 4 + 8);
    column->setSpacing(4);
    std::string kind = label(holding.security.kind);
    // An empty symbol is treated like a missing one, so no separator is left hanging after the
    // kind.
    if (holding.security.symbol && !holding.security.symbol->empty())
      kind += " \u00B7 " + *holding.security.symbol;
    kindLine_ =
        new KitLabel(QString::fromStdString(kind), RampStep::caption, ColorToken::inkSecondary);
    column->addWidget(kindLine_);
    // A held position without a value falls back to its cost: 10 units bought for 500 show 500.
    // With no units left, the realized gain stands here instead.
    column->addWidget(held ? new kit::AmountText(holding.value.value_or(holding.cost), Size::hero)
                           : new kit::AmountText(holding.realized, Size::hero, true));
    // The percentage is measured against the cost: 50 gained on a cost of 500 is 1000 basis
    // points, a tenth.
    if (held && holding.unrealized)
      column->addWidget(new GainText(*holding.unrealized, holding.cost), 0, Qt::AlignLeft);
    form_->addSection()->addRow(row);
  }

  // Position.
  {
    kit::FormSection* section = form_->addSection(kit::interfaceText("Position"));
    // Labels are kept in row order and skipped rows leave no gap, so a place in positionLabels_
    // does not stand for a fixed figure.
    auto add = [this, section](const char* key, QWidget* value) {
      auto* title = new KitLabel(kit::interfaceText(key), RampStep::body, ColorToken::ink);
      positionLabels_.push_back(title);
      section->addRow(holding_detail::labelledRow(title, value));
    };
    auto text = [](const QString& shown) {
      return new KitLabel(shown, RampStep::body, ColorToken::ink);
    };
    add("Units", text(QString::fromStdString(holding.quantity.formatted(separator))));
    if (const std::optional<UnitPrice> average = averageCost(holding))
      add("Average cost", text(holding_detail::unitPriceText(*average, 2, hidden)));
    add("Cost", new kit::AmountText(holding.cost, Size::small));
    if (holding.value && held) add("Value", new kit::AmountText(*holding.value, Size::small));
    if (holding.unrealized && held)
      add("Gain not yet sold", new kit::AmountText(*holding.unrealized, Size::small, true));
    add("Gain from sales", new kit::AmountText(holding.realized, Size::small, true));
    add("Dividends", new kit::AmountText(holding.dividends, Size::small));
    if (const std::optional<Money> total = totalReturn(holding))
      add("Total return", new kit::AmountText(*total, Size::small, true));
  }

  // Prices.
  {
    kit::FormSection* section = form_->addSection(
        kit::interfaceText("Prices"),
        kit::interfaceText("Each price you type values what you hold from that day on. Without "
                           "one, a holding is valued at the price of its last purchase or sale."));
    // Both parts are needed, since the line joins the price with its day.
    if (holding.price && holding.priceDate) {
      valuedAt_ = new KitLabel(holding_detail::unitPriceText(*holding.price, 6, hidden) +
                                   QStringLiteral(" \u00B7 ") +
                                   QString::fromStdString(mediumLabel(*holding.priceDate)),
                               RampStep::body, ColorToken::inkSecondary);
      section->addRow(holding_detail::labelledRow(
          new KitLabel(kit::interfaceText("Valued at"), RampStep::body, ColorToken::ink),
          valuedAt_));
    }
    addPrice_ = holding_detail::actionButton("Add a price", "plus", ColorToken::accent);
    section->addRow(addPrice_);
    // The security is captured by value: `holding` refers to holding_, which a later read can
    // replace or reset while the button still exists.
    connect(addPrice_, &QAbstractButton::clicked, this, [this, security = holding.security] {
      setSheet(InvestmentSheet::price(std::nullopt, security));
    });
    std::vector<SecurityPrice> prices =
        data_ ? pricesOf(holdingID_, *data_) : std::vector<SecurityPrice>();
    // pricesOf returns the newest first, so cutting the tail keeps the most recent ones.
    if (prices.size() > kListedPrices)
      prices.erase(prices.begin() + static_cast<std::ptrdiff_t>(kListedPrices), prices.end());
    for (const SecurityPrice& price : prices) {
      auto* button = new kit::RowButton;
      const QString date = QString::fromStdString(mediumLabel(price.date));
      const QString shown = holding_detail::unitPriceText(price.price, 6, hidden);
      // Built from the shown text, so a screen reader gets the masked price too while amounts are
      // hidden.
      button->setAccessibleName(date + QStringLiteral(", ") + shown);
      QHBoxLayout* line = holding_detail::lineOf(button, 10);
      line->addWidget(new KitLabel(date, RampStep::body, ColorToken::ink), 1, Qt::AlignVCenter);
      line->addWidget(new KitLabel(shown, RampStep::body, ColorToken::inkSecondary), 0,
                      Qt::AlignVCenter);
      section->addRow(button);
      priceButtons_.push_back(button);
      connect(button, &QAbstractButton::clicked, this, [this, price, security = holding.security] {
        setSheet(InvestmentSheet::price(price, security));
      });
    }
  }

  // Trades.
  {
    kit::FormSection* section = form_->addSection(kit::interfaceText("Trades"));
    // Unlike the prices, the trades are listed without a limit.
    const std::vector<Trade> trades = data_ ? tradesOf(holdingID_, *data_) : std::vector<Trade>();
    for (const Trade& trade : trades) {
      auto* button = new kit::RowButton;
      QHBoxLayout* line = holding_detail::lineOf(button, 10);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(4);
      const QString kind =
          QString::fromStdString(localizedInAppLanguage(holding_detail::tradeKindKey(trade.kind)));
      texts->addWidget(new KitLabel(kind, RampStep::body, ColorToken::ink));
      std::string second = mediumLabel(trade.date);
      // A dividend's second line is its date alone, without a quantity.
      if (trade.kind != TradeKind::dividend)
        second += " \u00B7 " + trade.quantity.formatted(separator);
      texts->addWidget(new KitLabel(QString::fromStdString(second), RampStep::caption,
                                    ColorToken::inkSecondary));
      line->addLayout(texts, 1);
      // A purchase is money going out, so its sign is flipped for display: 12000 minor units show
      // as -12000. Sales and dividends appear as stored, and the trade itself is not altered.
      const Money shown = trade.kind == TradeKind::buy
                              ? Money(-trade.amount.minorUnits, trade.amount.currency)
                              : trade.amount;
      line->addWidget(new kit::AmountText(shown, kit::AmountText::Size::small, true), 0,
                      Qt::AlignTop);
      button->setAccessibleName(kind + QStringLiteral(", ") + QString::fromStdString(second));
      section->addRow(button);
      tradeButtons_.push_back(button);
      // The trade is copied into the handler, as the list it comes from ends with this block.
      connect(button, &QAbstractButton::clicked, this, [this, trade] {
        setSheet(InvestmentSheet::trade(trade, trade.kind, trade.securityID, trade.accountID));
      });
    }
    buyMore_ = holding_detail::actionButton("Buy more", "plus.circle", ColorToken::accent);
    sell_ = holding_detail::actionButton("Sell", "minus.circle", ColorToken::accent);
    dividend_ = holding_detail::actionButton("Dividend", "arrow.down.circle", ColorToken::accent);
    // The order here is the order of the rows. The pointers are copied into the table, so the
    // three buttons must be made before it.
    const std::pair<kit::RowButton*, TradeKind> kinds[] = {
        {buyMore_, TradeKind::buy}, {sell_, TradeKind::sell}, {dividend_, TradeKind::dividend}};
    for (const auto& [button, kind] : kinds) {
      section->addRow(button);
      // `kind = kind` makes a copy of the structured binding for the handler, which runs long
      // after the loop has ended.
      connect(button, &QAbstractButton::clicked, this,
              [this, kind = kind] { setSheet(InvestmentSheet::newTradeFor(holdingID_, kind)); });
    }
  }

  // Editing and deleting.
  {
    kit::FormSection* section = form_->addSection();
    edit_ = holding_detail::actionButton("Edit investment", "pencil", ColorToken::accent);
    delete_ = holding_detail::actionButton("Delete investment", "trash", ColorToken::negative);
    section->addRow(edit_);
    section->addRow(delete_);
    connect(edit_, &QAbstractButton::clicked, this,
            [this, security = holding.security] { setSheet(InvestmentSheet::security(security)); });
    connect(delete_, &QAbstractButton::clicked, this, &HoldingDetailView::askToDelete);
    // An ID without a readable security leaves nothing to delete. askToDelete and deleteSecurity
    // check this again for themselves.
    if (!securityID) delete_->setEnabled(false);
  }
}

void HoldingDetailView::setSheet(InvestmentSheet sheet) {
  // One sheet at a time: a second request while sheetHost_ is set is ignored, not queued.
  if (sheetHost_) return;
  QWidget* content = investmentSheetContent(store_, sheet, data_);
  // Without content the page is left as it was, with sheet_ untouched.
  if (content == nullptr) return;
  // Moved only after the content has been made from it. The finished handler below resets it.
  sheet_ = std::move(sheet);
  sheetHost_ = new kit::SheetHost(content, window());
  sheetHost_->sheetChromeForwarding(kit::hidesAmounts(this));
  connect(sheetHost_, &QDialog::finished, this, [this] {
    sheet_.reset();
    // The page's window takes the keyboard back from the closed sheet.
    if (isVisible()) window()->activateWindow();
  });
  sheetHost_->present();
}

void HoldingDetailView::askToDelete() {
  // A confirmation that is already open stays the only one.
  if (confirmation_ || !securityIDOf(holdingID_)) return;
  const std::string name = holding_ ? holding_->security.name : std::string();
  confirmation_ = new kit::DestructiveConfirmation(
      window(), QString::fromStdString(localizedInAppLanguage("Delete {name}?", {{"name", name}})),
      kit::interfaceText("Its trades in every account and its prices go too, with the transfers, "
                         "dividends and value changes they wrote. This cannot be undone."),
      kit::interfaceText("Delete investment"));
  confirmation_->setObjectName(QStringLiteral("deleteSecurityConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteSecurity(); });
  // finished comes for a refusal as well as an acceptance, so a cancelled question can be asked
  // again.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  // open() returns at once; the deletion starts from the accepted signal, not after this line.
  confirmation_->open();
}

// Deletes the security itself rather than this holding alone, which is why the question names
// every account. Without a readable ID it returns a future that is already finished.
QFuture<void> HoldingDetailView::deleteSecurity() {
  const std::optional<Uuid> security = securityIDOf(holdingID_);
  if (!security) return QtFuture::makeReadyFuture();
  return deliverTo(this, store_.investments().deleteSecurity(*security), [this] {
    // A read that finds the holding gone may have reached take first and queued the dismissal
    // there; whichever comes first sets the flag and the other does nothing.
    if (closing_) return;
    closing_ = true;
    // After this answer's own future has finished, not inside it.
    QMetaObject::invokeMethod(
        this, [this] { kit::dismissSheet(this); }, Qt::QueuedConnection);
  });
}

}  // namespace coffer
