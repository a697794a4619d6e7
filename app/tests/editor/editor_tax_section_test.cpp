/*
 * Drives the tax section of the editor with real clicks and key presses and checks the traffic
 * both ways: input reaches the draft, and changes to the draft reach the controls. The VAT is kept
 * as the text that was typed and becomes a rate only when the draft is read or built, so errors
 * show up there and not while typing. Number texts depend on the ICU default locale and wording on
 * the published language, two separate settings that the Spanish cases change together.
 */
#include "app/editor/editor_tax_section.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>

#include "app/kit/date_field.h"
#include "app/kit/number_field.h"
#include "app/kit/switch_style.h"
#include "app/tests/editor/editor_fixture.h"
#include "core/ledger/tax_error.h"

namespace coffer {
namespace editor_tax_section_test {
namespace {

// The process's locale, and so the interface's region, for a while.
class TaxLocaleScope {
 public:
  // The old locale is copied before the body replaces it. The default belongs to the whole
  // process, so without this it would leak into later tests.
  explicit TaxLocaleScope(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  // Puts back whatever was set when the scope began, so scopes can be nested: a Spanish one inside
  // a test returns to the fixture's en_US. They must end in the reverse order of their start.
  ~TaxLocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  // A copy would restore the old locale a second time, at some later moment.
  TaxLocaleScope(const TaxLocaleScope&) = delete;
  TaxLocaleScope& operator=(const TaxLocaleScope&) = delete;

 private:
  icu::Locale saved_;
};

class EditorTaxSectionTest : public testing::EditorSectionTest {
 protected:
  // Typed numbers use the interface's separator: a point here.
  TaxLocaleScope region_{"en_US"};

