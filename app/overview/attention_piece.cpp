/*
 * Shows the first alerts, and where there is room an account overdue for reconciliation, as
 * clickable tiles on one card. Changes in the store's areas, the language or the hiding of amounts
 * schedule a refresh, which discards all tiles and builds them again from the store. Each tile
 * carries its own copy of its alert in its callbacks, which lead back to the piece and from there
 * to the navigator or the store. The stale reconciliation comes from outside through setStale and
 * is matched with the store's accounts at each use.
 */
#include "app/overview/attention_piece.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/alert_phrasing.h"
#include "app/overview/piece_chrome.h"
#include "core/dates/date_labels.h"

namespace coffer {

// The base is a button, and the two labels are laid out on top of it. An empty dismiss leaves the
// tile without a context menu.
AttentionTile::AttentionTile(const QString& title, const QString& detail,
                             std::function<void()> open, std::function<void()> dismiss,
                             QWidget* parent)
    : kit::RowButton(parent), dismiss_(std::move(dismiss)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kInset, kInset, kInset, kInset);
  column->setSpacing(2);
  title_ = new PieceText(title, kit::TypeRamp::Step::callout, kit::ColorToken::ink,
                         {.weight = QFont::DemiBold});
  title_->setWordWrap(true);
  // Without this the label would take the mouse events itself and a click on the words would not
  // press the tile; the detail label needs the same.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(title_);
  detail_ = new kit::KitLabel(detail, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  detail_->setWordWrap(true);
  detail_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // At most two lines.
  detail_->setMaximumHeight(2 * detail_->fontMetrics().lineSpacing() + 1);
  column->addWidget(detail_);
  setText(title);
  setAccessibleName(title);
  setAccessibleDescription(detail);
  // The callback is moved into the connection, so it lives as long as the tile. An empty one makes
  // the click do nothing.
  connect(this, &QAbstractButton::clicked, this, [open = std::move(open)] {
    if (open) open();
  });
  if (dismiss_) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
      kit::BuiltMenu built = kit::buildMenu(menuEntries());
      kit::execMenuPresenter().present(*built.menu, {mapToGlobal(at), nullptr});
    });
  }
}

std::vector<kit::MenuEntry> AttentionTile::menuEntries() const {
  if (!dismiss_) return {};
  return {kit::MenuCommand{kit::interfaceText("Dismiss"), "xmark", dismiss_}};
}

// Draws the faint background first and then lets the base class paint over it.
void AttentionTile::paintEvent(QPaintEvent* event) {
  {
    // The inner block ends this painter before the base class paints, since a widget may have only
    // one active painter at a time.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
    // Scales the token's own alpha instead of replacing it: an opaque ink ends at 0.06, a
    // half-transparent one at 0.03.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * kFillOpacity));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
  }
  kit::RowButton::paintEvent(event);
}

AttentionPiece::AttentionPiece(CofferStore& store, Navigator& navigator,
                               std::optional<OverviewDetails::StaleReconciliation> stale,
                               QWidget* parent)
    : PieceCard({.title = kit::interfaceText("For your attention"),
                 .tone = kit::GlassTone::clear,
                 .accessory = new kit::KitLabel(QString(), kit::TypeRamp::Step::caption,
                                                kit::ColorToken::inkSecondary)},
                parent),
      store_(store),
      navigator_(navigator),
      stale_(std::move(stale)),
      holder_(new QWidget) {
  // The cast holds because the accessory handed to PieceCard above is a KitLabel; change the two
  // together.
  count_ = static_cast<kit::KitLabel*>(accessory());
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  // Only changes that can alter a tile or the count schedule a drawing; category changes matter
  // because limit alerts show a category's name.
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::alerts) refreshCall_.schedule();
  });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts) refreshCall_.schedule();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange) { refreshCall_.schedule(); });
  refresh();
}

void AttentionPiece::setStale(std::optional<OverviewDetails::StaleReconciliation> stale) {
  // Equal values return early, so setting the same figures again keeps the existing tiles, and
  // with them the keyboard focus.
  if (stale == stale_) return;
  stale_ = std::move(stale);
  refresh();
}

// Returns a copy of the account. If the named account is no longer among the store's accounts the
// result is empty, and both the tile and its share of the count disappear.
std::optional<Account> AttentionPiece::staleAccount() const {
  if (!stale_) return std::nullopt;
  for (const Account& account : store_.accountsArea().accounts()) {
    if (account.id == stale_->accountID) return account;
  }
  return std::nullopt;
}

// Counts what exists, not what is drawn: five alerts and a stale account give 6 while only two
// tiles are shown.
std::size_t AttentionPiece::count() const {
  return store_.budgetArea().alerts().size() + (staleAccount() ? 1 : 0);
}

void AttentionPiece::openAlert(const LedgerAlert& alert) {
  navigator_.openAlert(alert.kind, store_);
}

void AttentionPiece::dismissAlert(const LedgerAlert& alert) { store_.dismissAlert(alert); }

void AttentionPiece::openAccounts() { navigator_.show(Destination::accounts); }

void AttentionPiece::refresh() {
  refreshCall_.done();
  titleLabel()->setText(kit::interfaceText("For your attention"));
  setAccessibleName(titleLabel()->text());
  count_->setText(QString::number(count()));
  // Remembers which form of the amounts the tiles are built with, so that showEvent can tell
  // whether they are out of date.
  builtHidden_ = kit::hidesAmounts(this);
  // Deleting the content widget deletes the tiles in it, so tiles_ must be emptied before anyone
  // reads it again. On the first run content_ is null and the delete does nothing.
  delete content_;
  tiles_.clear();
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const std::vector<LedgerAlert>& alerts = store_.budgetArea().alerts();
  for (std::size_t i = 0; i < alerts.size() && i < kAlertTiles; ++i) {
    // A copy, because the callbacks below outlive this loop and the store's list may be replaced
    // while the tile still stands.
    const LedgerAlert alert = alerts[i];
    const AlertPhrasing words = AlertPhrasing::of(alert.kind, store_, builtHidden_);
    auto* tile = new AttentionTile(
        QString::fromStdString(words.title), QString::fromStdString(words.detail),
        [this, alert] { openAlert(alert); }, [this, alert] { dismissAlert(alert); });
    column->addWidget(tile);
    tiles_.push_back(tile);
  }
  // The account only fills a free place: with one alert it becomes the second tile, with two it is
  // left to the count alone.
  if (alerts.size() < kAlertTiles) {
    if (const std::optional<Account> account = staleAccount()) {
      // No dismissal is passed, so this tile has no menu; it goes away when the stale
      // reconciliation or its account does.
      auto* tile = new AttentionTile(
          kit::interfaceText("{name} not reconciled", {{"name", account->name}}),
          kit::interfaceText("Since {date}", {{"date", dayMonthLabel(stale_->reconciledOn)}}),
          [this] { openAccounts(); });
      column->addWidget(tile);
      tiles_.push_back(tile);
    }
  }
  column->addStretch(1);
  holder_->layout()->addWidget(content_);
}

bool AttentionPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    refreshCall_.schedule();
  }
  return PieceCard::event(event);
}

void AttentionPiece::showEvent(QShowEvent* event) {
  // Catches a switch of amount hiding that the tiles have not followed yet, and redraws before the
  // piece is seen with the wrong form.
  if (builtHidden_ != kit::hidesAmounts(this)) refresh();
  PieceCard::showEvent(event);
}

}  // namespace coffer
