// Every place screen of the main window, registered in one registry: the
// areas that build a place add their line here.
#pragma once

#include "app/navigation/place_pages.h"
#include "app/shell/library_places.h"

namespace coffer {

void windowPlacePages(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens = {});

}  // namespace coffer
