// How well a text matches a query's search terms, and where the terms occur
// in it. The terms are folded search words; only the text is folded here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/search_results.h"

namespace coffer {

// 1000: the normalised text is the joined terms; 800: it begins with them;
// 600: every term begins a word; 400: every term occurs (a numeric term
// only at the start of a word). Nothing when a term does not occur, when
// there are no terms or the text has no search words.
std::optional<std::int64_t> matchScore(std::string_view text,
                                       const std::vector<std::string>& terms);

// The spans of `text` where the terms occur, in UTF-16 code units of the
// unfolded text, always whole user-perceived characters; sorted by start,
// overlapping and touching spans merged.
std::vector<SearchRange> matchedRanges(std::string_view text,
                                       const std::vector<std::string>& terms);

}  // namespace coffer
