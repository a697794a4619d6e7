/*
 * Opens the Analyze screen on a store with a single expense and checks that its menus, labels,
 * filter symbol, export button and naming alert follow the model. Tests call open() to build and
 * show the view, then settle() to wait until the model's query has ended, before they look at
 * rows. Some tests prepare a model and hand it over, so that the first query already uses their
 * filter. Menus are answered by a presenter that records the items and can trigger one of them.
 */
#include "app/analysis/analysis_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

#include "app/importexport/excel_export_button.h"
#include "app/kit/card.h"
#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/kit/text_field_alert.h"
#include "app/kit/theme.h"
#include "app/kit/unconvertible_notice.h"
#include "app/ledger/ledger_filter_view.h"
#include "app/navigation/navigator.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_results_section.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace analysis_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// Records the names of each shown menu's items; picks one when asked.
class NamingPresenter final : public kit::MenuPresenter {
 public:
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    names.clear();
    for (QAction* action : menu.actions()) names.push_back(action->text());
    if (pick) menu.actions().at(*pick)->trigger();
  }
  // Items of the last menu shown; each showing starts the list anew.
  QStringList names;
  // Stays in force until reset, so every later menu shown through this presenter would be answered
  // with the same position.
  std::optional<int> pick;
};

class AnalysisViewTest : public ::testing::Test {
 protected:
  // Stores one expense of 12.00 on 2 March 2026. The reload is waited for so that views start from
  // a store that knows it.
  void SetUp() override {
    theme.setChoice({.appearance = AppAppearance::light});
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -1200, {2026, 3, 2}));
    });
    waitFor(s.store.reload());
  }

  // Takes over the model; without one, a model with the default question is made. A second call
  // destroys the view opened before.
  AnalysisView* open(std::unique_ptr<AnalysisModel> model = nullptr) {
    if (!model) model = std::make_unique<AnalysisModel>(s.store);
    view = std::make_unique<AnalysisView>(std::move(model), s.store, &navigator);
    view->resize(AnalysisView::kMinimumWidth, AnalysisView::kMinimumHeight);
    view->show();
    return view.get();
  }
  // Waits for the running query to end. A failed ASSERT leaves only this helper, so the calling
  // test still goes on to its own checks.
  void settle() {
    ASSERT_TRUE(spinUntil([&] { return !view->model().isLoading(); }));
  }
  // Opens the menu through the recording presenter and returns its item names. With pick set this
  // would also choose an item, so callers leave pick unset when they only want the list.
  QStringList optionsOf(kit::ChoiceMenu* menu) {
    // A menu made again is shown by its layout on the next turn.
    EXPECT_TRUE(spinUntil([&] { return menu->picker()->isVisible(); }));
    presenter.names.clear();
    menu->picker()->setPresenter(presenter);
    menu->picker()->openMenu();
    return presenter.names;
  }

  // Declared first, so English is in force before the other members are built and until they have
  // all been destroyed.
  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  testing::StoreSpace s;
  Navigator navigator;
  NamingPresenter presenter;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  // Declared last and therefore destroyed first, while the store, navigator and presenter it
  // refers to still exist.
  std::unique_ptr<AnalysisView> view;
};

TEST_F(AnalysisViewTest, OpensOnTheDefaultQuestionAndShowsItsAnswerOnceRun) {
  open();
  EXPECT_EQ(view->subtitle()->text(), "Ask your own question of your figures.");
  EXPECT_EQ(view->universeMenu()->picker()->currentName(), "Transactions");
  EXPECT_EQ(view->dimensionLabel()->text(), "Group by");
  EXPECT_EQ(view->dimensionMenu()->picker()->currentName(), "Category");
  EXPECT_EQ(view->statisticMenu()->picker()->currentName(), "Total");
  EXPECT_EQ(view->exportButton()->fileName(), "Tallyfern · Transactions");
  EXPECT_FALSE(view->notice()->isVisibleTo(view.get()));
  // "Done" as on every sheet.
  EXPECT_EQ(view->doneButton()->kind(), kit::PillButton::Kind::ink);
  settle();
  // The opening filter is this month's expenses: March's food.
  ASSERT_EQ(view->model().rows().size(), 1u);
  EXPECT_TRUE(view->results()->isVisibleTo(view.get()));
  EXPECT_FALSE(view->emptyCard()->isVisibleTo(view.get()));
  EXPECT_TRUE(view->exportButton()->isEnabled());

  // A file that cannot be written is said on the screen.
  testing::TempFolder folder;
  // The signal is emitted by hand in place of a user's choice in the save panel. The folder "gone"
  // is never created, so writing there has to fail.
  view->exportButton()->click();
  emit view->exportButton()->savePanel()->fileSelected(
      QString::fromStdString((folder.path() / "gone" / "analysis.xlsx").string()));
  auto* note = view->findChild<ExcelExportNote*>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisibleTo(view.get()));
  EXPECT_EQ(note->text(), "The workbook could not be saved there. Choose another folder.");
}

