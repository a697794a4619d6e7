// The strip of the six main places in the top bar: one capsule tab per
// place, the tab of the current place (or of the first place of its tab
// group) carried by an accent pill that slides from tab to tab. Library
// places, settings and "more" highlight no tab.
#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QVariantAnimation>
#include <array>
#include <optional>
#include <span>

#include "app/kit/density_motion.h"
#include "core/navigation/destination.h"

namespace coffer {

class Navigator;

// The places the top bar lists: the six of the tab strip and the six of the
// library menu, in order.
std::span<const Destination> mainPlaces();
std::span<const Destination> libraryPlaces();
bool isLibraryPlace(Destination place);

// One tab: the place's title on a capsule, in the accent's text colour when
// the pill lies behind it.
class PlaceTab : public QAbstractButton {
  Q_OBJECT

 public:
  PlaceTab(Destination place, QWidget* parent = nullptr);

  Destination place() const noexcept { return place_; }
  bool isHighlighted() const noexcept { return highlighted_; }
  void setHighlighted(bool highlighted);
  QColor textColor() const;
  void refreshTitle();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHorizontalPadding = 12;
  static constexpr int kMinimumHeight = 26;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  Destination place_;
  bool highlighted_ = false;
};

class PlaceTabs : public QWidget {
  Q_OBJECT

 public:
  explicit PlaceTabs(Navigator& navigator, QWidget* parent = nullptr);

  // The tab that carries the pill on `current`: the place itself for a main
  // place, the first place of its tab group for the other places of the
  // money and insights groups, none for the rest.
  static std::optional<Destination> highlightedPlace(Destination current);

  PlaceTab* tab(Destination place) const;
  std::optional<Destination> highlighted() const noexcept { return highlighted_; }
  // The pill as drawn now (empty while no tab is highlighted) and the
  // motion it slides with under the current look.
  QRectF pillRect() const;
  static kit::Motion::Animation pillMotion(bool reduceMotion);
  QVariantAnimation& pillAnimation() noexcept { return slide_; }

  static constexpr int kSpacing = 2;
  static constexpr int kMargin = 3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void follow();
  QRectF targetPill() const;

  Navigator& navigator_;
  std::array<PlaceTab*, 6> tabs_{};
  std::optional<Destination> highlighted_;
  QRectF pill_;
  QVariantAnimation slide_;
};

}  // namespace coffer
