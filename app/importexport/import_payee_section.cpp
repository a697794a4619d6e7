#include "app/importexport/import_payee_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"

namespace coffer {

using account_screens::ActionRow;
using kit::ColorToken;
using kit::KitLabel;

ImportPayeeSection::ImportPayeeSection(kit::FormSection& section,
                                       kit::Binding<StatementPayeeDecisions> decisions,
                                       QObject* parent)
    : QObject(parent), section_(section), decisions_(std::move(decisions)) {
  section_.setVisible(false);
}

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

std::vector<ImportPayeeSection::Choice> ImportPayeeSection::options(
    const StatementPayeeProposal& proposal, const PayeeMatcher& matcher) {
  std::vector<Choice> list;
  if (proposal.match && matcher.name(proposal.match->payeeID))
    list.push_back({StatementPayeeDecision::link(proposal.match->payeeID)});
  list.push_back({StatementPayeeDecision::create()});
  list.push_back({StatementPayeeDecision::skip()});
  return list;
}

StatementPayeeDecision ImportPayeeSection::effective(const StatementPayeeProposal& proposal) const {
  const StatementPayeeDecisions decisions = decisions_.get();
  auto found = decisions.find(proposal.rawText);
  return found != decisions.end() ? found->second : proposal.defaultDecision;
}

void ImportPayeeSection::decide(const std::string& text, StatementPayeeDecision decision) {
  StatementPayeeDecisions decisions = decisions_.get();
  decisions.insert_or_assign(text, std::move(decision));
  decisions_.set(std::move(decisions));
}

void ImportPayeeSection::acceptEverySuggestion() {
  if (!shown_) return;
  for (const StatementPayeeProposal& proposal : suggestions(*shown_))
    decide(proposal.rawText, StatementPayeeDecision::link(proposal.match->payeeID));
  refresh();
}

void ImportPayeeSection::refresh() {
  for (kit::MenuPicker* menu : menus_) menu->refresh();
}

void ImportPayeeSection::show(const std::vector<StatementPayeeProposal>& proposals,
                              const PayeeMatcher& matcher) {
  if (shown_ == proposals) {
    refresh();
    return;
  }
  shown_ = proposals;
  const std::vector<QWidget*> rows = section_.rows();
  for (QWidget* row : rows) {
    section_.takeRow(row);
    delete row;
  }
  accept_ = nullptr;
  summary_ = nullptr;
  menus_.clear();
  reasons_.clear();
  counts_.clear();
  section_.setVisible(!proposals.empty());
  if (proposals.empty()) return;

  if (const std::size_t suggested = suggestions(proposals).size(); suggested > 0) {
    accept_ = new ActionRow(kit::interfaceText("Accept every suggestion"), "checkmark.circle.fill",
                            ColorToken::accent);
    section_.addRow(account_screens::rowFor(accept_));
    connect(accept_, &QAbstractButton::clicked, this, [this] { acceptEverySuggestion(); });
    summary_ = account_screens::captionLabel(summaryText(static_cast<std::int64_t>(suggested)));
    section_.addRow(account_screens::paddedRow(summary_));
  }

  for (const StatementPayeeProposal& proposal : proposals) {
    auto* row = new QWidget;
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(20, 8 + 2, 20, 8 + 2);
    stack->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* text = new KitLabel(QString::fromStdString(proposal.rawText),
                              kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    line->addWidget(text, 1, Qt::AlignVCenter);
    line->addSpacing(4);
    auto* count = new KitLabel(rowsText(proposal.occurrences), kit::TypeRamp::Step::caption,
                               ColorToken::inkTertiary);
    count->setTextFormat(Qt::PlainText);
    line->addWidget(count, 0, Qt::AlignVCenter);
    stack->addLayout(line);
    counts_.push_back(count);

    const std::string key = proposal.rawText;
    const std::optional<std::string> payeeName =
        proposal.match ? matcher.name(proposal.match->payeeID) : std::nullopt;
    kit::Binding<Choice> choice{
        [this, proposal] { return Choice{effective(proposal)}; },
        [this, key](Choice chosen) { decide(key, std::move(chosen.decision)); }};
    auto* menu = kit::menuPicker<Choice>(
        kit::interfaceText("Save it as"), choice, options(proposal, matcher),
        [payeeName](const Choice& option) {
          if (std::holds_alternative<StatementPayeeDecision::Link>(option.decision.value))
            return QString::fromStdString(payeeName.value_or(std::string()));
          if (std::holds_alternative<StatementPayeeDecision::Create>(option.decision.value))
            return kit::interfaceText("A new shop under this name");
          return kit::interfaceText("No payee");
        });
    stack->addWidget(menu, 0, Qt::AlignLeading);
    menus_.push_back(menu);

    KitLabel* reason = nullptr;
    if (proposal.match) {
      reason = account_screens::captionLabel(reasonText(proposal.match->tier));
      stack->addWidget(reason);
    }
    reasons_.push_back(reason);
    section_.addRow(row);
  }
}

}  // namespace coffer
