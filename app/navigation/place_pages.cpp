#include "app/navigation/place_pages.h"

#include <QVBoxLayout>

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

bool PlacePages::hasHeader(Destination place) {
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
  if (hasCard(place)) {
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 4);
    auto* inside = new QVBoxLayout;
    inside->addWidget(view);
    card->setContentLayout(inside);
    auto* margins = new QVBoxLayout;
    margins->setContentsMargins(32, 0, 32, 24);
    margins->addWidget(card);
    column->addLayout(margins, 1);
  } else {
    column->addWidget(view, 1);
  }
  return page;
}

}  // namespace coffer
