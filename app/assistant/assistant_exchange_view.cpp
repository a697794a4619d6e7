/*
 * Builds the widgets for one exchange: the question bubble first, then the one part its state
 * calls for, be it a thinking row, an answer card, a help topic or a refusal. All content is read
 * from the exchange and the phrasing during construction and there are no setters for it, so an
 * exchange that changes state needs a new view. Click handlers keep their own copies of filters
 * and choices and pass them to the actions handed in. Member pointers to the parts stay null where
 * a part was not built, which is how callers tell what is shown.
 */
#include "app/assistant/assistant_exchange_view.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/assistant/assistant_cards_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/marks.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/kit/unconvertible_notice.h"
#include "core/help/help_topic.h"

namespace coffer {

using namespace assistant_cards;

namespace {

using Step = kit::TypeRamp::Step;
using kit::ColorToken;

// The user's question on the accent tint, against the trailing edge: as wide
// as the question on one line, wrapping only where the row is narrower.
class QuestionBubble : public QWidget {
 public:
  QuestionBubble(const QString& question, QWidget* parent) : QWidget(parent) {
    auto* inside = new QHBoxLayout(this);
    inside->setContentsMargins(kPadding);
    text_ = cardLabel(question, Step::body, ColorToken::ink, this, true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(text_);
    // Maximum lets the bubble shrink below its size hint but not grow past it, so the row's
    // stretch takes the spare width.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  }
  kit::KitLabel* text() const noexcept { return text_; }

  // The widest line sets the width: lines of 120 and 80 pixels give 120 + 1 + 16 + 16 = 153. An
  // empty question still gives 33.
  QSize sizeHint() const override {
    const QFontMetrics metrics(text_->font());
    int natural = 0;
    for (const QString& line : text_->text().split(QLatin1Char('\n'))) {
      natural = std::max(natural, metrics.horizontalAdvance(line));
    }
    // A pixel to spare, so that the label's own measure never wraps it.
    const int width = natural + 1 + kPadding.left() + kPadding.right();
    return {width, heightForWidth(width)};
  }

  // Used for the layout's margins and in sizeHint(), which must agree for the text to get the
  // width measured for it.
  static constexpr QMargins kPadding{16, 12, 16, 12};

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(shape, kit::tokenColor(ColorToken::accentWash, kit::appearanceFor(this)));
  }

 private:
  kit::KitLabel* text_;
};

// Turns the sign for every subject but spending, so -4200 minor units become 4200. The smallest
// 64-bit value has no positive counterpart and negating it would overflow, so it is returned as it
// is.
Money forSubject(const Money& money, AssistantSubject subject) {
  if (subject == AssistantSubject::spending ||
      money.minorUnits == std::numeric_limits<std::int64_t>::min()) {
    return money;
  }
  return Money(-money.minorUnits, money.currency);
}

// Decides whether the ranked list ends with the "All together" line.
bool showsTotal(GroupStatistic statistic) {
  return statistic == GroupStatistic::total || statistic == GroupStatistic::share;
}

}  // namespace

AssistantOrbGlyph::AssistantOrbGlyph(int diameter, bool isThinking, bool reduceMotion,
                                     QWidget* parent)
    : QWidget(parent), thinking_(isThinking), reduceMotion_(reduceMotion) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Out (to the dim phase) and back, for ever.
  pulse_.setDuration(2 * kPulseMilliseconds);
  // One loop lasts 1600 ms: full at 0, 0.45 at 800 and full again at 1600, so that the next loop
  // starts without a jump. The easing covers the loop as a whole and is symmetric, which keeps the
  // dimmest point at 800 ms.
  pulse_.setStartValue(1.0);
  pulse_.setKeyValueAt(0.5, kDimOpacity);
  pulse_.setEndValue(1.0);
  pulse_.setEasingCurve(QEasingCurve::InOutSine);
  pulse_.setLoopCount(-1);
  connect(&pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    markOpacity_ = value.toDouble();
    update();
  });
  // Comes last because it may start the pulse, whose key values and connection have to be in place
  // by then.
  follow();
}

void AssistantOrbGlyph::setThinking(bool thinking) {
  if (thinking == thinking_) return;
  thinking_ = thinking;
  follow();
}

void AssistantOrbGlyph::follow() {
  // Stopping leaves the opacity wherever the pulse had got to, so it is set back to full by hand.
  // Under reduced motion the pulse never starts, even while thinking.
  if (!thinking_ || reduceMotion_) {
    pulse_.stop();
    markOpacity_ = 1.0;
    update();
    return;
  }
  if (pulse_.state() != QAbstractAnimation::Running) pulse_.start();
}

void AssistantOrbGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  // Half a pixel in on each side, so that the one pixel pen stays inside the widget: at 32 pixels
  // the circle runs from 0.5 to 31.5 and its edge from 0 to 32.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(kit::tokenColor(ColorToken::glassEdge, look), 1));
  painter.setBrush(kit::tokenColor(ColorToken::accent, look));
  painter.drawEllipse(circle);
  const double side = width() / 2.0;
  const QRectF markRect(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side);
  // Set only after the circle is drawn, so that the mark alone fades.
  painter.setOpacity(markOpacity_);
  painter.fillPath(kit::AssistantMark{}.path(markRect),
                   kit::tokenColor(ColorToken::onAccent, look));
}

// Stacks three parts: what was understood, the figure or the ranked groups, and a footer with the
// way to the transactions. The answer is needed only during construction, as labels take finished
// texts and the handlers hold filters by value.
AssistantAnswerCard::AssistantAnswerCard(const AssistantAnswer& answer,
                                         const AssistantPhrasing& phrasing,
                                         const std::optional<AssistantSuggestion>& taken,
                                         std::function<void(const TransactionFilter&)> open,
                                         QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("assistantAnswerCard"));
  QWidget* inside = content();
  auto* parts = cardColumn(inside, 16);
  parts->addWidget(new AssistantUnderstood(answer, phrasing, taken, inside));

  const AssistantInterpretation& reading = answer.plan.interpretation;
  // Absent when there is nothing to compare with. A single figure shows it as a third line; a
  // ranked list works it into the "All together" line, and so only where showsTotal() allows that
  // line.
  const std::optional<std::string> comparison = phrasing.previousComparison(answer);
  auto* figure = new QWidget(inside);
  if (reading.dimension == GroupDimension::none) {
    auto* lines = cardColumn(figure, 4);
    figureLines_.push_back(cardLabel(cardText(phrasing.figure(answer)), Step::amountLarge,
                                     ColorToken::ink, figure, true));
    figureLines_.push_back(cardLabel(cardText(phrasing.basis(answer)), Step::caption,
                                     ColorToken::inkSecondary, figure, true));
    if (comparison) {
      figureLines_.push_back(
          cardLabel(cardText(*comparison), Step::callout, ColorToken::inkSecondary, figure, true));
    }
    for (auto* line : figureLines_) lines->addWidget(line);
  } else {
    auto* lines = cardColumn(figure, 12);
    if (answer.rows.empty()) {
      empty_ = cardLabel(kit::interfaceText("Nothing in that period."), Step::body,
                         ColorToken::inkSecondary, figure, true);
      lines->addWidget(empty_);
    }
    const QString hint = kit::interfaceText("Shows the transactions");
    for (std::size_t index = 0; index < answer.rows.size(); ++index) {
      const GroupedRow& row = answer.rows[index];
      auto* button = new AssistantButton(AssistantButton::Fill::none, figure);
      auto* line = new QHBoxLayout(button);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(12);
      auto* position =
          cardLabel(kit::interfaceText("{count,number,integer}",
                                       {{"count", static_cast<std::int64_t>(index + 1)}}),
                    Step::caption, ColorToken::inkTertiary, button);
      position->setObjectName(QStringLiteral("assistantRowPosition"));
      position->setMinimumWidth(16);
      line->addWidget(position, 0, Qt::AlignTop);
      auto* names = new QVBoxLayout;
      names->setSpacing(2);
      // A label carried by the group wins; only without one does the phrasing name the key's
      // token.
      const QString name =
          cardText(row.key.label ? *row.key.label : phrasing.keyName(row.key.token));
      auto* nameLabel = cardLabel(name, Step::bodyStrong, ColorToken::ink, button);
      nameLabel->setElided(true);
      names->addWidget(nameLabel);
      const QString detail = cardText(phrasing.rowDetail(row, answer));
      names->addWidget(cardLabel(detail, Step::caption, ColorToken::inkSecondary, button, true));
      line->addLayout(names, 1);
      line->addSpacing(8);
      const QString value = cardText(phrasing.rowValue(row, answer));
      line->addWidget(cardLabel(value, Step::amountSmall, ColorToken::ink, button), 0,
                      Qt::AlignTop);
      button->setText(name);
      // The row's texts sit in separate child labels, so they are joined here for assistive
      // technology to read the button as one item: position, name, detail, value.
      button->setAccessibleName(QStringList{position->text(), name, detail, value}.join(", "));
      button->setAccessibleDescription(hint);
      // The filter is worked out now, one per row, and copied into the handler, so a later click
      // does not reach back into the answer. The check on open matters because calling an empty
      // std::function throws.
      connect(button, &QAbstractButton::clicked, this, [open, filter = answer.filter(row.key)] {
        if (open) open(filter);
      });
      lines->addWidget(button);
      rows_.push_back(button);
    }
    if (answer.hiddenRows >= 1) {
      more_ = cardLabel(
          kit::interfaceText("And {count,number,integer} more", {{"count", answer.hiddenRows}}),
          Step::caption, ColorToken::inkTertiary, figure);
      lines->addWidget(more_);
    }
    if (showsTotal(reading.statistic)) {
      // Taken from the answer's whole rather than added up from the rows above, which may be only
      // some of the groups when hiddenRows is 1 or more.
      const std::string amount =
          phrasing.moneyText(forSubject(answer.whole.value, reading.subject));
      const QString text =
          comparison ? kit::interfaceText("All together: {amount}, against {comparison}",
                                          {{"amount", amount}, {"comparison", *comparison}})
                     : kit::interfaceText("All together: {amount}", {{"amount", amount}});
      total_ = cardLabel(text, Step::caption, ColorToken::inkSecondary, figure, true);
      lines->addWidget(total_);
    }
  }
  parts->addWidget(figure);

  auto* footer = new QWidget(inside);
  auto* footerLines = cardColumn(footer, 8);
  if (!answer.unconvertible.empty()) {
    const QString message = kit::interfaceText(
        "Amounts in {currencies} are left out: there is no exchange rate for them.",
        {{"currencies", kit::conjunctiveList(kit::sortedCurrencyTexts(answer.unconvertible))}});
    unconvertible_ = cardLabel(message, Step::caption, ColorToken::caution, footer, true);
    footerLines->addWidget(unconvertible_);
  }
  auto* seeRow = new QHBoxLayout;
  see_ = assistantLinkButton(kit::interfaceText("See the transactions"), "list.bullet", footer);
  see_->setObjectName(QStringLiteral("assistantSeeTransactions"));
  // Without a key the filter stands for the whole answer, not for one group as in the rows above.
  connect(see_, &QAbstractButton::clicked, this, [open, filter = answer.filter()] {
    if (open) open(filter);
  });
  seeRow->addWidget(see_);
  seeRow->addStretch(1);
  footerLines->addLayout(seeRow);
  parts->addWidget(footer);
}

