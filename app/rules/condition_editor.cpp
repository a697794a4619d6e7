/*
 * Edits one rule condition through a binding, without keeping a copy of its own. The controls read
 * the condition through `condition_.get()` when they need it, and their changes go through
 * `write`, which stores the condition, refreshes the controls and then emits `edited`. `refresh`
 * also decides which of the three value inputs is visible. Separately, `resizeEvent` passes the
 * width to `arrange`, which turns the pair of menus from a row into a column and back.
 */
#include "app/rules/condition_editor.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

#include "app/categories/making_picker.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/rules/rule_vocabulary.h"

namespace coffer {

namespace condition_editor_parts {

constexpr int kMenuSpacing = 8;
constexpr int kStackedSpacing = 4;

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace condition_editor_parts

ConditionEditor::ConditionEditor(kit::Binding<RuleCondition> condition, CofferStore& store,
                                 QWidget* parent)
    : QWidget(parent), condition_(std::move(condition)), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The menus stack when the row is narrower than both side by side.
  column->setSizeConstraint(QLayout::SetNoConstraint);

  // The title closure asks the binding when it is called, so a changed field shows after `refresh`
  // without building the menu again.
  field_ = new kit::MenuPicker(kit::interfaceText("Field"), {}, [this] {
    return condition_editor_parts::qText(rule_words::fieldTitle(condition_.get().field));
  });
  field_->setEntries([this] {
    std::vector<kit::MenuEntry> entries;
    const RuleCondition::Field current = condition_.get().field;
    for (RuleCondition::Field field : RuleCondition::fieldAllCases) {
      entries.push_back(
          kit::MenuChoice{condition_editor_parts::qText(rule_words::fieldTitle(field)),
                          field == current, [this, field] { chooseField(field); }});
    }
    return entries;
  });
  comparison_ = new kit::MenuPicker(kit::interfaceText("Condition"), {}, [this] {
    return condition_editor_parts::qText(rule_words::comparisonTitle(condition_.get().comparison));
  });
  comparison_->setEntries([this] {
    std::vector<kit::MenuEntry> entries;
    const RuleCondition now = condition_.get();
    // The choices depend on the current field, so they are worked out when the entries are asked
    // for rather than fixed at construction.
    for (RuleCondition::Comparison comparison : rule_words::comparisons(now.field)) {
      entries.push_back(kit::MenuChoice{
          condition_editor_parts::qText(rule_words::comparisonTitle(comparison)),
          comparison == now.comparison, [this, comparison] { chooseComparison(comparison); }});
    }
    return entries;
  });
  menus_ = new QBoxLayout(QBoxLayout::LeftToRight);
  menus_->setContentsMargins(0, 0, 0, 0);
  menus_->setSpacing(condition_editor_parts::kMenuSpacing);
  menus_->addWidget(field_, 0, Qt::AlignVCenter);
  menus_->addWidget(comparison_, 0, Qt::AlignVCenter);
  menus_->addStretch(1);
  column->addLayout(menus_);

  text_ = new QLineEdit;
  text_->setPlaceholderText(kit::interfaceText("Text"));
  text_->setAccessibleName(kit::interfaceText("Text"));
  // `textEdited` fires for typing but not for `setText`, so the `setText` in `refresh` does not
  // come back here as another write.
  connect(text_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    RuleCondition now = condition_.get();
    now.text = typed.toStdString();
    write(std::move(now));
  });
  column->addWidget(text_);

  amount_ = new QLineEdit;
  amount_->setPlaceholderText(kit::interfaceText("Amount"));
  amount_->setAccessibleName(kit::interfaceText("Amount"));
  // While the field has the focus it keeps what was typed; it shows the
  // amount read only once the focus leaves.
  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    write(rule_words::withAmountText(condition_.get(), typed.toStdString(), store_.baseCurrency()));
  });
  // The filter lets this editor see the amount field lose the focus, which is when `showAmount`
  // replaces the typed text.
  amount_->installEventFilter(this);
  column->addWidget(amount_);

  account_ = new AccountPicker(
      "Account",
      kit::Binding<std::optional<Uuid>>{[this] { return rule_words::accountOf(condition_.get()); },
                                        [this](std::optional<Uuid> chosen) {
                                          write(rule_words::withAccount(condition_.get(), chosen));
                                        }},
      store_.accounts(), {}, std::string("Select"), store_);
  // The picker may have no row, so the title is looked up only when there is one.
  if (kit::KitLabel* title = account_->row() ? account_->row()->titleLabel() : nullptr)
    title->hide();
  column->addWidget(account_, 0, Qt::AlignLeft);

  connect(&store_.accountsArea(), &AccountsArea::changed, this,
          [this] { account_->setAccounts(store_.accounts()); });
  // Must stay last: it touches both menus and the three inputs, which have to exist by now.
  refresh();
}

