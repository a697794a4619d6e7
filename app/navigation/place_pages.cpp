/*
 * Keeps one content builder per place and assembles pages around what the builders return. A page
 * request first builds the content, then stacks a tab strip and a header above it where the place
 * calls for them, and finally sets the content in a card, insets its tiles or adds it as it is.
 * The class holds on to no widget, so the builder runs anew for each request.
 */
#include "app/navigation/place_pages.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"

namespace coffer {

void PlacePages::add(Destination place, PageContentBuilder builder) {
  builders_[place] = std::move(builder);
}

QWidget* PlacePages::content(Destination place, const PageObjects& objects) const {
  const auto found = builders_.find(place);
  if (found == builders_.end()) return nullptr;
  QWidget* view = found->second(objects);
  if (view != nullptr) kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  return view;
}

namespace {

// Settings and More are a form and a list in the form chrome: their tiles
// move onto the header's edge, while the scroll bar keeps to the side.
void insetTiles(QWidget* view) {
  // The view may be the scroll area itself or only contain one; with neither, or with an empty
  // scroll area, the margins stay as they were.
  auto* scroll = qobject_cast<QScrollArea*>(view);
  if (scroll == nullptr) scroll = view->findChild<QScrollArea*>();
  if (scroll == nullptr || scroll->widget() == nullptr) return;
  QWidget* scrolled = scroll->widget();
  const QMargins margins = scrolled->contentsMargins();
  const int side = PlacePages::tiledContentMargin();
  // Added to the margins already there, so a second pass over the same view would indent it twice.
  scrolled->setContentsMargins(margins.left() + side, margins.top(), margins.right() + side,
                               margins.bottom());
}

}  // namespace

int PlacePages::tiledContentMargin() noexcept {
  // The form chrome and the tile row already supply two of the insets, so only the remainder up to
  // the header's padding is added.
  return kit::PageHeader::kHorizontalPadding - kit::kFormContentMargin - kit::kGlassRowSideInset;
}

bool PlacePages::hasHeader(Destination place) {
  // Depends on enumerator order: `products` and whatever is declared after it get a header.
  return static_cast<int>(place) >= static_cast<int>(Destination::products);
}

bool PlacePages::hasCard(Destination place) {
  switch (place) {
    case Destination::products:
    case Destination::tags:
    case Destination::rules:
    case Destination::rates:
      return true;
    default:
      return false;
  }
}

QWidget* PlacePages::page(Destination place, const PageObjects& objects) const {
  QWidget* view = content(place, objects);
  // Checked before the page exists, so a place without content leaves no empty widget behind.
  if (view == nullptr) return nullptr;
  auto* page = new QWidget;
  page->setObjectName(QString::fromUtf8(toText(place).data(), toText(place).size()));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (tabGroup(place)) {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("tabStrip"));
    strip->setFixedHeight(kTabStripHeight);
    column->addWidget(strip);
  }
  if (hasHeader(place))
    column->addWidget(new kit::PageHeader(QString::fromStdString(title(place))));
  constexpr int edge = kit::PageHeader::kHorizontalPadding;
  if (hasCard(place)) {
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 4);
    auto* inside = new QVBoxLayout;
    inside->addWidget(view);
    card->setContentLayout(inside);
    auto* margins = new QVBoxLayout;
    margins->setContentsMargins(edge, 0, edge, 24);
    margins->addWidget(card);
    column->addLayout(margins, 1);
  } else if (hasHeader(place)) {
    insetTiles(view);
    column->addWidget(view, 1);
  } else {
    column->addWidget(view, 1);
  }
  return page;
}

}  // namespace coffer
