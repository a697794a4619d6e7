// A typed search once understood: alternative readings, each made of words
// that may name things or occur in a transaction's text and of amounts the
// transaction may have, plus a period the text mentioned.
//
// A transaction matches when it lies in the window (if any) and matches one
// non-empty alternative; with no such alternative the window alone decides,
// and without a window nothing matches. Within an alternative the words widen
// (any named thing or the text may fit) and the amounts narrow.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/date_window.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

struct TransactionTextMatch {
  struct Words {
    // Looked for as word prefixes in the transaction's searchable text.
    std::vector<std::string> terms;
    std::set<Uuid> payeeIDs;
    std::set<Uuid> categoryIDs;
    std::set<Uuid> tagIDs;
    std::set<Uuid> accountIDs;
    std::set<Uuid> productIDs;
    // The terms are also looked for in the text of the receipt lines.
    bool searchesLines = false;

    // No terms and no identifiers; searchesLines plays no part.
    bool isEmpty() const;
    // The prefixes the terms ask for: invalid UTF-8 becomes U+FFFD, double
    // quotes become blanks, each term is split at white space, empty pieces
    // are dropped. None means the text test is left out.
    std::vector<std::string> termPieces() const;
    // No term piece and no identifier: typed text of blanks, quotes or the
    // like. Such words are left out of every search.
    bool searchesNothing() const;

    friend bool operator==(const Words&, const Words&) = default;
  };

  struct Alternative {
    std::optional<Words> words;
    // The transaction must have one of these (by absolute value).
    std::vector<Money> amounts;

    // Absent words, or words that search nothing, and no amounts.
    bool isEmpty() const;

    friend bool operator==(const Alternative&, const Alternative&) = default;
  };

  std::vector<Alternative> alternatives;
  std::optional<DateWindow> window;

  // Every alternative empty (or none) and no window.
  bool isEmpty() const;

  friend bool operator==(const TransactionTextMatch&, const TransactionTextMatch&) = default;
};

// Whether every piece occurs in `text` as the full-text tables find it: both
// are cut into words and folded alike (text::fullTextWords); the words of a
// piece follow each other in the text, each whole but the last, which begins
// a word. A piece without letters or digits is passed over, but pieces that
// are all like that find nothing.
bool containsWordPrefixes(std::string_view text, const std::vector<std::string>& pieces);

}  // namespace coffer

template <>
struct std::hash<coffer::TransactionTextMatch::Words> {
  std::size_t operator()(const coffer::TransactionTextMatch::Words& w) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = ofRange(w.terms);
    mix(h, ofRange(w.payeeIDs));
    mix(h, ofRange(w.categoryIDs));
    mix(h, ofRange(w.tagIDs));
    mix(h, ofRange(w.accountIDs));
    mix(h, ofRange(w.productIDs));
    mix(h, of(w.searchesLines));
    return h;
  }
};

template <>
struct std::hash<coffer::TransactionTextMatch::Alternative> {
  std::size_t operator()(const coffer::TransactionTextMatch::Alternative& a) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(a.words);
    mix(h, ofRange(a.amounts));
    return h;
  }
};

template <>
struct std::hash<coffer::TransactionTextMatch> {
  std::size_t operator()(const coffer::TransactionTextMatch& m) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = ofRange(m.alternatives);
    mix(h, of(m.window));
    return h;
  }
};
