// The screen of the user's rules, as the Rules place and as a sheet: the
// rules suggested from the user's own category corrections ("Create rule",
// "No thanks"), the rules in the order they apply (dragged, or moved with
// Alt+Up and Alt+Down, to another place; pressed to edit; enabled, disabled
// and deleted from their menu), and one run of every rule over the
// transactions already recorded. Every change goes through the app model;
// a new order is stored in one write. Amounts in the summaries follow the
// hidden-amounts setting.
#pragma once

#include <QFuture>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/commitments/confirms_removal.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "core/rules/rule.h"
#include "core/rules/rule_suggestion.h"
#include "services/rules/rule_backfill.h"

class QAbstractButton;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class PlacePages;

namespace kit {
class EmptyState;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace rule_rows {
class Model;
}

// "N transactions changed" and, with skipped ones, the second line.
QString rulesChangedText(std::int64_t changed);
QString rulesSkippedText(std::int64_t skipped);

// The rules as painted rows: the state mark, the name and the summary. A
// click, or Return, Enter or Space, opens a row; dragging a row, or
// Alt+Up and Alt+Down, asks for a move; the context menu key or a right
// click asks for the row's menu.
class RuleRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    Uuid id;
    QString name;
    QString summary;
    bool isEnabled = true;
    friend bool operator==(const Row&, const Row&) = default;
  };
  struct Actions {
    std::function<void(int row)> open;
    // The rows at `sources` go before the row now at `destination` (the
    // end when it equals the count).
    std::function<void(std::vector<int> sources, int destination)> move;
    // `fromKeyboard`: a key opened it, so it starts on its first item.
    std::function<void(int row, QPoint global, bool fromKeyboard)> menu;
  };

  explicit RuleRows(Actions actions, QWidget* parent = nullptr);
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;

  static constexpr int kRowHeight = 64;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supported) override;

 private:
  rule_rows::Model* model_;
  Actions actions_;
  int dragged_ = -1;
};

class RulesListView : public QWidget {
  Q_OBJECT

 public:
  explicit RulesListView(CofferStore& store, QWidget* parent = nullptr);
  ~RulesListView() override;

  // The screen's state.
  const std::optional<Rule>& editing() const noexcept { return editing_; }
  bool isCreating() const noexcept { return isCreating_; }
  const std::optional<Rule>& deleting() const noexcept { return deleting_; }
  const std::optional<RuleBackfill::Outcome>& lastRun() const noexcept { return lastRun_; }
  bool isApplying() const noexcept { return applying_; }

  // The screen's actions.
  kit::SheetHost* edit(const Rule& rule);
  kit::SheetHost* create();
  void askToDelete(const Rule& rule);
  QFuture<void> toggle(const Rule& rule);
  // The rules at `sources` of the list shown moved before `destination`.
  QFuture<void> move(std::vector<int> sources, int destination);
  QFuture<void> accept(const RuleSuggestion& suggestion);
  QFuture<void> decline(const RuleSuggestion& suggestion);
  QFuture<void> applyToExisting();
  // The menu of a rule: "Edit", "Disable" or "Enable", "Delete".
  std::vector<kit::MenuEntry> menuOf(const Rule& rule);

  // The summary line of a rule, as its row shows it now.
  QString summaryOf(const Rule& rule) const;
  // The question of a suggestion row.
  QString questionOf(const RuleSuggestion& suggestion) const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::FormSection* suggestedSection() const noexcept { return suggested_; }
  const std::vector<QWidget*>& suggestionRows() const noexcept { return suggestionRows_; }
  kit::FormSection* rulesSection() const noexcept { return rulesSection_; }
  RuleRows* rows() const noexcept { return rows_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  QAbstractButton* newRuleButton() const noexcept { return new_; }
  kit::PillButton* applyButton() const noexcept { return apply_; }
  kit::KitLabel* changedLine() const noexcept { return changedLine_; }
  kit::KitLabel* skippedLine() const noexcept { return skippedLine_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }
  ConfirmsRemoval<Rule>& removal() noexcept { return *removal_; }

  static constexpr int kMinimumWidth = 460;
  static constexpr int kMinimumHeight = 560;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void refreshSuggestions();
  void refreshRun();
  kit::SheetHost* presentEditor(std::optional<Rule> rule);
  const Rule* ruleAt(int row) const;

  CofferStore& store_;
  std::optional<Rule> editing_;
  bool isCreating_ = false;
  std::optional<Rule> deleting_;
  std::optional<RuleBackfill::Outcome> lastRun_;
  bool applying_ = false;
  bool placed_ = false;
  QPointer<kit::SheetHost> sheet_;
  std::unique_ptr<ConfirmsRemoval<Rule>> removal_;

  kit::SheetStack* stack_ = nullptr;
  QWidget* header_ = nullptr;
  kit::FormSection* suggested_ = nullptr;
  std::vector<QWidget*> suggestionRows_;
  kit::FormSection* rulesSection_ = nullptr;
  RuleRows* rows_ = nullptr;
  kit::EmptyState* empty_ = nullptr;
  QWidget* emptyRow_ = nullptr;
  QAbstractButton* new_ = nullptr;
  kit::PillButton* apply_ = nullptr;
  kit::KitLabel* changedLine_ = nullptr;
  kit::KitLabel* skippedLine_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

// The rules list as the Rules place of the main window.
void addRulesPlace(PlacePages& pages);

}  // namespace coffer
