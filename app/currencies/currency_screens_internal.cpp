/*
 * Looks up an interface text by its key and returns it as a QString.
 */
#include "app/currencies/currency_screens_internal.h"

#include "core/support/interface_texts.h"

namespace coffer::currency_screens {

QString uiText(const char* key) { return QString::fromStdString(localizedInAppLanguage(key)); }

}  // namespace coffer::currency_screens
