/*
 * Checks how the app's setting and the desktop's preferences become one look, and how that look
 * reaches real widgets. The first tests work on plain values: resolving a look, reading portal
 * settings, and generating the palette and style sheet from the colour tokens. The later ones go
 * through ThemeController, which changes the whole application, so their fixture puts a light look
 * back and clears the style sheet after each test. They render widgets into images and look for
 * ink, or measure contrast, because the palette alone does not show what a style sheet paints.
 */
#include "app/kit/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/kit/desktop_appearance.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/tests/support/contrast.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace theme_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

TEST(ThemeTest, TheAppsSettingWinsAndSystemFollowsTheDesktop) {
  const DesktopAppearance none;  // no portal, or no preference
  // The fields are the scheme, high contrast, and whether animations are on. The last has the
  // opposite sense to the look's motion flag: animations false here gives true at the end of the
  // expected look.
  const DesktopAppearance darkDesktop{ColorScheme::dark, true, false};
  // One row per rule. A light or dark choice fixes only the scheme: with the dark desktop, a light
  // choice still takes over its high contrast and its reduced motion. Only an explicit override,
  // as in the last two rows, replaces those.
  struct Case {
    AppearanceChoice choice;
    DesktopAppearance desktop;
    KitLook look;
  };
  const Case cases[] = {
      {{AppAppearance::system}, none, {{ColorScheme::light, false, DarkTone::midnight}, false}},
      {{AppAppearance::system, DarkTone::night},
       darkDesktop,
       {{ColorScheme::dark, true, DarkTone::night}, true}},
      {{AppAppearance::light}, darkDesktop, {{ColorScheme::light, true, DarkTone::midnight}, true}},
      {{AppAppearance::dark}, none, {{ColorScheme::dark, false, DarkTone::midnight}, false}},
      // The in-app overrides of contrast and motion beat the desktop's.
      {{AppAppearance::system, DarkTone::midnight, false, false},
       darkDesktop,
       {{ColorScheme::dark, false, DarkTone::midnight}, false}},
      {{AppAppearance::light, DarkTone::midnight, true, true},
       none,
       {{ColorScheme::light, true, DarkTone::midnight}, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveLook(c.choice, c.desktop), c.look);
}

TEST(ThemeTest, TheStoredSettingGivesTheChoice) {
  coffer::testing::TempFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  // Written before the AppearanceSetting is made, so the setting starts from stored values rather
  // than being told of a change.
  defaults.setText("interfaceAppearance", "dark");
  defaults.setText("darkTone", "night");
  const AppearanceSetting setting(defaults);
  const AppearanceChoice choice = appearanceChoice(setting);
  EXPECT_EQ(choice.appearance, AppAppearance::dark);
  EXPECT_EQ(choice.darkTone, DarkTone::night);
  // An empty desktop supplies no scheme or contrast, so this look comes from the stored choice
  // alone.
  EXPECT_EQ(resolveLook(choice, {}).appearance,
            (KitAppearance{ColorScheme::dark, false, DarkTone::night}));
  // The published tone belongs to no object of this test and would outlive it, so midnight is put
  // back for the tests that follow.
  publishDarkTone(DarkTone::midnight);
}

TEST(ThemeTest, PortalValuesAreReadThroughTheirVariantWrapping) {
  // The portal's Read answers a variant inside a variant.
  const QVariant twice =
      QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
  // Both layers come off in one call. The table below also passes bare values, which must be read
  // just the same.
  EXPECT_EQ(unwrapPortalValue(twice), QVariant(1u));
  const QString appearance = QStringLiteral("org.freedesktop.appearance");
  const QString interface = QStringLiteral("org.gnome.desktop.interface");
  struct Case {
    QString nameSpace, key;
    QVariant value;
    DesktopAppearance expected;
  };
  // The starting point has no scheme, normal contrast and animations on. The rows show that a
  // colour scheme of 1 means dark, 2 means light, and 0 leaves it without a preference.
  const DesktopAppearance start;
  const Case cases[] = {
      {appearance, QStringLiteral("color-scheme"), twice, {ColorScheme::dark, false, true}},
      {appearance, QStringLiteral("color-scheme"), QVariant(2u), {ColorScheme::light, false, true}},
      {appearance, QStringLiteral("color-scheme"), QVariant(0u), start},
      {appearance, QStringLiteral("contrast"), QVariant(1u), {std::nullopt, true, true}},
      {interface,
       QStringLiteral("enable-animations"),
       QVariant(false),
       {std::nullopt, false, false}},
      // Values of the wrong kind, or other settings, change nothing.
      {appearance, QStringLiteral("color-scheme"), QVariant(QStringLiteral("dark")), start},
      {interface, QStringLiteral("enable-animations"), QVariant(0u), start},
      {appearance, QStringLiteral("accent-color"), QVariant(1u), start},
  };
  // Every row is applied to the same unchanged start, so an expected value shows the effect of one
  // setting and nothing gathered from earlier rows.
  for (const Case& c : cases) {
    EXPECT_EQ(withPortalSetting(start, c.nameSpace, c.key, c.value), c.expected)
        << c.key.toStdString();
  }
}

TEST(ThemeTest, ThePaletteAndStyleSheetAreMadeFromTheTokens) {
  const KitAppearance night{ColorScheme::dark, false, DarkTone::night};
  const QPalette palette = generatedPalette(night);
  EXPECT_EQ(palette.color(QPalette::Window), tokenColor(ColorToken::ground, night));
  EXPECT_EQ(palette.color(QPalette::WindowText), tokenColor(ColorToken::ink, night));
  EXPECT_EQ(palette.color(QPalette::Highlight), tokenColor(ColorToken::accent, night));
  EXPECT_EQ(palette.color(QPalette::PlaceholderText), tokenColor(ColorToken::inkTertiary, night));
  // Only the opacity of the shadow colour is fixed here; it is not compared with a token.
  EXPECT_EQ(palette.color(QPalette::Shadow).alpha(), 255);
  const QString sheet = generatedStyleSheet(night);
  EXPECT_TRUE(sheet.contains(QStringLiteral("background: rgba(8, 12, 23, 1)")));  // ground
  // Changing the dark tone alone, or the contrast alone on the next line, must already give a
  // different sheet.
  EXPECT_NE(sheet, generatedStyleSheet({ColorScheme::dark, false, DarkTone::midnight}));
  EXPECT_NE(sheet, generatedStyleSheet({ColorScheme::dark, true, DarkTone::night}));
}

// True when some opaque pixel of the widget, drawn alone, is near the colour
// (only those inside `within` when it is given).
bool drawsInk(QWidget* widget, const QColor& ink, QRect within = {}) {
  // Starts transparent, so any pixel with alpha was painted by the widget or its children.
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // The flags leave out DrawWindowBackground, so the background behind a label does not count as
  // ink.
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // A default QRect is null and stands for the whole image. A rectangle that is passed in has to
  // lie inside the widget, since its pixels are read without clipping.
  if (within.isNull()) within = image.rect();
  // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // Glyph edges are smoothed, so a pixel counts when it is more than half opaque and each
      // channel is less than 12 away. For a red of 20, the values 9 to 31 match.
      if (pixel.alpha() > 128 && std::abs(pixel.red() - ink.red()) < 12 &&
          std::abs(pixel.green() - ink.green()) < 12 && std::abs(pixel.blue() - ink.blue()) < 12) {
        return true;
      }
    }
  }
  return false;
}

