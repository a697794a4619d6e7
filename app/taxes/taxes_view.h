// The page of the place "Taxes": the rules in force (or the prompt to write
// them), the cards of the current year and its periods, and the categories
// that count. It reads the rules, the stored profiles, the profiles in force
// and the year's summary for every revision of the app model, and again at
// once after the rules editor stored new rules (the rules are a ledger
// setting the app model does not observe). The rules editor and the tax
// profile editor open as its sheets.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/support/keyed_task.h"
#include "app/taxes/tax_profile_form.h"
#include "core/taxes/tax_rule.h"
#include "core/taxes/tax_summary.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class PlacePages;
class TaxProfileEditor;
class TaxRulesEditor;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

class TaxesView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, full };

  explicit TaxesView(CofferStore& store, QWidget* parent = nullptr);
  ~TaxesView() override;

  State state() const noexcept { return state_; }
  std::int64_t year() const noexcept { return year_; }
  const std::optional<TaxRules>& rules() const noexcept { return rules_; }
  const std::vector<TaxProfile>& profiles() const noexcept { return profiles_; }
  const std::vector<TaxProfile>& effective() const noexcept { return effective_; }
  const std::optional<TaxSummary>& summary() const noexcept { return summary_; }
  // The read in progress, or the last.
  QFuture<void> load() const { return load_; }
  int reads() const noexcept { return reads_; }

  // What the page's buttons and rows do.
  void editRules();
  void editProfile(TaxEditing editing);
  kit::SheetHost* sheet() const;
  TaxRulesEditor* rulesEditor() const;
  TaxProfileEditor* profileEditor() const;

  QWidget* body() const noexcept { return body_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  kit::PillButton* addButton() const noexcept { return add_; }
  // The rows of the categories that count, in order, with the profile of each.
  const std::vector<std::pair<QWidget*, TaxProfile>>& profileRows() const noexcept {
    return profileRows_;
  }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  using Key = std::pair<std::int64_t, std::int64_t>;
  void read(RunTicket ticket);
  void rebuild();
  void present(QWidget* content);

  CofferStore& store_;
  State state_ = State::loading;
  std::int64_t year_;
  std::int64_t rulesSaves_ = 0;
  std::optional<TaxRules> rules_;
  std::vector<TaxProfile> profiles_;
  std::vector<TaxProfile> effective_;
  std::optional<TaxSummary> summary_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<Key> task_;
  QPointer<kit::SheetHost> sheet_;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  kit::PillButton* add_ = nullptr;
  std::vector<std::pair<QWidget*, TaxProfile>> profileRows_;
};

// Gives the place "Taxes" its page.
void addTaxesPlace(PlacePages& pages);

}  // namespace coffer
