// The gallery's pages of the ledger's actions: the menu of one row and the
// menu of several rows open over the list, the selection bar in the
// comfortable and the compact density and short of room (symbols only),
// and the notice of the transactions a category change would leave as
// they are.
// Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/bulk_category_control.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_row_menu.h"
#include "app/ledger/ledger_selection_bar.h"
#include "app/ledger/ledger_selection_menu.h"
#include "app/ledger/ledger_sort.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// A week of spending, a salary, a transfer and a split, loaded.
struct ActionsGalleryModel {
  explicit ActionsGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    GalleryLedgerSeed seed(environment);
    const Uuid card = seed.account(es ? "Tarjeta" : "Card");
    const Uuid savings = seed.account(es ? "Ahorro" : "Savings");
    food = seed.category(es ? "Comida" : "Groceries", "cart.fill", 2);
    fun = seed.category(es ? "Ocio" : "Going out", "gamecontroller.fill", 5);
    const Uuid pay =
        seed.category(es ? "Nómina" : "Salary", "banknote.fill", 3, CategoryKind::income);
    const Uuid market = seed.payee(es ? "Mercado Central" : "Central Market");
    const Uuid cafe = seed.payee("Café Sol");
    const Uuid work = seed.payee(es ? "Estudio Lumen S.L." : "Lumen Studio Ltd");
    const auto pending = TransactionStatus::pending;
    const auto cleared = TransactionStatus::cleared;
    ids.push_back(seed.save({2026, 3, 14}, market, pending,
                            {seed.entry(card, -4260, {}), seed.entry(card, 4260, food)}));
    ids.push_back(seed.save({2026, 3, 14}, cafe, pending,
                            {seed.entry(card, -350, {}), seed.entry(card, 350, fun)}));
    ids.push_back(seed.save(
        {2026, 3, 12}, market, cleared,
        {seed.entry(card, -5200, {}), seed.entry(card, 3700, food), seed.entry(card, 1500, fun)}));
    ids.push_back(seed.save({2026, 3, 11}, {}, cleared,
                            {seed.entry(card, -40000, {}), seed.entry(savings, 40000, {})}));
    ids.push_back(seed.save({2026, 3, 10}, work, TransactionStatus::reconciled,
                            {seed.entry(card, 215000, {}), seed.entry(card, -215000, pay)}));
    ids.push_back(seed.save({2026, 3, 9}, cafe, cleared,
                            {seed.entry(card, -1200, {}), seed.entry(card, 1200, fun)}));
    ids.push_back(seed.save({2026, 3, 8}, market, cleared,
                            {seed.entry(card, -2990, {}), seed.entry(card, 2990, food)}));
    store.setEnvironment(environment);
    settled(store.reload());
  }

  AppEnvironment environment;
  CofferStore store;
  Navigator navigator;
  Uuid food;
  Uuid fun;
  std::vector<Uuid> ids;
};

enum class ActionsPage { rowMenu, severalMenu, barComfortable, barCompact, barNarrow, notice };

// An open menu drawn in place as a plain child widget.
QWidget* actionsMenuPicture(const std::vector<kit::MenuEntry>& entries, QWidget* parent) {
  kit::BuiltMenu built = kit::buildMenu(entries);
  QMenu* menu = built.menu.release();
  menu->setParent(parent);
  menu->setWindowFlags(Qt::Widget);
  menu->setFixedSize(menu->sizeHint());
  return menu;
}

