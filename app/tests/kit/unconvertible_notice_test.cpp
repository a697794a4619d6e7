/*
 * Checks the notice that names currencies without an exchange rate, from its wording to its place
 * in a page. The message is built from a set of codes, sorted and joined by the rules of the
 * interface language, and there is none for an empty set. The widget wraps that message: it hides
 * while it has nothing to say and words itself again when the language changes.
 */
#include "app/kit/unconvertible_notice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "core/tests/support/interface_scope.h"

namespace unconvertible_notice_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

CurrencyCodeSet noticeCodes(std::initializer_list<const char*> codes) {
  CurrencyCodeSet set;
  for (const char* code : codes) set.insert(CurrencyCode(code));
  return set;
}

TEST(UnconvertibleNoticeTest, NamesTheCurrenciesSortedAndJoinedAsTheInterfaceLanguageJoinsThem) {
  struct Case {
    AppLanguage language;
    const char* locale;
    std::initializer_list<const char*> codes;
    const char* message;
  };
  // Codes are given out of order to show the sorting. The Spanish case keeps the en_US locale, so
  // the joining must follow the language: "GBP y USD" has no comma before the last name, unlike
  // English.
  for (const Case& c : {
           Case{AppLanguage::english,
                "en_US",
                {"USD"},
                "No exchange rate for USD, so those amounts are not counted here. Add one in "
                "Exchange rates."},
           Case{AppLanguage::english,
                "en_US",
                {"USD", "CHF"},
                "No exchange rate for CHF and USD, so those amounts are not counted here. Add one "
                "in Exchange rates."},
           Case{AppLanguage::english,
                "en_US",
                {"USD", "CHF", "GBP"},
                "No exchange rate for CHF, GBP, and USD, so those amounts are not counted here. "
                "Add one in Exchange rates."},
           Case{AppLanguage::spanish,
                "en_US",
                {"USD", "CHF", "GBP"},
                "No hay tipo de cambio para CHF, GBP y USD, así que esos importes no se cuentan "
                "aquí. Añade uno en Tipos de cambio."},
       }) {
    SCOPED_TRACE(c.message);
    const coffer::testing::InterfaceScope scope(c.locale, c.language);
    EXPECT_EQ(unconvertibleMessage(noticeCodes(c.codes)), c.message);
  }
  // Plain text order, character by character: a custom code sorts by its text.
  EXPECT_EQ(sortedCurrencyTexts(noticeCodes({"usd", "BTC1", "AUD"})),
            (std::vector<std::string>{"AUD", "BTC1", "USD"}));
}

TEST(UnconvertibleNoticeTest, AnEmptySetDrawsNothingAndLeavesNoGap) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  EXPECT_EQ(unconvertibleMessage({}), std::nullopt);
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  // No margins and a spacing of 10 make positions exact. With the notice hidden, the lower widget
  // starts at 20 + 10 = 30; a visible notice of zero height would add a second gap and push it to
  // 40.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* above = new QWidget;
  above->setFixedHeight(20);
  auto* notice = new UnconvertibleNotice;
  auto* below = new QWidget;
  below->setFixedHeight(20);
  column->addWidget(above);
  column->addWidget(notice);
  column->addWidget(below);
  // The stretch takes the spare height, which would otherwise be shared out and move the widgets.
  column->addStretch(1);
  page.resize(400, 300);
  page.show();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(below->y(), 30);

  notice->setCurrencies(noticeCodes({"JPY"}));
  // A layout normally updates through a posted event; activating it applies the change before the
  // checks.
  page.layout()->activate();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->width(), 400);
  EXPECT_TRUE(notice->messageLabel()->wordWrap());
  EXPECT_GT(below->y(), 30);
}

TEST(UnconvertibleNoticeTest, ALanguageChangeWordsTheNoticeAgain) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  UnconvertibleNotice notice(noticeCodes({"USD", "CHF"}));
  EXPECT_TRUE(notice.messageLabel()->text().contains(QStringLiteral("CHF and USD")));
  publishLanguage(AppLanguage::spanish);
  QEvent change(QEvent::LanguageChange);
  // Publishing the language does not by itself send this widget an event. sendEvent delivers at
  // once, so the new text can be read on the next line.
  QCoreApplication::sendEvent(&notice, &change);
  EXPECT_TRUE(notice.messageLabel()->text().contains(QStringLiteral("CHF y USD")));
}

}  // namespace
}  // namespace unconvertible_notice_test
