// The page of each place of the main window: each screen that is a place
// adds one builder for its content, and the shell lays out the page around
// it (the strip under the sub-tabs, the header, the card of the list
// screens).
#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "core/navigation/destination.h"

namespace coffer {

class BudgetScope;
class CofferStore;
class Navigator;

// What a place's content is built with; any may be null where a window (or
// a test) has none.
struct PageObjects {
  CofferStore* store = nullptr;
  Navigator* navigator = nullptr;
  BudgetScope* scope = nullptr;
};

using PageContentBuilder = std::function<QWidget*(const PageObjects&)>;

class PlacePages {
 public:
  // Height of the clear strip the sub-tab row lies over.
  static constexpr int kTabStripHeight = 42;
  // The side margin under a header that puts the row tiles of content in
  // the form chrome on the header's edge.
  static int tiledContentMargin() noexcept;

  // A later builder of the same place replaces the earlier one.
  void add(Destination place, PageContentBuilder builder);
  bool has(Destination place) const { return builders_.contains(place); }

  // The place's content, told it stands as a place; null when the place has
  // no builder or the builder gave none.
  QWidget* content(Destination place, const PageObjects& objects) const;
  // The whole page, top to bottom: the strip when the place has a tab
  // group, the header for the places from `products` on, the content (in a
  // clear card for the list screens of products, tags, rules and rates).
  // Under a header the card, or the row tiles of a form or list in the form
  // chrome, start on the title's edge. Null when the place has no content.
  QWidget* page(Destination place, const PageObjects& objects) const;

  static bool hasHeader(Destination place);
  static bool hasCard(Destination place);

 private:
  std::map<Destination, PageContentBuilder> builders_;
};

}  // namespace coffer
