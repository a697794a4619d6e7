/*
 * Looks up the text through localizedInAppLanguage and converts its UTF-8 to a QString.
 */
#include "app/kit/interface_text.h"

namespace coffer::kit {

QString interfaceText(std::string_view key, std::initializer_list<TextArgument> arguments) {
  return QString::fromStdString(localizedInAppLanguage(key, arguments));
}

}  // namespace coffer::kit
