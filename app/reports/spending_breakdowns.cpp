/*
 * Turns a period's spending rows into two lists of clickable rows, and a clicked row into a
 * transaction filter. Both section constructors build their widgets once, with the help of
 * breakdownRow and listCard, and neither section has a method to replace its data later. A click
 * runs through the section's drillDown, which joins the stored period with the row's category or
 * payee and hands the filter to show_. The category section first passes its rows through
 * donutSlices and builds both the donut and the list from the result, so a row's dot has the
 * colour of its sector.
 */
#include "app/reports/spending_breakdowns.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/design_tokens.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/reports/spending_donut.h"

namespace coffer {

namespace {

constexpr int kCategoryDot = 12;

// A filled circle in a palette colour.
class PaletteDot : public QWidget {
 public:
  // The index is kept rather than a finished colour: paintEvent looks the colour up again for the
  // widget's current appearance, so a repaint after a change of theme picks up the right shade.
  explicit PaletteDot(std::int64_t colorIndex) : colorIndex_(colorIndex) {
    setFixedSize(kCategoryDot, kCategoryDot);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::paletteColor(colorIndex_, kit::appearanceFor(this)));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  std::int64_t colorIndex_;
};

// A row button padded by the density, at least `height` tall, over a
// horizontal stack of 12 points.
kit::RowButton* breakdownRow(const BreakdownMetrics& metrics, double height, QHBoxLayout*& line) {
  // The caller gets two things back: the row itself and, through `line`, the layout it must fill.
  // Heights are whole pixels rounded up, so 47.6 becomes 48 and the row is never lower than its
  // metric.
  auto* row = new kit::RowButton;
  row->setMinimumHeight(static_cast<int>(std::ceil(height)));
  row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  line = new QHBoxLayout(row);
  // Layouts take no negative margins: the list's outset and the row's
  // padding cancel here, so the content lines up with the card's.
  const int side = std::max(0, metrics.rowPadding + metrics.listInset);
  // With the metrics of this file the sum is 0 in either density (14 - 14 and 20 - 20). The clamp
  // matters only if an inset ever outgrows its padding.
  line->setContentsMargins(side, 0, side, 0);
  line->setSpacing(12);
  return row;
}

// The card of a list: its stack widened by the rows' own padding.
kit::Card* listCard(QWidget*& stackHolder, QVBoxLayout*& stack, kit::Density density) {
  // Both references are overwritten. The caller adds its rows to `stack` after the card exists,
  // and ends with a stretch so that spare height gathers below them.
  stackHolder = new QWidget;
  stack = new QVBoxLayout(stackHolder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  return new kit::Card(stackHolder, density);
}

}  // namespace

std::vector<CategorySpend> donutSlices(const std::vector<CategorySpend>& spending) {
  std::vector<std::int64_t> indices;
  indices.reserve(spending.size());
  for (const CategorySpend& row : spending) indices.push_back(row.colorIndex);
  // Only the colour index of the copied rows changes; order, names and totals stay as given. The
  // loop stops at the shorter of the two lists, so a row without a counterpart in `distinct` would
  // keep its own index.
  const std::vector<int> distinct = kit::distinctPaletteIndices(indices);
  std::vector<CategorySpend> slices = spending;
  for (std::size_t i = 0; i < slices.size() && i < distinct.size(); ++i) {
    slices[i].colorIndex = distinct[i];
  }
  return slices;
}

std::optional<std::int64_t> spendingShare(std::int64_t minorUnits, const Money& categoryTotal) {
  // This also keeps the division below from meeting a zero. Callers must treat the empty result as
  // "show no share", not as 0 %.
  if (categoryTotal.minorUnits < 1) return std::nullopt;
  // 128 bits: a share of an amount near the int64 limit still fits.
  const __int128 share = static_cast<__int128>(minorUnits) * 100 / categoryTotal.minorUnits;
  // Division drops the fraction: 1999 of 3000 gives 199900 / 3000 = 66. Shares can therefore add
  // up to less than 100; three equal thirds give 33 each, 99 together.
  return static_cast<std::int64_t>(share);
}

TransactionFilter periodFilter(const ReportPeriod& range) {
  TransactionFilter filter;
  filter.dates = DateWindow::between(range.first, range.last);
  return filter;
}

TransactionFilter categoryDrillDown(const ReportPeriod& range, const Uuid& categoryID) {
  TransactionFilter filter = periodFilter(range);
  // A single category on top of the period's dates; the other fields stay as periodFilter left
  // them.
  filter.categoryIDs = {categoryID};
  return filter;
}

TransactionFilter merchantDrillDown(const ReportPeriod& range, const MerchantSpend& merchant) {
  TransactionFilter filter = periodFilter(range);
  if (merchant.payeeID) {
    filter.payeeIDs = {*merchant.payeeID};
  } else {
    // There is no id to match here, so the filter asks for the missing payee instead. Leaving this
    // branch out would return the bare period filter, which names no payee condition.
    filter.missing = {MissingDimension::payee};
  }
  return filter;
}

BreakdownMetrics BreakdownMetrics::of(kit::Density density) noexcept {
  // Any density other than compact takes the second set, whose heights are 1.7 times the compact
  // ones: 28 becomes 47.6 and 36 becomes 61.2. In both sets the inset is the exact negative of the
  // padding, which breakdownRow relies on for its zero margin; change the two together.
  if (density == kit::Density::compact) return {-14, 14, 28, 36};
  return {-20, 20, 47.6, 61.2};
}

CategoryBreakdownSection::CategoryBreakdownSection(std::vector<CategorySpend> spending,
                                                   Money categoryTotal, ReportPeriod range,
                                                   QVariant replayOn, ShowTransactions show,
                                                   kit::Density density, QWidget* parent)
    : QWidget(parent), slices_(donutSlices(spending)), range_(range), show_(std::move(show)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("Where it went")));
  // On this path donut_ stays null and rows_ stays empty, so users of donut() have to check it.
  // The empty card takes the stretch that the list's card takes otherwise.
  if (slices_.empty()) {
    column->addWidget(
        new kit::Card(
            new kit::EmptyState("chart.pie", kit::interfaceText("Nothing spent"),
                                kit::interfaceText("Nothing is recorded for this period. Choose "
                                                   "another period above, or add a transaction.")),
            density),
        1);
    return;
  }
  // The donut receives all slices, while the list below stops at kListedCategories: with eleven
  // categories the ring has eleven and the list eight. Its centre button ends in the same
  // drillDown as a row.
  donut_ = new SpendingDonut(
      slices_, std::move(replayOn), [this](const Uuid& id) { drillDown(id); }, density);
  column->addWidget(new kit::Card(donut_, density));