class ThemeControllerTest : public ::testing::Test {
 protected:
  // The look and the style sheet belong to the application and outlast the controller. The sheet
  // is cleared last because applying the light look may install one again.
  void TearDown() override {
    controller.setChoice({AppAppearance::light});
    qApp->setStyleSheet(QString());
  }
  ThemeController controller;
};

TEST_F(ThemeControllerTest, SwitchingRestylesOpenWindowsAndAGoldCardStaysLight) {
  controller.setChoice({AppAppearance::light});
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  // This label stands directly in the window and follows its look; the one put in the highlight
  // card below keeps the light ink throughout.
  auto* outside = new KitLabel(QStringLiteral("Outside"), TypeRamp::Step::body, ColorToken::ink);
  column->addWidget(outside);
  auto* card = new GlassCard(GlassTone::highlight, 12);
  auto* inside = new KitLabel(QStringLiteral("Inside"), TypeRamp::Step::body, ColorToken::ink);
  auto* cardColumn = new QVBoxLayout;
  cardColumn->addWidget(inside);
  card->setContentLayout(cardColumn);
  column->addWidget(card);
  window.show();

  const QColor lightInk = tokenColor(ColorToken::ink, {ColorScheme::light});
  const QColor darkInk = tokenColor(ColorToken::ink, {ColorScheme::dark});
  EXPECT_EQ(outside->textColor(), lightInk);

  int looks = 0;
  // Connected after the first light look was applied, so the count covers only the switches made
  // from here on.
  QObject::connect(&controller, &ThemeController::lookChanged, [&] { ++looks; });
  controller.setChoice({AppAppearance::dark});
  EXPECT_EQ(looks, 1);
  EXPECT_TRUE(currentLook().appearance.isDark());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            tokenColor(ColorToken::ground, {ColorScheme::dark}));
  EXPECT_EQ(outside->textColor(), darkInk);
  EXPECT_EQ(inside->textColor(), lightInk);
  // What is drawn: the label's ink is the dark look's, the card's the light one's.
  EXPECT_TRUE(drawsInk(outside, darkInk));
  // Both inks are tested, because a label that had kept its old colour would have passed a check
  // for ink in general.
  EXPECT_FALSE(drawsInk(outside, lightInk));
  EXPECT_TRUE(drawsInk(inside, lightInk));
  // The lookup depends on where a widget stands: the card answers light for its content while the
  // window around it is dark.
  EXPECT_FALSE(appearanceFor(card).isDark());
  EXPECT_TRUE(appearanceFor(&window).isDark());
  // The card's own fill and border follow the window, not its content.
  EXPECT_EQ(cardBorder(GlassTone::highlight, appearanceFor(&window)), std::nullopt);

  // The same look again applies nothing.
  controller.setChoice({AppAppearance::dark});
  // A light desktop does not matter while the app's choice is dark, but the controller remembers
  // it: the switch to system just below turns the look light without another setDesktop call.
  controller.setDesktop({ColorScheme::light, false, true});
  EXPECT_EQ(looks, 1);
  controller.setChoice({AppAppearance::system});
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(outside->textColor(), lightInk);
}