TEST_F(AnalysisViewTest, AQuestionThatMatchesNothingShowsNothingToShowAndOffersNoExport) {
  auto model = std::make_unique<AnalysisModel>(s.store);
  TransactionFilter none = AnalysisModel::openingFilter();
  // January 2020 lies well before the only transaction. The filter is set before the view exists,
  // so no earlier answer can be on the screen.
  none.dates = DateWindow::between(CalendarDate{2020, 1, 1}, CalendarDate{2020, 1, 31});
  model->setFilter(none);
  open(std::move(model));
  settle();
  EXPECT_TRUE(view->model().rows().empty());
  EXPECT_TRUE(view->emptyCard()->isVisibleTo(view.get()));
  EXPECT_FALSE(view->results()->isVisibleTo(view.get()));
  EXPECT_FALSE(view->exportButton()->isEnabled());
}

TEST_F(AnalysisViewTest, ADerivedUniverseSplitsAndTheMenusFollowWhatTheModelSettledOn) {
  open();
  settle();
  const QStringList universes = optionsOf(view->universeMenu());
  ASSERT_EQ(universes.size(), 7);
  // The position is looked up by name, so the test does not depend on the order of the menu.
  presenter.pick = static_cast<int>(universes.indexOf("Shops"));
  view->universeMenu()->picker()->openMenu();
  // Reset before optionsOf() opens another menu below, which would otherwise be answered with this
  // position too.
  presenter.pick.reset();
  EXPECT_EQ(view->model().universe(), StatisticsUniverse::payees);
  EXPECT_EQ(view->dimensionLabel()->text(), "Split by");
  EXPECT_EQ(view->exportButton()->fileName(), "Tallyfern · Shops");

  // Set on the model and not through the menu, to check that the view follows changes it did not
  // start.
  view->model().setUniverse(StatisticsUniverse::commitments);
  EXPECT_EQ(optionsOf(view->dimensionMenu()), (QStringList{"Nothing", "Month"}));
  // Category is not among the two choices, so the model has to settle on another dimension. The
  // menu is compared with the model's own answer, whichever of the two that is.
  EXPECT_EQ(view->dimensionMenu()->picker()->currentName(),
            QString::fromStdString(label(view->model().dimension())));

  view->model().setUniverse(StatisticsUniverse::lines);
  EXPECT_EQ(view->dimensionLabel()->text(), "Group by");
}

TEST_F(AnalysisViewTest, TheFilterSheetEditsTheModelsFilterAndTheSymbolFillsOnceItSetsAny) {
  auto model = std::make_unique<AnalysisModel>(s.store);
  // The opening filter already restricts the month and kind, so an empty one is needed to see the
  // unfilled symbol first.
  model->setFilter(TransactionFilter{});
  open(std::move(model));
  settle();
  EXPECT_STREQ(view->filterSymbol(), "line.3.horizontal.decrease.circle");
  view->filterButton()->click();
  ASSERT_NE(view->filterSheet(), nullptr);
  ASSERT_NE(view->filterSheet()->findChild<LedgerFilterView*>(), nullptr);
  // Taken before the change: a higher count right after setFilter() shows that a new query started
  // without waiting for the event loop.
  const std::uint64_t runs = view->model().runsStarted();
  TransactionFilter some;
  some.categoryIDs = {food.id};
  view->model().setFilter(some);
  EXPECT_GT(view->model().runsStarted(), runs);
  EXPECT_STREQ(view->filterSymbol(), "line.3.horizontal.decrease.circle.fill");
  EXPECT_EQ(view->filterButton()->property("symbol").toString(),
            "line.3.horizontal.decrease.circle.fill");
}

TEST_F(AnalysisViewTest, SavingAViewTakesTheTypedNameAndAnEmptyOneIsRefusedByTheModel) {
  open();
  settle();
  view->startNaming();
  ASSERT_NE(view->namingAlert(), nullptr);
  EXPECT_EQ(view->namingAlert()->title(), "Save this view");
  view->namingAlert()->field()->setText("Food this month");
  view->namingAlert()->confirmButton()->click();
  // Saving ends later than the click, so the new view is waited for before its name is read.
  ASSERT_TRUE(spinUntil([&] { return view->model().views().size() == 1; }));
  EXPECT_EQ(view->model().views()[0].name, "Food this month");

  // Cancelled: nothing saved; the next alert starts empty.
  ASSERT_TRUE(spinUntil([&] { return view->namingAlert() == nullptr; }));
  view->startNaming();
  view->namingAlert()->field()->setText("Dropped");
  view->namingAlert()->cancelButton()->click();
  // The alert goes away on a later turn of the event loop. Waiting for null makes sure that
  // startNaming() below opens a new alert and the old one is not examined again.
  ASSERT_TRUE(spinUntil([&] { return view->namingAlert() == nullptr; }));
  view->startNaming();
  EXPECT_EQ(view->namingAlert()->text(), "");

  // An empty name goes to the model, whose repository refuses it.
  view->namingAlert()->confirmButton()->click();
  // The refusal also arrives later, as the store's write failure. Only then does the unchanged
  // count of one view show that nothing was added.
  ASSERT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_EQ(view->model().views().size(), 1u);
}

}  // namespace
}  // namespace analysis_view_test
}  // namespace coffer
