#include "core/assistant/folded_form.h"

#include "core/support/unicode_text.h"

namespace coffer::AssistantText {

std::string blankNonLettersOrDigits(std::string_view s) { return text::blankNonLettersOrDigits(s); }

std::vector<std::string> foldedWords(std::string_view s) { return text::letterOrDigitWords(s); }

std::string foldedForm(std::string_view s) { return text::joinedByBlank(foldedWords(s)); }

}  // namespace coffer::AssistantText
