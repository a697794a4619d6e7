/*
 * Plain functions that work only from their arguments and keep no state, so they can be called in
 * any order.
 */
#include "app/currencies/currency_editing.h"

#include "core/money/currency_code.h"
#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"

namespace coffer::CurrencyEditing {

std::string proposedCode(std::string_view proposal) {
  std::string code = CurrencyCode(text::trimmedBlanks(proposal)).code();
  // The length is taken after trimming: " usdt " becomes "USDT" with 4 characters and is kept,
  // "euro zone" has 9 and gives an empty string.
  const std::size_t length = text::characterCount(code);
  return length >= 3 && length <= 5 ? code : std::string();
}

CustomCurrency typedCurrency(const Uuid& id, std::string_view code, std::string_view name,
                             std::int64_t scale) {
  return CustomCurrency{id, CurrencyCode(text::trimmedBlanks(code)),
                        std::string(text::trimmed(name)), scale};
}

Field fieldOf(const CurrencyError& error) {
  return error.is<CurrencyError::EmptyName>() ? Field::name : Field::code;
}

// Usage that is not loaded counts as not in use.
bool isInUse(const std::optional<CurrencyUsage>& usage) { return usage && !usage->isUnused(); }

}  // namespace coffer::CurrencyEditing
