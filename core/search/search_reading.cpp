/*
 * Answers questions about a finished reading and supplies the month lookup and word tables used
 * while a query is being read. The tables decide which words leave the terms, and their entries
 * are unaccented lower case to match folded words. Each table is built on first use and then
 * shared. The hash lets readings serve as keys in unordered containers.
 */
#include "core/search/search_reading.h"

#include <algorithm>

#include "core/support/hashing.h"
#include "core/support/unicode_text.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer {

// Counts characters over all terms together, so "a" alone is not enough but two one-letter terms
// are.
bool SearchReading::hasContent() const {
  std::string joined;
  for (const auto& term : terms) joined += term;
  return text::characterCount(joined) > 1 || !amounts.empty() || window.has_value();
}

std::vector<std::string> SearchReading::termsWithoutAmountWords() const {
  std::vector<std::string> left = terms;
  // With terms "5", "5" and one amount word "5", one "5" remains to be searched; an amount word
  // already gone from the terms is ignored.
  for (const auto& word : amountWords) {
    auto found = std::find(left.begin(), left.end(), word);
    if (found != left.end()) left.erase(found);
  }
  return left;
}

std::optional<std::int64_t> SearchReading::monthNamed(std::ptrdiff_t index,
                                                      const std::vector<std::string>& words) {
  // The index is signed because dayMonthDate may ask for the word before the first one.
  if (index < 0 || static_cast<std::size_t>(index) >= words.size()) return std::nullopt;
  const auto folded = foldQuestion(words[static_cast<std::size_t>(index)]);
  const auto months = AssistantCues::monthsNamed(folded.text);
  if (months.empty()) return std::nullopt;
  return months.front();
}

const std::unordered_set<std::string>& SearchReading::windowConnectorWords() {
  static const std::unordered_set<std::string> words = {"de",   "del",  "en",  "el",  "la",
                                                        "este", "esta", "ese", "esa", "this",
                                                        "the",  "of",   "in",  "on",  "for"};
  return words;
}

const std::unordered_set<std::string>& SearchReading::currencyWords() {
  static const std::unordered_set<std::string> words = {"eur", "euro",    "euros",  "usd",
                                                        "gbp", "dolares", "dollars"};
  return words;
}

const std::unordered_set<std::string>& SearchReading::stopWords() {
  static const std::unordered_set<std::string> words = {"de", "del", "la", "el", "los", "las",
                                                        "y",  "en",  "a",  "un", "una", "the",
                                                        "of", "and", "in", "an"};
  return words;
}

}  // namespace coffer

// Mixes the same members that the defaulted equality compares, so equal readings hash alike.
std::size_t std::hash<coffer::SearchReading>::operator()(
    const coffer::SearchReading& r) const noexcept {
  using namespace coffer::hashing;
  std::size_t h = of(r.text);
  mix(h, ofRange(r.terms));
  mix(h, ofRange(r.amounts));
  mix(h, of(r.amountText));
  mix(h, ofRange(r.amountWords));
  mix(h, of(r.window));
  mix(h, of(r.windowText));
  return h;
}
