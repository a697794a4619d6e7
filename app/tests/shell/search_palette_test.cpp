/*
 * Drives the search palette with real key presses, clicks and pastes, and checks the state it
 * shares with the navigator: whether searching is on, and the search text. The text runs in a
 * circle, from the field to the navigator and from there back to the field and on to the results
 * pane, so whoever writes it, all see the same. Most tests use a small window whose page field can
 * lose and regain the focus, with a recording pane for the results. The last one puts the real
 * results host and search model over a seeded ledger.
 */
#include "app/shell/search_palette.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/shell/search_results_host.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace search_palette_test {
namespace {

using testing::spinUntil;

// A results pane that records every text it is given and can take a
// suggestion, as the search screens' pane will.
class RecordingPane : public SearchResultsPane {
 public:
  // The button gives the pane one place that can take the focus and be clicked, which the tests of
  // Tab and of clicks inside the panel need.
  explicit RecordingPane(SearchResultsObjects objects) : objects_(std::move(objects)) {
    auto* column = new QVBoxLayout(this);
    suggestion_ = new QPushButton(QStringLiteral("Suggestion"));
    column->addWidget(suggestion_);
  }
  void showResultsFor(const std::string& text) override { texts.push_back(text); }
  // Sends the text through the callback the pane was built with, the only way it has to change the
  // search text.
  void takeSuggestion(std::string text) { objects_.retype(std::move(text)); }
  const SearchResultsObjects& objects() const { return objects_; }
  QPushButton* suggestion() const { return suggestion_; }

  // Kept in order and with repeats, so a text delivered twice or not at all shows up in a
  // comparison.
  std::vector<std::string> texts;

 private:
  SearchResultsObjects objects_;
  QPushButton* suggestion_;
};

// A window with a page of its own under the palette, shown while the
// navigator searches, as the shell lays it.
class SearchPaletteTest : public ::testing::Test {
 public:
  SearchPaletteTest() { publishLanguage(AppLanguage::english); }
  ~SearchPaletteTest() override { publishLanguage(AppLanguage::system); }

  // May be called again within a test: assigning the new window deletes the old one with its
  // palette and pane, and the pointers to the palette and page field are then set anew.
  void build(bool withResults) {
    window = std::make_unique<QWidget>();
    window->resize(1240, 820);
    auto* column = new QVBoxLayout(window.get());
    pageField = new QLineEdit;
    column->addWidget(pageField);
    // Left unset, the builder is passed on empty, which stands for a palette without results.
    SearchResultsBuilder builder;
    if (withResults) {
      builder = [this](const SearchResultsObjects& objects) {
        pane = new RecordingPane(objects);
        return pane;
      };
    }
    // The palette is a child of the window but is not added to its layout, so it lies over the
    // page instead of taking a row below the field.
    palette = new SearchPalette(navigator, &s.store, builder, window.get());
    // The fixture plays the shell's part here: it ties the palette's visibility to the navigator,
    // once for the present state and then for each change. The palette is the connection's
    // context, so the link ends when the palette is destroyed.
    palette->setVisible(navigator.isSearching());
    QObject::connect(&navigator, &Navigator::isSearchingChanged, palette,
                     [this] { palette->setVisible(navigator.isSearching()); });
    window->show();
    window->activateWindow();
    // Widgets report hasFocus() only in the active window, so activation is awaited first. The
    // page field then takes the focus, to give closing the palette a place to hand it back to.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window.get(); }));
    pageField->setFocus();
  }

  void open() {
    // A count and not a flag, so that asking again while searching is already on is still a
    // change. In that case setSearching(true) alone would alter nothing and the field would not
    // get the focus back.
    navigator.setSearchFocusRequest(navigator.searchFocusRequest() + 1);
    navigator.setSearching(true);
    QApplication::processEvents();
  }

