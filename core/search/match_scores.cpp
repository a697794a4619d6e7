/*
 * Scores a text against search terms and locates the terms inside it for highlighting. matchScore
 * works on the text's search words joined by blanks and returns the strictest tier that holds.
 * matchedRanges instead folds the text one user-perceived character at a time and remembers where
 * each folded scalar came from, so that hits in the folded copy lead back to the original offsets.
 * The two share no state and can be called in either order.
 */
#include "core/search/match_scores.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "core/support/icu_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Covers more than the digits 0 to 9: a fraction sign such as ½ also has a numeric value.
bool isNumeric(UChar32 c) { return u_getNumericValue(c) != U_NO_NUMERIC_VALUE; }

bool isAlphanumeric(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::u32string scalarsOf(const icu::UnicodeString& text) {
  std::u32string out;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

bool hasNonNumeric(std::string_view term) {
  const auto scalars = scalarsOf(text::detail::fromUtf8(term));
  return std::any_of(scalars.begin(), scalars.end(),
                     [](char32_t c) { return !isNumeric(static_cast<UChar32>(c)); });
}

bool beginsSomeWord(const std::vector<std::string>& words, std::string_view term) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& word) { return word.starts_with(term); });
}

}  // namespace

std::optional<std::int64_t> matchScore(std::string_view text,
                                       const std::vector<std::string>& terms) {
  if (terms.empty()) return std::nullopt;
  const std::vector<std::string> words = text::searchWords(text);
  if (words.empty()) return std::nullopt;
  std::string normalized;
  for (const auto& word : words) {
    if (!normalized.empty()) normalized += ' ';
    normalized += word;
  }
  std::string query;
  for (const auto& term : terms) {
    if (!query.empty()) query += ' ';
    query += term;
  }
  if (normalized == query) return 1000;
  for (const auto& term : terms) {
    // A numeric term must begin a word: "12" matches "125" but not "312", while "ark" is accepted
    // inside "market".
    const bool found = hasNonNumeric(term) ? normalized.find(term) != std::string::npos
                                           : beginsSomeWord(words, term);
    if (!found) return std::nullopt;
  }
  // The prefix may end inside a word, so the terms "super" and "m" give 800 for "super market".
  if (normalized.starts_with(query)) return 800;
  const bool allBegin = std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
    return beginsSomeWord(words, term);
  });
  return allBegin ? 600 : 400;
}

std::vector<SearchRange> matchedRanges(std::string_view text,
                                       const std::vector<std::string>& terms) {
  if (terms.empty()) return {};
  struct Place {
    std::int64_t offset;
    std::int64_t width;
  };
  const icu::UnicodeString unfolded = text::detail::fromUtf8(text);
  std::u32string copy;
  std::vector<Place> map;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) return {};
  it->setText(unfolded);
  std::int32_t start = it->first();
  for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
    icu::UnicodeString character(unfolded, start, end - start);
    const auto folded = text::detail::fromUtf8(text::folded(text::detail::toUtf8(character)));
    for (char32_t c : scalarsOf(folded)) {
      // Anything but letters, marks and numbers becomes a blank, which keeps one entry in copy for
      // one in map; a character that folds to two scalars gets two entries with the same place.
      copy.push_back(isAlphanumeric(static_cast<UChar32>(c)) ? c : U' ');
      map.push_back({start, end - start});
    }
    start = end;
  }

  struct Span {
    std::int64_t start;
    std::int64_t end;
  };
  std::vector<Span> spans;
  for (const auto& term : terms) {
    const std::u32string needle = scalarsOf(text::detail::fromUtf8(term));
    const std::size_t k = needle.size();
    if (k == 0) continue;
    // Adding k on the left avoids subtracting from an unsigned size, which would wrap when the
    // needle is longer than the copy.
    for (std::size_t i = 0; i + k <= copy.size();) {
      if (copy.compare(i, k, needle) == 0) {
        spans.push_back({map[i].offset, map[i + k - 1].offset + map[i + k - 1].width});
        i += k;
      } else {
        ++i;
      }
    }
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  std::vector<Span> merged;
  for (const auto& span : spans) {
    // Sorting by start means that only the last merged span needs checking: 0-3 and 3-5 become
    // 0-5, and max keeps 0-5 when 1-2 lies inside it.
    if (!merged.empty() && merged.back().end >= span.start) {
      merged.back().end = std::max(merged.back().end, span.end);
    } else {
      merged.push_back(span);
    }
  }
  std::vector<SearchRange> ranges;
  ranges.reserve(merged.size());
  for (const auto& span : merged) ranges.push_back(SearchRange{span.start, span.end - span.start});
  return ranges;
}

}  // namespace coffer
