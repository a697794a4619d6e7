// The payee texts of a statement import: each distinct text with how often
// it occurs, the payee it most likely names and the decision taken when the
// user leaves it alone (link it to that payee, make a new payee, or import
// without a payee); then the user's decisions turned into the payee of each
// text and the aliases to remember for the next import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/categories/payee.h"
#include "core/categories/payee_matcher.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct StatementPayeeDecision {
  // Name an existing payee.
  struct Link {
    Uuid payeeID;
    bool operator==(const Link&) const = default;
  };
  // Make a new payee named after the text.
  struct Create {
    bool operator==(const Create&) const = default;
  };
  // The movements keep no payee.
  struct Skip {
    bool operator==(const Skip&) const = default;
  };

  std::variant<Link, Create, Skip> value;

  static StatementPayeeDecision link(const Uuid& payeeID) { return {Link{payeeID}}; }
  static StatementPayeeDecision create() { return {Create{}}; }
  static StatementPayeeDecision skip() { return {Skip{}}; }

  friend bool operator==(const StatementPayeeDecision&, const StatementPayeeDecision&) = default;
};

// Decisions and created payees by the proposals' texts.
using StatementPayeeDecisions = std::unordered_map<std::string, StatementPayeeDecision>;

struct StatementPayeeProposal {
  // Trimmed, otherwise as written; the proposal's identity.
  std::string rawText;
  // How many of the texts trim to exactly `rawText`.
  std::int64_t occurrences = 1;
  // The best match of the text read as a statement text.
  std::optional<PayeeMatch> match;
  // Link to a sure match, else create.
  StatementPayeeDecision defaultDecision = StatementPayeeDecision::create();

  // A match that is not sure.
  bool needsReview() const { return match && !match->isSure(); }

  friend bool operator==(const StatementPayeeProposal&, const StatementPayeeProposal&) = default;
};

namespace StatementPayees {

// One proposal per distinct trimmed text (blank texts left out): those that
// need a look first, then the others, each part by text in Unicode scalar
// order after canonical composition.
std::vector<StatementPayeeProposal> proposals(const std::vector<std::string>& texts,
                                              const PayeeMatcher& matcher);
// The same from texts counted already: each distinct trimmed text once, in
// the order first met, with how many texts carry it (at least 1); `match`
// gives a text's best match as a statement text.
std::vector<StatementPayeeProposal> counted(
    std::vector<std::pair<std::string, std::int64_t>> texts,
    const std::function<std::optional<PayeeMatch>(const std::string&)>& match);

// The payee of each text: the linked payee, or the payee created for a
// create decision (looked up by the text as written); nothing for skip.
// Keyed by the text exactly as the decisions key it (the proposals' trimmed
// texts), letter case kept, so that texts differing only in case keep their
// own decisions.
std::unordered_map<std::string, Uuid> payeeIDs(
    const StatementPayeeDecisions& decisions, const std::unordered_map<std::string, Uuid>& created);

// One alias with a fresh id per link decision, the text as written, sorted
// like the proposals.
std::vector<PayeeAlias> newAliases(const StatementPayeeDecisions& decisions);

// Texts in the proposals' order: Unicode scalars after canonical composition.
bool textOrder(const std::string& a, const std::string& b);

}  // namespace StatementPayees

}  // namespace coffer

template <>
struct std::hash<coffer::StatementPayeeDecision> {
  std::size_t operator()(const coffer::StatementPayeeDecision& d) const noexcept {
    const std::size_t kind = d.value.index();
    if (const auto* link = std::get_if<coffer::StatementPayeeDecision::Link>(&d.value))
      return coffer::hashing::of(kind, link->payeeID);
    return std::hash<std::size_t>{}(kind);
  }
};

template <>
struct std::hash<coffer::StatementPayeeProposal> {
  std::size_t operator()(const coffer::StatementPayeeProposal& p) const noexcept {
    std::size_t h = coffer::hashing::of(p.rawText, p.occurrences, p.match.has_value());
    if (p.match)
      coffer::hashing::mix(h,
                           coffer::hashing::of(p.match->payeeID, static_cast<int>(p.match->tier)));
    coffer::hashing::mix(h, std::hash<coffer::StatementPayeeDecision>{}(p.defaultDecision));
    return h;
  }
};
