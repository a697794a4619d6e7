#include "app/kit/card.h"

#include <QVBoxLayout>

namespace coffer::kit {

Card::Card(QWidget* content, Density density, Elevation elevation, QWidget* parent)
    : GlassCard(GlassTone::clear, innerPadding(density), parent),
      content_(content),
      density_(density),
      elevation_(elevation) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout;
  layout->setSpacing(0);
  // No alignment: content that may grow takes the whole width, content that
  // may not stays at the leading edge.
  if (content_ != nullptr) layout->addWidget(content_);
  setContentLayout(layout);
}

double Card::innerPadding(Density density) noexcept {
  return density == Density::comfortable ? 20 : 14;
}

void Card::setDensity(Density density) {
  density_ = density;
  const int p = static_cast<int>(innerPadding(density));
  layout()->setContentsMargins(p, p, p, p);
}

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : KitLabel(text, TypeRamp::Step::bodyStrong, ColorToken::inkSecondary, parent) {
  setHeading(true);
  setAccessibleName(text);
}

}  // namespace coffer::kit