TEST_F(ThemeControllerTest, ADisabledFieldDrawsItsTextFaded) {
  controller.setChoice({AppAppearance::light});
  const KitAppearance light{ColorScheme::light};
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  // Both fields hold the same text in the same window, so being disabled is the only difference
  // between them.
  auto* enabled = new QLineEdit(QStringLiteral("8888"));
  auto* disabled = new QLineEdit(QStringLiteral("8888"));
  disabled->setEnabled(false);
  column->addWidget(enabled);
  column->addWidget(disabled);
  window.show();
  // The full ink must be missing from the disabled field. How faded its text is instead is left
  // open.
  const QColor ink = tokenColor(ColorToken::ink, light);
  EXPECT_TRUE(drawsInk(enabled, ink));
  EXPECT_FALSE(drawsInk(disabled, ink));
}

// A menu item that cannot be chosen now (Edit ▸ Undo with nothing to undo)
// looks it in every look: its text is faded, not the ink of one that can.
TEST_F(ThemeControllerTest, ADisabledMenuItemDrawsItsTextFaded) {
  for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
    controller.setChoice({appearance});
    // Read after setChoice, so the expected ink is that of the look just applied.
    const QColor ink = tokenColor(ColorToken::ink, currentLook().appearance);
    QMenu menu;
    QAction* can = menu.addAction(QStringLiteral("Copy"));
    QAction* cannot = menu.addAction(QStringLiteral("Undo"));
    cannot->setEnabled(false);
    // The menu is never opened, so it is polished and given its size by hand. Otherwise the style
    // might not be in place, and the item rectangles used below would not match what is drawn.
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    // Both items are in one image, so each search is limited to the rectangle of its own item;
    // without that, the ink of "Copy" would be found for "Undo" too.
    EXPECT_TRUE(drawsInk(&menu, ink, menu.actionGeometry(can)));
    EXPECT_FALSE(drawsInk(&menu, ink, menu.actionGeometry(cannot)));
  }
}

