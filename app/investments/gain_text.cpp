/*
 * Shows a gain and, beside it, its percentage of a basis when there is one to show. The
 * constructor fills the labels through refresh, and event calls it again when amounts are hidden
 * or revealed, the language changes or the widget appears. Text and colour both come from the same
 * basis points, so they agree.
 */
#include "app/investments/gain_text.h"

#include <QEvent>
#include <QHBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "core/investments/investment_texts.h"
#include "core/investments/portfolio.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

GainText::GainText(Money gain, std::optional<Money> basis, QWidget* parent)
    : QWidget(parent), gain_(std::move(gain)), basis_(std::move(basis)) {
  setObjectName(QStringLiteral("gainText"));
  amount_ = new kit::AmountText(gain_, kit::AmountText::Size::small, true);
  percent_ = new kit::KitLabel(QString(), Step::caption, ColorToken::positive);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(amount_, 0, Qt::AlignVCenter);
  row->addWidget(percent_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  refresh();
}

std::optional<std::string> GainText::percentText(const Money& gain,
                                                 const std::optional<Money>& basis, bool hidden) {
  if (hidden || !basis) return std::nullopt;
  const std::optional<std::int64_t> points = Portfolio::basisPoints(gain, *basis);
  if (!points) return std::nullopt;
  return gainPercentText(*points);
}

bool GainText::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange || event->type() == QEvent::Show)
    refresh();
  return QWidget::event(event);
}

void GainText::refresh() {
  const std::optional<std::string> text = percentText(gain_, basis_, kit::hidesAmounts(this));
  percent_->setVisible(text.has_value());
  // The old text and colour stay in the hidden label; the next refresh that has a percentage sets
  // both before use.
  if (!text) return;
  percent_->setText(QString::fromStdString(*text));
  // Zero counts as a gain: -250 points take the negative colour, 0 the positive one.
  const bool loss = basis_ && Portfolio::basisPoints(gain_, *basis_).value_or(0) < 0;
  percent_->setToken(loss ? ColorToken::negative : ColorToken::positive);
}

}  // namespace coffer
