/*
 * Drives the overview page through its widgets and its model: what shows in normal use, and what
 * customise mode adds with the piece chromes, drag and drop, the restore menu, the indicator sheet
 * and the catalogue. An edit changes the model's layout first and is written to the database
 * afterwards, so tests wait for saving() before they compare with the stored layout. Chromes and
 * the catalogue exist only in customise mode, which a test has to enter before it asks for them.
 * The resize handle and the date line are also tested without a page.
 */
#include "app/overview/overview_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/text_field_alert.h"
#include "app/navigation/navigator.h"
#include "app/overview/indicator_editor.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_catalogue.h"
#include "app/overview/piece_edit_chrome.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/repositories/sql_ledger_settings.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace overview_view_test {
namespace {

using Kind = PanelPieceKind;
using testing::spinUntil;
using testing::StoreSpace;
using testing::TempFolder;
using testing::waitFor;

// Fixed ids make separately built layouts comparable, so fourPieces() equals itself from one call
// to the next.
Uuid id(int n) { return PanelLayout::fixedID(n); }

// Keeps the order of the pieces, so comparing two results checks the arrangement and leaves sizes
// and indicators aside.
std::vector<Uuid> idsOf(const std::vector<PanelPiece>& pieces) {
  std::vector<Uuid> ids;
  for (const auto& p : pieces) ids.push_back(p.id);
  return ids;
}

const PanelIndicator kIndicator{PanelIndicator::Figure::income, std::nullopt,
                                PanelIndicator::Period::thisMonth,
                                PanelIndicator::Comparison::none};

class OverviewViewTest : public ::testing::Test {
 protected:
  // The store is loaded before any page is built, so a page starts from a ledger that has been
  // read.
  OverviewViewTest() { waitFor(space.store.reload()); }

  // The page gets a size because these tests do not show it. Waiting for saving() here keeps a
  // write begun during construction apart from the writes a test makes. The page refers to the
  // fixture's store, navigator and defaults, so it must be destroyed before they are; a local
  // pointer in the test sees to that.
  std::unique_ptr<OverviewView> makePage() {
    auto page = std::make_unique<OverviewView>(space.store, navigator, &defaults);
    page->resize(1200, 900);
    waitFor(page->model().saving());
    return page;
  }
  // Replaces the layout and waits for its write.
  void setLayout(OverviewView& page, PanelLayout layout) {
    // Assigning over the whole layout drops the pieces that were there, instead of adding to them.
    page.model().edit(space.store.environment(), [&](PanelLayout& l) { l = layout; });
    waitFor(page.model().saving());
  }
  // Reads the database through a settings object of its own and not through the model, so a match
  // shows that the write really arrived.
  std::optional<PanelLayout> stored() {
    return SqlLedgerSettings(space.environment.database).panelLayout(PanelPlace::overview);
  }
  // Four pieces of one cell each, with ids 1 to 4 in order. Only the third has an indicator.
  static PanelLayout fourPieces() {
    return PanelLayout({PanelPiece(id(1), Kind::charges, 1, 1),
                        PanelPiece(id(2), Kind::accounts, 1, 1),
                        PanelPiece(id(3), Kind::indicator, 1, 1, kIndicator),
                        PanelPiece(id(4), Kind::calendar, 1, 1)});
  }
  // Finds the chrome by the id of its piece, because positions shift when pieces move. The result
  // is null when the piece has no chrome, and tests ask again after an edit instead of holding on
  // to the pointer.
  PieceEditChrome* chromeOf(OverviewView& page, const Uuid& piece) {
    for (PieceEditChrome* chrome : page.chromes())
      if (chrome->piece().id == piece) return chrome;
    return nullptr;
  }

