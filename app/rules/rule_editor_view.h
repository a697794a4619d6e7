// The sheet in which the user writes one rule: its name and whether it is
// on, the conditions a transaction must all meet (each in a
// `ConditionEditor`), what the rule then does (a category, a description,
// tags; a payee an edited rule already sets is shown and can be removed),
// and a preview of the ledger's transactions it would match. Save checks
// the form and names its first problem under the section concerned; a
// sound rule is stored through the app model and the sheet closes only once
// it is stored, Save being off while the write runs.
#pragma once

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/missing_field.h"
#include "app/rules/rule_form.h"
#include "app/rules/rule_preview.h"
#include "core/rules/rule.h"

class QLineEdit;
class QAbstractButton;

namespace coffer {

class CategoryMenu;
class CofferStore;
class ConditionEditor;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

class RuleEditorView : public QWidget {
  Q_OBJECT

 public:
  // No rule: a new one, whose identifier is fixed now.
  RuleEditorView(CofferStore& store, std::optional<Rule> rule, QWidget* parent = nullptr);
  ~RuleEditorView() override;

  const RuleForm& form() const noexcept { return form_; }
  // The rule the form describes now.
  Rule formRule() const;
  const std::optional<MissingField<RuleEditorField>>& missing() const noexcept { return missing_; }
  const RulePreview::Matches& matches() const noexcept { return matches_; }
  // Whether the whole ledger has been read for the preview.
  bool hasLoadedLedger() const noexcept { return loaded_; }
  bool isSaving() const noexcept { return saving_; }

  // The form's actions.
  void addCondition();
  // Positions that no longer exist are passed over.
  void removeConditions(std::vector<int> positions);
  void removePayeeAction();
  QFuture<void> save();
  void cancel();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::TallyfernSwitch* enabledSwitch() const noexcept { return enabled_; }
  const std::vector<ConditionEditor*>& conditionEditors() const noexcept { return editors_; }
  // The remove button of each condition row (none while one is left).
  const std::vector<QAbstractButton*>& removeButtons() const noexcept { return removes_; }
  QAbstractButton* addConditionButton() const noexcept { return addCondition_; }
  kit::FormSection* conditionsSection() const noexcept { return conditionsSection_; }
  kit::FormSection* actionSection() const noexcept { return actionSection_; }
  kit::MissingNote<RuleEditorField>* conditionsNote() const noexcept { return conditionsNote_; }
  kit::MissingNote<RuleEditorField>* actionNote() const noexcept { return actionNote_; }
  CategoryMenu* categoryMenu() const noexcept { return category_; }
  QWidget* payeeRow() const noexcept { return payeeRow_; }
  QLineEdit* memoField() const noexcept { return memo_; }
  QLineEdit* tagsField() const noexcept { return tags_; }
  kit::KitLabel* countLabel() const noexcept { return count_; }
  const std::vector<kit::KitLabel*>& previewLines() const noexcept { return lines_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  static constexpr int kMinimumWidth = 460;
  static constexpr int kMinimumHeight = 600;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildConditionRows();
  void formChanged();
  void followNotes();
  void refreshPreview();
  void setMissing(std::optional<MissingField<RuleEditorField>> missing);

  CofferStore& store_;
  std::optional<Rule> edited_;
  Uuid newID_;
  RuleForm form_;
  std::optional<MissingField<RuleEditorField>> missing_;
  RulePreview preview_;
  RulePreview::Matches matches_;
  bool loadStarted_ = false;
  bool loaded_ = false;
  bool saving_ = false;
  bool closed_ = false;
  std::unique_ptr<kit::GoesToMissing<RuleEditorField>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* formWidget_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::TallyfernSwitch* enabled_ = nullptr;
  kit::FormSection* conditionsSection_ = nullptr;
  std::vector<QWidget*> conditionRows_;
  std::vector<ConditionEditor*> editors_;
  std::vector<QAbstractButton*> removes_;
  QAbstractButton* addCondition_ = nullptr;
  QWidget* addRow_ = nullptr;
  kit::MissingNote<RuleEditorField>* conditionsNote_ = nullptr;
  kit::FormSection* actionSection_ = nullptr;
  CategoryMenu* category_ = nullptr;
  QWidget* payeeRow_ = nullptr;
  kit::KitLabel* payeeName_ = nullptr;
  QLineEdit* memo_ = nullptr;
  QLineEdit* tags_ = nullptr;
  kit::MissingNote<RuleEditorField>* actionNote_ = nullptr;
  kit::KitLabel* count_ = nullptr;
  std::vector<kit::KitLabel*> lines_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

// Presents the editor over `presenter`'s window in the shared sheet chrome,
// handing down whether amounts are hidden.
kit::SheetHost* presentRuleEditor(QWidget* presenter, CofferStore& store, std::optional<Rule> rule,
                                  bool hidesAmounts);

}  // namespace coffer
