// The currencies a person picks from: their own custom currencies and every
// official one, each with the name shown beside its code, and the search
// that narrows both lists. The names are looked up and folded once, when
// the lists are made; a search folds only what was typed.
#pragma once

#include <unicode/locid.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/custom_currency.h"

namespace coffer {

// ICU's name of an official currency code in `locale`; none when ICU has no
// name of its own for it. Only three ASCII letters are looked up: ICU reads
// just the first three characters of a longer code ("USDT" as "USD").
std::optional<std::string> officialCurrencyName(std::string_view code, const icu::Locale& locale);

// The name shown beside a code: the name of the first custom currency whose
// code text equals `code` exactly (letter case included), else the official
// name in `locale`, else the code itself; empty for an empty code.
std::string currencyDisplayName(std::string_view code, const std::vector<CustomCurrency>& customs,
                                const icu::Locale& locale);

struct CurrencyChoice {
  std::string code;
  std::string name;
  friend bool operator==(const CurrencyChoice&, const CurrencyChoice&) = default;
};

// The chooser's two lists: the custom currencies in the order given, each
// with its own name, and every ISO code in ascending order with its display
// name.
class CurrencyChoices {
 public:
  CurrencyChoices(const std::vector<CustomCurrency>& customs, const icu::Locale& locale);

  const std::vector<CurrencyChoice>& custom() const noexcept { return custom_; }
  const std::vector<CurrencyChoice>& official() const noexcept { return official_; }

  // The positions of the choices that pass a search, in list order.
  struct Matches {
    std::vector<std::size_t> custom;
    std::vector<std::size_t> official;
    friend bool operator==(const Matches&, const Matches&) = default;
  };
  // `query` trimmed of blanks (spaces and tabs, not line breaks): nothing
  // left passes everything; otherwise a choice passes when its code or its
  // name, folded (case and diacritics, no locale's rules), contains the
  // folded text.
  Matches matching(std::string_view query) const;

 private:
  struct Keys {
    std::string code;
    std::string name;
  };
  static void passing(const std::vector<Keys>& keys, const std::string& needle,
                      std::vector<std::size_t>& into);

  std::vector<CurrencyChoice> custom_;
  std::vector<CurrencyChoice> official_;
  std::vector<Keys> customKeys_;
  std::vector<Keys> officialKeys_;
};

}  // namespace coffer
