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
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/support/keyed_task.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_profile_form.h"
#include "core/taxes/tax_outlook.h"
#include "core/taxes/tax_rule.h"
#include "core/taxes/tax_summary.h"
#include "services/importexport/spreadsheet.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PlacePages;
class TaxFigureSheet;
class TaxReviewCard;
class TaxProfileEditor;
class TaxRulesEditor;

class ExcelExportButton;

namespace kit {
class ChoiceMenu;
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

class TaxesView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, full };

  // `navigator` may be null: the figure sheet then cannot list transactions.
  explicit TaxesView(CofferStore& store, Navigator* navigator = nullptr, QWidget* parent = nullptr);
  ~TaxesView() override;

  State state() const noexcept { return state_; }
  std::int64_t year() const noexcept { return year_; }
  const std::optional<TaxRules>& rules() const noexcept { return rules_; }
  const std::vector<TaxProfile>& profiles() const noexcept { return profiles_; }
  const std::vector<TaxProfile>& effective() const noexcept { return effective_; }
  const std::optional<TaxSummary>& summary() const noexcept { return summary_; }
  // The current year's only.
  const std::optional<TaxOutlook>& outlook() const noexcept { return outlook_; }
  // The read in progress, or the last.
  QFuture<void> load() const { return load_; }
  int reads() const noexcept { return reads_; }

  // The file name the workbook of the year is offered under.
  QString workbookName() const;
  // Whether the outlook card is shown for the current year: a total above
  // zero or a period with a due date.
  static bool showsOutlook(const TaxOutlook& outlook);

  // What the page's buttons and rows do.
  void chooseYear(std::int64_t year);
  void editRules();
  void editProfile(TaxEditing editing);
  // Opens the sheet of one figure of the loaded year.
  void explain(TaxFigureItem item);
  kit::SheetHost* sheet() const;
  TaxFigureSheet* figureSheet() const;
  TaxRulesEditor* rulesEditor() const;
  TaxProfileEditor* profileEditor() const;

  QWidget* body() const noexcept { return body_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  kit::PillButton* addButton() const noexcept { return add_; }
  kit::ChoiceMenu* yearMenu() const noexcept { return yearMenu_; }
  ExcelExportButton* exportButton() const noexcept { return export_; }
  // Null while no year is shown.
  TaxReviewCard* reviewCard() const noexcept { return review_; }
  // The rows of the categories that count, in order, with the profile of each.
  const std::vector<std::pair<QWidget*, TaxProfile>>& profileRows() const noexcept {
    return profileRows_;
  }
  // The rows of subcategories that count through their parent, with each
  // subcategory.
  const std::vector<std::pair<QWidget*, Uuid>>& inheritedRows() const noexcept {
    return inheritedRows_;
  }
  // (subcategory, parent) for each profile in force that a subcategory
  // takes from a parent that counts.
  std::vector<std::pair<Uuid, Uuid>> inheritedCategories() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The revision, the rules saved here, the year.
  using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
  Key key() const;
  Spreadsheet workbook() const;
  void read(RunTicket ticket);
  void readYear(RunTicket ticket);
  void rebuild();
  void present(QWidget* content);

  CofferStore& store_;
  QPointer<Navigator> navigator_;
  State state_ = State::loading;
  std::int64_t year_;
  std::int64_t rulesSaves_ = 0;
  std::optional<TaxRules> rules_;
  std::vector<TaxProfile> profiles_;
  std::vector<TaxProfile> effective_;
  std::optional<TaxSummary> summary_;
  std::optional<TaxOutlook> outlook_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<Key> task_;
  QPointer<kit::SheetHost> sheet_;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  kit::ChoiceMenu* yearMenu_ = nullptr;
  ExcelExportButton* export_ = nullptr;
  TaxReviewCard* review_ = nullptr;
  // The period chosen in the review card, by year, kept over rebuilds.
  std::map<std::int64_t, std::int64_t> reviewPeriods_;
  kit::PillButton* add_ = nullptr;
  std::vector<std::pair<QWidget*, TaxProfile>> profileRows_;
  std::vector<std::pair<QWidget*, Uuid>> inheritedRows_;
};

// Gives the place "Taxes" its page.
void addTaxesPlace(PlacePages& pages);

}  // namespace coffer
