/*
 * Builds the form for a new or an existing rule, previews the transactions it would match, and
 * stores it. `form_` holds the edits: the controls write into it and call `formChanged`, which
 * updates the notes and recounts the preview. Adding or removing a condition also rebuilds the
 * condition rows, because their controls are tied to positions in `form_.conditions`. The preview
 * starts on the store's rows and changes to a fuller read begun at the first show. `save` checks
 * the form first, writes the same rule the preview uses, and closes the sheet only if the write
 * succeeds.
 */
#include "app/rules/rule_editor_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/rules/condition_editor.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/search/transaction_filter.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace rule_editor_parts {

// Used both for the number of labels made and for the limit given to the matcher, so the two stay
// in step.
constexpr std::size_t kPreviewLines = 5;

// A form row: the content with the padding the form's rows share.
QWidget* paddedRow(QWidget* content, int vertical = 8) {
  auto* row = new QWidget;
  auto* line = new QVBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->setSpacing(4);
  line->addWidget(content);
  return row;
}

kit::SymbolButton* symbolButton(const char* symbol, const QString& label) {
  return new kit::SymbolButton(symbol, 20, ColorToken::negative, label, 32);
}

QString countText(std::size_t count) {
  return kit::interfaceText("{count, plural, one {# transaction} other {# transactions}}",
                            {{"count", static_cast<std::int64_t>(count)}});
}

}  // namespace rule_editor_parts