  const testing::InterfaceScope english{"en_US", AppLanguage::english};
  StoreSpace space;
  Navigator navigator;
  // The folder has to be declared before the defaults, whose file lies in it. The page's
  // preferences then stay within the test.
  TempFolder settings;
  UserDefaults defaults{std::filesystem::path(settings.file("defaults.json"))};
};

TEST_F(OverviewViewTest, NormalModeShowsOnlyPiecesWithSomethingToShow) {
  auto page = makePage();
  // isHidden tells whether a widget was hidden explicitly. isVisible would be false for everything
  // here, since the page itself is not shown.
  EXPECT_FALSE(page->head()->isHidden());
  EXPECT_TRUE(page->editingBar()->isHidden());
  EXPECT_EQ(page->catalogue(), nullptr);
  EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Overview"));
  // The day comes from the test store's clock, which stands at 15 March 2026.
  EXPECT_EQ(page->todayLabel()->text(), QStringLiteral("Sunday, March 15"));
  // An empty ledger: the pieces that need figures or data are left out.
  const auto shown = page->visiblePieces();
  // A strict comparison: with an empty ledger at least one piece of the standard layout has to be
  // missing.
  EXPECT_LT(shown.size(), PanelLayout::standard().pieces().size());
  EXPECT_EQ(page->pieces().size(), shown.size());
  for (OverviewPiece* piece : page->pieces()) EXPECT_TRUE(piece->isEnabled());

  // Customise mode shows every piece with its chrome, the pieces disabled.
  page->customizeButton()->click();
  EXPECT_TRUE(page->model().isEditing());
  EXPECT_TRUE(page->head()->isHidden());
  EXPECT_FALSE(page->editingBar()->isHidden());
  ASSERT_NE(page->catalogue(), nullptr);
  EXPECT_EQ(idsOf(page->visiblePieces()), idsOf(PanelLayout::standard().pieces()));
  EXPECT_EQ(page->chromes().size(), PanelLayout::standard().pieces().size());
  // Disabled pieces take no clicks of their own while the panel is being arranged.
  for (OverviewPiece* piece : page->pieces()) EXPECT_FALSE(piece->isEnabled());

  page->doneButton()->click();
  EXPECT_FALSE(page->model().isEditing());
  EXPECT_EQ(page->catalogue(), nullptr);
  EXPECT_TRUE(page->chromes().empty());
}

// The trend and the alerts land after the panel was laid out (a start on a
// ledger with transactions): their pieces come in as they arrive.
TEST_F(OverviewViewTest, PiecesComeInWhenTheirDataArrivesAfterTheLayout) {
  auto page = makePage();
  setLayout(*page, PanelLayout({PanelPiece(id(1), Kind::netWorthTrend, 2, 1),
                                PanelPiece(id(2), Kind::attention, 1, 1),
                                PanelPiece(id(3), Kind::indicator, 1, 1, kIndicator)}));
  // Reads the page directly, with no wait, so the checks below also require the pieces to be in
  // place as soon as a setter returns.
  const auto shownKinds = [&] {
    std::vector<Kind> kinds;
    for (OverviewPiece* piece : page->pieces()) kinds.push_back(piece->piece().kind);
    return kinds;
  };
  // Both are emptied by hand because the fixture's reload may already have filled them.
  space.store.budgetArea().setAlerts({});
  space.store.accountsArea().setNetWorthTrend({});
  // The indicator stays although there is nothing to count; the other two kinds depend on their
  // data.
  EXPECT_EQ(shownKinds(), std::vector<Kind>{Kind::indicator});

  const auto eur = [](std::int64_t minor) { return Money(minor, CurrencyCode::eur()); };
  space.store.accountsArea().setNetWorthTrend(
      {{{2026, 2}, eur(90), {}}, {{2026, 3}, eur(100), {}}});
  // The trend takes its place from the layout, ahead of the indicator, and not from the order of
  // arrival.
  EXPECT_EQ(shownKinds(), (std::vector<Kind>{Kind::netWorthTrend, Kind::indicator}));
  space.store.budgetArea().setAlerts(
      {LedgerAlert::priceRise({Uuid::random(), eur(999), eur(1'299), {2026, 3, 1}})});
  EXPECT_EQ(shownKinds(),
            (std::vector<Kind>{Kind::netWorthTrend, Kind::attention, Kind::indicator}));

  // Data that changes nothing shown keeps the pieces as they are.
  const std::vector<OverviewPiece*> before = page->pieces();
  space.store.accountsArea().setNetWorthTrend(
      {{{2026, 1}, eur(80), {}}, {{2026, 2}, eur(90), {}}, {{2026, 3}, eur(100), {}}});
  // Compares the pointers, so the same widgets must still be there, not equal ones built anew.
  EXPECT_EQ(page->pieces(), before);
  space.store.budgetArea().setAlerts({});
  EXPECT_EQ(shownKinds(), (std::vector<Kind>{Kind::netWorthTrend, Kind::indicator}));
}

TEST_F(OverviewViewTest, HiddenKindsNeverShowAndAnArrangeRequestOpensCustomiseModeOnce) {
  // The request is made before the page exists, so the page has to look for it while it is being
  // built. Clearing the flag is what keeps a single request from opening customise mode again.
  navigator.setWantsArrangeOverview(true);
  auto page = makePage();
  EXPECT_TRUE(page->model().isEditing());
  EXPECT_FALSE(navigator.wantsArrangeOverview());
  setLayout(*page, PanelLayout({PanelPiece(id(1), Kind::leftThisMonth, 2, 1),
                                PanelPiece(id(2), Kind::untilPayday, 1, 1)}));
  // Both pieces are in the layout, yet neither is shown, even in customise mode where pieces
  // without data do appear.
  EXPECT_TRUE(page->visiblePieces().empty());
  EXPECT_TRUE(page->chromes().empty());
  ASSERT_NE(page->catalogue(), nullptr);
  EXPECT_FALSE(page->catalogue()->available().empty());
  // A later request while already customising is taken too.
  page->model().setEditing(false);
  navigator.setWantsArrangeOverview(true);
  EXPECT_TRUE(page->model().isEditing());
  EXPECT_FALSE(navigator.wantsArrangeOverview());
}

TEST_F(OverviewViewTest, TheChromeRemovesMovesAndResizesThroughTheModel) {
  auto page = makePage();
  setLayout(*page, fourPieces());
  page->model().setEditing(true);
  ASSERT_EQ(page->chromes().size(), 4u);
  // Only the indicator piece has "Change".
  EXPECT_EQ(chromeOf(*page, id(1))->changeButton(), nullptr);
  EXPECT_NE(chromeOf(*page, id(3))->changeButton(), nullptr);
  EXPECT_EQ(chromeOf(*page, id(2))->accessibleName(), QStringLiteral("Accounts"));

  // The first moved earlier and the last moved later stay.
  ASSERT_TRUE(chromeOf(*page, id(1))->runNamedAction(QStringLiteral("Move earlier")));
  ASSERT_TRUE(chromeOf(*page, id(4))->runNamedAction(QStringLiteral("Move later")));
  EXPECT_EQ(page->model().layout(), fourPieces());
  chromeOf(*page, id(1))->runNamedAction(QStringLiteral("Move later"));
  EXPECT_EQ(idsOf(page->model().layout().pieces()),
            (std::vector<Uuid>{id(2), id(1), id(3), id(4)}));

  ResizeHandle* handle = chromeOf(*page, id(2))->resizeHandle();
  handle->runNamedAction(QStringLiteral("Wider or narrower"));
  // Piece 2 stands first after the move, hence index 0. The action takes it from one column to
  // two.
  EXPECT_EQ(page->model().layout().pieces()[0].columns, 2);
  // A pull of 61 straight down adds a row and no column. Piece 4 is still last, at index 3.
  chromeOf(*page, id(4))->resizeHandle()->endPull({0, 61});
  EXPECT_EQ(page->model().layout().pieces()[3].rows, 2);

  chromeOf(*page, id(1))->removeButton()->click();
  EXPECT_EQ(idsOf(page->model().layout().pieces()), (std::vector<Uuid>{id(2), id(3), id(4)}));
  waitFor(page->model().saving());
  EXPECT_EQ(stored(), page->model().layout());
}

TEST_F(OverviewViewTest, ADroppedPieceTakesTheTargetsPlace) {
  auto page = makePage();
  setLayout(*page, fourPieces());
  page->model().setEditing(true);
  PieceEditChrome* third = chromeOf(*page, id(3));
  QMimeData payload;
  payload.setText(QString::fromStdString(panelPieceDragText(id(1))));
  // The payload built here matches what a real drag carries. dragData hands over a new object,
  // which the pointer deletes.
  EXPECT_EQ(QString::fromStdString(panelPieceDragText(id(1))),
            std::unique_ptr<QMimeData>(chromeOf(*page, id(1))->dragData())->text());
  // No text: refused. A foreign text or the piece itself: accepted, no change.
  QMimeData image;
  image.setData(QStringLiteral("image/png"), "x");
  EXPECT_FALSE(third->acceptDrop(&image));
  QMimeData foreign;
  foreign.setText(QStringLiteral("hello"));
  // Accepting only says that there was text to take. Whether it names a piece that can be moved is
  // a separate question, and here nothing moves.
  EXPECT_TRUE(third->acceptDrop(&foreign));
  QMimeData self;
  self.setText(QString::fromStdString(panelPieceDragText(id(3))));
  EXPECT_TRUE(third->acceptDrop(&self));
  EXPECT_TRUE(third->acceptDrop(&payload));
  // The move reaches the layout a moment later.
  EXPECT_EQ(page->model().layout(), fourPieces());
  ASSERT_TRUE(spinUntil([&] { return page->model().layout() != fourPieces(); }));
  // Piece 1 leaves the front and takes the index where piece 3 stood, 2. That turns 1, 2, 3, 4
  // into 2, 3, 1, 4, with piece 3 moving up.
  EXPECT_EQ(idsOf(page->model().layout().pieces()),
            (std::vector<Uuid>{id(2), id(3), id(1), id(4)}));

  // Outside customise mode there is no chrome to drag or drop on.
  page->model().setEditing(false);
  EXPECT_TRUE(page->chromes().empty());
}

TEST_F(OverviewViewTest, TheRestoreMenuAndTemplates) {
  auto page = makePage();
  page->model().setEditing(true);
  QMenu* menu = page->restoreMenu();
  // With no template saved, the menu has neither the heading nor the entry for deleting.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("As it started"));

  // A blank name saves nothing; the alert starts empty every time.
  kit::TextFieldAlert* alert = page->askForTemplateName();
  EXPECT_EQ(alert->text(), QString());
  alert->field()->setText(QStringLiteral("   "));
  alert->accept();
  EXPECT_TRUE(page->model().templates().empty());
  // Both templates are saved while the panel still has the standard layout, which is what the
  // checks below expect to get back.
  for (const char* name : {"Calm", "Busy"}) {
    alert = page->askForTemplateName();
    EXPECT_EQ(alert->text(), QString());
    alert->field()->setText(QString::fromLatin1(name));
    alert->accept();
  }
  ASSERT_EQ(page->model().templates().size(), 2u);

  setLayout(*page, fourPieces());
  // The menu is asked for again after templates change, as its entries depend on them. The heading
  // takes index 1, so Calm is at 2, Busy at 3 and the submenu for deleting at 4.
  menu = page->restoreMenu();
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts,
            (QStringList{"As it started", "Your templates", "Calm", "Busy", "Delete a template"}));
  // The panel was set to the four pieces just before, so a return to the standard layout shows
  // that the template was applied.
  menu->actions()[2]->trigger();
  EXPECT_EQ(page->model().layout(), PanelLayout::standard());
  EXPECT_TRUE(page->model().isEditing());
  setLayout(*page, fourPieces());
  page->restoreMenu()->actions()[0]->trigger();
  EXPECT_EQ(page->model().layout(), PanelLayout::standard());
  // The first entry of the submenu is Calm, in the order of saving, which leaves Busy as the only
  // template.
  page->restoreMenu()->actions()[4]->menu()->actions()[0]->trigger();
  ASSERT_EQ(page->model().templates().size(), 1u);
  EXPECT_EQ(page->model().templates()[0].name, "Busy");
}

TEST_F(OverviewViewTest, ChangeOpensTheIndicatorEditorAndItsSaveSetsTheIndicator) {
  auto page = makePage();
  setLayout(*page, fourPieces());
  page->model().setEditing(true);
  chromeOf(*page, id(3))->changeButton()->click();
  ASSERT_TRUE(page->model().editingIndicator().has_value());
  // The draft remembers which piece it is for, and saving uses that id to find the piece to
  // change.
  EXPECT_EQ(page->model().editingIndicator()->replacing, id(3));
  ASSERT_NE(page->indicatorSheet(), nullptr);
  auto* editor = qobject_cast<IndicatorEditor*>(page->indicatorSheet()->content());
  ASSERT_NE(editor, nullptr);
  // Names only the period; the other choices of the indicator are left out of the change.
  editor->form()->update(IndicatorChange{.period = PanelIndicator::Period::thisYear});
  editor->save();
  // Waits for the draft to be cleared before the layout is read, because saving need not have
  // finished when save returns.
  ASSERT_TRUE(spinUntil([&] { return !page->model().editingIndicator().has_value(); }));
  EXPECT_EQ(page->model().layout().pieces()[2].indicator->period, PanelIndicator::Period::thisYear);
  // A draft that replaces no piece changes nothing.
  const PanelLayout before = page->model().layout();
  page->saveIndicator(IndicatorDraft{Uuid::random(), std::nullopt, kIndicator});
  // Piece 1 is on the panel but shows charges, so it has no indicator to replace.
  page->saveIndicator(IndicatorDraft{Uuid::random(), id(1), kIndicator});
  EXPECT_EQ(page->model().layout(), before);
}

TEST(OverviewTodayLine, StartsWithACapitalInEveryLanguage) {
  // Spanish writes weekdays in lower case, so the capital has to be added to what the locale
  // gives.
  const testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(overviewTodayLine({2026, 3, 15}), QStringLiteral("Domingo, 15 de marzo"));
}

class PieceCatalogueTest : public OverviewViewTest {};

TEST_F(PieceCatalogueTest, OffersWhatCanStillBeAddedAndAddsIt) {
  auto page = makePage();
  setLayout(*page, fourPieces());
  page->model().setEditing(true);
  PieceCatalogue* catalogue = page->catalogue();
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->cards().size(), catalogue->available().size());
  // The four pieces include accounts, and a kind already on the panel is not offered a second
  // time.
  EXPECT_EQ(
      std::count(catalogue->available().begin(), catalogue->available().end(), Kind::accounts), 0);
  // Indicators have their own box apart from the cards, since several can be on the panel at once.
  EXPECT_FALSE(catalogue->indicatorBox()->isHidden());

  catalogue->chips()[2]->click();  // Charts
  EXPECT_EQ(catalogue->family(), PieceFamily::charts);
  EXPECT_TRUE(catalogue->indicatorBox()->isHidden());
  catalogue->chips()[1]->click();  // Indicators
  // This family has no cards at all, so the empty line shows although an indicator can still be
  // added from the box.
  EXPECT_TRUE(catalogue->cards().empty());
  EXPECT_FALSE(catalogue->indicatorBox()->isHidden());
  EXPECT_FALSE(catalogue->emptyLine()->isHidden());
  EXPECT_EQ(catalogue->emptyLine()->text(), QStringLiteral("Every piece is already on the panel."));
  catalogue->chips()[0]->click();
  // Upper case still finds the piece, so the search ignores case.
  catalogue->searchField()->setText(QStringLiteral("TRANSACTIONS"));
  ASSERT_EQ(catalogue->available(), (std::vector<Kind>{Kind::recentMovements}));
  catalogue->cards()[0]->click();
  const PanelPiece& added = page->model().layout().pieces().back();
  EXPECT_EQ(added.kind, Kind::recentMovements);
  // The new piece goes to the end and arrives at two by two, a size the test did not ask for.
  EXPECT_EQ(added.columns, 2);
  EXPECT_EQ(added.rows, 2);
  // The search text is still in place and its only match is now on the panel.
  EXPECT_TRUE(catalogue->available().empty());

  // The same indicator twice, then the panel fills up.
  catalogue->addIndicatorButton()->click();
  catalogue->addIndicatorButton()->click();
  // Four at the start, one from the card and two indicators make seven.
  EXPECT_EQ(page->model().layout().pieces().size(), 7u);
  // With the old search text still there, nothing would be offered and the loop below would add
  // nothing.
  catalogue->searchField()->clear();
  while (!catalogue->available().empty()) catalogue->add(catalogue->available().front());
  // Indicators can repeat, so they fill the places left once the other kinds are used up.
  while (page->model().layout().pieces().size() < PanelLayout::maximumPieces)
    catalogue->addIndicator();
  EXPECT_TRUE(catalogue->cards().empty());
  EXPECT_EQ(catalogue->emptyLine()->text(),
            QStringLiteral("The panel is full: take a piece away to add another."));
  EXPECT_FALSE(catalogue->addIndicatorButton()->isEnabled());
  waitFor(page->model().saving());
  EXPECT_EQ(stored(), page->model().layout());
}

TEST(ResizeHandle, APullShowsTheSizeItWouldGiveAndResizesWhenLetGo) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  QWidget chrome;
  chrome.resize(300, 300);
  std::vector<PieceSize> asked;
  // The handle belongs to the chrome, which deletes it. The callback records each size asked for,
  // so an empty list means that no resize was requested.
  auto* handle = new ResizeHandle(
      PieceSize::small, [&](PieceSize s) { asked.push_back(s); }, &chrome);
  handle->move(260, 260);
  handle->pullTo({80, 80});
  ASSERT_TRUE(handle->isBadgeShown());
  EXPECT_EQ(handle->badge()->text(), QStringLiteral("Large"));
  // A pull of 10 each way is too short to leave the small size, so the badge goes away again.
  handle->pullTo({10, 10});
  EXPECT_EQ(handle->pulled(), PieceSize::small);
  EXPECT_FALSE(handle->isBadgeShown());
  // Letting go at the current size ends the pull without asking for anything.
  handle->endPull({10, 10});
  EXPECT_EQ(handle->pulled(), std::nullopt);
  EXPECT_TRUE(asked.empty());
  // The menu: the current size writes nothing, another asks for it.
  QMenu* menu = handle->sizeMenu();
  // One entry for each size, from small at the top to large at the bottom.
  ASSERT_EQ(menu->actions().size(), 4);
  menu->actions()[0]->trigger();
  EXPECT_TRUE(asked.empty());
  menu->actions()[3]->trigger();
  EXPECT_EQ(asked, (std::vector<PieceSize>{PieceSize::large}));
}

}  // namespace
}  // namespace overview_view_test
}  // namespace coffer
