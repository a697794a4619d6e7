/*
 * Finds the product that a printed receipt line stands for. The constructor builds lookups by shop
 * alias, by name key and by normalised text, plus word lists for partial matches. match() asks
 * aliasMatch first and then textMatch, which goes from the strictest comparison to the loosest and
 * stops at the first product not declined for that line. Declined products are recognised by keys
 * built from payee and text, so the functions that build and look up such keys must produce the
 * same text.
 */
#include "core/receipts/product_matcher.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/categories/payee_matching_internal.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using ReceiptText::detail::isLetter;
using ReceiptText::detail::isNumberCharacter;
using ReceiptText::detail::scalars;
using ReceiptText::detail::utf8;

// Tried in this order; the first that ends a word decides.
constexpr std::array<std::u32string_view, 12> kUnitEndings = {
    U"UDS", U"ML", U"CL", U"KG", U"GR", U"MM", U"CM", U"CC", U"UD", U"L", U"G", U"M"};

bool isNumberOnly(std::u32string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), isNumberCharacter);
}

bool keepsWord(std::u32string_view word) {
  // Drops plain numbers and quantities such as 500ML, 2X500G or a lone KG, so package sizes do not
  // hinder a match. A word that merely ends like a unit stays: CREAM ends in M, but CREA is no
  // figure.
  if (isNumberOnly(word)) return false;
  // The order matters: with L tried before ML, 500ML would leave 500M, which is no figure, and the
  // word would be kept.
  for (auto ending : kUnitEndings) {
    if (word.size() >= ending.size() && word.substr(word.size() - ending.size()) == ending) {
      auto before = word.substr(0, word.size() - ending.size());
      return !(before.empty() || ProductMatcher::isQuantityFigure(before));
    }
  }
  return true;
}

// The distinct words of a normalised text, sorted.
std::vector<std::string> wordSet(const std::string& normalizedText) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= normalizedText.size()) {
    auto end = normalizedText.find(' ', start);
    if (end == std::string::npos) end = normalizedText.size();
    // Runs of spaces yield empty pieces, which are skipped.
    if (end > start) words.push_back(normalizedText.substr(start, end - start));
    start = end + 1;
  }
  return detail::sortedWordSet(std::move(words));
}

std::string subjectPrefix(const std::optional<Uuid>& payeeID) {
  return (payeeID ? payeeID->uuidString() : std::string("-")) + "|";
}

}  // namespace

SuggestionKey ProductMatcher::receiptLineProduct(std::string_view lineText,
                                                 const std::optional<Uuid>& payeeID,
                                                 const Uuid& productID) {
  // The subject must equal the one textMatch builds, prefix plus normalised text; otherwise a
  // declined product would be proposed again.
  return SuggestionKey(SuggestionKind::productForReceiptLine,
                       subjectPrefix(payeeID) + normalized(lineText), productID.uuidString());
}

SuggestionKey ProductMatcher::receiptLineDeclined(std::string_view lineText,
                                                  const std::optional<Uuid>& payeeID) {
  // Uses the name key, which keeps numbers and sizes, so declining MILK 500ML does not decline
  // MILK 1L. The fixed word "none" takes the place of a product's UUID.
  return SuggestionKey(SuggestionKind::productForReceiptLine,
                       subjectPrefix(payeeID) + nameKey(lineText), "none");
}

std::string_view toText(ProductMatchTier tier) {
  switch (tier) {
    case ProductMatchTier::alias:
      return "alias";
    case ProductMatchTier::name:
      return "name";
    case ProductMatchTier::normalized:
      return "normalized";
    case ProductMatchTier::similar:
      return "similar";
  }
  return "alias";
}

std::optional<ProductMatchTier> productMatchTierFromText(std::string_view text) {
  // Compares with the output of toText, so both directions share one set of texts.
  for (auto tier : {ProductMatchTier::alias, ProductMatchTier::name, ProductMatchTier::normalized,
                    ProductMatchTier::similar}) {
    if (toText(tier) == text) return tier;
  }
  return std::nullopt;
}

