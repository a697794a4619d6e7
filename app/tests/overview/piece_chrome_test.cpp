/*
 * Checks the small parts that overview pieces share: the percentage difference and its pill, the
 * upper-case eyebrow, tuned text, the chevron link and amounts written into sentences. The
 * difference tests go from the bare percentage, through the text and colour chosen for it, to the
 * widget that shows them. Tests whose text depends on language or region open an InterfaceScope
 * first and keep it alive while the text is made.
 */
#include "app/overview/piece_chrome.h"

#include <gtest/gtest.h>

#include <QTest>
#include <limits>

#include "app/kit/sheet_frame.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace piece_chrome_test {
namespace {

using kit::ColorToken;
using testing::InterfaceScope;

// The ends of the 64-bit range, where the subtraction, the magnitude of the base and the
// multiplication by 100 can each leave the type.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Takes minor units: 10'000 is €100.00.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

TEST(Difference, PercentTruncatesTowardZeroOverTheMagnitudeOfTheBase) {
  struct Case {
    std::int64_t value;
    std::int64_t against;
    std::int64_t percent;
  };
  // The result is (value - against) * 100 / |against|, cut toward zero: 10'499 against 10'000
  // gives 4.99, so 4, and 9'550 gives -4.5, so -4. Dividing by the magnitude keeps the sign
  // meaningful for negative bases: -50 against -100 is a rise of 50. A base of zero counts as one
  // minor unit, so 250 against 0 is 25'000. For kMax against kMin the difference is just under
  // twice the base, hence 199.
  const Case cases[] = {
      {10'000, 10'000, 0},
      {10'499, 10'000, 4},
      {10'500, 10'000, 5},
      {9'450, 10'000, -5},
      {9'550, 10'000, -4},
      {250, 0, 25'000},
      {-50, -100, 50},
      {-150, -100, -50},
      {1, 0, 100},
      // Beyond 64 bits the percentage is held at the limits.
      {kMax, kMin, 199},
      {kMin, kMax, -200},
      {kMin, 0, kMin},
      {kMax, 1, kMax},
      {0, kMin, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " against " << c.against);
    EXPECT_EQ(differencePercent(eur(c.value), eur(c.against)), c.percent);
  }
}

// Differences of 4% either way read as usual, whatever the label; -5% is already shown as a
// number. From there the colour depends on both the side and moreIsWorse: +12% is negative when
// more is worse and positive when it is not, and -5% is the reverse.
TEST(Difference, TextAndColourFollowTheSideAndWhetherMoreIsWorse) {
  const InterfaceScope english("en_US", AppLanguage::english);
  struct Case {
    std::int64_t value;
    bool moreIsWorse;
    std::optional<std::string> label;
    const char* text;
    ColorToken color;
  };
  const std::optional<std::string> usual = std::string("spending against the usual");
  // All values are compared with 10'000, so 133'400 gives 123'400 * 100 / 10'000 = 1'234, shown
  // with the locale's thousands separator. Without a label the text is the percentage alone.
  const Case cases[] = {
      {10'000, true, usual, "As usual", ColorToken::inkSecondary},
      {10'400, false, usual, "As usual", ColorToken::inkSecondary},
      {9'600, true, std::nullopt, "As usual", ColorToken::inkSecondary},
      {11'200, true, usual, "+12% spending against the usual", ColorToken::negative},
      {11'200, false, std::nullopt, "+12%", ColorToken::positive},
      {9'500, true, std::nullopt, "-5%", ColorToken::positive},
      {9'500, false, usual, "-5% spending against the usual", ColorToken::negative},
      {133'400, true, std::nullopt, "+1,234%", ColorToken::negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DifferenceLook look = differenceLook(eur(c.value), eur(10'000), c.moreIsWorse, c.label);
    EXPECT_EQ(look.text, QString::fromUtf8(c.text));
    EXPECT_EQ(look.color, c.color);
    // The asUsual flag and the secondary ink must agree in every case, so a caller can rely on
    // either.
    EXPECT_EQ(look.asUsual, look.color == ColorToken::inkSecondary);
  }
}

TEST(Difference, ThePillSaysItsTextInTheInterfaceLanguageAndKeepsItsSize) {
  const InterfaceScope spanish("es_ES", AppLanguage::spanish);
  Difference pill(eur(11'000), eur(10'000), true, std::string("spending against the usual"));
  // The English label passed in is the key to its translation. Spanish also puts a no-break space
  // before the percent sign, which keeps number and sign on one line.
  EXPECT_EQ(pill.look().text, QStringLiteral("+10\u00A0% de gasto frente a lo habitual"));
  EXPECT_EQ(pill.accessibleName(), pill.look().text);
  EXPECT_EQ(pill.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  const QFontMetricsF metrics(pill.font());
  // The hint must hold the whole text plus 16 of room around it; with a fixed horizontal policy a
  // layout will not squeeze the pill below that.
  EXPECT_GE(pill.sizeHint().width(), metrics.horizontalAdvance(pill.look().text) + 16);
  // 10'100 against 10'000 is 1%, so the label is dropped and only the translated usual text
  // remains.
  Difference usual(eur(10'100), eur(10'000), true, std::string("spending against the usual"));
  EXPECT_EQ(usual.look().text, QStringLiteral("Como siempre"));
}

// Turkish upper-cases i to a dotted İ, which shows which locale was used. The first scope is
// closed by its braces before the second opens, so the two do not overlap.
TEST(PieceEyebrow, UpperCasesInTheInterfaceLanguagesLocale) {
  {
    // A Turkish system with the interface in English: the English rule.
    const InterfaceScope english("tr_TR", AppLanguage::english);
    EXPECT_EQ(eyebrowText(QStringLiteral("this idea")), QStringLiteral("THIS IDEA"));
    PieceEyebrow eyebrow(QStringLiteral("Left this month"));
    EXPECT_EQ(eyebrow.text(), QStringLiteral("LEFT THIS MONTH"));
    EXPECT_EQ(eyebrow.font().weight(), QFont::DemiBold);
    EXPECT_NEAR(eyebrow.font().letterSpacing(), PieceEyebrow::kTracking, 0.02);
    EXPECT_EQ(eyebrow.token(), ColorToken::inkSecondary);
  }
  const InterfaceScope system("tr_TR", AppLanguage::system);
  EXPECT_EQ(eyebrowText(QStringLiteral("this idea")), QString::fromUtf8("THİS İDEA"));
}

// Showing a widget and changing its tone may both set its font anew, and the strike-out has to
// survive each. Setting an empty tuning replaces the old one, so the strike-out goes.
TEST(PieceText, KeepsItsTuningWhenShownAndWhenItsToneChanges) {
  QWidget window;
  auto* text = new PieceText(QStringLiteral("Rent"), kit::TypeRamp::Step::callout, ColorToken::ink,
                             {.strikeOut = true}, &window);
  window.show();
  EXPECT_TRUE(text->font().strikeOut());
  text->setTone(ColorToken::inkSecondary);
  EXPECT_TRUE(text->font().strikeOut());
  EXPECT_EQ(text->token(), ColorToken::inkSecondary);
  text->setTuning({});
  EXPECT_FALSE(text->font().strikeOut());
}

TEST(PieceLink, RunsItsActionOncePerClickAndAsksItsTitleAgainInANewLanguage) {
  const InterfaceScope english("en_US", AppLanguage::english);
  int runs = 0;
  QString title = QStringLiteral("Open Accounts");
  // Both lambdas capture by reference. The link can therefore see a later change of title, but
  // only when it calls the function again.
  PieceLink link([&] { return title; }, [&] { ++runs; });
  // The link gets its hinted size so that the title label has a real position for the click below
  // to be measured from.
  link.resize(link.sizeHint());
  link.show();
  EXPECT_EQ(link.accessibleName(), QStringLiteral("Open Accounts"));
  // The gap between the title and the chevron takes the click too.
  QTest::mouseClick(&link, Qt::LeftButton, {},
                    QPoint(link.titleLabel()->geometry().right() + 2, link.height() / 2));
  EXPECT_EQ(runs, 1);
  link.setFocus();
  QTest::keyClick(&link, Qt::Key_Space);
  EXPECT_EQ(runs, 2);
  title = QStringLiteral("Abrir Cuentas");
  // Changing the variable does not touch the label; the language event makes the link call its
  // title function again and update both the label and the accessible name.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&link, &change);
  EXPECT_EQ(link.titleLabel()->text(), QStringLiteral("Abrir Cuentas"));
  EXPECT_EQ(link.accessibleName(), QStringLiteral("Abrir Cuentas"));
}

TEST(SentenceAmount, ShowsTheHiddenTextWhereAmountsAreHidden) {
  const InterfaceScope english("en_US", AppLanguage::english);
  QWidget holder;
  // The amount is written for this child while hiding is set on its parent, so the setting has to
  // be found through the ancestors.
  auto* inside = new QWidget(&holder);
  // The minus is U+2212, not a hyphen, and it stands before the currency sign. Once amounts are
  // hidden the sign goes with the digits, so the text does not reveal whether money came in or
  // went out.
  EXPECT_EQ(QString::fromStdString(sentenceAmount(eur(-120'050), inside)),
            QString::fromUtf8("\u2212€1,200.50"));
  kit::setHidesAmounts(&holder, true);
  EXPECT_EQ(QString::fromStdString(sentenceAmount(eur(-120'050), inside)),
            QString::fromUtf8("€••••"));
}

}  // namespace
}  // namespace piece_chrome_test
}  // namespace coffer
