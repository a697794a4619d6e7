/*
 * Builds the card that frames a panel piece, and the pressable rows listed inside it. Whether a
 * panel is being customised is a dynamic property on some widget above the card; a card looks it
 * up through its parents and keeps a copy, so the copy is read again when the property is set or
 * the card is moved. The title row is assembled once, in the constructor, and later changes only
 * show, hide or reword its parts. A row's hover is one number between 0 and 1: enter and leave
 * events move it, and painting turns it into a tint.
 */
#include "app/overview/piece_card.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

#include "app/kit/density_motion.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace coffer {

namespace {

constexpr const char* kCustomizingProperty = "customizingPanel";
constexpr int kChevronSide = 11;
constexpr int kLinkSpacing = 4;

// The link of a title row: its text and a chevron, announced as one button.
class TitleLink : public kit::RowButton {
 public:
  explicit TitleLink(QWidget* parent) : kit::RowButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLinkSpacing);
    text_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::callout,
                              kit::ColorToken::inkSecondary, this);
    // The words let mouse events through, so a press on them reaches the button underneath.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    auto* chevron =
        new kit::SymbolMark("chevron.right", kChevronSide, kit::ColorToken::inkSecondary, this);
    // The button already announces the link's text, so the mark is given an empty name of its own.
    chevron->setAccessibleName(QString());
    row->addWidget(chevron, 0, Qt::AlignVCenter);
  }

  kit::KitLabel* label() const { return text_; }

  // The drawn label, the button's text and the announced name have to stay the same words. The
  // size hint comes from the layout, so the row above must be told that it may have changed.
  void setLinkText(const QString& text) {
    text_->setText(text);
    setText(text);
    setAccessibleName(text);
    updateGeometry();
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 private:
  kit::KitLabel* text_;
};

// A column of rows laid kInset wider on both sides than it is given.
class PieceRowStack : public QVBoxLayout {
 public:
  void setGeometry(const QRect& rect) override {
    // A rectangle starting at x 20 and 300 wide becomes x 12 and 316 wide, since kInset is 8 on
    // either side. Each row then insets its content by the same 8, which brings the content back
    // to x 20.
    QVBoxLayout::setGeometry(rect.adjusted(-PieceRow::kInset, 0, PieceRow::kInset, 0));
  }
};

}  // namespace

// The nearest widget that carries the property decides, even when its value is false: a panel set
// to false inside one set to true stops the walk there.
bool isCustomizingPanel(const QWidget* widget) {
  for (const QWidget* at = widget; at; at = at->parentWidget()) {
    const QVariant value = at->property(kCustomizingProperty);
    if (value.isValid()) return value.toBool();
  }
  return false;
}

void setCustomizingPanel(QWidget* panel, bool customizing) {
  // Stored before the refreshes, because each card reads the property back. findChildren searches
  // all depths but leaves out the panel itself, so a panel that is a card is refreshed separately.
  panel->setProperty(kCustomizingProperty, customizing);
  if (auto* card = qobject_cast<PieceCard*>(panel)) card->refreshCustomizing();
  for (PieceCard* card : panel->findChildren<PieceCard*>()) card->refreshCustomizing();
}

