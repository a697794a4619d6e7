/*
 * Drives the symbol picker row and the icon browser sheet it opens, with simulated clicks and
 * keys. PickerWindow puts a row in a real exposed window, openBrowser clicks it and hands back the
 * browser, and closes spins the event loop until the sheet has gone. Choosing a tile changes the
 * row's selection at once, while closing takes event processing, so the tests check the selection
 * first and wait afterwards. An InterfaceScope made before the widgets fixes the language their
 * texts are expected in.
 */
#include "app/kit/symbol_picker.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace symbol_picker_test {
namespace {

using namespace coffer;
using namespace coffer::kit;
using InterfaceScope = coffer::testing::InterfaceScope;

// An editor window holding one picker row.
struct PickerWindow {
  // Adding the picker to the layout makes it a child of window, which then owns it.
  explicit PickerWindow(const std::string& selection) : picker(new SymbolPicker(selection)) {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(picker);
    window.resize(500, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The body runs before the members are destroyed, so a sheet still open goes while the window
  // and the picker are both intact.
  ~PickerWindow() {
    if (SheetHost* host = sheet()) delete host;
  }
  SheetHost* sheet() const { return window.findChild<SheetHost*>(); }
  // Clicks 4 pixels in from the row's top right corner, so the row has to react away from its
  // centre too. The expectation does not stop the test, so a caller that needs the browser should
  // check the pointer.
  IconBrowser* openBrowser() {
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 4, 4));
    EXPECT_TRUE(picker->isBrowsing());
    return picker->browser();
  }

  QWidget window;
  SymbolPicker* picker;
};

// Waits for the picker to stop browsing, then accepts either no sheet at all or one that is
// hidden, since the host object may still exist at that moment.
bool closes(PickerWindow& editor) {
  return coffer::testing::spinUntil([&] { return !editor.picker->isBrowsing(); }) &&
         (editor.sheet() == nullptr || !editor.sheet()->isVisible());
}

// Asks the accessibility interface, so this is the state a screen reader is told and not merely
// how the tile is painted.
bool accessiblySelected(QAbstractButton* tile) {
  return QAccessible::queryAccessibleInterface(tile)->state().selected;
}

TEST(SymbolPickerTest, TheRowNamesTheSymbolInTheLanguageWhereItStands) {
  struct Case {
    const char* symbol;
    const char* english;
    const char* spanish;
    bool drawn;
  };
  const Case cases[] = {
      {"banknote", "Cash", "Efectivo", true},
      {"mouth", "Dentist", "Dentista", true},
      // Outside the catalogue: its own picture where one exists, else none.
      {"chevron.right", "Icon", "Icono", true},
      {"no.such.symbol", "Icon", "Icono", false},
      {"", "Icon", "Icono", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    for (bool spanish : {false, true}) {
      // Lives for one pass of the loop and comes before the picker, so the language is in force
      // while the row takes its texts and is put back before the next pass.
      const InterfaceScope scope(spanish ? "es_ES" : "en_US",
                                 spanish ? AppLanguage::spanish : AppLanguage::english);
      SymbolPicker picker(c.symbol);
      EXPECT_EQ(picker.nameLabel()->text(), QString::fromUtf8(spanish ? c.spanish : c.english));
      EXPECT_EQ(picker.changeLabel()->text(),
                spanish ? QStringLiteral("Cambiar…") : QStringLiteral("Change…"));
      EXPECT_EQ(picker.nameLabel()->textFormat(), Qt::PlainText);
      EXPECT_TRUE(picker.tile()->isSelected());
      // Whether a picture is drawn is separate from the name: "chevron.right" has a picture but
      // gets the general name "Icon", because it is not a catalogue entry.
      EXPECT_EQ(IconTile::drawsSymbol(picker.tile()->symbol()), c.drawn);
      EXPECT_EQ(picker.accessibleName(),
                picker.nameLabel()->text() + QStringLiteral(", ") + picker.changeLabel()->text());
    }
  }
  // The locale written where the row stands decides the names.
  const InterfaceScope english("en_US", AppLanguage::english);
  QWidget sheet;
  // Set on the parent before the row is created. The interface around it is English, so the
  // Spanish name can only come from this locale, and es_MX shows that the region need not be
  // es_ES.
  setEnvironmentLocale(&sheet, icu::Locale("es_MX"));
  auto* picker = new SymbolPicker("banknote", &sheet);
  sheet.show();
  EXPECT_EQ(picker->nameLabel()->text(), QStringLiteral("Efectivo"));
}

TEST(SymbolPickerTest, ClickingATileChoosesItAndClosesTheSheet) {
  const InterfaceScope english("en_US", AppLanguage::english);
  PickerWindow editor("banknote");
  // Connected before the sheet opens, so a change signalled merely by opening it would be counted
  // as well.
  QSignalSpy changes(editor.picker, &SymbolPicker::selectionChanged);
  IconBrowser* browser = editor.openBrowser();
  ASSERT_NE(browser, nullptr);
  SheetHost* sheet = editor.sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->hasChrome());
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(browser->stack()->title(), QStringLiteral("Icon"));
  EXPECT_EQ(browser->shownGroupTitles().size(), 17u);
  EXPECT_EQ(browser->shownTiles().size(), 369u);
  EXPECT_TRUE(accessiblySelected(browser->tileButton("banknote")));
  EXPECT_FALSE(accessiblySelected(browser->tileButton("creditcard")));
  EXPECT_EQ(browser->tileButton("creditcard")->accessibleName(), QStringLiteral("Card"));
  EXPECT_EQ(browser->searchField()->placeholderText(), QStringLiteral("Search icons"));
  // The search field has the focus from the start, so the user can type without clicking first.
  EXPECT_EQ(sheet->focusWidget(), browser->searchField());

  browser->tileButton("creditcard")->click();
  EXPECT_EQ(editor.picker->selection(), "creditcard");
  // An assertion that stops the test, because the next line reads the first recorded signal.
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toString(), QStringLiteral("creditcard"));
  // Checked straight after the click, before the event loop runs; once closes has spun it, the
  // fade may already be over.
  EXPECT_TRUE(editor.picker->tile()->isCrossFading());
  EXPECT_EQ(editor.picker->nameLabel()->text(), QStringLiteral("Card"));
  EXPECT_TRUE(closes(editor));
}