  std::unique_ptr<EditorTaxSection> makeSection(std::optional<std::int64_t> rate = std::nullopt,
                                                bool editable = true) {
    // The section is made before the window is shown, because Qt keeps a child added to a visible
    // window hidden, and isVisible() needs shown parents. The caller's unique_ptr has to go before
    // the window, which would otherwise delete its child too; a local in a test does.
    auto section = std::make_unique<EditorTaxSection>(draft, rate, editable, &window);
    window.show();
    return section;
  }
  // Reads the day from the control and not from the draft, so a test can compare the two.
  static CalendarDate shownDay(const EditorTaxSection& section) {
    const QDate day = section.invoiceDateField()->selection().date();
    return {day.year(), day.month(), day.day()};
  }
  // Picks a day in the field's calendar, as a click on it does.
  static void pickDay(EditorTaxSection& section, const QDate& day) {
    kit::DateButton* button = section.invoiceDateField()->button();
    // The panel is searched for in the popup, so the button has to be opened first. A failed
    // ASSERT leaves only this helper, not the test that called it.
    button->open();
    ASSERT_NE(button->popup(), nullptr);
    auto* panel = button->popup()->findChild<kit::DateCalendarPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->calendar()->setSelectedDate(day);
  }
};

TEST_F(EditorTaxSectionTest, TheSwitchSetsTheInvoiceDateFromTheTransactionsDay) {
  auto section = makeSection();
  EXPECT_EQ(EditorTaxSection::headerText(), QStringLiteral("Taxes"));
  EXPECT_EQ(section->invoiceSwitch()->label(), QStringLiteral("Invoice dated another day"));
  EXPECT_FALSE(section->invoiceSwitch()->isChecked());
  EXPECT_FALSE(section->invoiceDateRow()->isVisible());

  // Turning the switch on copies the transaction's day, 15 March, into the invoice date and
  // reveals the row.
  section->invoiceSwitch()->click();
  EXPECT_EQ(draft.invoiceDate(), (CalendarDate{2026, 3, 15}));
  EXPECT_TRUE(section->invoiceDateRow()->isVisible());
  EXPECT_EQ(shownDay(*section), (CalendarDate{2026, 3, 15}));
  // The field holds a time besides the day. It is set to noon, and shownDay() leaves it out.
  EXPECT_EQ(section->invoiceDateField()->selection().time(), QTime(12, 0));

  pickDay(*section, QDate(2026, 2, 27));
  EXPECT_EQ(draft.invoiceDate(), (CalendarDate{2026, 2, 27}));
  EXPECT_EQ(draft.date(), (CalendarDate{2026, 3, 15})) << "the transaction keeps its day";
  // A later change of the transaction's day leaves the invoice's alone.
  draft.setDate({2026, 3, 20});
  EXPECT_EQ(draft.invoiceDate(), (CalendarDate{2026, 2, 27}));

  // Turning the switch off clears the date instead of setting it aside. The next click therefore
  // starts from the transaction's day, by now 20 March, and not from 27 February.
  section->invoiceSwitch()->click();
  EXPECT_EQ(draft.invoiceDate(), std::nullopt);
  EXPECT_FALSE(section->invoiceDateRow()->isVisible());
  // On again: the transaction's day, not the earlier invoice date.
  section->invoiceSwitch()->click();
  EXPECT_EQ(draft.invoiceDate(), (CalendarDate{2026, 3, 20}));
  EXPECT_EQ(shownDay(*section), (CalendarDate{2026, 3, 20}));
}

TEST_F(EditorTaxSectionTest, TheSectionFollowsTheDraft) {
  // Set before the section exists, to show that it loads the draft's values when it is made. The
  // later changes test that it also follows a draft it already shows.
  draft.setInvoiceDate(CalendarDate{2025, 12, 31});
  draft.setVatText("10.5");
  auto section = makeSection();
  EXPECT_TRUE(section->invoiceSwitch()->isChecked());
  EXPECT_TRUE(section->invoiceDateRow()->isVisible());
  EXPECT_EQ(shownDay(*section), (CalendarDate{2025, 12, 31}));
  EXPECT_EQ(section->vatField()->text(), QStringLiteral("10.5"));

  draft.setInvoiceDate(CalendarDate{2026, 1, 2});
  EXPECT_EQ(shownDay(*section), (CalendarDate{2026, 1, 2}));
  draft.setInvoiceDate(std::nullopt);
  EXPECT_FALSE(section->invoiceSwitch()->isChecked());
  EXPECT_FALSE(section->invoiceDateRow()->isVisible());
  draft.setVatText("");
  EXPECT_EQ(section->vatField()->text(), QString());
}

TEST_F(EditorTaxSectionTest, TheTypedVatIsReadWhenTheDraftIsBuilt) {
  // Category and amount make the draft complete, so the VAT text is left as the only reason for a
  // build to throw.
  draft.setCategoryID(food.id);
  draft.setAmountText("12.10");
  auto section = makeSection(2100);
  QTest::keyClicks(section->vatField(), "10.5");
  EXPECT_EQ(draft.vatText(), "10.5");
  section->invoiceSwitch()->click();
  const LedgerTransaction built = draft.makeTransaction(std::nullopt);
  // Rates are in hundredths of a percent: 10.5 becomes 1050. The typed rate is used and not the
  // 2100 given to the section.
  EXPECT_EQ(built.vatRate, 1050);
  EXPECT_EQ(built.invoiceDate, (CalendarDate{2026, 3, 15}));

  // Nothing is refused while typing; the draft refuses a rate of 100 % or
  // more when it is built.
  section->vatField()->clear();
  QTest::keyClicks(section->vatField(), "100");
  EXPECT_EQ(draft.vatText(), "100");
  // The text "100" stays in the draft as typed; reading it is what throws, whether directly or
  // through makeTransaction().
  EXPECT_THROW((void)draft.parsedVatRate(), TaxError);
  EXPECT_THROW((void)draft.makeTransaction(std::nullopt), TaxError);
  // Text that does not read (here loaded, as typing keeps to digits) too.
  draft.setVatText("ten");
  EXPECT_EQ(section->vatField()->text(), QStringLiteral("ten"));
  EXPECT_THROW((void)draft.parsedVatRate(), TaxError);
  // Empty: the category's rate applies, no rate of its own.
  section->vatField()->clear();
  EXPECT_EQ(draft.vatText(), "");
  // No rate at all, neither 0 nor the section's 2100: that one is only shown as a prompt and is
  // never copied into the transaction.
  EXPECT_EQ(draft.makeTransaction(std::nullopt).vatRate, std::nullopt);
}

TEST_F(EditorTaxSectionTest, TheCategoryRateIsThePrompt) {
  struct Case {
    std::optional<std::int64_t> rate;
    const char* english;
    const char* spanish;
  };
  // Hundredths of a percent again, with needless zeros dropped: 1050 gives 10.5, 2105 gives 21.05
  // and 5 gives 0.05. A rate of 0 is a real prompt, "0", while a missing rate gives an empty one.
  const Case cases[] = {
      {2100, "21", "21"}, {1050, "10.5", "10,5"}, {2105, "21.05", "21,05"}, {5, "0.05", "0,05"},
      {0, "0", "0"},      {std::nullopt, "", ""}, {9999, "99.99", "99,99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    {
      // The inner block ends this scope before the Spanish one starts, so each saves and restores
      // the fixture's locale.
      TaxLocaleScope region("en_US");
      EXPECT_EQ(EditorTaxSection::ratePrompt(c.rate).toStdString(), c.english);
    }
    TaxLocaleScope region("es_ES");
    publishLanguage(AppLanguage::spanish);
    EXPECT_EQ(EditorTaxSection::ratePrompt(c.rate).toStdString(), c.spanish);
    // TaxLocaleScope brings back only the locale, so the language has to be reset by hand before
    // the next round.
    publishLanguage(AppLanguage::english);
  }

  auto section = makeSection(1050);
  EXPECT_EQ(section->vatField()->placeholderText(), QStringLiteral("10.5"));
  section->setCategoryRate(std::nullopt);
  EXPECT_EQ(section->vatField()->placeholderText(), QString());
  section->setCategoryRate(2100);
  EXPECT_EQ(section->vatField()->placeholderText(), QStringLiteral("21"));
  EXPECT_EQ(section->categoryRate(), 2100);
}

TEST_F(EditorTaxSectionTest, ASpanishInterfaceReadsItsOwnSeparator) {
  // Set before any number is typed or read. It covers the fixture's en_US until the test ends, and
  // the decimal comma comes from it, not from the language.
  TaxLocaleScope region("es_ES");
  publishLanguage(AppLanguage::spanish);
  draft.setCategoryID(food.id);
  draft.setAmountText("12,10");
  auto section = makeSection();
  EXPECT_EQ(section->invoiceSwitch()->label(), QStringLiteral("Factura con otra fecha"));
  EXPECT_EQ(EditorTaxSection::headerText(), QStringLiteral("Impuestos"));
  QTest::keyClicks(section->vatField(), "5,5");
  EXPECT_EQ(draft.vatText(), "5,5");
  // The comma is kept in the draft and understood only on reading: 5,5 percent is 550 hundredths.
  EXPECT_EQ(draft.parsedVatRate(), 550);
}

TEST_F(EditorTaxSectionTest, AReadOnlySectionShowsTheValuesAndChangesNothing) {
  draft.setInvoiceDate(CalendarDate{2026, 2, 1});
  draft.setVatText("21");
  auto section = makeSection(1000, false);
  EXPECT_FALSE(section->isEditable());
  EXPECT_FALSE(section->invoiceSwitch()->isEnabled());
  EXPECT_FALSE(section->invoiceDateField()->button()->isEnabled());
  EXPECT_TRUE(section->vatField()->isReadOnly());
  EXPECT_TRUE(section->invoiceDateRow()->isVisible());
  EXPECT_EQ(section->vatField()->text(), QStringLiteral("21"));

  // A disabled button ignores click(), and a read-only field drops the keys, so the draft must
  // come out unchanged.
  section->invoiceSwitch()->click();
  QTest::keyClicks(section->vatField(), "5");
  EXPECT_EQ(draft.invoiceDate(), (CalendarDate{2026, 2, 1}));
  EXPECT_EQ(draft.vatText(), "21");
  // It still follows the draft.
  draft.setVatText("4");
  EXPECT_EQ(section->vatField()->text(), QStringLiteral("4"));
}

TEST_F(EditorTaxSectionTest, TabReachesEachControlAndThePercentSignIsNotRead) {
  draft.setInvoiceDate(CalendarDate{2026, 2, 1});
  auto section = makeSection(2100);
  // Keyboard focus needs an active window; without one focusWidget() would have nothing to return.
  QApplication::setActiveWindow(&window);
  section->invoiceSwitch()->setFocus();
  // Keys go to whatever has the focus, not to a named control, so a wrong focus makes the test
  // fail.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(draft.invoiceDate(), std::nullopt) << "Space flips the switch";
  // Switched on again because Tab skips hidden widgets: with the switch off, the date row is
  // hidden and its button could not be reached.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_TRUE(draft.invoiceDate());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), section->invoiceDateField()->button());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), section->vatField());

  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(section->vatField());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("VAT"));
  QAccessibleInterface* sign = QAccessible::queryAccessibleInterface(section->percentSign());
  ASSERT_NE(sign, nullptr);
  // The sign is decoration: marked invisible and left without a name, it is not announced, and the
  // field itself carries the name "VAT".
  EXPECT_TRUE(sign->state().invisible);
  EXPECT_TRUE(sign->text(QAccessible::Name).isEmpty());
  QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(section->invoiceSwitch());
  EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Invoice dated another day"));
}

}  // namespace
}  // namespace editor_tax_section_test
}  // namespace coffer
