#include "app/taxes/tax_review_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <variant>

#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_review_card {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace
}  // namespace tax_review_card

std::int64_t taxReviewStartPeriod(const TaxYear& year, const CalendarDate& today) {
  std::int64_t start = 1;
  for (const TaxYear::Period& period : year.periods) {
    if (YearMonth::make(year.year, period.lastMonth).lastDay() < today) start = period.number;
  }
  return start;
}

std::string taxReviewSentence(const TaxReviewIssue& issue, const std::string& categoryName,
                              bool hidden) {
  using tax_review_card::Overloaded;
  return std::visit(
      Overloaded{[&](const TaxReviewIssue::IncomeNotCounted& i) {
                   return localizedInAppLanguage(
                       "{name} took in {amount} and does not count",
                       {{"name", categoryName}, {"amount", moneyText(i.amount, hidden)}});
                 },
                 [](const TaxReviewIssue::IncomeWithoutDocument& i) {
                   return localizedInAppLanguage("Income with nothing attached: {count}",
                                                 {{"count", std::to_string(i.count)}});
                 },
                 [](const TaxReviewIssue::Pending& i) {
                   return localizedInAppLanguage("Transactions still pending: {count}",
                                                 {{"count", std::to_string(i.count)}});
                 },
                 [](const TaxReviewIssue::OtherCurrency& i) {
                   return localizedInAppLanguage("Money in {code} is left out of the figures.",
                                                 {{"code", i.currency.code()}});
                 }},
      issue.value);
}

TransactionFilter taxReviewFilter(const TaxYear& year, std::int64_t number,
                                  const TaxReviewIssue& issue) {
  const auto found =
      std::find_if(year.periods.begin(), year.periods.end(),
                   [number](const TaxYear::Period& p) { return p.number == number; });
  TransactionFilter filter;
  if (found == year.periods.end()) return filter;
  filter.dates = DateWindow::between(CalendarDate{year.year, found->firstMonth, 1},
                                     YearMonth::make(year.year, found->lastMonth).lastDay());
  if (const auto* pending = std::get_if<TaxReviewIssue::Pending>(&issue.value)) {
    filter.categoryIDs = pending->categoryIDs;
    filter.statuses = {TransactionStatus::pending};
  } else if (const auto* bare = std::get_if<TaxReviewIssue::IncomeWithoutDocument>(&issue.value)) {
    filter.categoryIDs = bare->categoryIDs;
  }
  return filter;
}

TaxReviewCard::TaxReviewCard(CofferStore& store, TaxYear year, std::int64_t period,
                             Navigator* navigator, bool hidesAmounts,
                             std::function<void(Uuid)> count,
                             std::function<void(std::int64_t)> chose, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent),
      store_(store),
      year_(std::move(year)),
      period_(std::clamp<std::int64_t>(
          period, 1, std::max<std::int64_t>(1, static_cast<std::int64_t>(year_.periods.size())))),
      navigator_(navigator),
      hidesAmounts_(hidesAmounts),
      count_(std::move(count)),
      chose_(std::move(chose)) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxReviewCard"));
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading =
      new kit::KitLabel(kit::interfaceText("Before you file"), Step::title3, ColorToken::ink);
  heading->setHeading(true);
  column->addWidget(heading);
  std::vector<std::int64_t> numbers;
  for (const TaxYear::Period& p : year_.periods) numbers.push_back(p.number);
  menu_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Period"),
      {[this] { return period_; }, [this](std::int64_t n) { choosePeriod(n); }}, numbers,
      [this](const std::int64_t& n) {
        const TaxYear::Period& p = year_.periods.at(static_cast<std::size_t>(n - 1));
        return QString::fromStdString(periodMonthsLabel(p.firstMonth, p.lastMonth, year_.year));
      },
      {}, true);
  column->addWidget(menu_, 0, Qt::AlignLeft);
  rowsHost_ = new QWidget;
  auto* rows = new QVBoxLayout(rowsHost_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  column->addWidget(rowsHost_);
  if (!year_.periods.empty()) read();
}

const TaxYear::Period& TaxReviewCard::chosen() const {
  return year_.periods.at(static_cast<std::size_t>(period_ - 1));
}

void TaxReviewCard::choosePeriod(std::int64_t period) {
  if (period == period_ || period < 1 || static_cast<std::size_t>(period) > year_.periods.size()) {
    return;
  }
  period_ = period;
  menu_->picker()->refresh();
  if (chose_) chose_(period_);
  read();
}

void TaxReviewCard::read() {
  const int asked = ++reads_;
  using Issues = std::vector<TaxReviewIssue>;
  const TaxYear::Period& p = chosen();
  deliverTo(this, store_.taxes().taxReview(year_.year, p.firstMonth, p.lastMonth),
            [this, asked](ReadResult<Issues> read) {
              // A later choice's answer wins.
              if (asked != reads_) return;
              failed_ = !std::holds_alternative<Issues>(read);
              if (failed_) {
                issues_.reset();
              } else {
                issues_ = std::get<Issues>(std::move(read));
              }
              rebuildRows();
            });
}

void TaxReviewCard::rebuildRows() {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  auto* layout = static_cast<QVBoxLayout*>(rowsHost_->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) delete widget;
    if (QLayout* inner = item->layout()) {
      while (QLayoutItem* part = inner->takeAt(0)) {
        delete part->widget();
        delete part;
      }
    }
    delete item;
  }
  rows_.clear();
  note_ = nullptr;
  if (failed_ || (issues_ && issues_->empty())) {
    note_ = new kit::KitLabel(failed_ ? kit::interfaceText("This period could not be reviewed.")
                                      : kit::interfaceText("Nothing to look at in this period."),
                              Step::body, ColorToken::inkSecondary);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    return;
  }
  if (!issues_) return;
  for (const TaxReviewIssue& issue : *issues_) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new kit::SymbolMark("exclamationmark.circle", 14, ColorToken::caution), 0,
                    Qt::AlignTop);
    std::string name;
    const auto* notCounted = std::get_if<TaxReviewIssue::IncomeNotCounted>(&issue.value);
    if (notCounted) name = store_.categoryName(notCounted->categoryID).value_or(std::string());
    auto* sentence =
        new kit::KitLabel(QString::fromStdString(taxReviewSentence(issue, name, hidesAmounts_)),
                          Step::body, ColorToken::ink);
    sentence->setWordWrap(true);
    line->addWidget(sentence, 1);
    kit::PillButton* button = nullptr;
    if (notCounted) {
      button = new kit::PillButton(kit::interfaceText("Decide"), kit::PillButton::Kind::glass);
      const Uuid id = notCounted->categoryID;
      connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (count_) count_(id);
      });
    } else if (navigator_ && !std::holds_alternative<TaxReviewIssue::OtherCurrency>(issue.value)) {
      button = new kit::PillButton(kit::interfaceText("See them"), kit::PillButton::Kind::glass);
      connect(button, &QAbstractButton::clicked, this, [this, issue] { seeThem(issue); });
    }
    if (button != nullptr) {
      button->setAccessibleName(button->text() + QStringLiteral(", ") + sentence->text());
      line->addWidget(button, 0, Qt::AlignVCenter);
    }
    layout->addWidget(row);
    rows_.push_back({sentence, button});
  }
}

void TaxReviewCard::seeThem(const TaxReviewIssue& issue) {
  if (!navigator_) return;
  TransactionFilter filter = taxReviewFilter(year_, period_, issue);
  navigator_->setTransactionDetail(std::nullopt);
  navigator_->showTransactions(std::move(filter));
}

}  // namespace coffer
