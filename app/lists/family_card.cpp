/*
 * Builds a family's card and paints its bar and its name chips. FamilyCard creates its child
 * widgets once, in the constructor, from the figures it is given, and has no way to change them
 * afterwards, so new figures need a new card. FamilyBar turns amounts into shares when it is made
 * and turns shares into lengths only when asked, so a resize needs no new calculation. Presses go
 * to the card as a whole, since its contents let mouse events through.
 */
#include "app/lists/family_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/overview/piece_chrome.h"

namespace coffer {

namespace {

constexpr double kTrackOpacity = 0.08;
constexpr double kChipOpacity = 0.07;

// A child's name on a capsule of the ink at 7 %.
class ChildChip final : public kit::KitLabel {
 public:
  explicit ChildChip(const QString& text, QWidget* parent = nullptr)
      : kit::KitLabel(text, kit::TypeRamp::Step::caption, kit::ColorToken::ink, parent) {
    // Names are shown literally, so one that contains markup characters isn't read as rich text.
    setTextFormat(Qt::PlainText);
    setContentsMargins(8, 2, 8, 2);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The inner block ends this painter before the label's own paintEvent runs, since Qt allows
      // only one active painter on a widget at a time. The capsule is painted first so that the
      // text lies on top of it.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      QColor fill = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
      fill.setAlphaF(kChipOpacity);
      QPainterPath capsule;
      const QRectF box = QRectF(rect());
      capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
      painter.fillPath(capsule, fill);
    }
    kit::KitLabel::paintEvent(event);
  }
};

}  // namespace

// Both amounts are measured against the same widest value, so bars built with one scale can be
// compared by eye. With total 300, usual 450 and widest 600 the fill is 5000 and the mark 7500; at
// a width of 200 they end up at 100 and 150.
FamilyBar::FamilyBar(std::int64_t total, std::optional<std::int64_t> usual, std::int64_t widest,
                     QWidget* parent)
    : QWidget(parent), fill_(category_month::shareOf(total, widest)) {
  if (usual) mark_ = category_month::shareOf(*usual, widest);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The widget is as high as the mark, which is taller than the track; the track is centred in it
  // with (14 - 8) / 2 = 3 points above and below.
  setFixedHeight(kMarkHeight);
  setAccessibleName(QString());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

double FamilyBar::fillLength() const {
  // The conversion to double comes before the division, so the length keeps its fraction instead
  // of being cut to whole points.
  return width() * static_cast<double>(fill_) / category_month::kWholeShare;
}

std::optional<double> FamilyBar::markCentre() const {
  if (!mark_) return std::nullopt;
  return width() * static_cast<double>(*mark_) / category_month::kWholeShare;
}

QSize FamilyBar::sizeHint() const { return {40, kMarkHeight}; }
// A minimum width of zero lets the bar shrink with its card rather than hold the card open.
QSize FamilyBar::minimumSizeHint() const { return {0, kMarkHeight}; }

void FamilyBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
  const double top = (height() - kHeight) / 2.0;
  const auto capsule = [&](double length) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, top, length, kHeight), kHeight / 2.0, kHeight / 2.0);
    return path;
  };
  QColor track = ink;
  track.setAlphaF(kTrackOpacity);
  painter.fillPath(capsule(width()), track);
  if (const double length = fillLength(); length > 0) painter.fillPath(capsule(length), ink);
  if (const std::optional<double> centre = markCentre()) {
    // The mark has the same ink as the fill, so within the filled part it shows only by the 3
    // points it stands out above and below. A centre at 150 covers 149 to 151.
    painter.fillRect(
        QRectF(*centre - kMarkWidth / 2.0, (height() - kMarkHeight) / 2.0, kMarkWidth, kMarkHeight),
        ink);
  }
}

