/*
 * Lays out two account widgets, a list row and a grid cell, each built once in its constructor
 * from a balance it keeps. Helper functions decide which optional lines exist by returning an
 * empty optional, and the pointer to a line that was not built stays null. Nothing here listens to
 * the store, so a changed balance or privacy flag needs a new widget. That flag goes to the
 * helpers that write credit and confirmed amounts as text and picks some accessible names; the
 * AmountText widgets are built without it.
 */
#include "app/accounts/account_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/accounts/accounts_page_figures.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

kit::KitLabel* label(const std::string& text, Step step, ColorToken token) {
  return new kit::KitLabel(QString::fromStdString(text), step, token);
}

void semibold(kit::KitLabel* label) {
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
}

// A child laid on a rounded shape of the ink at a low opacity.
class Washed final : public QWidget {
 public:
  Washed(double opacity, std::optional<double> radius) : opacity_(opacity), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so a repaint after a change of appearance picks up the new ink.
    QColor fill = kit::tokenColor(ColorToken::ink, kit::appearanceFor(this));
    // Scales the ink's own alpha instead of replacing it: an opaque ink at 0.08 gives 0.08, one at
    // half alpha gives 0.04.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * opacity_));
    const QRectF r(rect());
    // Without a given radius the ends become half circles: a shape 18 high gets a radius of 9,
    // whatever height the layout settles on.
    const double radius = radius_ ? *radius_ : r.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    painter.fillPath(shape, fill);
  }

 private:
  double opacity_;
  std::optional<double> radius_;
};

}  // namespace

// The parameter has been moved from by the time the body runs, so everything below reads balance_
// or the account reference into it.
AccountCard::AccountCard(AccountBalance balance, CalendarDate today, AccountTypeAppearance type,
                         bool framed, bool hidesAmounts, QWidget* parent)
    : QWidget(parent), balance_(std::move(balance)) {
  setObjectName(QStringLiteral("accountCard"));
  const Account& account = balance_.account;
  // Has no parent yet; the last step hands it to a Card or straight to the outer layout.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new kit::CategoryIconCircle(
      type.symbolName, kit::paletteColor(account.colorIndex, kit::appearanceFor(this)), false));
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  name_ = label(account.name, Step::bodyStrong,
                account.isArchived ? ColorToken::inkSecondary : ColorToken::ink);
  name_->setElided(true);
  std::string subtitle = type.name;
  if (account.isArchived) subtitle += " · " + kit::interfaceText("Archived").toStdString();
  subtitle_ = label(subtitle, Step::callout, ColorToken::inkSecondary);
  names->addWidget(name_);
  names->addWidget(subtitle_);
  // The stretch gives the spare width to the names, and name_ is elided, so a long name gives way
  // before the amounts do.
  head->addLayout(names, 1);
  head->addSpacing(8);
  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(2);
  amount_ = new kit::AmountText(
      balance_.current, framed ? kit::AmountText::Size::large : kit::AmountText::Size::medium);
  amounts->addWidget(amount_, 0, Qt::AlignRight);
  if (auto confirmed = confirmedLine(balance_, hidesAmounts)) {
    confirmed_ = label(*confirmed, Step::caption, ColorToken::inkTertiary);
    // With amounts hidden, the accessible name says the word for hidden in place of the figure;
    // otherwise it repeats the visible text.
    confirmed_->setAccessibleName(
        hidesAmounts ? kit::interfaceText("Confirmed: {amount}",
                                          {{"amount", kit::interfaceText("Hidden").toStdString()}})
                     : confirmed_->text());
    amounts->addWidget(confirmed_, 0, Qt::AlignRight);
  }
  head->addLayout(amounts);
  column->addLayout(head);

  // Bar, usage and available text are made together or not at all, so bar_, usage_ and available_
  // are null together; due_ can be null on its own when there is no due text.
  if (auto credit = cardCreditLines(balance_, today, hidesAmounts)) {
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    bar_ = new kit::ProgressBar(credit->usage,
                                kit::paletteColor(account.colorIndex, kit::appearanceFor(this)));
    block->addWidget(bar_);
    auto* row = new QHBoxLayout;
    usage_ = label(credit->usageText, Step::caption,
                   credit->overLimit ? ColorToken::negative : ColorToken::inkSecondary);
    available_ = label(credit->availableText, Step::caption, ColorToken::inkTertiary);
    if (hidesAmounts)
      available_->setAccessibleName(kit::interfaceText(
          "{amount} available", {{"amount", kit::interfaceText("Hidden").toStdString()}}));
    row->addWidget(usage_);
    row->addStretch(1);
    row->addWidget(available_);
    block->addLayout(row);
    if (credit->dueText) {
      due_ = label(*credit->dueText, Step::caption, ColorToken::inkTertiary);
      block->addWidget(due_);
    }
    column->addLayout(block);
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (framed) {
    outer->addWidget(new kit::Card(content));
  } else {
    outer->addWidget(content);
  }
  // Built from the labels' texts, so it includes the archived mark. The amounts are left to the
  // child widgets.
  setAccessibleName(name_->text() + QStringLiteral(", ") + subtitle_->text());
}

