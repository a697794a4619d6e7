// The Reports place: for one chosen period, how the money moved, in one
// scrolling column. A header with the title, the period picker, "Export to
// Excel" and "Analyze in depth" (the Analyze screen as a sheet, on its own
// defaults); the currencies without a rate; what was spent against the
// period before and the period's figures; last week against a usual week
// (on "Last week" only); income against spending and "Where it went"; the
// payees and the products; net worth over twelve months and the money-flow
// diagram; the months ahead. Sections with nothing to show are left out.
//
// The page owns its ReportsModel, loaded each time the page comes on screen;
// leaving the place and coming back starts again on "This month". Requests
// left on the navigator open a period or bring the net-worth or forecast
// section to the top; every pending request is cleared when the page goes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/kit/density_motion.h"
#include "app/kit/hero_balance.h"
#include "app/kit/sheet_host.h"
#include "app/reports/report_pages.h"
#include "app/support/coalesced_call.h"
#include "core/dates/date_range_preset.h"

class QHBoxLayout;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class ExcelExportButton;
class ForecastSection;
class Navigator;
class PlacePages;
class ReportsModel;
class ReportsProductSection;

namespace kit {
class PillButton;
class SegmentedChoice;
class UnconvertibleNotice;
}  // namespace kit

// Registers the page for the reports place.
void addReportsPlace(PlacePages& pages);

class ReportsView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 32;
  static constexpr int kSpentWidth = 420;
  // Between the two scrolls that bring a section to the top.
  static constexpr int kSecondScrollMilliseconds = 450;

  ReportsView(CofferStore& store, Navigator& navigator, kit::Density density = kit::kDefaultDensity,
              QWidget* parent = nullptr);
  ~ReportsView() override;

  // The change of the delta, or none without a change of spending: the
  // whole percentage of its size, up when it rose, favourable when it fell,
  // neutral when it did not move.
  static std::optional<kit::HeroDelta> spendingDelta(std::optional<std::int64_t> change);
  // "Tallyfern · " and the period's title.
  static QString exportFileName(DateRangePreset preset);

  ReportsModel& model() const noexcept { return *model_; }
  QScrollArea* scrollArea() const noexcept { return scroll_; }
  kit::SegmentedChoice* periodPicker() const noexcept { return picker_; }
  ExcelExportButton* exportButton() const noexcept { return export_; }
  kit::PillButton* analyzeButton() const noexcept { return analyze_; }
  kit::UnconvertibleNotice* notice() const noexcept { return notice_; }
  kit::HeroBalance* spentFigure() const noexcept { return spent_; }
  // Null while their section is left out.
  QWidget* periodStats() const noexcept { return stats_; }
  QWidget* weekComparison() const noexcept { return week_; }
  QWidget* cashFlowSection() const noexcept { return cashFlow_; }
  QWidget* categorySection() const noexcept { return categories_; }
  QWidget* merchantSection() const noexcept { return merchants_; }
  QWidget* netWorthSection() const noexcept { return netWorth_; }
  QWidget* sankeySection() const noexcept { return sankey_; }
  ReportsProductSection* productSection() const noexcept { return products_; }
  ForecastSection* forecastSection() const noexcept { return forecast_; }
  // The Analyze sheet while it is open.
  kit::SheetHost* analysisSheet() const { return analysisSheet_; }

  // The section an anchor names, when it is on screen.
  QWidget* anchor(ReportSection section) const;
  // Opens the Analyze screen as a sheet; nothing while it is open.
  void openAnalysis();
  // Whether a scroll to a section is under way (between its two scrolls).
  bool isScrolling() const noexcept { return scrolling_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void rebuild();
  void takePendingPreset();
  void takePendingSection();
  void scrollTo(ReportSection section);
  void clearPending();

  CofferStore& store_;
  Navigator& navigator_;
  kit::Density density_;
  std::unique_ptr<ReportsModel> model_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  kit::SegmentedChoice* picker_;
  ExcelExportButton* export_;
  kit::PillButton* analyze_;
  kit::UnconvertibleNotice* notice_;
  QHBoxLayout* figuresRow_;
  QWidget* weekSlot_;
  QHBoxLayout* flowsRow_;
  QHBoxLayout* payeesRow_;
  QHBoxLayout* netWorthRow_;
  kit::HeroBalance* spent_ = nullptr;
  QWidget* stats_ = nullptr;
  QWidget* week_ = nullptr;
  QWidget* cashFlow_ = nullptr;
  QWidget* categories_ = nullptr;
  QWidget* merchants_ = nullptr;
  QWidget* netWorth_ = nullptr;
  QWidget* sankey_ = nullptr;
  ReportsProductSection* products_;
  ForecastSection* forecast_;
  QPointer<kit::SheetHost> analysisSheet_;
  QPropertyAnimation* scrollAnimation_;
  bool scrolling_ = false;
  bool left_ = false;
  // The model changed since the last rebuild.
  bool dirty_ = false;
  std::uint64_t appearance_ = 0;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
