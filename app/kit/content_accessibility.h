// How the kit's content pieces are announced: each is one element whose
// parts are not read on their own (the progress bar with its percentage as
// value, the hero balance with its actions and, when it is a button, its
// hint).
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace coffer::kit {

// The interface of a content piece; null for any other class.
QAccessibleInterface* contentAccessibleInterface(const QString& className, QObject* object);

}  // namespace coffer::kit
