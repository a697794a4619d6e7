#include "app/sharing/shared_balances.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"
#include "app/sharing/shared_balance_texts.h"
#include "core/support/checked_int.h"

namespace coffer {

using kit::AmountText;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

QWidget* totalsContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("sharedTotalsContent"));
  return content;
}

// A caption beside its figure, both centred on the line.
QHBoxLayout* captionedFigure(KitLabel* caption, AmountText* figure) {
  auto* pair = new QHBoxLayout;
  pair->setSpacing(4);
  pair->addWidget(caption, 0, Qt::AlignVCenter);
  pair->addWidget(figure, 0, Qt::AlignVCenter);
  return pair;
}

}  // namespace

SharedTotalsCard::SharedTotalsCard(CofferStore::SharedTotals totals, QWidget* parent)
    : kit::Card(totalsContent(), kit::kDefaultDensity, kit::Elevation::card, parent),
      totals_(std::move(totals)) {
  setObjectName(QStringLiteral("sharedTotalsCard"));
  const Money net(saturatedInt64(static_cast<__int128>(totals_.owedToYou.minorUnits) -
                                 totals_.youOwe.minorUnits),
                  totals_.currency);
  headline_ = new KitLabel(QString::fromStdString(totalsHeadline(totals_.owedToYou.minorUnits,
                                                                 totals_.youOwe.minorUnits)),
                           Step::callout, ColorToken::inkSecondary);
  net_ = new AmountText(magnitudeOf(net), AmountText::Size::hero);
  owedCaption_ =
      new KitLabel(kit::interfaceText("They owe you"), Step::caption, ColorToken::inkSecondary);
  owed_ = new AmountText(totals_.owedToYou, AmountText::Size::small);
  oweCaption_ =
      new KitLabel(kit::interfaceText("You owe"), Step::caption, ColorToken::inkSecondary);
  owe_ = new AmountText(totals_.youOwe, AmountText::Size::small);

  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(headline_, 0, Qt::AlignLeft);
  column->addWidget(net_, 0, Qt::AlignLeft);
  auto* pairs = new QHBoxLayout;
  pairs->setSpacing(24);
  pairs->addLayout(captionedFigure(owedCaption_, owed_));
  pairs->addLayout(captionedFigure(oweCaption_, owe_));
  pairs->addStretch(1);
  column->addLayout(pairs);
}

std::vector<Money> PersonRow::shownAmounts(const std::vector<AccountBalance>& balances) {
  return personShownAmounts(balances);
}

PersonRow::PersonRow(CofferStore::SharedPerson person, QWidget* parent)
    : QWidget(parent), person_(std::move(person)) {
  setObjectName(QStringLiteral("personRow"));
  const std::vector<Money> shown = shownAmounts(person_.balances);
  const bool several = shown.size() >= 2;

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);

  auto* leading = new QVBoxLayout;
  leading->setSpacing(4);
  name_ = new KitLabel(QString::fromStdString(person_.name), Step::bodyStrong, ColorToken::ink);
  name_->setElided(true);
  leading->addWidget(name_);
  if (shown.size() == 1) {
    status_ = new KitLabel(QString::fromStdString(personStatusText(shown.front().minorUnits)),
                           Step::caption, ColorToken::inkSecondary);
    leading->addWidget(status_);
  }
  leading->addStretch(1);
  row->addLayout(leading, 1);
  row->addSpacing(8);

  auto* trailing = new QVBoxLayout;
  trailing->setSpacing(4);
  for (const Money& amount : shown) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addStretch(1);
    KitLabel* status = nullptr;
    if (several) {
      status = new KitLabel(QString::fromStdString(personStatusText(amount.minorUnits)),
                            Step::caption, ColorToken::inkSecondary);
      line->addWidget(status, 0, Qt::AlignBaseline);
    }
    auto* figure = new AmountText(magnitudeOf(amount), AmountText::Size::medium);
    line->addWidget(figure, 0, Qt::AlignBaseline);
    amountStatuses_.push_back(status);
    figures_.push_back(figure);
    trailing->addLayout(line);
  }
  trailing->addStretch(1);
  row->addLayout(trailing);
}

}  // namespace coffer