  const BreakdownMetrics metrics = BreakdownMetrics::of(density);
  QWidget* holder = nullptr;
  QVBoxLayout* stack = nullptr;
  kit::Card* card = listCard(holder, stack, density);
  const std::size_t listed = std::min(slices_.size(), kListedCategories);
  for (std::size_t i = 0; i < listed; ++i) {
    const CategorySpend& slice = slices_[i];
    QHBoxLayout* line = nullptr;
    kit::RowButton* row = breakdownRow(metrics, metrics.categoryRowHeight, line);
    row->setObjectName(
        QString::fromStdString("CategoryBreakdown-" + slice.categoryID.uuidString()));
    line->addWidget(new PaletteDot(slice.colorIndex), 0, Qt::AlignVCenter);
    const QString name = QString::fromStdString(slice.name);
    auto* nameLabel = new kit::KitLabel(name, kit::TypeRamp::Step::body, kit::ColorToken::ink);
    nameLabel->setElided(true);
    line->addWidget(nameLabel, 1);
    line->addSpacing(8);
    QString accessible = name;
    // The share is measured against the categoryTotal passed in, not against a sum of the slices.
    // When there is none, the row has no percentage, and its accessible name is the category name
    // alone.
    if (const std::optional<std::int64_t> share =
            spendingShare(slice.total.minorUnits, categoryTotal)) {
      // percentText is given the whole percentage times 100, so a share of 66 goes in as 6600.
      const QString percent = QString::fromStdString(percentText(*share * 100));
      auto* shareLabel =
          new kit::KitLabel(percent, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
      shareLabel->setObjectName("CategoryBreakdownShare");
      line->addWidget(shareLabel, 0, Qt::AlignVCenter);
      accessible += QStringLiteral(", ") + percent;
    }
    line->addWidget(new kit::AmountText(slice.total, kit::AmountText::Size::small), 0,
                    Qt::AlignVCenter);
    row->setAccessibleName(accessible);
    // The id is copied into the closure, so a later click does not depend on the loop's reference.
    connect(row, &kit::RowButton::clicked, this, [this, id = slice.categoryID] { drillDown(id); });
    stack->addWidget(row);
    rows_.push_back(row);
  }
  // Beside a taller section the card reaches down with it, its rows on top.
  stack->addStretch(1);
  column->addWidget(card, 1);
}

void CategoryBreakdownSection::drillDown(const Uuid& categoryID) {
  // An empty std::function throws when called, so a section built without a closure ignores clicks
  // instead.
  if (show_) show_(categoryDrillDown(range_, categoryID));
}

MerchantBreakdownSection::MerchantBreakdownSection(std::vector<MerchantSpend> merchants,
                                                   ReportPeriod range, ShowTransactions show,
                                                   kit::Density density, QWidget* parent)
    : QWidget(parent), range_(range), show_(std::move(show)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("Where you spend most")));
  const BreakdownMetrics metrics = BreakdownMetrics::of(density);
  QWidget* holder = nullptr;
  QVBoxLayout* stack = nullptr;
  kit::Card* card = listCard(holder, stack, density);
  // All merchants get a row, with no limit as in the category list and no empty state: an empty
  // vector leaves a card without rows.
  for (const MerchantSpend& merchant : merchants) {
    QHBoxLayout* line = nullptr;
    kit::RowButton* row = breakdownRow(metrics, metrics.payeeRowHeight, line);
    row->setObjectName(QString::fromStdString("MerchantBreakdown-" + merchant.id()));
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* name =
        new kit::KitLabel(nameOf(merchant), kit::TypeRamp::Step::body, kit::ColorToken::ink);
    name->setElided(true);
    auto* count = new kit::KitLabel(countOf(merchant.transactionCount),
                                    kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    texts->addWidget(name);
    texts->addWidget(count);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(new kit::AmountText(merchant.total, kit::AmountText::Size::small), 0,
                    Qt::AlignVCenter);
    // Built from the labels' own texts, so what is read out follows the same wording as the name
    // and count on the row.
    row->setAccessibleName(name->text() + QStringLiteral(", ") + count->text());
    // The merchant is captured by value because the vector is a constructor parameter and is gone
    // by the time a row can be clicked.
    connect(row, &kit::RowButton::clicked, this, [this, merchant] { drillDown(merchant); });
    stack->addWidget(row);
    rows_.push_back(row);
  }
  // Beside a taller section the card reaches down with it, its rows on top.
  stack->addStretch(1);
  column->addWidget(card, 1);
}

void MerchantBreakdownSection::drillDown(const MerchantSpend& merchant) {
  if (show_) show_(merchantDrillDown(range_, merchant));
}

QString MerchantBreakdownSection::nameOf(const MerchantSpend& merchant) {
  // The payee id decides, not the name: a row without an id gets the fixed text even if its name
  // is filled in. merchantDrillDown makes the same distinction.
  if (!merchant.payeeID) return kit::interfaceText("No payee recorded");
  return QString::fromStdString(merchant.name);
}

QString MerchantBreakdownSection::countOf(std::int64_t transactionCount) {
  // An ICU plural pattern: a count of 1 gives "1 transaction" in English, while 0 and 2 take the
  // other form. A translation can bring the plural forms of its own language.
  return kit::interfaceText("{count, plural, one {# transaction} other {# transactions}}",
                            {{"count", transactionCount}});
}

}  // namespace coffer
