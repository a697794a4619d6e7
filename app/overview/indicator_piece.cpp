/*
 * Makes the titles and labels of indicators and draws one indicator's reading as a card. The card
 * does not patch its content: rebuild clears the holder and makes everything again from piece_,
 * reading_ and isLoaded_, ending in the shown, failed or loading state. New figures rebuild at
 * once, as does being shown after the hiding of amounts has changed, while category names, amount
 * refreshes and language changes go through rebuildCall_. The accessors for the inner widgets
 * therefore return different objects after a rebuild, and callers should ask again and not keep
 * them.
 */
#include "app/overview/indicator_piece.h"

#include <unicode/unistr.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/overview/piece_chrome.h"
#include "core/support/app_language.h"

namespace coffer {

namespace indicator_piece_parts {

QString lowerInInterfaceLocale(const QString& text) {
  icu::UnicodeString lower = icu::UnicodeString::fromUTF8(text.toStdString());
  lower.toLower(interfaceLocale());
  std::string out;
  lower.toUTF8String(out);
  return QString::fromStdString(out);
}

}  // namespace indicator_piece_parts

const char* indicatorLabelKey(PanelIndicator::Figure figure) noexcept {
  switch (figure) {
    case PanelIndicator::Figure::spending:
      return "Spending";
    case PanelIndicator::Figure::income:
      return "Income";
    case PanelIndicator::Figure::left:
      return "What is left";
  }
  // Reached only for a value outside the enumerators, so callers get a usable key and never null.
  // The two overloads below end the same way.
  return "Spending";
}

const char* indicatorLabelKey(PanelIndicator::Period period) noexcept {
  switch (period) {
    case PanelIndicator::Period::thisMonth:
      return "This month";
    case PanelIndicator::Period::lastMonth:
      return "Last month";
    case PanelIndicator::Period::thisYear:
      return "This year";
  }
  return "This month";
}

const char* indicatorLabelKey(PanelIndicator::Comparison comparison) noexcept {
  switch (comparison) {
    case PanelIndicator::Comparison::usual:
      return "The usual";
    case PanelIndicator::Comparison::lastPeriod:
      return "Against the period before";
    case PanelIndicator::Comparison::none:
      return "On its own";
  }
  return "On its own";
}

QString indicatorLabel(PanelIndicator::Figure figure) {
  return kit::interfaceText(indicatorLabelKey(figure));
}
QString indicatorLabel(PanelIndicator::Period period) {
  return kit::interfaceText(indicatorLabelKey(period));
}
QString indicatorLabel(PanelIndicator::Comparison comparison) {
  return kit::interfaceText(indicatorLabelKey(comparison));
}

QString indicatorTitle(const PanelIndicator& indicator, const CofferStore& store) {
  QString subject;
  if (indicator.category) {
    // A category deleted since keeps its figure limited to it: it is not
    // everything, so it is not titled as the figure alone.
    const std::optional<std::string> name = store.categoryName(indicator.category);
    subject = name ? QString::fromStdString(*name) : kit::interfaceText("Removed category");
  } else {
    subject = indicatorLabel(indicator.figure);
  }
  // In English, spending of everything this month gives "Spending, this month". The period's label
  // is written to stand alone, so its capital is lowered for use after the comma.
  const QString period =
      indicator_piece_parts::lowerInInterfaceLocale(indicatorLabel(indicator.period));
  return kit::interfaceText("{subject}, {period}",
                            {{"subject", subject.toStdString()}, {"period", period.toStdString()}});
}

IndicatorPiece::IndicatorPiece(PanelPiece piece, CofferStore& store,
                               std::optional<IndicatorReading> reading, bool isLoaded,
                               QWidget* parent)
    : PieceCard({.title = std::nullopt, .tone = kit::GlassTone::clear}, parent),
      piece_(std::move(piece)),
      store_(store),
      reading_(std::move(reading)),
      isLoaded_(isLoaded),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  // Only an indicator limited to a category has a category's name in its title, so other pieces
  // ignore the signal.
  connect(
      &store_.categoriesArea(), &CategoriesArea::changed, this, [this](CategoriesChange change) {
        if (piece_.indicator && piece_.indicator->category &&
            (change == CategoriesChange::categoryNames || change == CategoriesChange::categories)) {
          rebuildCall_.schedule();
        }
      });
  // Needs the holder's layout, which rebuild fetches and fills.
  rebuild();
}

