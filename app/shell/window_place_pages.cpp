#include "app/shell/window_place_pages.h"

namespace coffer {

void windowPlacePages(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens) {
  addLibraryPlaces(pages, settings, std::move(screens));
}

}  // namespace coffer
