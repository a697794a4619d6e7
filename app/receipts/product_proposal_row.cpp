/*
 * Lays out the matcher's offer as an optional symbol, a stretching text and two word buttons. The
 * tier picks both the wording and the symbol, each through a static function that needs no row.
 * The row stays as it is after a press, so whoever supplied the callbacks has to remove or replace
 * it.
 */
#include "app/receipts/product_proposal_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>
#include <utility>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// The label covers most of the button, so it lets mouse events through to the button beneath. The
// text is also set on the button itself, because the label is only a child that draws it.
ProposalAnswerButton::ProposalAnswerButton(const QString& text, ColorToken token, QWidget* parent)
    : kit::PressableArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(6, 3, 6, 3);
  label_ = new kit::KitLabel(text, Step::caption, token, this);
  label_->setTextFormat(Qt::PlainText);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(label_, 0, Qt::AlignVCenter);
  setText(text);
  setAccessibleName(text);
}

// Draws the focus ring over the base painting. The inset of 1 keeps the 1.5-wide line inside the
// widget: it reaches 0.75 outwards and stops 0.25 short of the edge.
void ProposalAnswerButton::paintEvent(QPaintEvent* event) {
  kit::PressableArea::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kit::tokenColor(ColorToken::accent, kit::appearanceFor(this)), 1.5));
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

// Adds Return and Enter as presses through click(), so they emit the same clicked signal as the
// mouse; other keys, Space among them, go to the base class.
void ProposalAnswerButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

ProductProposalRow::ProductProposalRow(ProductMatch proposal, std::string name,
                                       std::function<void()> onAccept,
                                       std::function<void()> onDecline, bool showsGlyph,
                                       QWidget* parent)
    : QWidget(parent), proposal_(proposal), name_(std::move(name)), showsGlyph_(showsGlyph) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(kSpacing);
  if (showsGlyph_) {
    // The symbol follows the caption size, rounded to whole pixels for the widget: a size of 11.5
    // gives 12.
    const int side = static_cast<int>(std::lround(kit::TypeRamp::size(Step::caption)));
    glyph_ = new kit::SymbolMark(glyphSymbol(proposal_.tier), side, ColorToken::gold);
    line->addWidget(glyph_, 0, Qt::AlignVCenter);
  }
  offer_ =
      new kit::KitLabel(offerText(proposal_.tier, name_), Step::caption, ColorToken::inkSecondary);
  offer_->setTextFormat(Qt::PlainText);
  // Only the offer stretches and shortens, so a long product name is cut with an ellipsis and does
  // not push the answers out of the row.
  offer_->setElided(true);
  line->addWidget(offer_, 1, Qt::AlignVCenter);
  use_ = new ProposalAnswerButton(kit::interfaceText("Use"), ColorToken::accent);
  // The callback moves into the connection and lives as long as it does. An empty function is
  // allowed and makes the press do nothing.
  connect(use_, &QAbstractButton::clicked, this, [action = std::move(onAccept)] {
    if (action) action();
  });
  line->addWidget(use_, 0, Qt::AlignVCenter);
  no_ = new ProposalAnswerButton(kit::interfaceText("No"), ColorToken::inkSecondary);
  connect(no_, &QAbstractButton::clicked, this, [action = std::move(onDecline)] {
    if (action) action();
  });
  line->addWidget(no_, 0, Qt::AlignVCenter);
  setTabOrder(use_, no_);
}

// Only the similar tier is put as a question; any other tier gets the plain statement.
QString ProductProposalRow::offerText(ProductMatchTier tier, const std::string& name) {
  if (tier == ProductMatchTier::similar) {
    return kit::interfaceText("Same as \u201c{name}\u201d?", {{"name", name}});
  }
  return kit::interfaceText("Looks like {name}", {{"name", name}});
}

std::string ProductProposalRow::glyphSymbol(ProductMatchTier tier) {
  return tier == ProductMatchTier::similar ? "questionmark.circle" : "checkmark.circle";
}

}  // namespace coffer
