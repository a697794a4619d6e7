// "Spending by product" of the Reports screen: the eight products the
// period's receipt items spent most on, each with how often it was bought
// and what it cost in all, opening its detail sheet; "See in Analyze" asks
// the same question on the Analyze screen (receipt items by product, their
// total, over the period's days) and "Product list" goes to the products
// place. Redrawn after every load of the report's model.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/sheet_host.h"
#include "app/reports/analysis_model.h"

namespace coffer {

class CofferStore;
class Navigator;
class ReportsModel;

namespace kit {
class Card;
class KitLabel;
class PillButton;
class RowButton;
}  // namespace kit

class ReportsProductSection : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t kListedProducts = 8;

  ReportsProductSection(CofferStore& store, Navigator& navigator, ReportsModel& model,
                        kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~ReportsProductSection() override;

  // The question "See in Analyze" opens on.
  AnalysisPreset analysisPreset() const;
  static QString purchasesText(std::int64_t count);

  const std::vector<kit::RowButton*>& rows() const noexcept { return rows_; }
  // Null while products are listed.
  kit::KitLabel* emptyNote() const noexcept { return empty_; }
  kit::PillButton* analyzeButton() const noexcept { return analyze_; }
  kit::PillButton* productListButton() const noexcept { return productList_; }
  kit::SheetHost* productSheet() const { return productSheet_; }
  kit::SheetHost* analysisSheet() const { return analysisSheet_; }

  void openProduct(const Product& product);
  void openAnalysis();

 private:
  void rebuild();

  CofferStore& store_;
  Navigator& navigator_;
  ReportsModel& model_;
  kit::Density density_;
  QWidget* holder_;
  std::vector<kit::RowButton*> rows_;
  kit::KitLabel* empty_ = nullptr;
  kit::PillButton* analyze_;
  kit::PillButton* productList_;
  QPointer<kit::SheetHost> productSheet_;
  QPointer<kit::SheetHost> analysisSheet_;
};

}  // namespace coffer
