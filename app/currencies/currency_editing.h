// The rules of the custom currency editor that need no window: the code a
// proposal opens with, the currency the fields make, the field a refusal
// is shown under and whether a currency's recorded use locks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/custom_currency.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer::CurrencyEditing {

enum class Field { code, name };

// The proposal trimmed of blanks (spaces and tabs) and upper-cased, kept
// only at 3 to 5 characters; else empty.
std::string proposedCode(std::string_view proposal);

// The currency saved from the fields: the code trimmed of blanks (not line
// breaks) and upper-cased, the name trimmed of white space and line breaks.
// Nothing is validated here; the app model refuses what is wrong.
CustomCurrency typedCurrency(const Uuid& id, std::string_view code, std::string_view name,
                             std::int64_t scale);

// The field whose note says why: the name for an empty name, else the code.
Field fieldOf(const CurrencyError& error);

// Loaded, and some account, transaction or plan uses it; rates alone do not
// count.
bool isInUse(const std::optional<CurrencyUsage>& usage);

// The decimals the picker offers, in order.
inline constexpr std::int64_t kScaleChoices[] = {0, 2, 3, 6, 8};

}  // namespace coffer::CurrencyEditing
