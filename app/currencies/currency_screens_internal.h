// What the currency screens' files share: the kit's symbol mark and row
// button.
#pragma once

#include <QString>

#include "app/kit/row_button.h"

namespace coffer::currency_screens {

using kit::RowButton;
using kit::SymbolMark;

}  // namespace coffer::currency_screens
