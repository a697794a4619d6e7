/*
 * Lays out a help topic as one scrolling column: the explanation first, then a card with the
 * example. The constructor builds everything once from the topic it is given; after that only the
 * title is worked out on request, from the page's own copy of the topic.
 */
#include "app/help/help_topic_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/help/help_widgets_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"

namespace coffer {

namespace {

constexpr int kPageMargin = 16;
constexpr int kPartSpacing = 24;
constexpr int kExampleSpacing = 4;
constexpr double kCardPadding = 16;
// Beyond this the lines grow too long to read; the column keeps to the
// leading edge of a wider window.
constexpr int kReadableWidth = 720;

// The leading alignment follows the layout direction, and the top alignment keeps short text from
// floating in a taller label.
kit::KitLabel* wrappedLabel(const QString& text, kit::TypeRamp::Step step, kit::ColorToken token,
                            QWidget* parent) {
  auto* label = new kit::KitLabel(text, step, token, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  return label;
}

}  // namespace

HelpTopicView::HelpTopicView(const HelpTopic& topic, QWidget* parent)
    : QScrollArea(parent), topic_(topic) {
  setObjectName(QStringLiteral("helpTopicPage"));
  // The body takes the viewport's width, so the wrapped labels break their lines anew when the
  // window is resized; horizontal scrolling is therefore switched off.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, kPageMargin, 0, kPageMargin);
  auto* columnWidget = new QWidget(body);
  columnWidget->setMaximumWidth(kReadableWidth);
  row->addWidget(columnWidget, 1);
  // Takes the width the column may not use. In a body 1000 wide the column stops at 720 and the
  // other 280 goes here, at the trailing edge.
  row->addStretch(0);
  auto* column = new QVBoxLayout(columnWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kPartSpacing);
  using Step = kit::TypeRamp::Step;
  using kit::ColorToken;
  explanation_ = wrappedLabel(kit::interfaceText(topic.explanation()), Step::body, ColorToken::ink,
                              columnWidget);
  column->addWidget(explanation_);

  card_ = new kit::GlassCard(kit::GlassTone::clear, kCardPadding, columnWidget);
  card_->setObjectName(QStringLiteral("helpExampleCard"));
  auto* inside = new QVBoxLayout;
  inside->setSpacing(kExampleSpacing);
  exampleHeading_ = new kit::KitLabel(kit::interfaceText("For example"), Step::bodyStrong,
                                      ColorToken::ink, card_);
  example_ = wrappedLabel(kit::interfaceText(topic.shownExample()), Step::body,
                          ColorToken::inkSecondary, card_);
  inside->addWidget(exampleHeading_);
  inside->addWidget(example_);
  // The layout is created without a parent and handed to the card here, once both labels are in
  // it.
  card_->setContentLayout(inside);
  column->addWidget(card_);
  // Keeps the text and the card at the top when the page is shorter than the viewport.
  column->addStretch(1);
  setWidget(body);
  // The chrome gives the side margins and lets the ground show through.
  kit::formChrome(this);
  kit::sheetBackground(this);
  setAccessibleName(title());
}

QString HelpTopicView::title() const { return kit::interfaceText(topic_.title); }

}  // namespace coffer