std::vector<std::string> splitAtWhitespace(std::string_view text) {
  std::vector<std::string> pieces;
  for (const auto& token : ReceiptText::detail::whitespaceTokens(scalars(text))) {
    pieces.push_back(utf8(token));
  }
  return pieces;
}

std::string ProductMatcher::nameKey(std::string_view text) {
  return nameKeyOfFolded(ReceiptText::detail::foldedUpper(text));
}

std::string ProductMatcher::normalized(std::string_view text) {
  return normalizedOfFolded(ReceiptText::detail::foldedUpper(text));
}

// Joins the pieces with single spaces and drops white space at both ends. Punctuation, numbers and
// sizes stay, unlike in normalizedOfFolded. The text must already be folded.
std::string ProductMatcher::nameKeyOfFolded(std::string_view folded) {
  std::string key;
  for (const auto& piece : splitAtWhitespace(folded)) {
    if (!key.empty()) key += ' ';
    key += piece;
  }
  return key;
}

std::string ProductMatcher::normalizedOfFolded(std::string_view folded) {
  // Works on folded text because the unit endings and the X between figures are compared in upper
  // case.
  const std::u32string s = scalars(folded);
  std::u32string passed(s.size(), U' ');
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (isLetter(c) || isNumberCharacter(c)) {
      // A point or comma survives just between two number characters: 1,5L stays one word and is
      // later dropped as a size, while MILK,FRESH falls into two words. The neighbours are read
      // from `s`, which this loop does not change.
      passed[i] = c;
    } else if ((c == U'.' || c == U',') && i > 0 && i + 1 < s.size() &&
               isNumberCharacter(s[i - 1]) && isNumberCharacter(s[i + 1])) {
      passed[i] = c;
    }
  }
  std::u32string joined;
  std::size_t start = 0;
  while (start < passed.size()) {
    auto end = passed.find(U' ', start);
    if (end == std::u32string::npos) end = passed.size();
    std::u32string_view word(passed.data() + start, end - start);
    // MILK 2X500ML FRESH becomes MILK FRESH. A text made of sizes and numbers alone becomes empty,
    // which callers have to expect.
    if (!word.empty() && keepsWord(word)) {
      if (!joined.empty()) joined += U' ';
      joined += word;
    }
    start = end + 1;
  }
  return utf8(joined);
}

