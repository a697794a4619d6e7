#include "core/search/text_match.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The words of a piece follow each other in the text, each whole but the
// last, which may begin a longer word.
bool containsPhrase(const std::vector<std::string>& text, const std::vector<std::string>& piece) {
  if (piece.size() > text.size()) return false;
  const std::size_t last = piece.size() - 1;
  for (std::size_t at = 0; at + last < text.size(); ++at) {
    bool fits = text[at + last].starts_with(piece[last]);
    for (std::size_t k = 0; fits && k < last; ++k) fits = text[at + k] == piece[k];
    if (fits) return true;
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
    // Invalid UTF-8 would be read one way here and another by the full-text
    // tokenizer: each bad sequence becomes U+FFFD, which parts words.
    std::string unquoted = text::validUtf8(term);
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
  if (pieces.empty()) return true;
  const std::vector<std::string> words = text::fullTextWords(text);
  bool anyWord = false;
  for (const std::string& piece : pieces) {
    const std::vector<std::string> pieceWords = text::fullTextWords(piece);
    if (pieceWords.empty()) continue;
    anyWord = true;
    if (!containsPhrase(words, pieceWords)) return false;
  }
  return anyWord;
}

}  // namespace coffer
