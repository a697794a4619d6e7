// One sheet at a time over a screen.
#pragma once

#include <QPointer>
#include <functional>

#include "app/kit/sheet_host.h"

namespace coffer::kit {

// Makes `next` the sheet `shown` of `owner`: the sheet shown before closes
// without telling `owner`, and `finished` runs when `next` closes.
void replaceSheet(QObject* owner, QPointer<SheetHost>& shown, SheetHost* next,
                  std::function<void()> finished);

}  // namespace coffer::kit
