/*
 * Chooses between two sentences by whether anything but blanks was typed, and returns the chosen
 * one in the interface language.
 */
#include "core/support/missing_field.h"

#include "core/support/blank_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::string amountFieldMessage(std::string_view typed) {
  if (text::trimmedBlanks(typed).empty()) return localizedInAppLanguage("Enter an amount.");
  // The text is not parsed here, so the caller must already have found it unreadable: "12x" gets
  // this sentence, but so would "12.50".
  return localizedInAppLanguage("Check the amount: use digits and one decimal separator.");
}

}  // namespace coffer
