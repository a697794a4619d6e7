// Which of the user's products a printed receipt line stands for: a shop's
// printed name, the product's name, or a normalised text equal or similar to
// a known one. The matcher is an immutable value built once from the product
// list, the printed names and the declined suggestion keys.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

namespace coffer {

// How a product was found; the first two cases are sure.
enum class ProductMatchTier { alias, name, normalized, similar };

std::string_view toText(ProductMatchTier tier);
std::optional<ProductMatchTier> productMatchTierFromText(std::string_view text);

struct ProductMatch {
  Uuid productID;
  ProductMatchTier tier = ProductMatchTier::alias;

  bool isSure() const { return tier == ProductMatchTier::alias || tier == ProductMatchTier::name; }

  friend bool operator==(const ProductMatch&, const ProductMatch&) = default;
};

// The pieces of `text` between Unicode white-space characters (line ends
// included), empty pieces dropped, in order.
std::vector<std::string> splitAtWhitespace(std::string_view text);

class ProductMatcher {
 public:
  struct IndexEntry {
    std::string text;
    Uuid productID;
    bool operator==(const IndexEntry&) const = default;
  };

  // The empty matcher: matches nothing.
  ProductMatcher() = default;
  ProductMatcher(std::vector<Product> products, const std::vector<ProductAlias>& aliases,
                 std::unordered_set<SuggestionKey> declined);

  // Tiers tried in order: alias (payee given), name, normalized, similar.
  std::optional<ProductMatch> match(std::string_view lineText,
                                    const std::optional<Uuid>& payeeID) const;
  // The alias tier alone, then the other three: match is the first of them.
  // textMatch depends on the text alone unless textMatchNeedsPayee: some
  // product is declined for the lines of a shop.
  std::optional<ProductMatch> aliasMatch(std::string_view lineText,
                                         const std::optional<Uuid>& payeeID) const;
  std::optional<ProductMatch> textMatch(std::string_view lineText,
                                        const std::optional<Uuid>& payeeID) const;
  bool textMatchNeedsPayee() const { return declinesProducts_; }
  // Whether some shop has this printed text: aliasMatch finds nothing for
  // any payee when not.
  bool isAliasText(std::string_view lineText) const;
  // Whether the user said lines with this name key at this shop are no product.
  bool isDeclinedAsNoProduct(std::string_view lineText, const std::optional<Uuid>& payeeID) const;

  // Look-alikes latinised, folded, upper-cased, white space collapsed.
  static std::string nameKey(std::string_view text);
  // The name key without sizes, counts and bare numbers.
  static std::string normalized(std::string_view text);
  // Receipt-line suggestion keys (kind productForReceiptLine), subject the
  // payee's UUID text or "-", then "|" and a key of the line text. Declining
  // a product: the line's normalised text, proposal the product's UUID text.
  static SuggestionKey receiptLineProduct(std::string_view lineText,
                                          const std::optional<Uuid>& payeeID,
                                          const Uuid& productID);
  // Declining every product (the line is no product): the line's name key,
  // proposal "none".
  static SuggestionKey receiptLineDeclined(std::string_view lineText,
                                           const std::optional<Uuid>& payeeID);
  // «500», «1,5», «2X500», «6X1.5»; not «X2», «2X» or «1X2X3».
  static bool isQuantityFigure(std::u32string_view text);
  // 100 × common ÷ larger set size, rounded down; 0 unless some common word
  // has at least 4 characters.
  static int similarity(const std::set<std::string>& a, const std::set<std::string>& b);

  const std::vector<Product>& products() const { return products_; }
  const std::vector<IndexEntry>& normalizedIndex() const { return normalizedIndex_; }
  const std::unordered_set<SuggestionKey>& declined() const { return declined_; }

 private:
  // nameKey and normalized of a text already folded and upper-cased.
  static std::string nameKeyOfFolded(std::string_view folded);
  static std::string normalizedOfFolded(std::string_view folded);
  void addIndexEntry(std::string text, const Uuid& productID);
  // Whether the product is declined for lines whose key subject is `subject`
  // (payee text, "|", normalised line text).
  bool isDeclinedUnder(const std::string& subject, const Uuid& productID) const;
  // Undeclined candidates only; the smallest name wins, then the smallest
  // identifier text.
  std::optional<Uuid> bestCandidate(const std::vector<Uuid>& candidates,
                                    const std::string& subject) const;

  std::vector<Product> products_;
  std::unordered_map<Uuid, std::unordered_map<std::string, Uuid>> aliasesByPayee_;
  // The printed texts of every shop's aliases, trimmed.
  std::unordered_set<std::string> aliasTexts_;
  std::vector<IndexEntry> normalizedIndex_;
  std::unordered_set<SuggestionKey> declined_;
  // Whether declined_ holds a key of a product for receipt lines.
  bool declinesProducts_ = false;
  std::unordered_map<std::string, Uuid> productsByName_;
  // Names in canonical composition, for ordering candidates; the first
  // product of an identifier wins.
  std::unordered_map<Uuid, std::string> namesByID_;
  // How many distinct words each index entry has, and the entries holding
  // each word of 4 or more characters (the only words that can make two
  // texts similar) and each shorter word, in index order.
  std::vector<std::size_t> indexWordCounts_;
  std::unordered_map<std::string, std::vector<std::size_t>> entriesByLongWord_;
  std::unordered_map<std::string, std::vector<std::size_t>> entriesByShortWord_;
  // The index entries of each text, in index order.
  std::unordered_map<std::string, std::vector<std::size_t>> entriesByText_;
};

}  // namespace coffer
