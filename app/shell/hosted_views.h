// The sheet views of the screens built so far, registered for the main
// window's sheet layer.
#pragma once

#include "app/shell/sheet_views.h"

namespace coffer {

void addHostedViews(SheetViews& views);

}  // namespace coffer
