/*
 * Shows the categories whose spending this month lies furthest from their usual amount, one row
 * with a bar for each. The figures are handed in through the constructor and `setFigures`; the
 * store supplies only category names and today's date. New figures, changed names, another
 * language or a change in hiding amounts lead to `rebuild`, which discards the old content and
 * puts either a waiting body or the rows into a holder that stays in the card. Pressing a row
 * sends the navigator to that category's transactions.
 */
#include "app/overview/against_usual_piece.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/usual_bar.h"

namespace coffer {

namespace against_usual_parts {

// Clamps to the 64-bit range: the smallest value less 1 stays the smallest value instead of
// wrapping to a large positive one.
std::int64_t held(__int128 value) noexcept {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (value > kMax) return kMax;
  if (value < kMin) return kMin;
  return static_cast<std::int64_t>(value);
}

// Left unclamped in 128 bits, so gaps beyond the 64-bit range still sort by their true size.
__int128 distance(const AgainstUsualPiece::Row& row) noexcept {
  const __int128 gap = static_cast<__int128>(row.line.spent.minorUnits) - row.usual.minorUnits;
  return gap < 0 ? -gap : gap;
}

}  // namespace against_usual_parts

std::vector<AgainstUsualPiece::Row> AgainstUsualPiece::rows(
    const std::optional<CategoryPace>& pace) {
  std::vector<Row> kept;
  if (!pace) return kept;
  for (const CategoryPace::Line& line : pace->lines) {
    const std::optional<Measured<Money>> usual = line.usual.measured();
    // A category whose usual is not measured, or is zero or less, has nothing to be compared with
    // and gets no row.
    if (!usual || usual->value.minorUnits <= 0) continue;
    kept.push_back({line, usual->value});
  }
  // Over and under count alike: 30 spent against 80 (gap 50) comes before 120 against 100 (gap
  // 20). Equal gaps keep the order of the pace's lines.
  std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) {
    return against_usual_parts::distance(a) > against_usual_parts::distance(b);
  });
  if (kept.size() > kShown) kept.erase(kept.begin() + kShown, kept.end());
  return kept;
}

std::int64_t AgainstUsualPiece::widest(const std::vector<Row>& rows) noexcept {
  // Starting at 1 keeps the scale positive even with no rows.
  std::int64_t largest = 1;
  for (const Row& row : rows) {
    largest = std::max({largest, row.line.spent.minorUnits, row.usual.minorUnits});
  }
  return largest;
}

std::int64_t AgainstUsualPiece::difference(const Row& row) noexcept {
  return against_usual_parts::held(static_cast<__int128>(row.line.spent.minorUnits) -
                                   row.usual.minorUnits);
}

TransactionFilter AgainstUsualPiece::filterFor(const Uuid& categoryID, const CalendarDate& today) {
  TransactionFilter filter;
  // On 17 March the window runs from 1 March to 17 March, matching the month the piece speaks of.
  filter.dates = DateWindow::between(CalendarDate{today.year, today.month, 1}, today);
  filter.categoryIDs = {categoryID};
  return filter;
}

AgainstUsualPiece::AgainstUsualPiece(CofferStore& store, Navigator& navigator,
                                     std::optional<CategoryPace> pace, bool isLoaded,
                                     QWidget* parent)
    : PieceCard({.title = kit::interfaceText("This month against the usual"),
                 .tone = kit::GlassTone::clear},
                parent),
      store_(store),
      navigator_(navigator),
      pace_(std::move(pace)),
      isLoaded_(isLoaded),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categoryNames) rebuildCall_.schedule();
          });
  rebuild();
}

void AgainstUsualPiece::setFigures(std::optional<CategoryPace> pace, bool isLoaded) {
  if (pace == pace_ && isLoaded == isLoaded_) return;
  pace_ = std::move(pace);
  isLoaded_ = isLoaded;
  rebuild();
}

void AgainstUsualPiece::openCategory(const Uuid& categoryID) {
  navigator_.showTransactions(filterFor(categoryID, store_.today()));
}

void AgainstUsualPiece::rebuild() {
  rebuildCall_.done();
  titleLabel()->setText(kit::interfaceText("This month against the usual"));
  setAccessibleName(titleLabel()->text());
  // Takes its child widgets with it, so the pointers to them are cleared next. Both paths below
  // set `content_` again.
  delete content_;
  buttons_.clear();
  caption_ = nullptr;
  spinner_ = nullptr;
  failed_ = nullptr;
  // Remembered so that `showEvent` can tell whether the content was built under another setting.
  builtHidden_ = kit::hidesAmounts(this);
  state_ = pieceState(pace_.has_value(), isLoaded_);
  rows_ = rows(pace_);
  if (state_ != PieceState::shown) {
    const PieceWaiting waiting = pieceWaiting(state_, titleLabel()->text());
    content_ = waiting.body;
    spinner_ = waiting.spinner;
    failed_ = waiting.failed;
    holder_->layout()->addWidget(content_);
    return;
  }
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QVBoxLayout* stack = PieceRow::stack();
  stack->setSpacing(8);
  column->addLayout(stack);
  // One scale for all rows makes their bars comparable: with 120 against 100 and 30 against 80,
  // both bars are given 120.
  const std::int64_t scale = widest(rows_);
  for (const Row& row : rows_) {
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    // The store's present name wins; the name carried in the line serves when the store has none
    // for the id.
    const QString name =
        QString::fromStdString(store_.categoryName(row.line.categoryID).value_or(row.line.name));
    auto* nameLabel = new kit::KitLabel(name, kit::TypeRamp::Step::callout, kit::ColorToken::ink);
    nameLabel->setElided(true);
    top->addWidget(nameLabel, 1);
    top->addSpacing(8);
    // Positive when more than usual was spent: 12000 less 10000 minor units gives 2000.
    const Money gap(difference(row), row.usual.currency);
    auto* amount = new kit::AmountText(gap, kit::AmountText::Size::small, true, gap.minorUnits > 0);
    top->addWidget(amount, 0, Qt::AlignVCenter);
    lines->addLayout(top);
    lines->addWidget(new UsualBar(row.line.spent.minorUnits, row.usual.minorUnits, scale));
    const QString spoken =
        name + QStringLiteral(", ") + QString::fromStdString(sentenceAmount(gap, this));
    const Uuid id = row.line.categoryID;
    auto* button = new PieceRow(content, spoken, [this, id] { openCategory(id); });
    button->setAccessibleDescription(kit::interfaceText("Show transactions"));
    stack->addWidget(button);
    buttons_.push_back(button);
  }
  caption_ = new kit::KitLabel(kit::interfaceText("The three furthest away · the line: the usual"),
                               kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  caption_->setWordWrap(true);
  column->addWidget(caption_);
  column->addStretch(1);
  holder_->layout()->addWidget(content_);
}

bool AgainstUsualPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

void AgainstUsualPiece::showEvent(QShowEvent* event) {
  // The amounts setting may have changed since the last build; rebuilding at once, instead of
  // scheduling it, replaces the stale rows before the base class handles the event.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  PieceCard::showEvent(event);
}

}  // namespace coffer
