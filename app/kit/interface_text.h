// The one way the program's widgets take a text of the interface: the
// catalogue's text of an English key, with its named values, in the
// interface language, as a QString. The code below the app keeps
// localizedInAppLanguage.
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "core/support/interface_texts.h"

namespace coffer::kit {

QString interfaceText(std::string_view key, std::initializer_list<TextArgument> arguments = {});

}  // namespace coffer::kit