// The transactions place: the list under its header, the selection bar
// along its bottom, and what the page opens over them.
class ActionsScene : public QWidget {
 public:
  ActionsScene(GalleryLanguage language, ActionsPage page)
      : model_(std::make_unique<ActionsGalleryModel>(language)) {
    kit::sheetBackground(this);
    ActionsGalleryModel& model = *model_;
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* screen = new QWidget;
    // Short of room, the screen takes only part of the window.
    if (page == ActionsPage::barNarrow) screen->setFixedWidth(470);
    outer->addWidget(screen);
    if (page == ActionsPage::barNarrow) outer->addStretch(1);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(0);
    column->addWidget(new kit::PageHeader(galleryText(language, "Transactions", "Movimientos")));
    list_ = new LedgerDayList(model.store, model.navigator);
    column->addWidget(list_, 1);
    list_->setRows(model.store.allRows(), true);

    LedgerActions actions;
    actions.store = &model.store;
    actions.navigator = &model.navigator;
    actions.orderedRows = [&model] { return &model.store.allRows(); };
    actions.sheetParent = this;
    const auto density =
        page == ActionsPage::barComfortable ? kit::Density::comfortable : kit::Density::compact;
    auto* bar = new LedgerSelectionBar(actions, density, screen);
    column->addWidget(bar);

    const std::vector<Uuid>& ids = model.ids;
    switch (page) {
      case ActionsPage::rowMenu:
        model.navigator.setSelection({ids[0]});
        menuRow_ = ids[0];
        for (const TransactionRowItem& row : model.store.allRows()) {
          if (row.id == ids[0]) menu_ = actionsMenuPicture(ledgerRowMenu(actions, row), this);
        }
        break;
      case ActionsPage::severalMenu:
        model.navigator.setSelection({ids[0], ids[2], ids[4]});
        menuRow_ = ids[2];
        menu_ = actionsMenuPicture(ledgerSelectionMenu(actions, model.navigator.selection()), this);
        break;
      case ActionsPage::barComfortable:
      case ActionsPage::barCompact:
        model.navigator.setSelection({ids[0], ids[1], ids[5]});
        break;
      case ActionsPage::barNarrow:
        model.navigator.setSelection({ids[1]});
        break;
      case ActionsPage::notice: {
        // An expense category picked for two expenses, a split, a transfer
        // and the reconciled salary: the notice before anything changes.
        model.navigator.setSelection({ids[0], ids[2], ids[3], ids[4], ids[5]});
        const BulkCategoryPlan plan = actions.bulkPlan(model.navigator.selection());
        scrim_ = new GalleryScrim(this);
        alert_ = new BulkLeftAlert(
            this, plan.left(CategoryKind::expense), CategoryKind::expense,
            static_cast<std::int64_t>(plan.targets(CategoryKind::expense).size()));
        alert_->setWindowFlags(Qt::Widget);
        break;
      }
    }
    list_->refreshSelection();
  }
  ~ActionsScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (menu_ != nullptr) {
      // Beside the middle of the row it was opened on.
      const LedgerDayRows& rows = list_->content();
      const QRect row = list_->view()->visualRect(rows.index(rows.lineOf(menuRow_), 0));
      const QPoint at = list_->view()->viewport()->mapTo(this, row.center());
      menu_->move(at.x() - 80, at.y());
      menu_->raise();
    }
    if (alert_ != nullptr) {
      scrim_->setGeometry(rect());
      scrim_->raise();
      placeAlert(*alert_, rect());
    }
  }

 private:
  std::unique_ptr<ActionsGalleryModel> model_;
  LedgerDayList* list_;
  QWidget* menu_ = nullptr;
  Uuid menuRow_;
  GalleryScrim* scrim_ = nullptr;
  kit::AlertBox* alert_ = nullptr;
};

GalleryPage actionsPage(const char* name, ActionsPage page) {
  return {QString::fromLatin1(name),
          [page](GalleryLanguage l) { return std::make_unique<ActionsScene>(l, page); }};
}

}  // namespace

std::vector<GalleryPage> ledgerActionsPages() {
  return {
      actionsPage("ledger-row-menu", ActionsPage::rowMenu),
      actionsPage("ledger-selection-menu", ActionsPage::severalMenu),
      actionsPage("ledger-selection-bar-comfortable", ActionsPage::barComfortable),
      actionsPage("ledger-selection-bar-compact", ActionsPage::barCompact),
      actionsPage("ledger-selection-bar-narrow", ActionsPage::barNarrow),
      actionsPage("ledger-bulk-category-notice", ActionsPage::notice),
  };
}

}  // namespace coffer::gallery
