// The first missing or unreadable field of a form: which field, the sentence
// that names the problem and how many refused saves in a row it stands for.
// Every refusal makes a new value (its press grows), so the same field
// refused twice still moves the form to it and plays the error again. The
// rules of when a form moves and when a note under a field shows are here;
// the widgets that act on them are in app/kit/missing_field.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace coffer {

template <class Key>
struct MissingField {
  Key field;
  std::string message;  // already in the interface language
  std::int64_t press = 1;
  bool operator==(const MissingField&) const = default;

  // The value of a refused save: `press` one more than the previous value's,
  // 1 when there was none.
  static MissingField after(const std::optional<MissingField>& previous, Key field,
                            std::string message) {
    return {std::move(field), std::move(message), previous ? previous->press + 1 : 1};
  }
};

// The key of forms whose only required field is a name.
enum class NameField { name };
// The key of forms whose only required field is an amount.
enum class AmountField { amount };

// The sentence for an amount text that does not read as an amount, in the
// interface language: "Enter an amount." when only blanks (spaces, tabs)
// were typed, else the sentence asking for digits and one separator.
std::string amountFieldMessage(std::string_view typed);

namespace MissingFields {

// The press a form's feedback follows: none while nothing is missing.
template <class Key>
std::optional<std::int64_t> press(const std::optional<MissingField<Key>>& missing) {
  return missing ? std::optional<std::int64_t>(missing->press) : std::nullopt;
}

// Whether a change of the form's value moves it to a field: only a change to
// a present value does, and the field it goes to is that value's.
template <class Key>
std::optional<Key> goesTo(const std::optional<MissingField<Key>>& old,
                          const std::optional<MissingField<Key>>& now) {
  if (old == now || !now) return std::nullopt;
  return now->field;
}

// Whether the note under `field` shows: the value names that field and the
// form's check, run now, still finds that field missing.
template <class Key>
bool showsNote(const Key& field, const std::optional<MissingField<Key>>& missing,
               const std::optional<Key>& stillMissing) {
  return missing && missing->field == field && stillMissing && *stillMissing == field;
}

}  // namespace MissingFields

}  // namespace coffer