// A field's placeholder, as the palette and style sheet in force leave it
// (a style sheet's text colour would make it that colour at half opacity),
// reads on the field at 4.5 to 1 in every look.
TEST_F(ThemeControllerTest, PlaceholdersReadOnTheirFieldsInEveryLook) {
  for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark})
    for (bool highContrast : {false, true}) {
      // Together the loops give four looks: light and dark, each with normal and high contrast.
      // The contrast is set explicitly, so the desktop has no say in it.
      controller.setChoice({.appearance = appearance, .highContrast = highContrast});
      const KitAppearance look = currentLook().appearance;
      const QColor field = tokenColor(ColorToken::surface, look);
      QWidget window;
      auto* column = new QVBoxLayout(&window);
      auto* line = new QLineEdit;
      auto* text = new QPlainTextEdit;
      auto* combo = new QComboBox;
      line->setPlaceholderText(QStringLiteral("Password"));
      text->setPlaceholderText(QStringLiteral("Memo"));
      combo->setPlaceholderText(QStringLiteral("Choose"));
      // Three kinds of widget, because a style sheet can treat each class differently.
      for (QWidget* each : std::initializer_list<QWidget*>{line, text, combo})
        column->addWidget(each);
      window.show();
      for (QWidget* each : std::initializer_list<QWidget*>{line, text, combo}) {
        // Polishing is when a style sheet's colours get into a widget's palette, so it has to come
        // before the palette is read.
        each->ensurePolished();
        const QColor shown = each->palette().color(QPalette::PlaceholderText);
        const double a = shown.alphaF();
        // Contrast needs the colour the eye sees, so a translucent placeholder is first blended
        // over the field: each channel is shown * a + field * (1 - a). Black at a = 0.5 on white
        // gives 0.5, a middle grey. At a = 1 the colour is unchanged.
        const QColor over =
            QColor::fromRgbF(static_cast<float>(shown.redF() * a + field.redF() * (1 - a)),
                             static_cast<float>(shown.greenF() * a + field.greenF() * (1 - a)),
                             static_cast<float>(shown.blueF() * a + field.blueF() * (1 - a)));
        EXPECT_GE(coffer::testing::contrast(over, field), 4.5)
            << each->metaObject()->className() << " dark " << (appearance == AppAppearance::dark)
            << " hc " << highContrast;
      }
    }
}

// Tabs are the kit's: no frame around the page, the chosen tab on the
// accent's wash and the others without a fill of their own.
TEST_F(ThemeControllerTest, TabsHaveNoFrameAndTheChosenOneStandsOnTheAccentsWash) {
  controller.apply();  // the style sheet again, after an earlier test cleared it
  const KitAppearance light{ColorScheme::light};
  const QColor ground = tokenColor(ColorToken::ground, light);
  QTabWidget tabs;
  tabs.addTab(new QWidget, QStringLiteral("General"));
  tabs.addTab(new QWidget, QStringLiteral("Your data"));
  tabs.resize(400, 300);
  tabs.show();
  QApplication::processEvents();
  QImage image(tabs.size(), QImage::Format_ARGB32);
  // The ground stands in for the window behind the tabs. The translucent wash then blends over a
  // known colour, and a tab without a fill leaves exactly this one.
  image.fill(ground);
  tabs.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // No frame: the page runs to the widget's edges.
  const QRect page(tabs.widget(0)->mapTo(&tabs, QPoint()), tabs.widget(0)->size());
  // The page has to start at the left edge, span the full width and end on the last row. For a
  // height of 300 that row is 299, because QRect's bottom lies inside the rectangle.
  EXPECT_EQ(page.left(), 0);
  EXPECT_EQ(page.width(), tabs.width());
  EXPECT_EQ(page.bottom(), tabs.height() - 1);
  QTabBar* bar = tabs.tabBar();
  // Samples 6 pixels in from the tab's left edge at half its height, to read the fill beside the
  // label. tabRect is in the bar's coordinates, so the point is mapped to the tab widget that was
  // rendered.
  const QPoint chosen =
      bar->mapTo(&tabs, bar->tabRect(0).topLeft() + QPoint(6, bar->tabRect(0).height() / 2));
  const QPoint other =
      bar->mapTo(&tabs, bar->tabRect(1).topLeft() + QPoint(6, bar->tabRect(1).height() / 2));
  const QColor wash = tokenColor(ColorToken::accentWash, light);
  const double a = wash.alphaF();
  // The same blend as the painter makes of the wash over the ground, worked out from the tokens.
  const QColor washed =
      QColor::fromRgbF(static_cast<float>(wash.redF() * a + ground.redF() * (1 - a)),
                       static_cast<float>(wash.greenF() * a + ground.greenF() * (1 - a)),
                       static_cast<float>(wash.blueF() * a + ground.blueF() * (1 - a)));
  const QColor drawn = image.pixelColor(chosen);
  // Blending in the image rounds to whole channel values, so a difference of up to 3 is allowed.
  // The other tab is not blended at all and has to match the ground exactly.
  EXPECT_NEAR(drawn.red(), washed.red(), 3);
  EXPECT_NEAR(drawn.green(), washed.green(), 3);
  EXPECT_NEAR(drawn.blue(), washed.blue(), 3);
  EXPECT_EQ(image.pixelColor(other).rgb(), ground.rgb());
}

}  // namespace
}  // namespace theme_test
