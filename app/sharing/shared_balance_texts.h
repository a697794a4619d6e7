// The words and figures of what people owe: the direction of one person's
// amount, the headline of a currency's totals, the amounts a person's row
// shows and the per-person part of an equal split. Every amount is seen
// from the user's side: above zero the person owes the user.
#pragma once

#include <unicode/locid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/money/money.h"
#include "core/support/app_language.h"
#include "core/support/uuid.h"

namespace coffer {

// "Owes you", "You owe them" or "Settled up", in the interface language.
std::string personStatusText(std::int64_t minorUnits);

// "Owed to you, all told", "What you owe, all told" or "Everybody is settled
// up", by the sign of what is owed to the user less what the user owes.
std::string totalsHeadline(std::int64_t owedToYou, std::int64_t youOwe);

// The part each of `count` people pays of `amount`: "€3.34 or €3.33 each"
// when the parts differ, "€3.00 each" when they do not. Nothing without an
// amount above zero or for fewer than two people. Formatted in the interface
// locale on `base`.
std::optional<std::string> perPersonShareText(const std::optional<Money>& amount,
                                              std::int64_t count,
                                              const icu::Locale& base = systemLocale());

// The amounts a person's row shows: the net of each currency, as first met,
// leaving out the currencies at zero; when every one is at zero, the zero of
// the first currency alone.
std::vector<Money> personShownAmounts(const std::vector<AccountBalance>& balances);

// What the row of a person on the shared expenses page shows: the name, one
// magnitude per shown amount with its direction, and the direction under
// the name when there is one amount only (none beside the figure then).
struct PersonLine {
  struct Figure {
    Money amount;        // the magnitude
    std::string status;  // empty with one figure: it stands under the name
    friend bool operator==(const Figure&, const Figure&) = default;
  };
  Uuid id;  // the account of the person's first balance
  std::string name;
  std::optional<std::string> status;
  std::vector<Figure> figures;
  friend bool operator==(const PersonLine&, const PersonLine&) = default;
};
PersonLine personLine(const Uuid& id, const std::string& name,
                      const std::vector<AccountBalance>& balances);

// The names joined as a list of the interface language on `base`: "A, B and
// C" in English; empty for no name.
std::string joinedNames(const std::vector<std::string>& names,
                        const icu::Locale& base = systemLocale());

// The amount without its sign; the most negative count gives the largest.
Money magnitudeOf(const Money& money);

}  // namespace coffer
