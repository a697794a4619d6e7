/*
 * Shows the payee proposals of a statement as rows with a menu each and writes what is picked into
 * the caller's decisions. show() keeps the proposals, their payee names and their choices in three
 * lists that share one index, and refresh() builds the rows from these and the binding. A pick
 * runs from the list's menu through decide() to the binding, and refresh() then brings it into the
 * rows. A text without an entry in the decisions counts as its default decision, so showing
 * proposals writes nothing.
 */
#include "app/importexport/import_payee_section.h"

#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_payee_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"

namespace coffer {

using account_screens::ActionRow;
using kit::ColorToken;
using kit::KitLabel;

// The section is held by reference and must outlive this object. It stays hidden until show() is
// given proposals.
ImportPayeeSection::ImportPayeeSection(kit::FormSection& section,
                                       kit::Binding<StatementPayeeDecisions> decisions,
                                       QObject* parent)
    : QObject(parent), section_(section), decisions_(std::move(decisions)) {
  section_.setVisible(false);
}

// Each proposal returned has a match, which is why the callers dereference it unchecked. An alias
// match is left out, as the user confirmed that name before.
std::vector<StatementPayeeProposal> ImportPayeeSection::suggestions(
    const std::vector<StatementPayeeProposal>& proposals) {
  std::vector<StatementPayeeProposal> found;
  for (const StatementPayeeProposal& proposal : proposals)
    if (proposal.match && proposal.match->tier != PayeeMatchTier::alias) found.push_back(proposal);
  return found;
}

QString ImportPayeeSection::summaryText(std::int64_t suggestions) {
  if (suggestions == 1)
    return kit::interfaceText(
        "One name on the statement looks like a payee you already have. Accepting links them, so "
        "next time they match automatically.");
  return kit::interfaceText(
      "{count,number,integer} names look like payees you already have. If you accept, Tallyfern "
      "will recognize them from now on.",
      {{"count", suggestions}});
}

QString ImportPayeeSection::rowsText(std::int64_t occurrences) {
  return kit::interfaceText("{count, plural, one {# row} other {# rows}}",
                            {{"count", occurrences}});
}

QString ImportPayeeSection::reasonText(PayeeMatchTier tier) {
  switch (tier) {
    case PayeeMatchTier::alias:
      return kit::interfaceText("You confirmed this name before");
    case PayeeMatchTier::normalized:
      return kit::interfaceText("The same name, ignoring company suffixes and bank words");
    case PayeeMatchTier::similar:
      return kit::interfaceText("Some words in common, so check it");
  }
  return QString();
}

// The position in this list is the option number that a pick sends back: with a named match 0
// links, 1 creates and 2 skips; without one 0 creates and 1 skips.
std::vector<ImportPayeeSection::Choice> ImportPayeeSection::options(
    const StatementPayeeProposal& proposal, const PayeeMatcher& matcher) {
  std::vector<Choice> list;
  if (proposal.match && matcher.name(proposal.match->payeeID))
    list.push_back({StatementPayeeDecision::link(proposal.match->payeeID)});
  list.push_back({StatementPayeeDecision::create()});
  list.push_back({StatementPayeeDecision::skip()});
  return list;
}

// An entry in the decisions wins over the proposal's default. The map is kept in a local so that
// the iterator into it stays valid until the return.
StatementPayeeDecision ImportPayeeSection::effective(const StatementPayeeProposal& proposal) const {
  const StatementPayeeDecisions decisions = decisions_.get();
  auto found = decisions.find(proposal.rawText);
  return found != decisions.end() ? found->second : proposal.defaultDecision;
}

// Reads the whole map, changes one entry and writes the map back; an earlier decision for the text
// is replaced. The rows are not updated here, so callers follow with refresh().
void ImportPayeeSection::decide(const std::string& text, StatementPayeeDecision decision) {
  StatementPayeeDecisions decisions = decisions_.get();
  decisions.insert_or_assign(text, std::move(decision));
  decisions_.set(std::move(decisions));
}

// Links a suggestion even when the user had chosen something else for it; alias matches and
// unmatched texts keep their decisions. The loop runs over a copy of the suggestions, and one
// refresh() follows the last write.
void ImportPayeeSection::acceptEverySuggestion() {
  if (!shown_) return;
  for (const StatementPayeeProposal& proposal : suggestions(*shown_))
    decide(proposal.rawText, StatementPayeeDecision::link(proposal.match->payeeID));
  refresh();
}

QString ImportPayeeSection::choiceName(const Choice& choice,
                                       const std::optional<std::string>& payeeName) {
  if (std::holds_alternative<StatementPayeeDecision::Link>(choice.decision.value))
    return QString::fromStdString(payeeName.value_or(std::string()));
  if (std::holds_alternative<StatementPayeeDecision::Create>(choice.decision.value))
    return kit::interfaceText("A new shop under this name");
  return kit::interfaceText("No payee");
}

void ImportPayeeSection::refresh() {
  if (!shown_ || rows_ == nullptr) return;
  std::vector<ImportPayeeRows::Row> rows;
  rows.reserve(shown_->size());
  for (std::size_t i = 0; i < shown_->size(); ++i) {
    const StatementPayeeProposal& proposal = (*shown_)[i];
    const Choice current{effective(proposal)};
    ImportPayeeRows::Row row{
        .key = proposal.rawText,
        .text = QString::fromStdString(proposal.rawText),
        .count = rowsText(proposal.occurrences),
        .chosenName = choiceName(current, payeeNames_[i]),
        .reason = proposal.match ? reasonText(proposal.match->tier) : QString()};
    // `chosen` keeps its default of -1 when the decision equals none of the options, for example a
    // link to a payee other than the match.
    for (std::size_t o = 0; o < options_[i].size(); ++o) {
      row.optionNames.push_back(choiceName(options_[i][o], payeeNames_[i]));
      if (options_[i][o] == current) row.chosen = static_cast<int>(o);
    }
    rows.push_back(std::move(row));
  }
  rows_->setRows(std::move(rows));
  // The check mark says the suggestions are taken, not that they could be.
  if (accept_ != nullptr)
    accept_->setSymbol(std::string(everySuggestionAccepted() ? kAcceptedSymbol : kAcceptSymbol));
}

// With no suggestions the answer is false, so the check mark needs at least one. A default
// decision that already links to the match counts as accepted without a click.
bool ImportPayeeSection::everySuggestionAccepted() const {
  if (!shown_) return false;
  const std::vector<StatementPayeeProposal> suggested = suggestions(*shown_);
  if (suggested.empty()) return false;
  for (const StatementPayeeProposal& proposal : suggested)
    if (effective(proposal) != StatementPayeeDecision::link(proposal.match->payeeID)) return false;
  return true;
}

void ImportPayeeSection::show(const std::vector<StatementPayeeProposal>& proposals,
                              const PayeeMatcher& matcher) {
  // Before the first call shown_ holds no value and equals no list, not even an empty one, so the
  // set-up below runs. For the same proposals only the decisions are read again, and the matcher
  // is not asked.
  if (shown_ == proposals) {
    refresh();
    return;
  }
  shown_ = proposals;
  payeeNames_.clear();
  options_.clear();
  for (const StatementPayeeProposal& proposal : proposals) {
    payeeNames_.push_back(proposal.match ? matcher.name(proposal.match->payeeID) : std::nullopt);
    options_.push_back(options(proposal, matcher));
  }
  // Each row is taken out of the section before it is deleted. The pointers are cleared after that
  // because refresh() tells by a null accept_ that there is no button.
  for (QWidget* row : {acceptRow_, summaryRow_}) {
    if (row == nullptr) continue;
    section_.takeRow(row);
    delete row;
  }
  accept_ = nullptr;
  acceptRow_ = nullptr;
  summary_ = nullptr;
  summaryRow_ = nullptr;
  section_.setVisible(!proposals.empty());
  // The list is made once and filled again for later proposals.
  if (rows_ == nullptr) {
    rows_ = new ImportPayeeRows([this](const std::string& key, std::size_t option) {
      // The row is looked up by key at the moment of the pick and both indices are checked, since
      // the proposals may have changed after the menu was built.
      const int at = rows_->rowOf(key);
      if (at < 0 || static_cast<std::size_t>(at) >= options_.size() ||
          option >= options_[static_cast<std::size_t>(at)].size())
        return;
      decide(key, options_[static_cast<std::size_t>(at)][option].decision);
      refresh();
    });
    section_.addRow(rows_);
  }
  // The button and the summary go in at 0 and 1, which puts them above the list even when that was
  // added by an earlier call.
  if (const std::size_t suggested = suggestions(proposals).size(); suggested > 0) {
    accept_ = new ActionRow(kit::interfaceText("Accept every suggestion"),
                            std::string(kAcceptSymbol), ColorToken::accent);
    acceptRow_ = account_screens::rowFor(accept_);
    section_.insertRow(0, acceptRow_);
    connect(accept_, &QAbstractButton::clicked, this, [this] { acceptEverySuggestion(); });
    summary_ = account_screens::captionLabel(summaryText(static_cast<std::int64_t>(suggested)));
    summaryRow_ = account_screens::paddedRow(summary_);
    section_.insertRow(1, summaryRow_);
  }
  // Comes last because it needs the list, the options and the new button in place.
  refresh();
}

}  // namespace coffer
