/*
 * Tests which characters an amount field lets in, by typing, by paste and by text set from the
 * program. Typed and inserted text is filtered by the current locale's separators, while setText
 * shows its argument unchanged. Each test therefore sets the locale through an InterfaceScope
 * before it makes the field. The caret is checked along with the text, since a refused character
 * must not move it.
 */
#include "app/kit/number_field.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QTest>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace number_field_test {
namespace {

using coffer::kit::NumberTextField;

TEST(NumberTextFieldTest, KeystrokesKeepToAmountCharactersAndOneDecimalSeparator) {
  struct Case {
    const char* locale;
    QString preset;
    int caret;  // where the keys are typed; -1 at the end
    QString keys;
    QString shown;
    int caretAfter;
  };
  // In en_US "12.5.3" loses its second point and the 3 still lands, giving "12.53" with the caret
  // at 5. In es_ES the comma is the decimal separator, so in "12,5.,3" both the point and the
  // second comma after it are refused. Once a decimal separator is there, a grouping one is
  // refused even in front of it, as the comma typed at caret 2 of "12.5" shows.
  const Case cases[] = {
      {"es_ES", "", -1, "1.234,56", "1.234,56", 8},
      {"en_US", "", -1, "1,234.56", "1,234.56", 8},
      {"en_US", "", -1, "12.5.3", "12.53", 5},
      {"es_ES", "", -1, "12,5.,3", "12,53", 5},
      // A letter, a currency sign or a plus sign changes nothing, caret included.
      {"en_US", "12", 1, "x", "12", 1},
      {"en_US", "12", 1, "+", "12", 1},
      {"en_US", "12.5", 2, ",", "12.5", 2},
      {"en_US", "12", 1, ".", "1.2", 2},
      // The letters of a text the form set go at the first change.
      {"en_US", "abc", -1, "1", "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 [%2] + %3")
                     .arg(QLatin1String(c.locale), c.preset, c.keys)
                     .toStdString());
    const coffer::testing::InterfaceScope locale(c.locale, coffer::AppLanguage::system);
    // A new field for each case, made under that case's locale, so no text, caret or undo step
    // carries over.
    NumberTextField field;
    field.setText(c.preset);
    field.setCursorPosition(c.caret < 0 ? static_cast<int>(c.preset.size()) : c.caret);
    QTest::keyClicks(&field, c.keys);
    EXPECT_EQ(field.text(), c.shown);
    EXPECT_EQ(field.cursorPosition(), c.caretAfter);
  }
}

TEST(NumberTextFieldTest, APresetTextIsShownAsItIsAndARefusedKeyLeavesUndoAlone) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  NumberTextField field(QStringLiteral("0.00"));
  field.setText(QStringLiteral("EUR 5"));
  EXPECT_EQ(field.text(), QStringLiteral("EUR 5"));
  EXPECT_EQ(field.placeholderText(), QStringLiteral("0.00"));

  // In Qt setText also clears the undo history, so the single undo below covers the typed keys and
  // nothing from "EUR 5".
  field.setText(QString());
  QTest::keyClicks(&field, QStringLiteral("7.5"));
  QTest::keyClick(&field, Qt::Key_Period);
  EXPECT_EQ(field.text(), QStringLiteral("7.5"));
  // Undo takes back what was typed, never a refused key.
  field.undo();
  EXPECT_EQ(field.text(), QString());
  field.redo();
  EXPECT_EQ(field.text(), QStringLiteral("7.5"));
}

TEST(NumberTextFieldTest, APasteKeepsItsAmountCharactersWhereverTheCaretIs) {
  const coffer::testing::InterfaceScope locale("es_ES", coffer::AppLanguage::system);
  NumberTextField field;
  // The letters go and the space stays, which leaves nine characters and the caret at 9.
  field.insert(QStringLiteral("EUR 1.234,56"));
  EXPECT_EQ(field.text(), QStringLiteral(" 1.234,56"));
  EXPECT_EQ(field.cursorPosition(), 9);

  field.setText(QStringLiteral("19"));
  field.setCursorPosition(1);
  // Of the five characters only the 2 and the no-break space are kept. They go in between the 1
  // and the 9, and the caret moves from 1 to 3, by the number kept and not by the number pasted.
  field.insert(QStringLiteral("a\t2\u00A0b"));
  EXPECT_EQ(field.text(), QStringLiteral("12\u00A09"));
  EXPECT_EQ(field.cursorPosition(), 3);
  // A paste with nothing to keep changes nothing.
  field.insert(QStringLiteral("€"));
  EXPECT_EQ(field.text(), QStringLiteral("12\u00A09"));
  EXPECT_EQ(field.cursorPosition(), 3);
}

TEST(NumberTextFieldTest, TheLabelIsForAssistiveTechnologiesInTheInterfaceLanguage) {
  const coffer::testing::InterfaceScope locale("en_US", coffer::AppLanguage::system);
  // The language is published before the field is made, and a second field is made for the second
  // language, so each name is read from a field built under its own language.
  coffer::publishLanguage(coffer::AppLanguage::spanish);
  EXPECT_EQ(NumberTextField().accessibleName(), QStringLiteral("Importe"));
  coffer::publishLanguage(coffer::AppLanguage::english);
  EXPECT_EQ(NumberTextField().accessibleName(), QStringLiteral("Amount"));
  coffer::publishLanguage(coffer::AppLanguage::system);
}

}  // namespace
}  // namespace number_field_test
