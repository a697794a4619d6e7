// The row of capsule tabs over the page of a place that belongs to a tab
// group: one tab per sibling place, in the group's order, on a capsule of
// `surface` with a hairline edge. The current place's tab sits on an
// `accent` pill that slides from tab to tab with the kit's travel motion.
// A click goes to the tab's place through the navigator, the current tab
// too (which ends a search); the selection follows the navigator whatever
// changed it.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <optional>
#include <span>
#include <vector>

#include "app/kit/density_motion.h"
#include "core/navigation/destination.h"

namespace coffer {

class Navigator;
class LibraryTabs;

// One tab: the place's title in `callout`, medium weight, 12 points either
// side, at least 28 high; its capsule is what takes the click. Announced as
// a page tab, selected when it is the current place's.
class LibraryTab : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHorizontalPadding = 12;
  static constexpr int kMinimumHeight = 28;

  LibraryTab(Destination place, LibraryTabs& tabs, QWidget* parent);

  Destination place() const noexcept { return place_; }
  bool isSelected() const noexcept { return selected_; }
  void setSelected(bool selected);
  // The label's colour once the pill has come to rest.
  QColor labelColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;

 private:
  Destination place_;
  LibraryTabs& tabs_;
  bool selected_ = false;
};

class LibraryTabs : public QWidget {
  Q_OBJECT

 public:
  // The frame: at most 42 high, the capsule 32 points in from the leading
  // edge, resting on the bottom; inside the capsule 3 points of padding and
  // 4 between tabs.
  static constexpr int kMaximumHeight = 42;
  static constexpr int kHorizontalInset = 32;
  static constexpr int kCapsulePadding = 3;
  static constexpr int kSpacing = 4;

  // `navigator` must outlive the tabs or be destroyed with them.
  LibraryTabs(Navigator& navigator, std::span<const Destination> places, QWidget* parent = nullptr);

  const std::vector<Destination>& places() const noexcept { return places_; }
  // Another group's places: the tabs are replaced and the pill is laid on
  // the current place's tab at once.
  void setPlaces(std::span<const Destination> places);

  std::vector<LibraryTab*> tabs() const;
  LibraryTab* tab(Destination place) const;
  // The tab of the navigator's place, none when it is not among the tabs.
  std::optional<Destination> selectedPlace() const;

  // The capsule that holds the tabs.
  QWidget* capsule() const noexcept { return capsule_; }
  // Where the pill is drawn now, in the capsule's coordinates; empty when
  // no tab is selected.
  QRectF pillRect() const;
  bool isPillMoving() const;
  // The pill's slide: travel on the snappy spring, through the kit's
  // resolver (a short ease under reduced motion).
  static kit::Motion::Animation pillAnimation(bool reduceMotion);

 private:
  void rebuild();
  void follow();
  QRectF tabRect(Destination place) const;

  QPointer<Navigator> navigator_;
  std::vector<Destination> places_;
  QWidget* capsule_;
  std::vector<LibraryTab*> tabs_;
  std::optional<Destination> selected_;
  // The slide: from where the pill was to the selected tab, as eased
  // progress from 0 to 1.
  QRectF slideFrom_;
  double progress_ = 1.0;
  QVariantAnimation slide_;
};

}  // namespace coffer
