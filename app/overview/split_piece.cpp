/*
 * Turns a category pace into shares of the whole and shows them as a bar above a matching list.
 * SplitFigures::of() does the arithmetic once, and the bar and the rows both read its result, each
 * part coloured by its position so that a dot matches its segment. SplitPiece keeps holder_
 * throughout and replaces content_ inside it in rebuild(). New figures rebuild at once, while
 * changed category names or a new language schedule it through rebuildCall_.
 */
#include "app/overview/split_piece.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/overview/piece_chrome.h"

namespace coffer {

namespace split_parts {

// Brings a 128-bit sum back to 64 bits: a total past either end stops at the limit instead of
// wrapping to the other sign.
std::int64_t held(__int128 value) noexcept {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::clamp<__int128>(value, kMin, kMax));
}

QColor restColor(const kit::KitAppearance& appearance) {
  QColor ink = kit::tokenColor(kit::ColorToken::ink, appearance);
  ink.setAlphaF(static_cast<float>(ink.alphaF() * SplitBar::kRestOpacity));
  return ink;
}

// A dot of 8 points in a colour worked out at each paint.
class Dot : public QWidget {
 public:
  explicit Dot(std::optional<std::size_t> position) : position_(position) {
    setFixedSize(8, 8);
    setAccessibleName(QString());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance appearance = kit::appearanceFor(this);
    painter.setPen(Qt::NoPen);
    // No position means the rest, which has the faint ink instead of a colour of its own.
    painter.setBrush(position_ ? splitColor(*position_, appearance) : restColor(appearance));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  std::optional<std::size_t> position_;
};

}  // namespace split_parts

std::int64_t SplitFigures::share(std::int64_t amount, std::int64_t denominator) noexcept {
  const std::int64_t whole = std::max<std::int64_t>(denominator, 1);
  // Widened before the multiplication, since an amount above about 9.2 × 10^14 times 10,000 no
  // longer fits 64 bits. The division drops the remainder: 1 of 3 gives 3,333. Negative amounts
  // end at 0, and 5 of 0 is divided by 1 and held at 10,000.
  const __int128 q = static_cast<__int128>(amount) * 10'000 / whole;
  return static_cast<std::int64_t>(std::clamp<__int128>(q, 0, 10'000));
}

QString SplitFigures::percentText(std::int64_t share) {
  // Cuts to the whole percent below, so 3,799 shows as 37. Three equal parts read 33 each and add
  // up to 99.
  return QString::fromStdString(kit::wholePercentText(share / 100));
}

// Needs two passes, as no share can be worked out before the total of all lines is known. The
// first four lines count as the top ones in the order they come; nothing is sorted here. Lines of
// 500, 300, 100, 50, 30 and 20 total 1,000 and give shares of 5,000, 3,000, 1,000 and 500, with a
// rest of 50 at 500.
SplitFigures SplitFigures::of(const std::optional<CategoryPace>& pace) {
  SplitFigures figures;
  // Gives the reference below something to bind to when there is no pace, so the lines are read in
  // place and not copied.
  const std::vector<CategoryPace::Line> none;
  const std::vector<CategoryPace::Line>& lines = pace ? pace->lines : none;
  const CurrencyCode currency = lines.empty() ? CurrencyCode::eur() : lines.front().spent.currency;
  __int128 total = 0;
  __int128 rest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    total += lines[i].spent.minorUnits;
    if (i >= kTop) rest += lines[i].spent.minorUnits;
  }
  const std::int64_t denominator = std::max<std::int64_t>(split_parts::held(total), 1);
  for (std::size_t i = 0; i < lines.size() && i < kTop; ++i) {
    figures.top.push_back({lines[i].categoryID, lines[i].name, lines[i].spent,
                           share(lines[i].spent.minorUnits, denominator)});
  }
  figures.rest = Money(split_parts::held(rest), currency);
  figures.restShare = share(figures.rest.minorUnits, denominator);
  return figures;
}

QColor splitColor(std::size_t position, const kit::KitAppearance& appearance) {
  // Four colours for the four top parts: with a larger kTop two segments of one bar would share a
  // colour.
  switch (position % 4) {
    case 0:
      return kit::paletteColor(0, appearance);
    case 1:
      return kit::paletteColor(3, appearance);
    case 2:
      return kit::paletteColor(5, appearance);
    default:
      return kit::tokenColor(kit::ColorToken::inkTertiary, appearance);
  }
}

SplitBar::SplitBar(SplitFigures figures, QWidget* parent)
    : QWidget(parent), figures_(std::move(figures)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(QString());
}

std::vector<std::pair<double, double>> SplitBar::segments(double width) const {
  std::vector<std::pair<double, double>> found;
  double x = 0;
  for (const SplitFigures::Part& part : figures_.top) {
    // The least width and the gaps come on top of the shares, and the rest absorbs them. Over 200,
    // shares of 5,000, 3,000, 1,000 and 500 start at 0, 102, 164 and 186; the rest starts at 198
    // and is 2 wide instead of 10.
    const double wide = std::max(kSmallest, static_cast<double>(part.share) / 10'000 * width);
    found.emplace_back(x, wide);
    x += wide + kGap;
  }
  // Where the parts before it have used up the width, the rest is still listed, with a width of 0,
  // and paintEvent() passes over it.
  if (figures_.rest.minorUnits > 0) found.emplace_back(x, std::max(0.0, width - x));
  return found;
}

QSize SplitBar::sizeHint() const { return {160, static_cast<int>(kHeight)}; }
QSize SplitBar::minimumSizeHint() const { return {40, static_cast<int>(kHeight)}; }

void SplitBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  const std::vector<std::pair<double, double>> parts = segments(width());
  const double radius = kHeight / 2;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [x, wide] = parts[i];
    if (wide <= 0) continue;
    QPainterPath capsule;
    // The horizontal radius is held to half the width, so the narrowest part, 4 wide, is rounded
    // by 2 across and 7 down.
    capsule.addRoundedRect(QRectF(x, 0, wide, kHeight), std::min(radius, wide / 2), radius);
    // segments() puts the rest after all top parts, so an index past them can only be the rest.
    const bool isRest = i >= figures_.top.size();
    painter.fillPath(capsule,
                     isRest ? split_parts::restColor(appearance) : splitColor(i, appearance));
  }
}

SplitPiece::SplitPiece(std::optional<CategoryPace> pace, bool isLoaded, CofferStore& store,
                       Navigator&, QWidget* parent)
    : PieceCard({.title = kit::interfaceText("How it splits"), .tone = kit::GlassTone::clear},
                parent),
      store_(store),
      pace_(std::move(pace)),
      isLoaded_(isLoaded),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  // Amounts arrive through setFigures(); the store is watched only for the names the rows look up
  // in it.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categoryNames) rebuildCall_.schedule();
          });
  rebuild();
}