void IndicatorPiece::setFigures(std::optional<IndicatorReading> reading, bool isLoaded) {
  // The loaded flag is compared too: with no reading before or after, going from not loaded to
  // loaded must still replace the spinner with the failure text.
  if (reading == reading_ && isLoaded == isLoaded_) return;
  reading_ = std::move(reading);
  isLoaded_ = isLoaded;
  rebuild();
}

QString IndicatorPiece::titleText() const {
  if (!piece_.indicator) return kit::interfaceText("Your own figure");
  return indicatorTitle(*piece_.indicator, store_);
}

void IndicatorPiece::rebuild() {
  using Step = kit::TypeRamp::Step;
  rebuildCall_.done();
  // Kept for showEvent, which compares it with the setting at that time.
  builtHidden_ = kit::hidesAmounts(this);
  QLayout* column = holder_->layout();
  kit::clearLayout(column);
  // Each state makes only some of these widgets, so without the reset the accessors would go on
  // returning ones from the cleared content. The title is made in every state and is simply
  // replaced below.
  eyebrow_ = nullptr;
  value_ = nullptr;
  difference_ = nullptr;
  before_ = nullptr;
  spinner_ = nullptr;
  failed_ = nullptr;

  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(4);
  eyebrow_ = new PieceEyebrow(kit::interfaceText("Indicator"));
  stack->addWidget(eyebrow_);
  title_ = new kit::KitLabel(titleText(), Step::bodyStrong, kit::ColorToken::ink);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  stack->addWidget(title_);
  setAccessibleName(title_->text());

  // A reading is tested for first and is shown even when isLoaded_ is false. Without one,
  // isLoaded_ tells a figure that failed from one still awaited.
  if (reading_) {
    state_ = State::shown;
    stack->addSpacing(8);
    value_ = new kit::AmountText(reading_->value, kit::AmountText::Size::hero);
    stack->addWidget(value_);
    // The indicator is needed as well, since its figure and comparison decide how the difference
    // is worded and judged.
    if (reading_->previous && piece_.indicator) {
      const Money& previous = *reading_->previous;
      auto* comparison = new QWidget;
      auto* line = new QHBoxLayout(comparison);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(8);
      QStringList spoken;
      // No percentage can be taken of zero, so a value of 50 against 0 gets the "Before" text
      // without the pill.
      if (previous.minorUnits != 0) {
        // A rise counts as worse for spending only; for income and for what is left, more is not
        // worse.
        const bool moreIsWorse = piece_.indicator->figure == PanelIndicator::Figure::spending;
        const char* label = piece_.indicator->comparison == PanelIndicator::Comparison::usual
                                ? "over the usual"
                                : "against before";
        difference_ = new Difference(reading_->value, previous, moreIsWorse, std::string(label));
        line->addWidget(difference_, 0, Qt::AlignVCenter);
        spoken << difference_->look().text;
      }
      before_ = new kit::KitLabel(
          kit::interfaceText("Before: {amount}", {{"amount", sentenceAmount(previous, this)}}),
          Step::caption, kit::ColorToken::inkSecondary);
      before_->setTextFormat(Qt::PlainText);
      line->addWidget(before_, 0, Qt::AlignVCenter);
      line->addStretch(1);
      spoken << before_->text();
      // The row is given one name made of the pill's text, if there is one, and the "Before" text,
      // joined by a comma.
      comparison->setAccessibleName(spoken.join(QStringLiteral(", ")));
      stack->addSpacing(4);
      stack->addWidget(comparison);
    }
    stack->addStretch(1);
  } else if (isLoaded_) {
    state_ = State::failed;
    stack->addSpacing(8);
    failed_ = new kit::KitLabel(kit::interfaceText("This figure could not be worked out."),
                                Step::callout, kit::ColorToken::inkSecondary);
    failed_->setWordWrap(true);
    stack->addWidget(failed_);
    stack->addStretch(1);
  } else {
    state_ = State::loading;
    // This stretch and the one after the spinner share the free height, which centres it; the
    // other states have a single stretch at the end and keep their content at the top.
    stack->addStretch(1);
    spinner_ = new kit::BusyIndicator(title_->text());
    stack->addWidget(spinner_, 0, Qt::AlignHCenter);
    stack->addStretch(1);
  }
  column->addWidget(content);
}

// The texts are fixed when the content is built, so a new language or an amount refresh needs a
// rebuild. The event still goes on to the base class.
bool IndicatorPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

void IndicatorPiece::showEvent(QShowEvent* event) {
  // Catches a change in the hiding of amounts since the last build, before the base class handles
  // the show; when nothing has changed, the content is kept.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  PieceCard::showEvent(event);
}

}  // namespace coffer
