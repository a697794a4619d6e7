// The texts the investment screens share: the name of a kind of security,
// a unit price as currency text, the position of a holding and a gain as a
// signed percentage. Each reads the interface language and locale afresh
// at every call, so it follows a change of language and may run on any
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/investments/investment.h"
#include "core/investments/portfolio.h"
#include "core/investments/quantity.h"

namespace coffer {

// "Shares", "Fund", "ETF", "Bond", "Crypto", "Other", in the interface
// language.
std::string label(SecurityKind kind);

// The price as currency text in the interface locale, with as many
// decimals as it needs: never fewer than the currency's own and never
// more than `extraDecimals` beyond them (rounded half to even there).
std::string formatted(const UnitPrice& price, std::int64_t extraDecimals);

// "All sold" once nothing is held; else the quantity, with " × " and the
// last price (6 extra decimals) when there is one.
std::string positionText(const Holding& holding);

// "+12.3%", "−0.5%": the magnitude of `basisPoints` ÷ 10,000 as a
// percentage with at most one decimal (half to even) in the interface
// locale, "+" before zero and above, the minus sign U+2212 below.
std::string gainPercentText(std::int64_t basisPoints);

}  // namespace coffer
