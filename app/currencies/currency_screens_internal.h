// What the currency screens' files share: the kit's symbol mark and row
// button, and the text of an interface key.
#pragma once

#include <QString>

#include "app/kit/row_button.h"

namespace coffer::currency_screens {

using kit::RowButton;
using kit::SymbolMark;

// The interface text of an English key, as a QString.
QString uiText(const char* key);

}  // namespace coffer::currency_screens
