/*
 * Lists merchants with their totals and bars in a card, and links to the payees place. The
 * constructor and setFigures store the merchants with the loaded flag and go through rebuild,
 * which replaces the whole content. Without merchants the content is a waiting body chosen by the
 * piece state; with them it is one row each, all bars sharing one scale.
 */
#include "app/overview/merchants_piece.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/usual_bar.h"

namespace coffer {

// Starting from 1 covers an empty list and totals of zero or less, so the scale is always
// positive. Totals of 900 and 300 give 900.
std::int64_t MerchantsPiece::widest(const std::vector<MerchantSpend>& merchants) noexcept {
  std::int64_t largest = 1;
  for (const MerchantSpend& merchant : merchants) {
    largest = std::max(largest, merchant.total.minorUnits);
  }
  return largest;
}

MerchantsPiece::MerchantsPiece(std::optional<std::vector<MerchantSpend>> merchants, bool isLoaded,
                               Navigator& navigator, QWidget* parent)
    : PieceCard(
          {.title = kit::interfaceText("Where most of it went"), .tone = kit::GlassTone::clear},
          parent),
      navigator_(navigator),
      merchants_(std::move(merchants)),
      isLoaded_(isLoaded),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  rebuild();
}

void MerchantsPiece::setFigures(std::optional<std::vector<MerchantSpend>> merchants,
                                bool isLoaded) {
  // The flag counts as well as the list: with no merchants, a change of it alone can turn the busy
  // state into the failed one.
  if (merchants == merchants_ && isLoaded == isLoaded_) return;
  merchants_ = std::move(merchants);
  isLoaded_ = isLoaded;
  rebuild();
}

void MerchantsPiece::openPayees() { navigator_.show(Destination::payees); }

void MerchantsPiece::rebuild() {
  rebuildCall_.done();
  // Set again on each rebuild because a language change arrives here too, and the title belongs to
  // the card rather than to the replaced content.
  titleLabel()->setText(kit::interfaceText("Where most of it went"));
  setAccessibleName(titleLabel()->text());
  // The rows, bars and labels go with the content, so the lists and pointers to them are emptied
  // before anything new is made.
  delete content_;
  rows_.clear();
  bars_.clear();
  link_ = nullptr;
  spinner_ = nullptr;
  failed_ = nullptr;
  state_ = pieceState(merchants_.has_value(), isLoaded_);
  if (state_ != PieceState::shown) {
    const PieceWaiting waiting = pieceWaiting(state_, titleLabel()->text());
    content_ = waiting.body;
    spinner_ = waiting.spinner;
    failed_ = waiting.failed;
    // Adding the waiting body to the layout makes it a child of the holder, and the next rebuild
    // deletes it like any other content.
    holder_->layout()->addWidget(content_);
    return;
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const std::int64_t scale = widest(*merchants_);
  for (const MerchantSpend& merchant : *merchants_) {
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    const QString name = QString::fromStdString(merchant.name);
    auto* nameLabel = new kit::KitLabel(name, kit::TypeRamp::Step::callout, kit::ColorToken::ink);
    nameLabel->setElided(true);
    // The name takes the spare width and is elided when short of it, so the amount keeps its size.
    top->addWidget(nameLabel, 1);
    top->addSpacing(8);
    top->addWidget(new kit::AmountText(merchant.total, kit::AmountText::Size::small), 0,
                   Qt::AlignVCenter);
    lines->addLayout(top);
    auto* bar = new UsualBar(merchant.total.minorUnits, std::nullopt, scale);
    lines->addWidget(bar);
    // Gives the row one spoken name holding both the merchant and the amount.
    row->setAccessibleName(name + QStringLiteral(", ") +
                           QString::fromStdString(sentenceAmount(merchant.total, this)));
    column->addWidget(row);
    rows_.push_back(row);
    bars_.push_back(bar);
  }
  column->addStretch(1);
  link_ = new PieceLink([] { return kit::interfaceText("Open Payees"); }, [this] { openPayees(); });
  column->addWidget(link_, 0, Qt::AlignLeft);
  holder_->layout()->addWidget(content_);
}

bool MerchantsPiece::event(QEvent* event) {
  if (event->type() == QEvent::LanguageChange ||
      event->type() == kit::amountFiguresRefreshEvent()) {
    // Deferred because a rebuild deletes the children of the widget now handling the event.
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

}  // namespace coffer