// `newID_` is drawn once per editor, so the preview and repeated attempts to save use one id for a
// new rule.
RuleEditorView::RuleEditorView(CofferStore& store, std::optional<Rule> rule, QWidget* parent)
    : QWidget(parent), store_(store), edited_(std::move(rule)), newID_(Uuid::timeOrdered()) {
  // Has to come before the widgets, which take their first values from `form_`. It reads `edited_`
  // because `rule` has been moved from.
  if (edited_) form_ = RuleForm::of(*edited_);
  formWidget_ = new kit::Form;

  kit::FormSection* first = formWidget_->addSection();
  name_ = new QLineEdit(QString::fromStdString(form_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  first->addRow(rule_editor_parts::paddedRow(name_));
  enabled_ = new kit::TallyfernSwitch(kit::interfaceText("Enabled"));
  enabled_->setAccessibleName(kit::interfaceText("Enabled"));
  // Set before the signal is connected. `toggled` also fires for changes made in code, and
  // `formChanged` needs notes and preview labels that do not exist yet.
  enabled_->setChecked(form_.isEnabled);
  first->addRow(rule_editor_parts::paddedRow(enabled_));
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    form_.name = typed.toStdString();
    formChanged();
  });
  connect(enabled_, &QAbstractButton::toggled, this, [this](bool on) {
    form_.isEnabled = on;
    formChanged();
  });

  conditionsSection_ = formWidget_->addSection(kit::interfaceText("When all of these are true"));
  addCondition_ =
      new kit::PillButton(kit::interfaceText("Add condition"), kit::PillButton::Kind::plain);
  addCondition_->setAccessibleName(addCondition_->text());
  connect(addCondition_, &QAbstractButton::clicked, this, [this] { addCondition(); });
  // The note stands under the button, in the section's last row.
  addRow_ = rule_editor_parts::paddedRow(addCondition_, 4);
  conditionsNote_ = new kit::MissingNote<RuleEditorField>(RuleEditorField::conditions);
  addRow_->layout()->addWidget(conditionsNote_);
  static_cast<QVBoxLayout*>(addRow_->layout())->setAlignment(addCondition_, Qt::AlignLeft);

  actionSection_ = formWidget_->addSection(kit::interfaceText("Then"));
  category_ =
      new CategoryMenu(kit::Binding<std::optional<Uuid>>{[this] { return form_.categoryID; },
                                                         [this](std::optional<Uuid> chosen) {
                                                           form_.categoryID = chosen;
                                                           formChanged();
                                                         }},
                       store_.categories(), store_.mostUsedCategoryIDs(),
                       std::string("Leave unchanged"), std::nullopt, nullptr, "Category");
  actionSection_->addRow(rule_editor_parts::paddedRow(
      new kit::ChoiceMenu(kit::interfaceText("Category"), category_, true)));
  // The row is made only for a rule that arrives with a payee; there is no control here to add
  // one. `removePayeeAction` therefore checks `payeeRow_` before hiding it.
  if (form_.payeeID) {
    // An edited rule's payee action: kept unless the user removes it.
    auto* payee = new QWidget;
    auto* line = new QHBoxLayout(payee);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(
        new KitLabel(kit::interfaceText("Set payee"), kit::TypeRamp::Step::body, ColorToken::ink));
    line->addStretch(1);
    // A payee without a name in the store leaves the label blank, but the row and its remove
    // button are still there.
    const std::optional<std::string> name = store_.payeeName(form_.payeeID);
    payeeName_ = new KitLabel(QString::fromStdString(name.value_or(std::string())),
                              kit::TypeRamp::Step::body, ColorToken::inkSecondary);
    // Plain text keeps a name that looks like markup from being rendered as such.
    payeeName_->setTextFormat(Qt::PlainText);
    line->addWidget(payeeName_);
    kit::SymbolButton* remove =
        rule_editor_parts::symbolButton("minus.circle", kit::interfaceText("Remove payee"));
    connect(remove, &QAbstractButton::clicked, this, [this] { removePayeeAction(); });
    line->addWidget(remove);
    payeeRow_ = rule_editor_parts::paddedRow(payee, 4);
    actionSection_->addRow(payeeRow_);
  }
  memo_ = new QLineEdit(QString::fromStdString(form_.memo));
  memo_->setPlaceholderText(kit::interfaceText("Set description"));
  memo_->setAccessibleName(kit::interfaceText("Set description"));
  actionSection_->addRow(rule_editor_parts::paddedRow(memo_));
  tags_ = new QLineEdit(QString::fromStdString(form_.tagsText));
  tags_->setPlaceholderText(kit::interfaceText("Add tags, separated by commas"));
  tags_->setAccessibleName(kit::interfaceText("Add tags, separated by commas"));
  QWidget* tagsRow = rule_editor_parts::paddedRow(tags_);
  actionNote_ = new kit::MissingNote<RuleEditorField>(RuleEditorField::action);
  tagsRow->layout()->addWidget(actionNote_);
  actionSection_->addRow(tagsRow);
  connect(memo_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    form_.memo = typed.toStdString();
    formChanged();
  });
  connect(tags_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    form_.tagsText = typed.toStdString();
    formChanged();
  });

  kit::FormSection* previewSection = formWidget_->addSection(kit::interfaceText("Preview"));
  auto* matches = new QWidget;
  auto* matchLine = new QHBoxLayout(matches);
  matchLine->setContentsMargins(0, 0, 0, 0);
  matchLine->addWidget(
      new KitLabel(kit::interfaceText("Matches"), kit::TypeRamp::Step::body, ColorToken::ink));
  matchLine->addStretch(1);
  count_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::ink);
  count_->setObjectName(QStringLiteral("RulePreviewCount"));
  matchLine->addWidget(count_);
  previewSection->addRow(rule_editor_parts::paddedRow(matches));
  // The labels are made once and reused: `refreshPreview` fills as many as it has matches for and
  // hides the rows of the rest.
  for (std::size_t i = 0; i < rule_editor_parts::kPreviewLines; ++i) {
    auto* line = new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
    line->setTextFormat(Qt::PlainText);
    line->setElided(true);
    lines_.push_back(line);
    previewSection->addRow(rule_editor_parts::paddedRow(line, 4));
  }
  kit::formChrome(formWidget_);

  stack_ = new kit::SheetStack(formWidget_, this);
  stack_->setTitle(kit::interfaceText(edited_ ? "Edit rule" : "New rule"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { cancel(); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(name_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<RuleEditorField>>(*formWidget_, nullptr);
  // Both fields lead to their section headers rather than to a single input, since either problem
  // concerns the section as a whole.
  goesToMissing_->setField(RuleEditorField::conditions, conditionsSection_->header());
  goesToMissing_->setField(RuleEditorField::action, actionSection_->header());

  // Keeps the category menu current when categories change while the sheet is open; the choice
  // itself stays in `form_.categoryID`.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] {
    category_->setOptions(store_.categories());
    category_->setMostUsed(store_.mostUsedCategoryIDs());
  });
  // Gives the preview something to count before the read started in `showEvent` answers. The rows
  // and notes are filled before the first `refreshPreview`.
  preview_.setRows(store_.allRows());
  buildConditionRows();
  followNotes();
  refreshPreview();
}

RuleEditorView::~RuleEditorView() = default;

void RuleEditorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The chrome writes the locale and the hidden-amounts flag after the
  // editor is made.
  refreshPreview();
  if (loadStarted_) return;
  // Set before the read starts, so hiding and showing the editor again while the answer is pending
  // does not start a second read.
  loadStarted_ = true;
  deliverTo(this, store_.filteredRows(TransactionFilter{}),
            [this](std::optional<std::vector<TransactionRowItem>> rows) {
              // A failed read leaves the preview counting over nothing.
              preview_.setRows(rows.value_or(std::vector<TransactionRowItem>{}));
              loaded_ = true;
              refreshPreview();
            });
}