// The question row is always built; the state then decides what follows it. The actions are moved
// into the member before any part is made, and the cards are given theirs from that member, not
// from the emptied parameter.
AssistantExchangeView::AssistantExchangeView(const AssistantModel::Exchange& exchange,
                                             const AssistantPhrasing& phrasing,
                                             AssistantExchangeActions actions, bool reduceMotion,
                                             QWidget* parent)
    : QWidget(parent), id_(exchange.id), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("assistantExchange"));
  auto* parts = cardColumn(this, 12);

  auto* questionRow = new QHBoxLayout;
  questionRow->setContentsMargins(0, 0, 0, 0);
  // The fixed 48 pixels keep a long question off the leading edge, while the stretch pushes a
  // short one to the trailing edge.
  questionRow->addSpacing(48);
  questionRow->addStretch(1);
  auto* bubble = new QuestionBubble(cardText(exchange.question), this);
  question_ = bubble->text();
  questionRow->addWidget(bubble);
  parts->addLayout(questionRow);

  if (exchange.isThinking()) {
    auto* thinking = new QWidget(this);
    thinking->setObjectName(QStringLiteral("assistantThinking"));
    auto* row = new QHBoxLayout(thinking);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    orb_ = new AssistantOrbGlyph(32, true, reduceMotion, thinking);
    row->addWidget(orb_, 0, Qt::AlignVCenter);
    const QString text = kit::interfaceText("Thinking…");
    row->addWidget(cardLabel(text, Step::callout, ColorToken::inkSecondary, thinking), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    thinking->setAccessibleName(text);
    parts->addWidget(thinking);
  } else if (const auto* answered = std::get_if<AssistantModel::Answered>(&exchange.state)) {
    // Content worded by the phrasing gets its own card; without it the answer falls back to the
    // card of grouped statistics.
    if (auto content = phrasing.content(answered->answer)) {
      functionCard_ = new AssistantFunctionCard(answered->answer, *content, phrasing,
                                                exchange.taken, actions_.go, actions_.ask, this);
      parts->addWidget(functionCard_);
    } else {
      answerCard_ =
          new AssistantAnswerCard(answered->answer, phrasing, exchange.taken, actions_.open, this);
      parts->addWidget(answerCard_);
    }
  } else if (const auto* declined = std::get_if<AssistantModel::Declined>(&exchange.state)) {
    const AssistantOutcome& outcome = declined->outcome;
    // Stays empty both for outcomes that are not how-to and for a how-to whose topic the lookup
    // does not find; the branches below tell the two apart.
    std::optional<HelpTopic> topic;
    if (const auto* howTo = outcome.get<AssistantOutcome::HowTo>()) {
      topic = HelpTopic::topic(howTo->topic);
    }
    if (topic) {
      howTo_ = new AssistantHowToCard(*topic, actions_.go, this);
      parts->addWidget(howTo_);
    } else if (outcome.is<AssistantOutcome::HowTo>()) {
      // With no topic to show, the how-to is worded as a question not understood, so the row still
      // holds a reply.
      addDecline(this, exchange, AssistantOutcome::NotUnderstood{}, phrasing);
    } else {
      addDecline(this, exchange, outcome, phrasing);
    }
  }
}

