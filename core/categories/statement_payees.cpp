/*
 * Collects the payee texts of a statement into one proposal per distinct trimmed text, and later
 * turns the user's decisions into payee ids and aliases. proposals trims and counts, then hands
 * the counts to counted, which matches, picks the default decision and sorts. payeeIDs and
 * newAliases both start from the decisions map; payeeIDs also needs the payees already created for
 * the create decisions.
 */
#include "core/categories/statement_payees.h"

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer::StatementPayees {

bool textOrder(const std::string& a, const std::string& b) { return text::nfc(a) < text::nfc(b); }

std::vector<StatementPayeeProposal> proposals(const std::vector<std::string>& texts,
                                              const PayeeMatcher& matcher) {
  std::vector<std::pair<std::string, std::int64_t>> groups;
  std::unordered_map<std::string, std::size_t> positions;
  for (const std::string& given : texts) {
    std::string trimmed(text::trimmed(given));
    if (trimmed.empty()) continue;
    // The map holds each text's index in groups, which keeps the order first met. The text is
    // copied into the map here, so it can still be moved into groups below. Given "Bar", " Bar "
    // and "Cafe", groups ends as Bar 2, Cafe 1.
    auto [at, isNew] = positions.emplace(trimmed, groups.size());
    if (isNew)
      groups.emplace_back(std::move(trimmed), 1);
    else
      ++groups[at->second].second;
  }
  return counted(std::move(groups), [&](const std::string& text) {
    return matcher.bestMatch(text, PayeeTextSource::statement);
  });
}

std::vector<StatementPayeeProposal> counted(
    std::vector<std::pair<std::string, std::int64_t>> texts,
    const std::function<std::optional<PayeeMatch>(const std::string&)>& match) {
  std::vector<StatementPayeeProposal> groups;
  groups.reserve(texts.size());
  for (auto& [text, occurrences] : texts) {
    StatementPayeeProposal proposal{.rawText = std::move(text), .occurrences = occurrences};
    // Reads the proposal's own text, since the loop's text has been moved from.
    proposal.match = match(proposal.rawText);
    proposal.defaultDecision = proposal.match && proposal.match->isSure()
                                   ? StatementPayeeDecision::link(proposal.match->payeeID)
                                   : StatementPayeeDecision::create();
    groups.push_back(std::move(proposal));
  }

  // Sorts indexes paired with composed texts, so each text is composed once and not at every
  // comparison. The groups stay in place until the sort ends, because the comparison reads them.
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i)
    order.emplace_back(text::nfc(groups[i].rawText), i);
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    const bool aFirst = groups[a.second].needsReview();
    const bool bFirst = groups[b.second].needsReview();
    if (aFirst != bFirst) return aFirst;
    return a.first < b.first;
  });
  std::vector<StatementPayeeProposal> sorted;
  sorted.reserve(groups.size());
  for (const auto& entry : order) sorted.push_back(std::move(groups[entry.second]));
  return sorted;
}

std::unordered_map<std::string, Uuid> payeeIDs(
    const StatementPayeeDecisions& decisions,
    const std::unordered_map<std::string, Uuid>& created) {
  std::unordered_map<std::string, Uuid> ids;
  for (const auto& [text, decision] : decisions) {
    std::optional<Uuid> payeeID;
    if (const auto* link = std::get_if<StatementPayeeDecision::Link>(&decision.value)) {
      payeeID = link->payeeID;
    } else if (std::holds_alternative<StatementPayeeDecision::Create>(decision.value)) {
      // A create decision whose text has no created payee is left out of the result.
      if (auto made = created.find(text); made != created.end()) payeeID = made->second;
    }
    if (payeeID) ids.emplace(text, *payeeID);
  }
  return ids;
}

std::vector<PayeeAlias> newAliases(const StatementPayeeDecisions& decisions) {
  std::vector<std::pair<std::string, PayeeAlias>> keyed;
  for (const auto& [text, decision] : decisions)
    if (const auto* link = std::get_if<StatementPayeeDecision::Link>(&decision.value))
      keyed.emplace_back(text::nfc(text), PayeeAlias{Uuid::timeOrdered(), text, link->payeeID});
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // Two spellings of one composed text are separate keys of the map; the raw text settles their
    // order, which would otherwise hang on the map's iteration.
    return a.second.rawText < b.second.rawText;
  });
  std::vector<PayeeAlias> aliases;
  aliases.reserve(keyed.size());
  for (auto& entry : keyed) aliases.push_back(std::move(entry.second));
  return aliases;
}

}  // namespace coffer::StatementPayees