// The first two arguments are moved into the members, so the body must read family_ and category_,
// not the parameters. The same widest has to be passed to every card shown together, or their bars
// can't be compared.
FamilyCard::FamilyCard(FamilyFigure family, std::optional<Category> category,
                       std::vector<std::string> children, std::int64_t widest, QWidget* parent)
    : kit::PressableArea(parent), family_(std::move(family)), category_(std::move(category)) {
  setObjectName(QStringLiteral("familyCard"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

  auto* glass = new kit::GlassCard(kit::GlassTone::clear, kPadding, this);
  // The attribute covers the glass and everything inside it, so a click on the name, the amount or
  // a chip reaches the card itself.
  glass->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(glass);

  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  // A figure whose category isn't given still gets a card, with a plain circle and the palette's
  // first index.
  const std::string symbol = category_ ? category_->symbolName : std::string("circle");
  const std::int64_t colorIndex = category_ ? category_->colorIndex : 0;
  circle_ = new kit::CategoryIconCircle(
      symbol, kit::paletteColor(colorIndex, kit::appearanceFor(this)), true);
  top->addWidget(circle_, 0, Qt::AlignVCenter);
  top->addSpacing(8);
  top->addStretch(1);
  // A usual amount of zero gets no pill, though the bar below is still handed it and puts its mark
  // at share 0.
  if (family_.usual && family_.usual->minorUnits > 0) {
    difference_ = new Difference(family_.total, *family_.usual, true);
    top->addWidget(difference_, 0, Qt::AlignVCenter);
  }
  column->addLayout(top);

  auto* name = new kit::KitLabel(QString::fromStdString(family_.name), kit::TypeRamp::Step::callout,
                                 kit::ColorToken::ink);
  name->setTextFormat(Qt::PlainText);
  name->setElided(true);
  QFont strong = name->font();
  strong.setWeight(QFont::DemiBold);
  name->setFont(strong);
  column->addWidget(name);

  total_ = new kit::AmountText(family_.total, kit::AmountText::Size::large);
  column->addWidget(total_);

  bar_ = new FamilyBar(family_.total.minorUnits,
                       family_.usual ? std::optional(family_.usual->minorUnits) : std::nullopt,
                       widest);
  column->addWidget(bar_);

  auto* chipsRow = new QHBoxLayout;
  chipsRow->setSpacing(4);
  // Five children give two chips and then "+3"; exactly two give two chips and more_ stays null.
  for (std::size_t index = 0; index < children.size() && index < kChips; ++index) {
    auto* chip = new ChildChip(QString::fromStdString(children[index]));
    chipsRow->addWidget(chip, 0, Qt::AlignVCenter);
    chips_.push_back(chip);
  }
  if (children.size() > kChips) {
    more_ = new kit::KitLabel(QStringLiteral("+%1").arg(children.size() - kChips),
                              kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    chipsRow->addWidget(more_, 0, Qt::AlignVCenter);
  }
  chipsRow->addStretch(1);
  column->addLayout(chipsRow);
  // The stretch takes up spare height, so in a card taller than its contents the rows stay
  // together at the top.
  column->addStretch(1);

  auto* content = new QWidget;
  content->setMinimumHeight(kMinimumContentHeight);
  // The widgets added to column so far had no parent; setting it as the layout of content makes
  // content their parent and owner.
  content->setLayout(column);
  auto* holder = new QVBoxLayout;
  holder->setContentsMargins(0, 0, 0, 0);
  holder->addWidget(content);
  glass->setContentLayout(holder);

  // The spoken name borrows the amount's own accessible text, so total_ must exist by now.
  setAccessibleName(QString::fromStdString(family_.name) + QStringLiteral(", ") +
                    total_->accessibleName());
  setAccessibleDescription(kit::interfaceText("Show transactions"));
}

std::vector<QString> FamilyCard::chipTexts() const {
  std::vector<QString> texts;
  for (const kit::KitLabel* chip : chips_) texts.push_back(chip->text());
  return texts;
}

QString FamilyCard::moreText() const { return more_ != nullptr ? more_->text() : QString(); }

}  // namespace coffer
