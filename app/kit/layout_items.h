// Emptying a layout whose widgets are made afresh.
#pragma once

class QLayout;

namespace coffer::kit {

// Deletes the widgets `layout` holds, those of the layouts inside it too,
// and its items; the layout stays, empty.
void clearLayout(QLayout* layout);

// The same for content that may be in the middle of one of its own signals:
// its widgets are hidden now and deleted once the event loop runs.
void clearLayoutLater(QLayout* layout);

}  // namespace coffer::kit