  // The store and the navigator come before the window, so the window and the palette that uses
  // them are destroyed first.
  testing::StoreSpace s;
  Navigator navigator;
  std::unique_ptr<QWidget> window;
  QLineEdit* pageField = nullptr;
  SearchPalette* palette = nullptr;
  RecordingPane* pane = nullptr;
};

TEST_F(SearchPaletteTest, EveryWayOfClosingEndsSearchingAndOnlyAChangeOfPlaceKeepsTheText) {
  struct Case {
    const char* name;
    std::function<void(SearchPaletteTest&)> close;
    bool keepsText;
  };
  // Three of the ways drop the text and the change of place keeps it. Closing the widget calls
  // QWidget::close() by its full name because the palette has a close() of its own, and Qt's way
  // of closing must end the search too.
  const Case cases[] = {
      {"Escape in the field",
       [](SearchPaletteTest& t) { QTest::keyClick(t.palette->field(), Qt::Key_Escape); }, false},
      {"a click on the backdrop",
       [](SearchPaletteTest& t) {
         // The window is 1240 wide and the panel is centred, so a point 40 from the left edge is
         // meant to fall on the backdrop beside it.
         QTest::mouseClick(t.palette->backdrop(), Qt::LeftButton, {}, QPoint(40, 600));
       },
       false},
      {"closing the widget", [](SearchPaletteTest& t) { t.palette->QWidget::close(); }, false},
      {"a change of place", [](SearchPaletteTest& t) { t.navigator.go(Destination::budget); },
       true},
  };
  build(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    ASSERT_TRUE(palette->isVisible());
    QTest::keyClicks(palette->field(), QStringLiteral("rent"));
    // Made after opening, the spy sees only the step to off. A count of one shows that the closing
    // is not signalled a second time by the palette being hidden.
    QSignalSpy searching(&navigator, &Navigator::isSearchingChanged);
    c.close(*this);
    QApplication::processEvents();
    EXPECT_FALSE(navigator.isSearching());
    EXPECT_EQ(searching.count(), 1);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(navigator.searchText(), c.keepsText ? "rent" : "");
    // The focus goes back to the page it was taken from.
    EXPECT_TRUE(pageField->hasFocus());
    // Reopened, the field shows what the navigator holds and has the focus.
    open();
    EXPECT_EQ(palette->field()->text().toStdString(), c.keepsText ? "rent" : "");
    EXPECT_TRUE(palette->field()->hasFocus());
    // Ends the search and clears the text, so the next row starts from the same state even after
    // one that kept "rent".
    palette->close();
  }
}

TEST_F(SearchPaletteTest, EscapeInAnEmptyFieldClosesAndCloseTellsOnlyWhenSearchingWasOn) {
  build(false);
  open();
  // Nothing was typed, so the first Escape must already close the palette.
  QTest::keyClick(palette->field(), Qt::Key_Escape);
  EXPECT_FALSE(navigator.isSearching());
  QSignalSpy searching(&navigator, &Navigator::isSearchingChanged);
  QSignalSpy text(&navigator, &Navigator::searchTextChanged);
  // Searching is already off here, and the text is written from outside. close() then sends no
  // searching signal but still clears the text, which makes two text changes: to "left over" and
  // back to empty.
  navigator.setSearchText("left over");
  palette->close();
  EXPECT_EQ(searching.count(), 0);
  EXPECT_EQ(navigator.searchText(), "");
  EXPECT_EQ(text.count(), 2);
}

TEST_F(SearchPaletteTest, ClicksInsideThePanelAndReturnLeaveThePaletteOpen) {
  build(true);
  open();
  // Some text is typed first, so that a click or key that cleared it without closing would be
  // noticed as well.
  QTest::keyClicks(palette->field(), QStringLiteral("tax"));
  SearchPanel* panel = palette->panel();
  // On the panel's surface beside the field, on the "esc" hint and in the
  // results area.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
  // Qt offers a mouse press that a widget ignores to its parent widget. Presses inside the panel
  // must therefore never end up counting as a click on the backdrop, which closes the palette.
  QTest::mouseClick(palette->escapeHint(), Qt::LeftButton);
  QTest::mouseClick(pane->suggestion(), Qt::LeftButton);
  QTest::keyClick(palette->field(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(navigator.searchText(), "tax");
}

TEST_F(SearchPaletteTest, TheFieldIsTheNavigatorsTextAndTheResultsGetEveryText) {
  // Set before the palette exists, so it has to pick up text already held and not only later
  // changes.
  navigator.setSearchText("gro");
  build(true);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(palette->results(), pane);
  EXPECT_EQ(pane->objects().store, &s.store);
  EXPECT_EQ(pane->objects().navigator, &navigator);
  open();
  // Whatever the text held shows in the field and goes to the results.
  EXPECT_EQ(palette->field()->text(), QStringLiteral("gro"));
  // Moves the cursor to the end and drops any selection, so that "c" is added to "gro" and does
  // not replace it.
  palette->field()->end(false);
  QTest::keyClicks(palette->field(), QStringLiteral("c"));
  EXPECT_EQ(navigator.searchText(), "groc");
  // A text offered by the results replaces what was typed.
  pane->takeSuggestion("groceries in march");
  EXPECT_EQ(palette->field()->text(), QStringLiteral("groceries in march"));
  EXPECT_EQ(navigator.searchText(), "groceries in march");
  // So does any other writer of the text.
  navigator.setSearchText("café");
  // The navigator holds UTF-8 in a std::string and the field a QString, so the accented letter
  // checks the conversion between them.
  EXPECT_EQ(palette->field()->text(), QStringLiteral("café"));
  // Four texts and four entries: setting the field from the navigator must not echo back as a
  // further change, and opening must not send "gro" twice.
  EXPECT_EQ(pane->texts, (std::vector<std::string>{"gro", "groc", "groceries in march", "café"}));
}

TEST_F(SearchPaletteTest, WithoutAResultsBuilderTheAreaIsEmptyAndThePanelKeepsItsSize) {
  build(false);
  open();
  EXPECT_EQ(palette->results(), nullptr);
  EXPECT_TRUE(palette->resultsArea()->findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(palette->resultsArea()->height(), SearchPalette::kResultsHeight);
  EXPECT_EQ(palette->geometry(), window->rect());
  const QRect panel = palette->panel()->geometry();
  EXPECT_EQ(panel.width(), SearchPalette::kPanelWidth);
  EXPECT_EQ(panel.top(), SearchPalette::kPanelTop);
  // QRect::center() rounds down, to 619 for a width of 1240 and to 699 for the 1400 used below.
  // Both sides of the comparison are read the same way.
  EXPECT_EQ(panel.center().x(), window->rect().center().x());
  EXPECT_GE(panel.height(), SearchPalette::kFieldRowHeight + 1 + SearchPalette::kResultsHeight);
  // The backdrop follows the window.
  window->resize(1400, 900);
  // Gives a layout pass that was only posted by the resize the chance to run before the geometry
  // is read.
  QApplication::processEvents();
  EXPECT_EQ(palette->backdrop()->geometry(), QRect(0, 0, 1400, 900));
  EXPECT_EQ(palette->panel()->geometry().center().x(), QRect(0, 0, 1400, 900).center().x());
}

TEST_F(SearchPaletteTest, TabGoesRoundThePanelAndNeverToThePageBelow) {
  build(true);
  open();
  ASSERT_TRUE(palette->field()->hasFocus());
  // The field and the suggestion are the only two stops, so Tab from the second must return to the
  // first. The page field belongs to the same window, and Qt's ordinary focus chain would reach
  // it.
  QTest::keyClick(palette->field(), Qt::Key_Tab);
  EXPECT_TRUE(pane->suggestion()->hasFocus());
  QTest::keyClick(pane->suggestion(), Qt::Key_Tab);
  EXPECT_TRUE(palette->field()->hasFocus());
  // Backwards from the first stop goes round to the last one, not out of the panel.
  QTest::keyClick(palette->field(), Qt::Key_Backtab);
  EXPECT_TRUE(pane->suggestion()->hasFocus());
  EXPECT_FALSE(pageField->hasFocus());
  // The Search command while open brings the focus back to the field.
  open();
  EXPECT_TRUE(palette->field()->hasFocus());
}

TEST_F(SearchPaletteTest, ThePanelIsOneModalElementNamedSearchAndTheHintIsTheSameInSpanish) {
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    // Published before build(), since the palette takes its texts while it is being built. Each
    // language gets a new window and palette.
    publishLanguage(language);
    build(false);
    open();
    const bool spanish = language == AppLanguage::spanish;
    SCOPED_TRACE(spanish ? "Spanish" : "English");
    const QString search = spanish ? QStringLiteral("Buscar") : QStringLiteral("Search");
    EXPECT_EQ(palette->escapeHint()->text(), QStringLiteral("esc"));
    EXPECT_EQ(palette->field()->placeholderText(), search);

    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(palette->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::Dialog);
    EXPECT_EQ(panel->text(QAccessible::Name), search);
    // Modal tells a screen reader that the page behind the panel is out of reach for now.
    EXPECT_TRUE(panel->state().modal);
    // Both are on the screen but carry nothing to read out, so accessibility must report them as
    // invisible. The casts give the list a single element type.
    for (QWidget* decoration : {static_cast<QWidget*>(palette->backdrop()),
                                static_cast<QWidget*>(palette->escapeHint())}) {
      QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(decoration);
      ASSERT_NE(hidden, nullptr);
      EXPECT_TRUE(hidden->state().invisible) << decoration->metaObject()->className();
    }
    // Turns searching off, so that the next round's palette is built hidden and open() is again a
    // real change.
    palette->close();
  }
}

// Text pasted with invisible format characters in it (zero-width spaces, a
// soft hyphen, bidirectional isolates, an Arabic number sign) finds what its
// words find, and a memo holding them is found by each of its words.
TEST_F(SearchPaletteTest, PastedFormatCharactersFindWhatTheWordsFind) {
  const Account account = testing::makeAccount("Everyday");
  const Category food = testing::makeCategory("Food");
  LedgerTransaction lunch = testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 2});
  lunch.memo = "Café Central lunch";
  LedgerTransaction market = testing::makeCategorised(account.id, food.id, -830, {2026, 3, 3});
  // No ordinary space parts the two words, only a zero-width space (U+200B), and isolates enclose
  // the first. "norte" can be found only if that mark ends a word.
  market.memo = "\u2068Mercado\u2069\u200Bnorte";
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    testing::seedTransaction(db, lunch);
    testing::seedTransaction(db, market);
  });
  // The rows were written straight to the database, so the store has to read them before a search
  // can be expected to find them.
  testing::waitFor(s.store.reload());
  SearchModel model(s.store, nullptr);
  // The palette's pane reads the model: the window goes first.
  struct Closing {
    std::unique_ptr<QWidget>& window;
    // `window` belongs to the fixture and would outlive the local `model`. As a destructor this
    // also runs when an ASSERT leaves the test early, and it runs before `model` goes because
    // `closing` is declared later.
    ~Closing() { window.reset(); }
  } closing{window};
  window = std::make_unique<QWidget>();
  window->resize(1240, 820);
  // Here the visibility is not tied to the navigator as in build(); the palette simply appears
  // with its window.
  palette = new SearchPalette(navigator, &s.store, SearchResultsHost::builder(model, nullptr),
                              window.get());
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window.get(); }));
  open();
  // Gives an empty set while there is no answer. Only transactions are collected, so hits of other
  // kinds do not disturb the comparison, and a set makes their order irrelevant.
  const auto transactionsFound = [&] {
    std::set<std::string> found;
    if (!model.answer()) return found;
    for (const SearchGroup& group : model.answer()->groups)
      if (group.kind == SearchKind::transaction)
        for (const SearchHit& hit : group.hits) found.insert(hit.id);
    return found;
  };
  // A mark at the edge of a word changes nothing, but one inside it breaks the word. "lu" finds
  // "lunch" by its beginning, whereas "lun", a soft hyphen and "ch" find nothing.
  const struct {
    const char* pasted;
    std::set<std::string> found;
  } cases[] = {
      {"lunch\u200B", {lunch.id.uuidString()}},
      {"\u2066lunch\u2069", {lunch.id.uuidString()}},
      {"\u0605lun\u00ADch", {}},
      {":lu\u0605", {lunch.id.uuidString()}},
      {"\u200Emercado", {market.id.uuidString()}},
      {"norte\uFEFF", {market.id.uuidString()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    const QString pasted = QString::fromUtf8(c.pasted);
    QGuiApplication::clipboard()->setText(pasted);
    // A paste goes in at the cursor, so the text of the row before has to be removed first.
    palette->field()->clear();
    palette->field()->setFocus();
    QTest::keyClick(palette->field(), Qt::Key_V, Qt::ControlModifier);
    // The field must keep the marks as pasted; if it dropped them, the rows would no longer test
    // the search.
    ASSERT_EQ(palette->field()->text(), pasted);
    // The answer arrives later, and the one from the row before may still be standing. Comparing
    // the text it was made for makes sure that it belongs to this paste.
    ASSERT_TRUE(spinUntil([&] {
      return model.state() == SearchModel::State::answered && model.answer() &&
             model.answer()->reading.text == c.pasted;
    }));
    EXPECT_EQ(transactionsFound(), c.found);
  }
}

}  // namespace
}  // namespace search_palette_test
}  // namespace coffer
