// The gallery's library tabs: the strip of each tab group, drawn as the
// shell lays it over a page, once for several of its places selected.
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/navigation/navigator.h"
#include "app/shell/library_tabs.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// One strip per selected place, each with a navigator of its own.
std::unique_ptr<QWidget> tabsWindow(std::vector<Destination> selected) {
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(24);
  for (const Destination place : selected) {
    auto* navigator = new Navigator(window.get());
    navigator->go(place);
    column->addWidget(new LibraryTabs(*navigator, *tabGroup(place)));
  }
  column->addStretch(1);
  return window;
}

GalleryPage tabsPage(const char* name, std::vector<Destination> selected) {
  return {QString::fromUtf8(name), [selected](GalleryLanguage) { return tabsWindow(selected); }};
}

}  // namespace

std::vector<GalleryPage> libraryTabPages() {
  return {
      tabsPage("shell-library-tabs-library", {Destination::categories, Destination::payees,
                                              Destination::tags, Destination::rates}),
      tabsPage("shell-library-tabs-money", {Destination::accounts, Destination::banks,
                                            Destination::debts, Destination::shared}),
      tabsPage("shell-library-tabs-insights",
               {Destination::reports, Destination::taxes, Destination::documents}),
  };
}

}  // namespace coffer::gallery