// The order matters: the value is stored first, so `refresh` and the listeners of `edited` both
// read the new condition. With no setter in the binding nothing is stored, yet the controls still
// refresh and the signal still goes out.
void ConditionEditor::write(RuleCondition condition) {
  if (condition_.set) condition_.set(std::move(condition));
  refresh();
  emit edited();
}

void ConditionEditor::chooseField(RuleCondition::Field field) {
  // Goes through `withField` rather than a plain assignment, because the comparison and value have
  // to suit the new field; a comparison change below leaves the rest alone.
  write(rule_words::withField(condition_.get(), field));
}

void ConditionEditor::chooseComparison(RuleCondition::Comparison comparison) {
  RuleCondition now = condition_.get();
  now.comparison = comparison;
  write(std::move(now));
}

void ConditionEditor::refresh() {
  const RuleCondition now = condition_.get();
  field_->refresh();
  comparison_->refresh();
  const bool textual =
      now.field == RuleCondition::Field::payee || now.field == RuleCondition::Field::memo;
  text_->setVisible(textual);
  amount_->setVisible(now.field == RuleCondition::Field::amount);
  account_->setVisible(now.field == RuleCondition::Field::account);
  // Setting the text of a line edit moves the cursor to the end. The check skips that while the
  // user types, since the condition then already holds the same text.
  if (textual && text_->text().toStdString() != now.text)
    text_->setText(condition_editor_parts::qText(now.text));
  // Typing calls `write` and so comes through here; without the focus test the amount would be
  // reformatted under the user's cursor.
  if (now.field == RuleCondition::Field::amount && !amount_->hasFocus()) showAmount();
  if (now.field == RuleCondition::Field::account) account_->refresh();
}

void ConditionEditor::showAmount() {
  const std::string shown =
      rule_words::amountFieldText(condition_.get(), kit::environmentLocale(this).getName());
  if (amount_->text().toStdString() != shown)
    amount_->setText(condition_editor_parts::qText(shown));
}

bool ConditionEditor::eventFilter(QObject* watched, QEvent* event) {
  // Calls `showAmount` directly, not `refresh`, so it does not depend on what `hasFocus` says
  // during the event. The event is passed on so that the line edit still handles its own loss of
  // focus.
  if (watched == amount_ && event->type() == QEvent::FocusOut) showAmount();
  return QWidget::eventFilter(watched, event);
}

void ConditionEditor::arrange(int width) {
  // Measured from the size hints, not from the present layout, so stacking does not alter the
  // answer. With menus 120 and 100 wide the row needs 120 + 8 + 100 = 228: a width of 228 keeps
  // them side by side, 227 stacks them.
  const int row = field_->sizeHint().width() + condition_editor_parts::kMenuSpacing +
                  comparison_->sizeHint().width();
  const bool stack = row > width;
  // Most resizes do not cross the threshold, and those leave the layout untouched.
  if (stack == stacked_) return;
  stacked_ = stack;
  menus_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  menus_->setSpacing(stack ? condition_editor_parts::kStackedSpacing
                           : condition_editor_parts::kMenuSpacing);
  const Qt::Alignment alignment = stack ? Qt::AlignLeft : Qt::AlignVCenter;
  menus_->setAlignment(field_, alignment);
  menus_->setAlignment(comparison_, alignment);
}

// Caps the minimum width at the wider menu. With menus of 120 and 100 the editor may shrink to
// 120; asking for the full 228 would keep a parent layout from ever making it narrow enough to
// stack.
QSize ConditionEditor::minimumSizeHint() const {
  const QSize hint = QWidget::minimumSizeHint();
  const int widest = std::max(field_->sizeHint().width(), comparison_->sizeHint().width());
  return {std::min(hint.width(), widest), hint.height()};
}

void ConditionEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

}  // namespace coffer
