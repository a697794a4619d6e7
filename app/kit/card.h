// The standard container and the heading above a group. A card lays its
// content on the clear glass surface, padded by the density (14 points
// compact, 20 comfortable), and always spans the width it is offered: flexible
// content fills it, fixed content sits at the leading edge. A section label
// is one line in `bodyStrong` and the secondary ink, announced as a heading,
// shown as passed (callers pass text already in the interface language).
#pragma once

#include "app/kit/density_motion.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"

namespace coffer::kit {

class Card : public GlassCard {
  Q_OBJECT

 public:
  // `content` (may be null) becomes the card's child.
  explicit Card(QWidget* content, Density density = kDefaultDensity,
                Elevation elevation = Elevation::card, QWidget* parent = nullptr);

  static double innerPadding(Density density) noexcept;

  QWidget* content() const noexcept { return content_; }
  Density density() const noexcept { return density_; }
  Elevation elevation() const noexcept { return elevation_; }
  void setDensity(Density density);

 private:
  QWidget* content_;
  Density density_;
  Elevation elevation_;
};

class SectionLabel : public KitLabel {
  Q_OBJECT

 public:
  explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace coffer::kit