// The link's key is moved out of parts here, so the body tests linkKey_ instead of parts.link.
PieceCard::PieceCard(Parts parts, QWidget* parent)
    : kit::GlassCard(parts.tone, kPadding, parent), linkKey_(std::move(parts.link)) {
  stack_ = new QVBoxLayout;
  stack_->setSpacing(kStackSpacing);
  setContentLayout(stack_);
  if (parts.title) {
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(kTitleRowSpacing);
    title_ = new kit::KitLabel(*parts.title, kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink,
                               this);
    title_->setHeading(true);
    title_->setElided(true);
    titleRow->addWidget(title_, 0, Qt::AlignBottom);
    // The spacer takes the spare width and so holds the accessory and the link at the trailing
    // end.
    titleRow->addSpacerItem(
        new QSpacerItem(kTitleRowSpacing, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (parts.accessory) {
      accessory_ = parts.accessory;
      accessory_->setParent(this);
      titleRow->addWidget(accessory_, 0, Qt::AlignBottom);
    }
    // Without a key or an action link_ stays null, and the other methods check for that before
    // they touch it.
    if (linkKey_ && parts.open) {
      auto* link = new TitleLink(this);
      linkText_ = link->label();
      link_ = link;
      connect(link_, &QAbstractButton::clicked, this, std::move(parts.open));
      titleRow->addWidget(link_, 0, Qt::AlignBottom);
    }
    stack_->addLayout(titleRow);
  } else if (parts.accessory) {
    // A card without a title row shows no accessory.
    delete parts.accessory;
  }
  // The link was created without text and gets its first words here, by the same path a language
  // change takes.
  retranslate();
  refreshCustomizing();
}

void PieceCard::setBody(QWidget* body) {
  // A null body, or a widget after the first, is ignored without being adopted, so it still
  // belongs to the caller.
  if (body_ || !body) return;
  body_ = body;
  body_->setParent(this);
  // A body that grows fills the card; any other sits at the top.
  const bool grows = body_->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
  // Stretch 1 hands the body all the height left under the title row. An empty alignment lets it
  // fill that space, while AlignTop keeps it at its preferred height.
  stack_->addWidget(body_, 1, grows ? Qt::Alignment() : Qt::AlignTop);
}

void PieceCard::setBodyLayout(QLayout* body) {
  if (body_ || !body) return;
  stack_->addLayout(body, 1);
}

void PieceCard::refreshCustomizing() {
  customizing_ = isCustomizingPanel(this);
  // Visibility follows the customising state alone, so a refresh overrides whatever the
  // accessory's maker had set.
  if (accessory_) accessory_->setVisible(!customizing_);
  if (link_) link_->setVisible(!customizing_);
}

void PieceCard::retranslate() {
  // The cast holds because link_ is only ever set in the constructor, to a TitleLink. The title is
  // not reworded here, as it arrives already translated.
  if (link_ && linkKey_) static_cast<TitleLink*>(link_)->setLinkText(kit::interfaceText(*linkKey_));
}

void PieceCard::changeEvent(QEvent* event) {
  kit::GlassCard::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
}

bool PieceCard::event(QEvent* event) {
  // Moved into (or out of) a panel: the value around the card may differ.
  if (event->type() == QEvent::ParentChange) refreshCustomizing();
  return kit::GlassCard::event(event);
}

PieceRow::PieceRow(QWidget* content, const QString& accessibleName, std::function<void()> action,
                   QWidget* parent)
    : kit::RowButton(parent), content_(content), fade_(new QVariantAnimation(this)) {
  setAccessibleName(accessibleName);
  setText(accessibleName);
  setMinimumHeight(kMinimumHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kInset, 0, kInset, 0);
  row->setSpacing(0);
  if (content_) {
    content_->setParent(this);
    // Applies to the content's children too: the whole row is one target, and nothing inside it
    // receives the mouse itself.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(content_, 1);
  }
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    wash_ = value.toDouble();
    update();
  });
  // A spring's curve ends within a thousandth of its target: land on it.
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    wash_ = fade_->endValue().toDouble();
    update();
  });
  if (action) connect(this, &QAbstractButton::clicked, this, std::move(action));
}

// The layout is returned without a parent and belongs to the caller until another layout or widget
// takes it.
QVBoxLayout* PieceRow::stack() {
  auto* rows = new PieceRowStack;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  return rows;
}

void PieceRow::enterEvent(QEnterEvent* event) {
  kit::RowButton::enterEvent(event);
  setHovered(true);
}

void PieceRow::leaveEvent(QEvent* event) {
  kit::RowButton::leaveEvent(event);
  setHovered(false);
}

void PieceRow::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  const double target = hovered ? 1.0 : 0.0;
  // A fade still running would go on writing wash_ after the reduced-motion branch has set it.
  // Stopping midway does not emit finished, so the old target is not applied either.
  fade_->stop();
  const bool reduceMotion = kit::currentLook().reduceMotion;
  if (reduceMotion) {
    wash_ = target;
    update();
    return;
  }
  const kit::Motion::Animation motion = kit::Motion::Resolver{reduceMotion}.animation(
      kit::Motion::Spring::snappy, kit::Motion::Kind::settle);
  fade_->setEasingCurve(kit::Motion::easingCurve(motion));
  fade_->setDuration(motion.milliseconds());
  // Starting from the present level avoids a jump when the pointer turns back: leaving at 0.4
  // fades from 0.4 to 0, not from 1.
  fade_->setStartValue(wash_);
  fade_->setEndValue(target);
  fade_->start();
}

void PieceRow::paintEvent(QPaintEvent* event) {
  if (wash_ > 0) {
    // Its own painter, ended before the focus wash is drawn over it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
    // The factors multiply the ink's own alpha: opaque ink at half the wash gives 1 × 0.06 × 0.5 =
    // 0.03.
    color.setAlphaF(static_cast<float>(color.alphaF() * kHoverOpacity * wash_));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, color);
    painter.end();
  }
  kit::RowButton::paintEvent(event);
}

}  // namespace coffer