TEST(SymbolPickerTest, CancelEscapeAndTheChosenTileLeaveTheSelectionAsItWas) {
  const InterfaceScope english("en_US", AppLanguage::english);
  PickerWindow editor("banknote");
  QSignalSpy changes(editor.picker, &SymbolPicker::selectionChanged);

  editor.openBrowser()->cancelButton()->click();
  EXPECT_TRUE(closes(editor));

  // The browser is taken afresh from each opening; a pointer kept from before the sheet closed is
  // not relied on.
  IconBrowser* browser = editor.openBrowser();
  QTest::keyClick(browser->searchField(), Qt::Key_Escape);
  EXPECT_TRUE(closes(editor));

  browser = editor.openBrowser();
  // The browser does announce a click on the tile that is already selected, and this closes the
  // sheet. The picker must not pass it on as a change, which the empty spy shows at the end.
  QSignalSpy chosen(browser, &IconBrowser::chosen);
  browser->tileButton("banknote")->click();
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_TRUE(closes(editor));

  EXPECT_EQ(editor.picker->selection(), "banknote");
  EXPECT_EQ(changes.size(), 0);
}

TEST(SymbolPickerTest, TheKeyboardOpensTheSheetAndChoosesATile) {
  const InterfaceScope english("en_US", AppLanguage::english);
  PickerWindow editor("banknote");
  // Tab focus means the row is reached with the Tab key but does not take the focus when clicked.
  EXPECT_EQ(editor.picker->focusPolicy(), Qt::TabFocus);
  editor.picker->setFocus(Qt::TabFocusReason);
  QTest::keyClick(editor.picker, Qt::Key_Space);
  // Stops here if Space opened nothing, since the lines below use the browser and the sheet.
  ASSERT_TRUE(editor.picker->isBrowsing());
  IconBrowser* browser = editor.picker->browser();
  // From the search field, Tab goes to the first tile; Space takes it.
  QTest::keyClick(browser->searchField(), Qt::Key_Tab);
  EXPECT_EQ(editor.sheet()->focusWidget(), browser->tileButton("banknote"));
  QAbstractButton* card = browser->tileButton("creditcard");
  // Moves the focus directly instead of tabbing through the tiles in between; the key press is
  // what is being tested.
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Space);
  EXPECT_EQ(editor.picker->selection(), "creditcard");
  EXPECT_TRUE(closes(editor));
}