// The store is read for the type's style and today's date during construction only; no reference
// to it is kept.
AccountTile::AccountTile(AccountBalance balance, const CofferStore& store,
                         std::optional<CalendarDate> reconciledOn, bool hidesAmounts,
                         QWidget* parent)
    : QWidget(parent), balance_(std::move(balance)) {
  setObjectName(QStringLiteral("accountTile"));
  setMinimumHeight(kMinimumHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 16);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  // The 30 by 30 frame less a margin of 7 on both sides leaves 30 - 14 = 16, exactly the size of
  // the symbol.
  auto* symbolFrame = new Washed(0.08, 10);
  symbolFrame->setFixedSize(30, 30);
  auto* symbolBox = new QHBoxLayout(symbolFrame);
  symbolBox->setContentsMargins(7, 7, 7, 7);
  symbolBox->addWidget(new kit::SymbolMark(store.accountTypeStyle(balance_.account.type).symbolName,
                                           16, ColorToken::ink));
  head->addWidget(symbolFrame);
  head->addStretch(1);
  if (auto badge = reconciledBadge(reconciledOn, store.today())) {
    // No radius is given, so this one is painted as a capsule around the badge text.
    auto* capsule = new Washed(0.07, std::nullopt);
    auto* inside = new QHBoxLayout(capsule);
    inside->setContentsMargins(8, 2, 8, 2);
    inside->setSpacing(4);
    const ColorToken tone = badge->lately ? ColorToken::ink : ColorToken::inkSecondary;
    // A recent reconciliation gets both the check mark and the stronger ink; an older one keeps
    // only its text in the secondary ink.
    if (badge->lately) inside->addWidget(new kit::SymbolMark("checkmark", 10, tone));
    badge_ = label(badge->text, Step::caption, tone);
    semibold(badge_);
    inside->addWidget(badge_);
    head->addWidget(capsule);
  }
  column->addLayout(head);
  // Takes up the spare height, so the name and the figures sit at the bottom however tall the cell
  // becomes.
  column->addStretch(1);
  name_ = label(balance_.account.name, Step::callout, ColorToken::ink);
  semibold(name_);
  name_->setElided(true);
  column->addWidget(name_);
  amount_ = new kit::AmountText(balance_.current, kit::AmountText::Size::large);
  column->addWidget(amount_);
  // creditUsage() is dereferenced below without a test, so tileCreditLine() must give a line only
  // for a balance that has a usage.
  if (auto line = tileCreditLine(balance_, store.today(), hidesAmounts)) {
    const bool over = balance_.isOverLimit();
    // Over the limit, bar and text turn to the negative colour together; an empty optional gives
    // the bar no colour of its own from here.
    bar_ = new kit::ProgressBar(*balance_.creditUsage(),
                                over ? std::optional<QColor>(kit::tokenColor(
                                           ColorToken::negative, kit::appearanceFor(this)))
                                     : std::nullopt);
    column->addWidget(bar_);
    credit_ = label(*line, Step::caption, over ? ColorToken::negative : ColorToken::inkSecondary);
    column->addWidget(credit_);
  }
  card->setContentLayout(column);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  setAccessibleName(name_->text());
}

}  // namespace coffer