// Shared by `refreshPreview` and `save`, so what is counted is built in the same way as what is
// stored. For a new rule `edited_` is empty and `newID_` supplies the id.
Rule RuleEditorView::formRule() const {
  return form_.rule(edited_, newID_, static_cast<std::int64_t>(store_.rules().size()));
}

// Rebuilds the rows from scratch, because their closures hold an index. After a removal in the
// middle, the surviving later rows would otherwise edit the wrong condition.
void RuleEditorView::buildConditionRows() {
  for (QWidget* row : conditionRows_) {
    conditionsSection_->takeRow(row);
    // Deletion is deferred because the call may come from a button or menu inside this very row,
    // whose event handler is still running.
    row->deleteLater();
  }
  conditionRows_.clear();
  editors_.clear();
  removes_.clear();
  // Taken out here and added back after the loop, so that the button and its note stay below the
  // conditions.
  conditionsSection_->takeRow(addRow_);
  // A sole condition gets no remove button; from two upwards every row has one.
  const bool removable = form_.conditions.size() >= 2;
  for (std::size_t i = 0; i < form_.conditions.size(); ++i) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* editor = new ConditionEditor(
        kit::Binding<RuleCondition>{[this, i] {
                                      // A replaced editor lives on until its deferred deletion and
                                      // may still ask for its value. If three conditions have
                                      // become two, index 2 yields a blank condition instead of
                                      // reading past the end.
                                      return i < form_.conditions.size()
                                                 ? form_.conditions[i]
                                                 : RuleForm::blankCondition();
                                    },
                                    [this, i](RuleCondition condition) {
                                      if (i < form_.conditions.size())
                                        form_.conditions[i] = std::move(condition);
                                    }},
        store_);
    // An edit inside a condition only refreshes the notes and preview. Rebuilding the rows here
    // would destroy the field being typed in.
    connect(editor, &ConditionEditor::edited, this, [this] { formChanged(); });
    // The menus' key presses pass through this view's `eventFilter`, which finds the condition by
    // comparing the menu pointers in `editors_`.
    editor->fieldMenu()->installEventFilter(this);
    editor->comparisonMenu()->installEventFilter(this);
    line->addWidget(editor, 1, Qt::AlignTop);
    editors_.push_back(editor);
    if (removable) {
      kit::SymbolButton* remove =
          rule_editor_parts::symbolButton("minus.circle", kit::interfaceText("Remove condition"));
      connect(remove, &QAbstractButton::clicked, this,
              [this, i] { removeConditions({static_cast<int>(i)}); });
      line->addWidget(remove, 0, Qt::AlignTop);
      removes_.push_back(remove);
    }
    QWidget* row = rule_editor_parts::paddedRow(content);
    conditionsSection_->addRow(row);
    conditionRows_.push_back(row);
  }
  conditionsSection_->addRow(addRow_);
  addRow_->show();
}

