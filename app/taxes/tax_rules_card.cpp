/*
 * Builds the two cards about the user's tax rules: one that asks for them and one that states
 * them. Each lays out its widgets once, in its constructor, and hands the click of its button to a
 * callback given by the caller. The rules are turned into sentences at that moment and not kept,
 * so changed rules need a new card.
 */
#include "app/taxes/tax_rules_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"
#include "app/taxes/tax_texts.h"

namespace coffer {

namespace tax_rules_card {
namespace {

constexpr int kSpacing = 8;

// Creating the layout with the widget as its parent also installs it there, so callers only add to
// it.
QVBoxLayout* cardColumn(QWidget* content) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);
  return column;
}

kit::KitLabel* headingLabel(const QString& text) {
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::title3, kit::ColorToken::ink);
  label->setHeading(true);
  label->setWordWrap(true);
  return label;
}

}  // namespace
}  // namespace tax_rules_card

TaxRulesPrompt::TaxRulesPrompt(std::function<void()> write, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("taxRulesPrompt"));
  QVBoxLayout* column = tax_rules_card::cardColumn(content());
  heading_ = tax_rules_card::headingLabel(kit::interfaceText("How do your taxes work?"));
  column->addWidget(heading_);
  body_ = new kit::KitLabel(
      kit::interfaceText("Write how often you file and how your payment on account is worked "
                         "out. They are your country\u2019s rules, typed by you: nothing is "
                         "worked out until you write them."),
      kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary);
  body_->setWordWrap(true);
  column->addWidget(body_);
  write_ = new kit::PillButton(kit::interfaceText("Write my rules"), kit::PillButton::Kind::ink);
  write_->setAccessibleName(write_->text());
  column->addWidget(write_, 0, Qt::AlignLeading);
  // The callback is moved into the connection, which keeps it as long as the button lives. An
  // empty one makes the click do nothing instead of throwing.
  connect(write_, &QAbstractButton::clicked, this, [write = std::move(write)] {
    if (write) write();
  });
}

TaxRulesCard::TaxRulesCard(const TaxRules& rules, bool hidesAmounts, std::function<void()> edit,
                           QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxRulesCard"));
  QVBoxLayout* column = tax_rules_card::cardColumn(content());
  auto* header = new QHBoxLayout;
  header->setSpacing(tax_rules_card::kSpacing);
  heading_ = tax_rules_card::headingLabel(kit::interfaceText("Your tax rules"));
  header->addWidget(heading_, 1, Qt::AlignVCenter);
  edit_ = new kit::PillButton(kit::interfaceText("Edit"), kit::PillButton::Kind::glass);
  edit_->setAccessibleName(kit::interfaceText("Edit"));
  header->addWidget(edit_, 0, Qt::AlignVCenter);
  column->addLayout(header);
  connect(edit_, &QAbstractButton::clicked, this, [edit = std::move(edit)] {
    if (edit) edit();
  });

  // The key serves both as the text to translate and as the name value() looks up. Rows store it
  // as a view without copying, so it must outlive the card, as the string literals passed below
  // do.
  auto addRow = [&](std::string_view key, const std::string& text) {
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* label = new kit::KitLabel(kit::interfaceText(key), Step::body, ColorToken::ink);
    line->addWidget(label, 0, Qt::AlignTop);
    auto* value =
        new kit::KitLabel(QString::fromStdString(text), Step::body, ColorToken::inkSecondary);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    line->addWidget(value, 1);
    column->addLayout(line);
    rows_.push_back({key, label, value});
  };
  addRow("How often you file", periodText(rules.period));
  addRow("Payment on account", instalmentText(rules));
  // The deduction and the due date get a row only when their function returns a text; the two rows
  // above are always present.
  if (const std::optional<std::string> deduction = deductionText(rules, hidesAmounts)) {
    addRow("Flat deduction", *deduction);
  }
  if (const std::optional<std::string> due = dueText(rules)) addRow("When it is due", *due);
}

// Compares the English key, not the text on show, so the lookup works in every interface language.
// Callers must expect null for the rows that depend on the rules, for instance "Flat deduction"
// when there is none.
kit::KitLabel* TaxRulesCard::value(std::string_view labelKey) const {
  for (const Row& row : rows_) {
    if (row.labelKey == labelKey) return row.value;
  }
  return nullptr;
}

}  // namespace coffer
