// The overview place: a head with the title, today's date and "Customize",
// the strip of headline figures, the example notice, the panel of pieces on
// its grid and the notice of currencies without a rate. In customise mode
// the head and strip give way to the editing bar (restore, save as
// template, done), every piece shown is covered by its edit chrome and the
// piece catalogue stands beside the panel.
//
// The page owns the panel model, whose layout task runs on every new
// environment, and the figures task, keyed on today, the revision and the
// pieces' indicators.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "app/overview/panel_model.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"
#include "core/reports/panel_pieces.h"

class QHBoxLayout;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class OverviewFiguresTask;
class OverviewPiece;
class OverviewStrip;
class PieceCatalogue;
class PieceEditChrome;
class UserDefaults;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
class TextFieldAlert;
class UnconvertibleNotice;
}  // namespace kit

class PlacePages;

// Registers the page for the overview place.
void addOverviewPlace(PlacePages& pages);

// Today as the head writes it: full weekday, day and full month in the
// interface locale, its first letter upper-cased.
QString overviewTodayLine(const CalendarDate& today);

class OverviewView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 32;
  static constexpr double kGridSpacing = 16;
  static constexpr double kRowHeight = 272;

  // `store` and `navigator` outlive the page; `defaults` (may be null)
  // keeps the templates and the example switch.
  OverviewView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
               QWidget* parent = nullptr);
  ~OverviewView() override;

  PanelModel& model() noexcept { return *model_; }
  const OverviewPanelFigures& figures() const;
  // The pieces laid out now, in layout order.
  std::vector<PanelPiece> visiblePieces() const;

  // The page's actions.
  void movePiece(const Uuid& dragged, const Uuid& target);
  void movePieceBy(const Uuid& piece, std::int64_t offset);
  void resizePiece(const Uuid& piece, PieceSize size);
  void removePiece(const Uuid& piece);
  void changeIndicator(const PanelPiece& piece);
  void saveIndicator(const IndicatorDraft& draft);
  // The naming alert, opened with an empty name.
  kit::TextFieldAlert* askForTemplateName();

  // Parts, for tests and the gallery.
  QWidget* head() const noexcept { return head_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::KitLabel* todayLabel() const noexcept { return today_; }
  kit::PillButton* customizeButton() const noexcept { return customize_; }
  OverviewStrip* strip() const noexcept { return strip_; }
  QWidget* editingBar() const noexcept { return bar_; }
  kit::PillButton* restoreButton() const noexcept { return restore_; }
  kit::PillButton* saveTemplateButton() const noexcept { return saveTemplate_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  // Built again for every opening.
  QMenu* restoreMenu();
  PieceCatalogue* catalogue() const noexcept { return catalogue_; }
  const std::vector<OverviewPiece*>& pieces() const noexcept { return pieces_; }
  const std::vector<PieceEditChrome*>& chromes() const noexcept { return chromes_; }
  kit::SheetHost* indicatorSheet() const noexcept { return indicatorSheet_; }
  QWidget* exampleNotice() const noexcept { return example_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void loadLayout();
  void takeArrangeRequest();
  void layoutChanged();
  void editingChanged();
  void figuresChanged();
  void rebuildGrid();
  // Lays the panel out again when the pieces with content are no longer
  // those it was built for.
  void relayoutIfShownChanged();
  void refreshNotices();

  CofferStore& store_;
  Navigator& navigator_;
  UserDefaults* defaults_;
  std::unique_ptr<PanelModel> model_;
  std::unique_ptr<OverviewFiguresTask> figures_;
  std::int64_t loadedGeneration_ = -1;

  QHBoxLayout* row_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  QWidget* head_;
  kit::KitLabel* title_;
  kit::KitLabel* today_;
  kit::PillButton* customize_;
  OverviewStrip* strip_;
  QWidget* bar_;
  kit::PillButton* restore_;
  kit::PillButton* saveTemplate_;
  kit::PillButton* done_;
  QMenu* restoreMenu_ = nullptr;
  QWidget* example_ = nullptr;
  QWidget* grid_;
  kit::UnconvertibleNotice* unconvertible_;
  PieceCatalogue* catalogue_ = nullptr;
  std::vector<OverviewPiece*> pieces_;
  std::vector<PieceEditChrome*> chromes_;
  // What the grid was built for: the visible pieces and the mode.
  std::vector<PanelPiece> builtFor_;
  bool builtEditing_ = false;
  kit::SheetHost* indicatorSheet_ = nullptr;
  kit::TextFieldAlert* namingAlert_ = nullptr;
};

}  // namespace coffer