bool ProductMatcher::isQuantityFigure(std::u32string_view text) {
  std::vector<std::u32string_view> pieces;
  std::size_t start = 0;
  while (true) {
    // 500 is one piece and 2X500 two, and both are figures. X500 has an empty piece and 6X4X2 has
    // three, so neither is.
    auto end = text.find(U'X', start);
    if (end == std::u32string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (pieces.size() > 2) return false;
  return std::all_of(pieces.begin(), pieces.end(), [](std::u32string_view piece) {
    return !piece.empty() && std::any_of(piece.begin(), piece.end(), isNumberCharacter) &&
           std::all_of(piece.begin(), piece.end(),
                       [](char32_t c) { return isNumberCharacter(c) || c == U'.' || c == U','; });
  });
}

int ProductMatcher::similarity(const std::set<std::string>& a, const std::set<std::string>& b) {
  // A std::set iterates in sorted order without duplicates, so both vectors are already sorted
  // word sets.
  return detail::similarity(std::vector<std::string>(a.begin(), a.end()),
                            std::vector<std::string>(b.begin(), b.end()));
}

ProductMatcher::ProductMatcher(std::vector<Product> products,
                               const std::vector<ProductAlias>& aliases,
                               std::unordered_set<SuggestionKey> declined)
    : products_(std::move(products)), declined_(std::move(declined)) {
  // Declined keys of other kinds stay in declined_ but do not set this flag.
  declinesProducts_ = std::any_of(declined_.begin(), declined_.end(), [](const SuggestionKey& key) {
    return key.kind == SuggestionKind::productForReceiptLine;
  });
  std::unordered_set<Uuid> listed;
  for (const auto& product : products_) {
    listed.insert(product.id);
    // With a repeated id the first product's name is kept. These names serve to order candidates
    // in bestCandidate.
    if (namesByID_.count(product.id) == 0) namesByID_.emplace(product.id, text::nfc(product.name));
    auto key = nameKey(product.name);
    auto found = productsByName_.find(key);
    if (found == productsByName_.end()) {
      // When several products share a name key, the smallest UUID text wins, so the choice does
      // not depend on the order of the list.
      productsByName_.emplace(std::move(key), product.id);
    } else if (product.id.uuidString() < found->second.uuidString()) {
      found->second = product.id;
    }
    addIndexEntry(normalized(product.name), product.id);
  }
  for (const auto& alias : aliases) {
    std::string text(text::trimmed(alias.rawText));
    // Filled from a copy before the text is moved away on the next line.
    aliasTexts_.insert(text);
    // A later alias with the same payee and trimmed text replaces the earlier one.
    aliasesByPayee_[alias.payeeID][std::move(text)] = alias.productID;
  }
  for (const auto& alias : aliases) {
    // Aliases enter the index without their payee, so one shop's text can help to match a line
    // from another shop. An alias of a product that is not listed stays reachable through
    // aliasMatch but gets no entry here.
    if (listed.count(alias.productID) != 0)
      addIndexEntry(normalized(alias.rawText), alias.productID);
  }
}

void ProductMatcher::addIndexEntry(std::string text, const Uuid& productID) {
  // A name such as 500 ML normalises to nothing; indexing it would add an entry without words to
  // compare.
  if (text.empty()) return;
  // Positions grow with each entry, so the position lists are in ascending order without sorting.
  // The binary search in textMatch depends on that.
  const std::size_t position = normalizedIndex_.size();
  const auto words = wordSet(text);
  for (const auto& word : words) {
    auto& entries = detail::isLongWord(word) ? entriesByLongWord_ : entriesByShortWord_;
    entries[word].push_back(position);
  }
  entriesByText_[text].push_back(position);
  // The text is moved here, so its words and its entriesByText_ key have to be taken first.
  // indexWordCounts_ must grow in step with normalizedIndex_, since both are read by the same
  // position.
  normalizedIndex_.push_back(IndexEntry{std::move(text), productID});
  indexWordCounts_.push_back(words.size());
}

// `subject` is the payee prefix followed by the normalised line text, as in receiptLineProduct.
bool ProductMatcher::isDeclinedUnder(const std::string& subject, const Uuid& productID) const {
  if (declined_.empty()) return false;
  return declined_.count(SuggestionKey(SuggestionKind::productForReceiptLine, subject,
                                       productID.uuidString())) != 0;
}

std::optional<Uuid> ProductMatcher::bestCandidate(const std::vector<Uuid>& candidates,
                                                  const std::string& subject) const {
  static const std::string kNoName;
  std::optional<Uuid> best;
  const std::string* bestName = nullptr;
  // Picks the smallest name and, between equal names, the smallest UUID text. The order of the
  // candidates has no effect, and a product listed twice does no harm.
  for (const auto& candidate : candidates) {
    if (isDeclinedUnder(subject, candidate)) continue;
    auto found = namesByID_.find(candidate);
    const std::string* name = found == namesByID_.end() ? &kNoName : &found->second;
    if (!best || *name < *bestName ||
        (*name == *bestName && candidate.uuidString() < best->uuidString())) {
      best = candidate;
      bestName = name;
    }
  }
  return best;
}

std::optional<ProductMatch> ProductMatcher::match(std::string_view lineText,
                                                  const std::optional<Uuid>& payeeID) const {
  // An alias wins over a product whose name equals the text.
  if (auto alias = aliasMatch(lineText, payeeID)) return alias;
  return textMatch(lineText, payeeID);
}

std::optional<ProductMatch> ProductMatcher::aliasMatch(std::string_view lineText,
                                                       const std::optional<Uuid>& payeeID) const {
  // Aliases belong to a shop, so a line without a payee has none. Declined keys are not consulted
  // here.
  if (!payeeID) return std::nullopt;
  auto shop = aliasesByPayee_.find(*payeeID);
  if (shop == aliasesByPayee_.end()) return std::nullopt;
  auto found = shop->second.find(std::string(text::trimmed(lineText)));
  if (found == shop->second.end()) return std::nullopt;
  return ProductMatch{found->second, ProductMatchTier::alias};
}

bool ProductMatcher::isAliasText(std::string_view lineText) const {
  // True when the text is an alias at some shop, not necessarily at the one the line comes from.
  return !aliasTexts_.empty() && aliasTexts_.count(std::string(text::trimmed(lineText))) != 0;
}

std::optional<ProductMatch> ProductMatcher::textMatch(std::string_view lineText,
                                                      const std::optional<Uuid>& payeeID) const {
  // Folded once here and shared by both keys.
  const std::string folded = ReceiptText::detail::foldedUpper(lineText);
  const std::string norm = normalizedOfFolded(folded);
  const std::string subject = subjectPrefix(payeeID) + norm;
  // Tried before the check for an empty normalised text, so a product named 500 ML can still be
  // found by its exact name key. A declined product falls through to the looser steps.
  auto named = productsByName_.find(nameKeyOfFolded(folded));
  if (named != productsByName_.end() && !isDeclinedUnder(subject, named->second)) {
    return ProductMatch{named->second, ProductMatchTier::name};
  }
  if (norm.empty() || products_.empty()) return std::nullopt;

  std::vector<Uuid> candidates;
  // Several products may share one normalised text, for example the same article in two sizes;
  // bestCandidate then decides by name.
  if (auto same = entriesByText_.find(norm); same != entriesByText_.end()) {
    for (auto position : same->second) candidates.push_back(normalizedIndex_[position].productID);
  }
  if (auto chosen = bestCandidate(candidates, subject)) {
    return ProductMatch{*chosen, ProductMatchTier::normalized};
  }

  // Only entries sharing a word of 4 or more characters can score above 0.
  // An entry's words in common with the line are the times it appears among
  // the entries of the line's long words, and the line's short words it
  // holds; the score is then the one similarity gives the two word sets.
  const auto lineWords = wordSet(norm);
  std::vector<std::size_t> positions;
  std::vector<const std::vector<std::size_t>*> shortWordEntries;
  for (const auto& word : lineWords) {
    if (detail::isLongWord(word)) {
      auto found = entriesByLongWord_.find(word);
      if (found != entriesByLongWord_.end())
        positions.insert(positions.end(), found->second.begin(), found->second.end());
    } else if (auto found = entriesByShortWord_.find(word); found != entriesByShortWord_.end()) {
      shortWordEntries.push_back(&found->second);
    }
  }
  // Sorting brings equal positions together, so the length of a run is the number of shared long
  // words.
  std::sort(positions.begin(), positions.end());
  candidates.clear();
  for (std::size_t at = 0; at < positions.size();) {
    const std::size_t position = positions[at];
    std::size_t common = 0;
    for (; at < positions.size() && positions[at] == position; ++at) ++common;
    for (const auto* entries : shortWordEntries)
      if (std::binary_search(entries->begin(), entries->end(), position)) ++common;
    // FRESH WHOLE MILK against WHOLE MILK has 2 common words out of at most 3: 200 / 3 = 66, a
    // candidate. One common word out of 3 gives 33 and is dropped. The divisor is not zero,
    // because a non-empty normalised text has at least one word.
    if (100 * common / std::max(lineWords.size(), indexWordCounts_[position]) >= 50) {
      candidates.push_back(normalizedIndex_[position].productID);
    }
  }
  // The score just admits candidates and does not rank them: one at 50 with a smaller name is
  // chosen before one at 100.
  if (auto chosen = bestCandidate(candidates, subject)) {
    return ProductMatch{*chosen, ProductMatchTier::similar};
  }
  return std::nullopt;
}

bool ProductMatcher::isDeclinedAsNoProduct(std::string_view lineText,
                                           const std::optional<Uuid>& payeeID) const {
  if (declined_.empty()) return false;
  // Looks up the key for "no product at all", which is separate from the keys that decline a
  // single product in isDeclinedUnder.
  return declined_.count(receiptLineDeclined(lineText, payeeID)) != 0;
}

}  // namespace coffer
