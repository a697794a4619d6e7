// The folded form in which the resolver compares names and questions: case
// and diacritics folded, every character that is not a letter or a decimal
// digit turned into a blank, the words joined by one blank.
//
// This is the assistant's "letter or digit" word class; the importers split
// words at "letter or number" (text::blankNonAlphanumerics).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace coffer::AssistantText {

// `s` with every scalar that is not a letter (L) or a decimal digit (Nd)
// replaced by one blank; an invalid UTF-8 sequence becomes one blank.
std::string blankNonLettersOrDigits(std::string_view s);

// The words of `s` folded and blanked, empty pieces dropped.
std::vector<std::string> foldedWords(std::string_view s);

// The folded words joined by one blank; empty when there are none.
std::string foldedForm(std::string_view s);

// foldedForm of a text from its text::normalizedSearchText, without folding
// again: the search text blanked at everything but letters and decimal
// digits, its words joined by one blank.
std::string foldedFormOfSearchText(std::string_view searchText);

}  // namespace coffer::AssistantText
