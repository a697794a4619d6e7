/*
 * Resolves a category id to a symbol and a tint whenever the list or the id is set, and keeps the
 * result for painting.
 */
#include "app/editor/category_glyph.h"

#include <QPainter>
#include <algorithm>

#include "app/kit/theme.h"

namespace coffer {

CategoryGlyph::Look CategoryGlyph::look(const std::vector<Category>& categories,
                                        const std::optional<Uuid>& categoryID) {
  if (categoryID) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.id == *categoryID; });
    if (found != categories.end()) return {found->symbolName, KitColor::palette(found->colorIndex)};
  }
  return {kEmptySymbol, KitColor::named(kit::ColorToken::inkTertiary)};
}

// The base gets placeholders, since `paintEvent` draws from `look_`. `look_` is computed from the
// two members before it, so their order in the class matters; the `categories` parameter is
// already moved from.
CategoryGlyph::CategoryGlyph(std::vector<Category> categories, std::optional<Uuid> categoryID,
                             kit::Density density, QWidget* parent)
    : kit::CategoryIconCircle(kEmptySymbol, QColor(), false, density, parent),
      categories_(std::move(categories)),
      categoryID_(categoryID),
      look_(look(categories_, categoryID_)) {}

void CategoryGlyph::setCategories(std::vector<Category> categories) {
  categories_ = std::move(categories);
  // The same id is looked up again, as its symbol or color may differ in the new list.
  setCategoryID(categoryID_);
}

void CategoryGlyph::setCategoryID(std::optional<Uuid> categoryID) {
  categoryID_ = categoryID;
  Look next = look(categories_, categoryID_);
  // A renamed category, for one, gives an equal look and needs no repaint.
  if (next == look_) return;
  look_ = std::move(next);
  update();
}

void CategoryGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  // The tint becomes a color here rather than in `look`, so each paint uses the appearance of that
  // moment.
  paint(painter, rect(), look_.symbol, resolvedKitColor(look_.tint, appearance), false, density(),
        appearance);
}

}  // namespace coffer
