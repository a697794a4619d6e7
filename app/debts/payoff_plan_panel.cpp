/*
 * Draws the payoff plan of one currency and passes the user's choices on; it works out no plan
 * itself. The constructor builds the frame and leaves the texts empty until the first show(). A
 * new order or extra amount goes out through actions_, and the owner answers with another show().
 * Only the result column is rebuilt then, so the field being typed in is never replaced by the
 * panel.
 */
#include "app/debts/payoff_plan_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "app/debts/debt_figures.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/number_field.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "core/dates/date_labels.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

KitLabel* planWrapping(const QString& text, Step step, ColorToken color) {
  auto* label = new KitLabel(text, step, color);
  label->setWordWrap(true);
  return label;
}

// The key is the English text looked up for the label. The stretch at the end keeps the label and
// its value together on the left.
QWidget* planLabelledValue(const char* key, QWidget* value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new KitLabel(kit::interfaceText(key), Step::body, ColorToken::ink), 0,
                  Qt::AlignVCenter);
  line->addWidget(value, 0, Qt::AlignVCenter);
  line->addStretch(1);
  return row;
}

}  // namespace

PayoffPlanPanel::PayoffPlanPanel(CurrencyCode currency, std::string extraText, Actions actions,
                                 QWidget* parent)
    : QWidget(parent), currency_(std::move(currency)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("payoffPlanPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  heading_ = new KitLabel(QString(), Step::title3, ColorToken::ink);
  heading_->setHeading(true);
  column->addWidget(heading_);
  // The position in this list carries the meaning: 0 is avalanche and 1 is snowball. The handler
  // below and show() both count on it, so a change of order has to be made in all three.
  order_ = new kit::SegmentedChoice(
      kit::interfaceText("Order"),
      QStringList{kit::interfaceText("Dearest first"), kit::interfaceText("Smallest first")});
  column->addWidget(order_, 0, Qt::AlignLeft);
  connect(order_, &kit::SegmentedChoice::chosen, this, [this](int index) {
    if (actions_.strategy)
      actions_.strategy(index == 1 ? PayoffPlan::Strategy::snowball
                                   : PayoffPlan::Strategy::avalanche);
  });

  auto* extraRow = new QWidget;
  auto* extraLine = new QHBoxLayout(extraRow);
  extraLine->setContentsMargins(0, 0, 0, 0);
  extraLine->setSpacing(12);
  extraLine->addWidget(
      new KitLabel(kit::interfaceText("Extra each month"), Step::body, ColorToken::ink), 1,
      Qt::AlignVCenter);
  extra_ = new kit::NumberTextField(QStringLiteral("0"));
  extra_->setAlignment(Qt::AlignRight);
  extra_->setFixedWidth(140);
  extra_->setAccessibleName(kit::interfaceText("Extra each month"));
  // Set before the signal is connected, because textChanged also fires for setText(); the
  // prefilled text is not reported as typing.
  extra_->setText(QString::fromStdString(extraText));
  extraLine->addWidget(extra_, 0, Qt::AlignVCenter);
  column->addWidget(extraRow);
  // The text goes out raw at each change, with the currency that tells the owner which plan it
  // belongs to. An empty callback is allowed and skipped.
  connect(extra_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    if (actions_.extra) actions_.extra(currency_, typed.toStdString());
  });

  // The result has a widget and column of its own, so that show() can empty it without touching
  // the controls above or the notes below.
  result_ = new QWidget;
  resultColumn_ = new QVBoxLayout(result_);
  resultColumn_->setContentsMargins(0, 0, 0, 0);
  resultColumn_->setSpacing(8);
  column->addWidget(result_);
  explanation_ = planWrapping(QString(), Step::caption, ColorToken::inkSecondary);
  column->addWidget(explanation_);
  converted_ = planWrapping(QString(), Step::caption, ColorToken::inkSecondary);
  column->addWidget(converted_);
}