// Puts the refusal's sentence first, then what leads on from it. A question not about the ledger
// gets the example questions and returns early, without suggestion chips even if the exchange has
// some. An ambiguous name gets one button per candidate, and any suggestions follow below them.
void AssistantExchangeView::addDecline(QWidget* owner, const AssistantModel::Exchange& exchange,
                                       const AssistantOutcome& outcome,
                                       const AssistantPhrasing& phrasing) {
  auto* decline = new QWidget(owner);
  decline->setObjectName(QStringLiteral("assistantDecline"));
  auto* items = cardColumn(decline, 12);
  const QString sentence = cardText(phrasing.decline(outcome));
  const auto* ambiguous = outcome.get<AssistantOutcome::AmbiguousName>();
  if (outcome.is<AssistantOutcome::NotAboutLedger>() || ambiguous != nullptr) {
    sentence_ = cardLabel(sentence, Step::body, ColorToken::ink, decline, true);
    items->addWidget(sentence_);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* symbol = new kit::SymbolMark("questionmark.bubble", 20, ColorToken::accent, decline);
    row->addWidget(symbol, 0, Qt::AlignTop);
    sentence_ = cardLabel(sentence, Step::body, ColorToken::ink, decline, true);
    row->addWidget(sentence_, 1);
    items->addLayout(row);
  }

  if (outcome.is<AssistantOutcome::NotAboutLedger>()) {
    helpList_ = new AssistantHelpList(AssistantPhrasing::exampleQuestions(), actions_.ask, decline);
    items->addWidget(helpList_);
    // The cast is unchecked: it relies on the constructor having set up this view's vertical
    // column before calling here.
    static_cast<QVBoxLayout*>(layout())->addWidget(decline);
    return;
  }
  if (ambiguous != nullptr) {
    for (const auto& candidate : ambiguous->candidates) {
      auto* button = new AssistantButton(AssistantButton::Fill::none, decline);
      auto* row = new QHBoxLayout(button);
      row->setContentsMargins(0, 0, 0, 0);
      // A candidate with a parent is written with it, as in "Food › Coffee", which tells apart
      // equal names under different parents.
      const std::string name = candidate.parentName
                                   ? *candidate.parentName + " \u203A " + candidate.name
                                   : candidate.name;
      row->addWidget(cardLabel(cardText(name), Step::bodyStrong, ColorToken::accent, button), 1);
      row->addWidget(new kit::SymbolMark("chevron.right", 14, ColorToken::inkTertiary, button));
      button->setMinimumHeight(44);
      button->setText(cardText(name));
      button->setAccessibleName(cardText(name));
      // Candidate, kind and term are copied into the handler, since the click comes long after the
      // outcome passed in here may have gone.
      connect(
          button, &QAbstractButton::clicked, this,
          [choose = actions_.choose, candidate, kind = ambiguous->kind, term = ambiguous->term] {
            if (choose) choose(candidate, kind, term);
          });
      items->addWidget(button);
      candidates_.push_back(button);
    }
  }
  // An empty list builds no chips, so suggestionChips() then returns null.
  if (!exchange.suggestions.empty()) {
    chips_ = new AssistantSuggestionChips(exchange.suggestions, phrasing, actions_.take, decline);
    items->addWidget(chips_);
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(decline);
}

// Read back from the bubble's label, so this is the text as cardText() made it for display, not
// the exchange's own string.
QString AssistantExchangeView::question() const { return question_->text(); }

}  // namespace coffer
