/*
 * Draws the card of the leading open accounts and rebuilds its rows from the store. Store changes
 * and a language change schedule a refresh; the refresh orders the balances, keeps the first few,
 * updates the title, count and link, then replaces the rows. Pressing a row hands the navigator a
 * filter for that account, and the link asks it for the accounts place. The open-account total
 * must be set before the link is retitled, because the link's text is computed from it.
 */
#include "app/overview/accounts_piece.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "core/search/transaction_filter.h"

namespace coffer {

namespace accounts_piece_parts {

// Widened before the sign is turned: the smallest 64-bit value, -9223372036854775808, has no
// positive counterpart in 64 bits, so negating it there would overflow.
__int128 magnitude(std::int64_t value) noexcept {
  const __int128 wide = value;
  return wide < 0 ? -wide : wide;
}

// An account type's symbol in the ink, in `caption`, on a faint rounded
// square. Hidden from assistive technologies: the row says the name.
class TypeSymbol : public QWidget {
 public:
  explicit TypeSymbol(std::string symbol, QWidget* parent = nullptr)
      : QWidget(parent), symbol_(std::move(symbol)) {
    setFixedSize(AccountsPiece::kSymbolFrame, AccountsPiece::kSymbolFrame);
    setAccessibleName(QString());
  }

  const std::string& symbol() const noexcept { return symbol_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
    QColor fill = ink;
    // Scales the ink's own alpha instead of replacing it, so an opaque ink gives 0.08 and a
    // half-transparent one 0.04.
    fill.setAlphaF(static_cast<float>(ink.alphaF() * AccountsPiece::kSymbolOpacity));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), AccountsPiece::kSymbolRadius,
                         AccountsPiece::kSymbolRadius);
    painter.fillPath(shape, fill);
    const double side = kit::TypeRamp::size(kit::TypeRamp::Step::caption);
    kit::SymbolCatalog::paint(painter, symbol_,
                              QRectF((width() - side) / 2, (height() - side) / 2, side, side), ink);
  }

 private:
  std::string symbol_;
};

}  // namespace accounts_piece_parts

std::vector<AccountBalance> AccountsPiece::ordered(const std::vector<AccountBalance>& balances,
                                                   const CurrencyCode& base) {
  std::vector<AccountBalance> active;
  for (const AccountBalance& balance : balances) {
    if (!balance.account.isArchived) active.push_back(balance);
  }
  // Minor units are compared as they stand, with no conversion between currencies. With base EUR,
  // balances of 50 EUR, -900 USD and -200 EUR come out as -200 EUR, 50 EUR, -900 USD: the base
  // currency wins over size, and a debt ranks by its size.
  std::stable_sort(active.begin(), active.end(),
                   [&base](const AccountBalance& a, const AccountBalance& b) {
                     const bool aBase = a.current.currency == base;
                     const bool bBase = b.current.currency == base;
                     if (aBase != bBase) return aBase;
                     return accounts_piece_parts::magnitude(a.current.minorUnits) >
                            accounts_piece_parts::magnitude(b.current.minorUnits);
                   });
  return active;
}

AccountsPiece::AccountsPiece(CofferStore& store, Navigator& navigator, QWidget* parent)
    : PieceCard({.title = kit::interfaceText("Accounts"),
                 .tone = kit::GlassTone::clear,
                 .accessory = new kit::KitLabel(QString(), kit::TypeRamp::Step::caption,
                                                kit::ColorToken::inkSecondary)},
                parent),
      store_(store),
      navigator_(navigator),
      rowStack_(PieceRow::stack()) {
  // The cast holds because the base class was given a KitLabel as its accessory above; its text
  // stays empty until `refresh` fills it.
  count_ = static_cast<kit::KitLabel*>(accessory());
  setAccessibleName(titleLabel()->text());
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  rowStack_->setSpacing(4);
  column->addLayout(rowStack_);
  column->addStretch(1);
  link_ = new PieceLink(
      [this] {
        // Reads the total at the time it is called: 3 gives the plain text, 4 gives the counted
        // one.
        if (active_ < kShown + 1) return kit::interfaceText("Open Accounts");
        return kit::interfaceText("See the {count} in Accounts",
                                  {{"count", std::to_string(active_)}});
      },
      [this] { openAccounts(); });
  column->addWidget(link_, 0, Qt::AlignLeft);
  setBodyLayout(column);
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    // Net worth matters here for its currency, which decides the order, and the type catalogue for
    // the symbols.
    if (change == AccountsChange::balances || change == AccountsChange::netWorth ||
        change == AccountsChange::accountTypeCatalog) {
      refreshCall_.schedule();
    }
  });
  // Comes last, since `refresh` uses the count label, the link and the row stack without checking
  // them.
  refresh();
}

void AccountsPiece::showAccount(const Uuid& accountID) {
  TransactionFilter filter;
  filter.accountIDs = {accountID};
  navigator_.showTransactions(std::move(filter));
}

void AccountsPiece::openAccounts() { navigator_.show(Destination::accounts); }

void AccountsPiece::refresh() {
  refreshCall_.done();
  const std::vector<AccountBalance> all =
      ordered(store_.accountsArea().balances(), store_.accountsArea().netWorth().currency);
  active_ = all.size();
  // The smaller of the two counts keeps the end iterator in range: two open accounts give two
  // rows, none gives an empty list.
  shown_.assign(all.begin(),
                all.begin() + static_cast<std::ptrdiff_t>(std::min(kShown, all.size())));
  titleLabel()->setText(kit::interfaceText("Accounts"));
  setAccessibleName(titleLabel()->text());
  count_->setText(kit::interfaceText(
      "{shown} of {active}",
      {{"shown", std::to_string(shown_.size())}, {"active", std::to_string(active_)}}));
  link_->retitle();

  // Rows are deleted at once, so pointers taken from `rows()` do not outlive a refresh.
  for (PieceRow* row : rows_) {
    rowStack_->removeWidget(row);
    delete row;
  }
  rows_.clear();
  for (const AccountBalance& balance : shown_) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new accounts_piece_parts::TypeSymbol(
                        store_.accountTypeStyle(balance.account.type).symbolName),
                    0, Qt::AlignVCenter);
    auto* name =
        new PieceText(QString::fromStdString(balance.account.name), kit::TypeRamp::Step::callout,
                      kit::ColorToken::ink, {.weight = QFont::DemiBold});
    name->setElided(true);
    line->addWidget(name, 1, Qt::AlignVCenter);
    line->addSpacing(8);
    auto* amount = new kit::AmountText(balance.current, kit::AmountText::Size::small);
    line->addWidget(amount, 0, Qt::AlignVCenter);
    // The row's action holds its own copy of the id, because `balance` refers into `shown_`, which
    // the next refresh overwrites.
    const Uuid id = balance.account.id;
    auto* row = new PieceRow(content, name->text(), [this, id] { showAccount(id); });
    row->setAccessibleDescription(kit::interfaceText("Show transactions"));
    rowStack_->addWidget(row);
    rows_.push_back(row);
  }
}

bool AccountsPiece::event(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) refreshCall_.schedule();
  return PieceCard::event(event);
}

}  // namespace coffer
