// "Payees in this file" of the statement import sheet: one row per distinct
// payee text (an ImportPayeeRows list) with how many rows carry it, a menu
// that books it to a payee the user has, to a new payee under that text or
// to none, and why a match was proposed; "Accept every suggestion" links every text that only looks
// like a payee. It edits nothing but the caller's decisions, through the
// binding, and fills a section of the caller's form.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/categories/payee_matcher.h"
#include "core/categories/statement_payees.h"

namespace coffer {

namespace account_screens {
class ActionRow;
}  // namespace account_screens

class ImportPayeeRows;

namespace kit {
class FormSection;
class KitLabel;
}  // namespace kit

class ImportPayeeSection : public QObject {
  Q_OBJECT

 public:
  // What a row's menu offers, case for case a decision.
  struct Choice {
    StatementPayeeDecision decision;
    bool operator==(const Choice&) const = default;
  };

  ImportPayeeSection(kit::FormSection& section, kit::Binding<StatementPayeeDecisions> decisions,
                     QObject* parent = nullptr);

  // Fills the section again when the proposals differ from the shown ones;
  // hides it when there are none.
  void show(const std::vector<StatementPayeeProposal>& proposals, const PayeeMatcher& matcher);
  // The menus show the binding's decisions again.
  void refresh();
  // Links every suggestion to its matched payee.
  void acceptEverySuggestion();

  // The proposals matched by a normalised or similar name, in order.
  static std::vector<StatementPayeeProposal> suggestions(
      const std::vector<StatementPayeeProposal>& proposals);
  static QString summaryText(std::int64_t suggestions);
  static QString rowsText(std::int64_t occurrences);
  static QString reasonText(PayeeMatchTier tier);
  // The menu's options for a proposal, in order.
  static std::vector<Choice> options(const StatementPayeeProposal& proposal,
                                     const PayeeMatcher& matcher);

  // The accept button's symbol: the suggestions mark while one is still open,
  // a check mark once every one is linked to its match.
  static constexpr std::string_view kAcceptSymbol = "sparkles";
  static constexpr std::string_view kAcceptedSymbol = "checkmark.circle.fill";
  bool everySuggestionAccepted() const;

  account_screens::ActionRow* acceptButton() const noexcept { return accept_; }
  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  // The payee texts' rows; null until there are proposals.
  ImportPayeeRows* rows() const noexcept { return rows_; }
  // The name of a choice, the linked payee's name given.
  static QString choiceName(const Choice& choice, const std::optional<std::string>& payeeName);

 private:
  StatementPayeeDecision effective(const StatementPayeeProposal& proposal) const;
  void decide(const std::string& text, StatementPayeeDecision decision);

  kit::FormSection& section_;
  kit::Binding<StatementPayeeDecisions> decisions_;
  std::optional<std::vector<StatementPayeeProposal>> shown_;
  // Per shown proposal: its matched payee's name and its choices.
  std::vector<std::optional<std::string>> payeeNames_;
  std::vector<std::vector<Choice>> options_;
  account_screens::ActionRow* accept_ = nullptr;
  QWidget* acceptRow_ = nullptr;
  kit::KitLabel* summary_ = nullptr;
  QWidget* summaryRow_ = nullptr;
  ImportPayeeRows* rows_ = nullptr;
};

}  // namespace coffer