void SplitPiece::setFigures(std::optional<CategoryPace> pace, bool isLoaded) {
  // Equal figures leave the widgets standing, and with them the pointers handed out by bar() and
  // rows().
  if (pace == pace_ && isLoaded == isLoaded_) return;
  pace_ = std::move(pace);
  isLoaded_ = isLoaded;
  rebuild();
}

void SplitPiece::rebuild() {
  rebuildCall_.done();
  titleLabel()->setText(kit::interfaceText("How it splits"));
  setAccessibleName(titleLabel()->text());
  // Deleting the widget takes its children along and removes it from the holder's layout; on the
  // first run it is null, which delete accepts. bar_ and rows_ point into it and are reset
  // straight away. Both paths below set content_ anew before leaving.
  delete content_;
  bar_ = nullptr;
  rows_.clear();
  spinner_ = nullptr;
  failed_ = nullptr;
  state_ = pieceState(pace_.has_value(), isLoaded_);
  // Worked out in every state, so without a pace figures() is empty and does not keep the last
  // values.
  figures_ = SplitFigures::of(pace_);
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
  column->setSpacing(12);
  bar_ = new SplitBar(figures_);
  column->addWidget(bar_);
  // Builds one row for a top part or, with an empty position, for the rest. The captures by
  // reference hold because it is called only within this method.
  const auto addRow = [&](std::optional<std::size_t> position, const QString& name,
                          std::int64_t share, const Money& amount) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new split_parts::Dot(position), 0, Qt::AlignVCenter);
    auto* label = new kit::KitLabel(name, kit::TypeRamp::Step::callout, kit::ColorToken::ink);
    label->setElided(true);
    line->addWidget(label, 1);
    line->addSpacing(8);
    auto* percent = new kit::KitLabel(SplitFigures::percentText(share),
                                      kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    line->addWidget(percent, 0, Qt::AlignVCenter);
    line->addWidget(new kit::AmountText(amount, kit::AmountText::Size::small), 0, Qt::AlignVCenter);
    row->setAccessibleName(name + QStringLiteral(", ") + SplitFigures::percentText(share));
    column->addWidget(row);
    rows_.push_back(row);
  };
  for (std::size_t i = 0; i < figures_.top.size(); ++i) {
    const SplitFigures::Part& part = figures_.top[i];
    // The store's present name comes first and the one carried by the pace is the fallback, so a
    // renamed category shows without new figures.
    addRow(i, QString::fromStdString(store_.categoryName(part.categoryID).value_or(part.name)),
           part.share, part.spent);
  }
  // The same test as in SplitBar::segments(), so the bar and the list show the rest together or
  // not at all.
  if (figures_.rest.minorUnits > 0) {
    addRow(std::nullopt, kit::interfaceText("The rest"), figures_.restShare, figures_.rest);
  }
  column->addStretch(1);
  holder_->layout()->addWidget(content_);
}

bool SplitPiece::event(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) rebuildCall_.schedule();
  return PieceCard::event(event);
}

}  // namespace coffer
