#include "app/assistant/assistant_cards.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

#include "app/assistant/assistant_cards_internal.h"
#include "app/assistant/assistant_flow.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "core/navigation/destination.h"

namespace coffer {

using namespace assistant_cards;

namespace {

using Step = kit::TypeRamp::Step;
using kit::ColorToken;

QString joinedNames(const QStringList& parts) { return parts.join(QStringLiteral(", ")); }

// One read-only chip: the text on a capsule of the quiet fill.
class Chip : public QWidget {
 public:
  Chip(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    text_ = cardLabel(text, Step::caption, ColorToken::ink, this);
    row->addWidget(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QString text() const { return text_->text(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, kit::tokenColor(ColorToken::surface3, kit::appearanceFor(this)));
  }

 private:
  kit::KitLabel* text_;
};

}  // namespace

AssistantButton::AssistantButton(Fill fill, QWidget* parent) : RowButton(parent), fill_(fill) {}

void AssistantButton::paintEvent(QPaintEvent* event) {
  if (fill_ == Fill::none) {
    RowButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  painter.fillPath(shape, kit::tokenColor(ColorToken::accentWash, look));
  if (hasFocus()) {
    painter.setPen(QPen(kit::tokenColor(ColorToken::accent, look), 2));
    painter.drawPath(shape);
  }
}

AssistantButton* assistantLinkButton(const QString& text, const char* symbol, QWidget* parent) {
  auto* button = new AssistantButton(AssistantButton::Fill::none, parent);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(0, 4, 4, 4);
  row->setSpacing(6);
  row->addWidget(new kit::SymbolMark(symbol, 14, ColorToken::accent, button));
  row->addWidget(cardLabel(text, Step::bodyStrong, ColorToken::accent, button));
  button->setAccessibleName(text);
  button->setText(text);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

AssistantChips::AssistantChips(const std::vector<std::string>& parts, QWidget* parent)
    : QWidget(parent) {
  auto* flow = new AssistantFlowLayout(4, this);
  for (const auto& part : parts) flow->addWidget(new Chip(cardText(part), this));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList AssistantChips::parts() const {
  QStringList parts;
  for (const auto* chip : findChildren<const Chip*>(Qt::FindDirectChildrenOnly)) {
    parts.append(chip->text());
  }
  return parts;
}

AssistantUnderstood::AssistantUnderstood(const AssistantAnswer& answer,
                                         const AssistantPhrasing& phrasing,
                                         const std::optional<AssistantSuggestion>& taken,
                                         QWidget* parent)
    : QWidget(parent) {
  auto* layout = cardColumn(this, 4);
  const QString heading = kit::interfaceText("Understood as");
  layout->addWidget(cardLabel(heading, Step::caption, ColorToken::inkTertiary, this));
  chips_ = new AssistantChips(phrasing.understoodParts(answer), this);
  layout->addWidget(chips_);
  if (taken) {
    note_ = cardText(phrasing.takenLine(*taken));
  } else if (auto line = phrasing.assumptionsLine(answer.plan.interpretation)) {
    note_ = cardText(*line);
  }
  if (note_)
    layout->addWidget(cardLabel(*note_, Step::caption, ColorToken::inkSecondary, this, true));
  // Read as one element.
  QStringList spoken{heading};
  spoken.append(chips_->parts());
  if (note_) spoken.append(*note_);
  setAccessibleName(joinedNames(spoken));
}

AssistantHelpList::AssistantHelpList(const std::vector<std::string>& questions, AssistantAsk ask,
                                     QWidget* parent, int spacing)
    : QWidget(parent) {
  auto* layout = cardColumn(this, spacing);
  for (const auto& question : questions) {
    auto* button = new AssistantButton(AssistantButton::Fill::none, this);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    const QString text = cardText(question);
    row->addWidget(cardLabel(text, Step::body, ColorToken::accent, button, true));
    button->setMinimumHeight(44);
    button->setAccessibleName(text);
    button->setText(text);
    connect(button, &QAbstractButton::clicked, this, [ask, question] {
      if (ask) ask(question);
    });
    layout->addWidget(button);
    buttons_.push_back(button);
  }
}

AssistantSuggestionChips::AssistantSuggestionChips(
    const std::vector<AssistantSuggestion>& suggestions, const AssistantPhrasing& phrasing,
    AssistantTake take, QWidget* parent)
    : QWidget(parent) {
  auto* flow = new AssistantFlowLayout(8, this);
  for (const auto& suggestion : suggestions) {
    auto* button = new AssistantButton(AssistantButton::Fill::accentTint, this);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    const QString text = cardText(phrasing.suggestionTitle(suggestion));
    row->addWidget(cardLabel(text, Step::callout, ColorToken::accent, button));
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setAccessibleName(text);
    button->setText(text);
    connect(button, &QAbstractButton::clicked, this, [take, suggestion] {
      if (take) take(suggestion);
    });
    flow->addWidget(button);
    buttons_.push_back(button);
  }
}

namespace {

AssistantButton* functionRow(const AssistantCardContent::Row& row, const AssistantGo& go,
                             QWidget* parent) {
  auto* button = new AssistantButton(AssistantButton::Fill::none, parent);
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* name = cardLabel(cardText(row.label), Step::bodyStrong, ColorToken::ink, button);
  name->setElided(true);
  names->addWidget(name);
  QStringList spoken{name->text()};
  if (row.detail) {
    const ColorToken tone = row.isFlagged ? ColorToken::caution : ColorToken::inkSecondary;
    auto* detail = cardLabel(cardText(*row.detail), Step::caption, tone, button, true);
    detail->setObjectName(QStringLiteral("assistantRowDetail"));
    names->addWidget(detail);
    spoken.append(detail->text());
  }
  line->addLayout(names, 1);
  line->addSpacing(8);
  auto* value = cardLabel(cardText(row.value), Step::amountSmall, ColorToken::ink, button);
  line->addWidget(value, 0, Qt::AlignTop);
  spoken.append(value->text());
  button->setAccessibleName(joinedNames(spoken));
  button->setText(name->text());
  if (row.link) {
    QObject::connect(button, &QAbstractButton::clicked, button, [go, link = *row.link] {
      if (go) go(link);
    });
  } else {
    button->setEnabled(false);
  }
  return button;
}

}  // namespace

AssistantFunctionCard::AssistantFunctionCard(const AssistantAnswer& answer,
                                             const AssistantCardContent& content,
                                             const AssistantPhrasing& phrasing,
                                             const std::optional<AssistantSuggestion>& taken,
                                             AssistantGo go, AssistantAsk ask, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("assistantFunctionCard"));
  QWidget* inside = this->content();
  auto* parts = cardColumn(inside, 16);

  understood_ = new AssistantUnderstood(answer, phrasing, taken, inside);
  parts->addWidget(understood_);

  if (content.showsHeadlineBlock()) {
    header_ = new QWidget(inside);
    header_->setObjectName(QStringLiteral("assistantCardHeader"));
    auto* lines = cardColumn(header_, 4);
    if (content.headline) {
      lines->addWidget(cardLabel(cardText(*content.headline), Step::amountLarge, ColorToken::ink,
                                 header_, true));
    }
    if (content.basis) {
      lines->addWidget(cardLabel(cardText(*content.basis), Step::caption, ColorToken::inkSecondary,
                                 header_, true));
    }
    for (const auto& note : content.notes) {
      lines->addWidget(
          cardLabel(cardText(note), Step::callout, ColorToken::inkSecondary, header_, true));
    }
    parts->addWidget(header_);
  }

  if (!content.rows.empty()) {
    auto* list = new QWidget(inside);
    auto* rows = cardColumn(list, 12);
    for (const auto& row : content.rows) {
      rows_.push_back(functionRow(row, go, list));
      rows->addWidget(rows_.back());
    }
    if (content.more >= 1) {
      more_ = cardLabel(
          kit::interfaceText("And {count,number,integer} more", {{"count", content.more}}),
          Step::caption, ColorToken::inkTertiary, list);
      more_->setObjectName(QStringLiteral("assistantMore"));
      rows->addWidget(more_);
    }
    parts->addWidget(list);
  }

  if (answer.facts.is<AssistantFacts::Help>()) {
    helpList_ = new AssistantHelpList(AssistantPhrasing::exampleQuestions(), ask, inside);
    parts->addWidget(helpList_);
  }

  footer_ = new QWidget(inside);
  footer_->setObjectName(QStringLiteral("assistantCardFooter"));
  auto* footerRow = new QHBoxLayout(footer_);
  footerRow->setContentsMargins(0, 0, 0, 0);
  if (content.showsLinkButton()) {
    link_ = assistantLinkButton(cardText(*content.linkTitle), "arrow.up.right", footer_);
    connect(link_, &QAbstractButton::clicked, this, [go, link = *content.link] {
      if (go) go(link);
    });
    footerRow->addWidget(link_);
  }
  footerRow->addStretch(1);
  parts->addWidget(footer_);
}

AssistantHowToCard::AssistantHowToCard(const HelpTopic& topic, AssistantGo go, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("assistantHowToCard"));
  QWidget* inside = content();
  auto* items = cardColumn(inside, 12);

  auto* heading = new QWidget(inside);
  auto* headingRow = new QHBoxLayout(heading);
  headingRow->setContentsMargins(0, 0, 0, 0);
  headingRow->setSpacing(8);
  headingRow->addWidget(
      new kit::SymbolMark(std::string(topic.symbol), 18, ColorToken::accent, heading));
  auto* headingText =
      cardLabel(kit::interfaceText(topic.title), Step::bodyStrong, ColorToken::ink, heading, true);
  headingText->setHeading(true);
  headingRow->addWidget(headingText, 1);
  items->addWidget(heading);

  text_ = kit::interfaceText(topic.explanation());
  items->addWidget(cardLabel(text_, Step::body, ColorToken::ink, inside, true));

  auto* example = new QWidget(inside);
  auto* exampleLines = cardColumn(example, 4);
  exampleLines->addWidget(cardLabel(kit::interfaceText("For example"), Step::caption,
                                    ColorToken::inkSecondary, example));
  exampleLines->addWidget(cardLabel(kit::interfaceText(topic.shownExample()), Step::callout,
                                    ColorToken::inkSecondary, example, true));
  items->addWidget(example);

  if (topic.place) {
    const Destination place = *topic.place;
    place_ = assistantLinkButton(kit::interfaceText("Open {name}", {{"name", title(place)}}),
                                 "arrow.up.right", inside);
    connect(place_, &QAbstractButton::clicked, this, [go, place] {
      if (go) go(AssistantLink::place(place));
    });
    items->addWidget(place_, 0, Qt::AlignLeading);
  }
}

QString AssistantHowToCard::text() const { return text_; }

}  // namespace coffer