// Can be called any number of times. Nothing of the group is kept, so each call must bring all
// that is to be shown. The extra field is left alone, as it already holds what the user typed.
void PayoffPlanPanel::show(const PayoffPlan::Group& group, bool several,
                           PayoffPlan::Strategy strategy,
                           const std::unordered_map<Uuid, std::string>& names) {
  heading_->setText(
      several ? QString::fromStdString(localizedInAppLanguage("A plan to pay them off, in {code}",
                                                              {{"code", group.currency.code()}}))
              : kit::interfaceText("A plan to pay them off"));
  order_->setChosenIndex(strategy == PayoffPlan::Strategy::snowball ? 1 : 0);

  // The result is drawn afresh; the heading, the order and the field stay.
  kit::clearLayout(resultColumn_);
  // The label it pointed to went with the old result, and the branch without a debt-free month
  // makes no new one.
  interest_ = nullptr;
  const PayoffPlan& plan = group.plan;
  const PlanTexts texts = PlanTexts::of(plan, names, kit::hidesAmounts(this));
  // The debt-free month decides the branch: with it come the month, the interest, the comparison
  // and the order of the debts; without it there is only the advice to pay more.
  if (texts.debtFree) {
    auto* free = new KitLabel(QString::fromStdString(monthYearLabel(*texts.debtFree)),
                              Step::bodyStrong, ColorToken::ink);
    resultColumn_->addWidget(planLabelledValue("Debt-free", free));
    interest_ = new kit::AmountText(plan.plan.totalInterest, kit::AmountText::Size::small);
    resultColumn_->addWidget(planLabelledValue("Interest", interest_));
    // Savings are measured against each debt keeping its own payment. If that would never end,
    // there is nothing to measure against, and one sentence says so instead.
    if (plan.asThingsAre.paysOff) {
      for (const std::string& line : texts.savings)
        resultColumn_->addWidget(
            planWrapping(QString::fromStdString(line), Step::callout, ColorToken::positive));
    } else {
      resultColumn_->addWidget(planWrapping(
          kit::interfaceText("At each debt’s own payment, not all of them would ever be paid off."),
          Step::callout, ColorToken::inkSecondary));
    }
    resultColumn_->addWidget(
        planWrapping(QString::fromStdString(texts.order), Step::caption, ColorToken::inkSecondary));
  } else {
    resultColumn_->addWidget(planWrapping(
        kit::interfaceText("At these payments the interest is never covered. Raise a payment or "
                           "add an extra amount."),
        Step::callout, ColorToken::negative));
  }

  explanation_->setText(kit::interfaceText(
      strategy == PayoffPlan::Strategy::snowball
          ? "The extra goes to the smallest debt; when one is paid off, its payment joins the "
            "extra. A debt gone soonest."
          : "The extra goes to the debt with the highest interest; when one is paid off, its "
            "payment joins the extra. The least interest in all."));
  // Joins the codes with commas only between them: USD and GBP become "USD, GBP", and a single
  // code stands alone.
  std::string codes;
  for (const CurrencyCode& code : group.converted) {
    if (!codes.empty()) codes += ", ";
    codes += code.code();
  }
  // Shown only when the group counts debts from other currencies. The text is emptied as well, so
  // a hidden label does not keep the note of an earlier plan.
  converted_->setVisible(!group.converted.empty());
  converted_->setText(QString::fromStdString(
      group.converted.empty()
          ? std::string()
          : localizedInAppLanguage(
                "Debts in {codes} are counted in {code} at the latest exchange rate.",
                {{"codes", codes}, {"code", group.currency.code()}})));
}

// Reads the result back as text, one entry for each widget in the column, in the order shown. A
// labelled row gives its label and value joined by a space, such as "Debt-free" followed by the
// month.
std::vector<std::string> PayoffPlanPanel::resultLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < resultColumn_->count(); ++i) {
    QWidget* widget = resultColumn_->itemAt(i)->widget();
    if (widget == nullptr) continue;
    std::string line;
    for (auto* label : widget->findChildren<QLabel*>()) {
      if (!line.empty()) line += " ";
      // An amount is also a QLabel, but its text is taken from its pieces, joined without spaces
      // so that the figure stays whole.
      auto* amount = qobject_cast<kit::AmountText*>(label);
      if (amount == nullptr) {
        line += label->text().toStdString();
        continue;
      }
      for (const kit::AmountText::Piece& piece : amount->pieces()) line += piece.text.toStdString();
    }
    // findChildren() looks only below the widget, so a sentence that is itself the label has given
    // nothing yet and is read here.
    if (auto* label = qobject_cast<QLabel*>(widget)) line = label->text().toStdString();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace coffer
