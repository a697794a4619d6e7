// Trimming blanks: the horizontal white space (tab and the space separators)
// that readers of outside text trim where line breaks must stay.
#pragma once

#include <string_view>

namespace coffer::text {

// `s` without blanks (tab and the space separators, Zs) at either end; line
// breaks are not blanks and stay.
std::string_view trimmedBlanks(std::string_view s);

}  // namespace coffer::text