TEST(SymbolPickerTest, TheSearchShowsOnlyWhatMatchesAndStartsEmptyEachTime) {
  const InterfaceScope spanish("es_ES", AppLanguage::spanish);
  PickerWindow editor("no.such.symbol");
  IconBrowser* browser = editor.openBrowser();
  // Nothing is selected for a symbol outside the catalogue.
  for (QAbstractButton* tile : browser->shownTiles()) EXPECT_FALSE(accessiblySelected(tile));
  EXPECT_EQ(browser->stack()->title(), QStringLiteral("Icono"));
  EXPECT_EQ(browser->tileButton("banknote")->accessibleName(), QStringLiteral("Efectivo"));

  // "Dormitorio" does not contain "hotel", so the search looks at more than the name shown. Groups
  // left without a match lose their title as well.
  QTest::keyClicks(browser->searchField(), QStringLiteral("hotel"));
  EXPECT_EQ(browser->shownGroupTitles(), (std::vector<QString>{"Casa", "Viajes"}));
  std::vector<QString> names;
  for (QAbstractButton* tile : browser->shownTiles()) names.push_back(tile->accessibleName());
  EXPECT_EQ(names, (std::vector<QString>{"Dormitorio", "Hotel"}));
  EXPECT_TRUE(browser->noMatch()->isHidden());

  // English names match in a Spanish interface too.
  browser->setQuery(QStringLiteral("  CASH "));
  ASSERT_FALSE(browser->shownTiles().empty());
  EXPECT_EQ(browser->shownTiles().front(), browser->tileButton("banknote"));

  // A dotted name in the style of the stored symbols finds nothing, and the message takes the
  // place of the groups.
  browser->setQuery(QStringLiteral("fork.knife"));
  EXPECT_TRUE(browser->shownGroupTitles().empty());
  EXPECT_FALSE(browser->noMatch()->isHidden());
  EXPECT_EQ(browser->noMatch()->text(), QStringLiteral("Ningún icono coincide con eso."));

  // Clears the field itself rather than calling setQuery, so the path from the text field to the
  // shown tiles is exercised.
  browser->searchField()->clear();
  EXPECT_EQ(browser->shownGroupTitles().size(), 17u);
  EXPECT_TRUE(browser->noMatch()->isHidden());

  // Leaves a search in place while cancelling, so that the empty query after reopening proves it
  // was not carried over.
  browser->setQuery(QStringLiteral("dentista"));
  browser->cancelButton()->click();
  ASSERT_TRUE(closes(editor));
  browser = editor.openBrowser();
  EXPECT_TRUE(browser->query().isEmpty());
  EXPECT_EQ(browser->shownTiles().size(), 369u);
}

TEST(SymbolPickerTest, TheSheetKeepsItsMinimumAndAWiderOneHoldsMoreColumns) {
  const InterfaceScope english("en_US", AppLanguage::english);
  PickerWindow editor("banknote");
  editor.openBrowser();
  SheetHost* sheet = editor.sheet();
  // Asks for less than the minimum on purpose; the sheet has to refuse. Events are processed so
  // the layout has settled before the columns are counted.
  sheet->resize(200, 200);
  QApplication::processEvents();
  EXPECT_GE(sheet->width(), IconBrowser::kMinimumWidth);
  EXPECT_GE(sheet->height(), IconBrowser::kMinimumHeight);
  const int narrow = editor.picker->browser()->columnCount();
  sheet->resize(900, 700);
  QApplication::processEvents();
  const int wide = editor.picker->browser()->columnCount();
  EXPECT_GT(wide, narrow);
  // Each column at least 44 points wide with 8 between.
  const int grid = editor.picker->browser()->tileButton("banknote")->parentWidget()->width();
  // A row of n columns takes n cells and n - 1 gaps. With cells of 44 and gaps of 8, five columns
  // need 252 and six need 304, so a grid 300 wide holds five. This line says the columns fit, the
  // next that one more would not.
  EXPECT_LE(wide * IconBrowser::kTileCell + (wide - 1) * IconBrowser::kGridSpacing, grid);
  EXPECT_GT((wide + 1) * IconBrowser::kTileCell + wide * IconBrowser::kGridSpacing, grid);
}

TEST(SymbolPickerTest, ChoosingSettlesOnTheSnappySpringOrItsReducedForm) {
  const Motion::Animation spring = IconBrowser::choiceAnimation(false);
  const Motion::Animation reduced = IconBrowser::choiceAnimation(true);
  // A damping fraction of 1.0 is critical damping, so the spring settles without swinging past its
  // end. The reduced form is still a spring, with a shorter response and no overshoot either.
  EXPECT_EQ(spring.form, Motion::Animation::Form::spring);
  EXPECT_DOUBLE_EQ(spring.response, 0.28);
  EXPECT_DOUBLE_EQ(spring.dampingFraction, 1.0);
  EXPECT_EQ(reduced.form, Motion::Animation::Form::spring);
  EXPECT_DOUBLE_EQ(reduced.response, 0.2);
  EXPECT_FALSE(reduced.overshoots());
}

TEST(SymbolPickerTest, TilesAreDrawnInTheSelectedOrThePlainColours) {
  // The expected colours are looked up in whatever look is current, so the test does not depend on
  // which one an earlier test left behind.
  const KitAppearance look = currentLook().appearance;
  IconTile selected("banknote", true);
  IconTile plain("banknote", false);
  EXPECT_EQ(selected.symbolColor(), tokenColor(ColorToken::accent, look));
  EXPECT_EQ(selected.fillColor(), tokenColor(ColorToken::accentWash, look));
  EXPECT_EQ(plain.symbolColor(), tokenColor(ColorToken::inkSecondary, look));
  EXPECT_EQ(plain.fillColor(), tokenColor(ColorToken::surface3, look));
  EXPECT_EQ(selected.size(), QSize(IconTile::kSide, IconTile::kSide));
  // The tile is hidden from assistive tools; the row's accessible name already says which icon is
  // chosen.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&plain)->state().invisible);
}

}  // namespace
}  // namespace symbol_picker_test
