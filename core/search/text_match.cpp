#include "core/search/text_match.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

bool isWordCharacter(UChar32 c) { return c >= 0 && u_isalnum(c); }

// Whether `text` at byte `position` starts a word.
bool startsWord(std::string_view text, std::size_t position) {
  if (position == 0) return true;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t index = static_cast<int32_t>(position);
  UChar32 previous;
  U8_PREV(bytes, 0, index, previous);
  return !isWordCharacter(previous);
}

bool occursAtWordStart(std::string_view text, std::string_view piece) {
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + 1)) {
    if (startsWord(text, at)) return true;
  }
  return false;
}

}  // namespace

bool TransactionTextMatch::Words::isEmpty() const {
  return terms.empty() && payeeIDs.empty() && categoryIDs.empty() && tagIDs.empty() &&
         accountIDs.empty() && productIDs.empty();
}

std::vector<std::string> TransactionTextMatch::Words::termPieces() const {
  std::vector<std::string> pieces;
  for (const std::string& term : terms) {
    std::string unquoted = term;
    std::replace(unquoted.begin(), unquoted.end(), '"', ' ');
    // A NUL would end the full-text query's text early: it parts pieces too.
    std::replace(unquoted.begin(), unquoted.end(), '\0', ' ');
    const auto* bytes = reinterpret_cast<const uint8_t*>(unquoted.data());
    const int32_t length = static_cast<int32_t>(unquoted.size());
    int32_t start = 0;
    for (int32_t i = 0; i < length;) {
      int32_t here = i;
      UChar32 c;
      U8_NEXT(bytes, i, length, c);
      if (c >= 0 && u_isUWhiteSpace(c)) {
        if (here > start) pieces.push_back(unquoted.substr(start, here - start));
        start = i;
      }
    }
    if (length > start) pieces.push_back(unquoted.substr(start));
  }
  return pieces;
}

bool TransactionTextMatch::Words::searchesNothing() const {
  return payeeIDs.empty() && categoryIDs.empty() && tagIDs.empty() && accountIDs.empty() &&
         productIDs.empty() && termPieces().empty();
}

bool TransactionTextMatch::Alternative::isEmpty() const {
  return (!words || words->searchesNothing()) && amounts.empty();
}

bool TransactionTextMatch::isEmpty() const {
  return !window && std::all_of(alternatives.begin(), alternatives.end(),
                                [](const Alternative& a) { return a.isEmpty(); });
}

bool containsWordPrefixes(std::string_view text, const std::vector<std::string>& pieces) {
  const std::string foldedText = text::folded(text);
  return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
    return occursAtWordStart(foldedText, text::folded(piece));
  });
}

}  // namespace coffer