bool RuleEditorView::eventFilter(QObject* watched, QEvent* event) {
  // The delete command on a condition's menus removes that condition.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace is tested by itself because the platform's standard delete shortcut need not
    // include it.
    if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
      for (std::size_t i = 0; i < editors_.size(); ++i) {
        if (watched == editors_[i]->fieldMenu() || watched == editors_[i]->comparisonMenu()) {
          removeConditions({static_cast<int>(i)});
          // The loop has to end here: `removeConditions` has just rebuilt `editors_`, so going on
          // would compare against the new rows. Returning true also keeps the key from the menu.
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RuleEditorView::addCondition() {
  // The form grows first, since the rows are built from it and the new editor reads its condition
  // by index.
  form_.conditions.push_back(RuleForm::blankCondition());
  buildConditionRows();
  formChanged();
}

void RuleEditorView::removeConditions(std::vector<int> positions) {
  // Working from the highest position down keeps the lower ones valid. For A, B, C, D and
  // positions {0, 2, 2} the list becomes {2, 0}: C goes, then A, leaving B and D. In ascending
  // order, erasing A first would make position 2 mean D.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  // A repeated position would otherwise erase the neighbour that moved into its place. `unique`
  // drops only adjacent repeats, so it relies on the sort above.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  bool removed = false;
  for (int at : positions) {
    if (at < 0 || static_cast<std::size_t>(at) >= form_.conditions.size()) continue;
    form_.conditions.erase(form_.conditions.begin() + at);
    removed = true;
  }
  // When no position was in range the rows, and with them the keyboard focus, are left as they
  // are.
  if (!removed) return;
  buildConditionRows();
  formChanged();
}

void RuleEditorView::removePayeeAction() {
  // Clearing the id is what drops the action from the rule; the row is merely hidden and is not
  // built again in this editor.
  form_.payeeID.reset();
  if (payeeRow_ != nullptr) payeeRow_->hide();
  formChanged();
}

void RuleEditorView::formChanged() {
  followNotes();
  refreshPreview();
}

// Compares the problem last reported by `save`, held in `missing_`, with the first one the form
// has now. Both are passed to the two notes, so they can react while the user is still editing,
// without another attempt to save.
void RuleEditorView::followNotes() {
  const std::optional<RuleFormProblem> problem = form_.firstProblem();
  const std::optional<RuleEditorField> still =
      problem ? std::optional(problem->field) : std::nullopt;
  conditionsNote_->follow(missing_, still);
  actionNote_->follow(missing_, still);
}

void RuleEditorView::setMissing(std::optional<MissingField<RuleEditorField>> missing) {
  missing_ = std::move(missing);
  // Called only when a save reports a problem. Ordinary edits go straight to `followNotes`, so
  // typing does not send the user to a section.
  goesToMissing_->update(missing_);
  followNotes();
}

void RuleEditorView::refreshPreview() {
  matches_ = preview_.matching(formRule(), rule_editor_parts::kPreviewLines);
  count_->setText(rule_editor_parts::countText(matches_.count));
  // A rule that matches nothing gets the caution colour, though it can still be saved if the form
  // has no problem.
  count_->setToken(matches_.count > 0 ? ColorToken::ink : ColorToken::caution);
  // Read from the widget's surroundings at every refresh, because the sheet can set these values
  // after construction.
  const bool hidden = kit::hidesAmounts(this);
  const std::string locale = kit::environmentLocale(this).getName();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    KitLabel* line = lines_[i];
    if (i >= matches_.first.size()) {
      // Hides the padded row, not just its label, so unused lines leave no gaps. With two matches,
      // rows 0 and 1 are filled and rows 2 to 4 are hidden.
      line->parentWidget()->hide();
      continue;
    }
    const TransactionRowItem& row = matches_.first[i];
    const std::string amount =
        hidden ? hiddenAmountText(row.amount.currency, locale) : formatted(row.amount, locale);
    line->setText(QString::fromStdString(row.payee + " · " + amount));
    line->parentWidget()->show();
  }
}

QFuture<void> RuleEditorView::save() {
  // A second trigger during a write, or one after the sheet was closed, gets a finished future and
  // stores nothing.
  if (saving_ || closed_) return QtFuture::makeReadyFuture();
  if (const std::optional<RuleFormProblem> problem = form_.firstProblem()) {
    // The form's first problem is reported and the sheet stays open. `saving_` has not been set
    // yet, so the user can correct the form and save again at once.
    setMissing(MissingField<RuleEditorField>::after(missing_, problem->field, problem->message));
    return QtFuture::makeReadyFuture();
  }
  saving_ = true;
  save_->setEnabled(false);
  // The rule is built before the write begins, so later edits to the form do not change what is
  // being stored.
  return deliverTo(this, store_.ruleWrites().storeRule(formRule()), [this](bool stored) {
    // Released for success and failure alike; after a failure the button works again and the next
    // attempt carries the same id.
    saving_ = false;
    save_->setEnabled(true);
    // A failure is shown by the app model's alert; the form stays as typed.
    if (!stored) return;
    // Set before the dismissal, so a save triggered while the sheet is closing returns at the
    // guard above.
    closed_ = true;
    kit::dismissSheet(this);
  });
}

// Drops the edits without asking. They exist only in `form_`, so there is nothing in the store to
// undo.
void RuleEditorView::cancel() {
  closed_ = true;
  kit::dismissSheet(this);
}

kit::SheetHost* presentRuleEditor(QWidget* presenter, CofferStore& store, std::optional<Rule> rule,
                                  bool hidesAmounts) {
  auto* editor = new RuleEditorView(store, std::move(rule));
  // Without a presenter the host gets no parent window.
  auto* host = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  // The flag is handed over before the sheet is presented, so the preview refreshed in `showEvent`
  // can already mask its amounts.
  host->sheetChromeForwarding(hidesAmounts);
  host->present();
  // Asked for after presenting, because a widget that is not yet visible cannot take the keyboard
  // focus at once.
  editor->nameField()->setFocus();
  return host;
}

}  // namespace coffer
