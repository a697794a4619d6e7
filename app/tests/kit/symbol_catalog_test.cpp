/*
 * Checks that the symbol names the app uses resolve to pictures, that other names lead to one
 * shared fallback, and that pictures come out in the asked colour and pixel size. Names come
 * straight from the icon catalogue, the destinations, the help topics and a fixed list. Others are
 * read back from databases: the demo ledgers are populated first, and storedSymbols then collects
 * what they wrote. The remaining tests draw pixmaps and inspect their pixels, so a path that
 * resolves but paints nothing is noticed too.
 */
#include "app/kit/symbol_catalog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <string>

#include "app/kit/icon_catalogue.h"
#include "core/help/help_topic.h"
#include "core/navigation/destination.h"
#include "db/access/connection.h"
#include "db/tests/support/test_space.h"
#include "services/demo/demo_data.h"
#include "services/demo/demo_debts.h"
#include "services/demo/demo_investments.h"
#include "services/demo/ledger_start.h"
#include "services/demo/spanish_demo_data.h"

namespace symbol_catalog_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// The statement is prepared and stepped inside the read callback, and only copied strings leave
// it. UNION and the set both drop repeats, so a symbol shared by a category and an account type
// appears once.
std::set<std::string> storedSymbols(coffer::testing::TestSpace& space) {
  return space.read([](Connection& db) {
    std::set<std::string> names;
    Statement rows =
        db.prepare("SELECT symbolName FROM category UNION SELECT symbolName FROM accountType");
    while (rows.step()) names.insert(rows.text(0));
    return names;
  });
}

// The names the kit's own widgets draw.
constexpr std::string_view kKitSymbols[] = {"chevron.right",
                                            "chevron.down",
                                            "chevron.left",
                                            "checkmark",
                                            "xmark",
                                            "plus",
                                            "magnifyingglass",
                                            "gearshape",
                                            "ellipsis",
                                            "checkmark.seal.fill",
                                            "lock.fill",
                                            "delete.left",
                                            "exclamationmark.circle"};

TEST(SymbolCatalogTest, EveryCatalogueAndKitSymbolHasAPictureOfItsOwn) {
  int count = 0;
  for (const IconGroup& group : IconGroup::catalogue()) {
    for (const IconChoice& icon : group.icons) {
      EXPECT_TRUE(SymbolCatalog::resolves(icon.symbol)) << icon.symbol;
      ++count;
    }
  }
  // An exact count, so adding or dropping a catalogue icon has to be followed here. The picker
  // tests expect the same 369 tiles when no search is active.
  EXPECT_EQ(count, 369);
  for (std::string_view name : kKitSymbols) EXPECT_TRUE(SymbolCatalog::resolves(name)) << name;
  for (Destination place : destinationAllCases) {
    EXPECT_TRUE(SymbolCatalog::resolves(symbol(place))) << symbol(place);
  }
  // The help topics' and the "How it works" button's.
  for (const HelpTopic& topic : HelpTopic::catalogue())
    EXPECT_TRUE(SymbolCatalog::resolves(topic.symbol)) << topic.symbol;
  EXPECT_TRUE(SymbolCatalog::resolves("questionmark.circle"));
}

TEST(SymbolCatalogTest, EverySymbolTheStarterAndExampleLedgersStoreResolves) {
  for (StarterCategory starter : allStarterCategories()) {
    EXPECT_TRUE(SymbolCatalog::resolves(symbolName(starter))) << symbolName(starter);
  }
  // The two ledgers go into separate spaces, so the English and the Spanish rows never share a
  // database.
  coffer::testing::TestSpace english{71};
  DemoData{.currency = CurrencyCode("EUR"), .endMonth = {2026, 8}, .monthCount = 2}.populate(
      english.database, 20260827);
  // July and August 2026 are the two months that a monthCount of 2 ending in August covers.
  DemoInvestments::populate(english.database, {{2026, 7}, {2026, 8}}, {2026, 8, 31}, false);
  DemoDebts::populate(english.database, {2026, 3, 1}, false);
  coffer::testing::TestSpace spanish{72};
  SpanishDemoData{.currency = CurrencyCode("EUR"), .today = {2026, 9, 10}, .monthCount = 2}
      .populate(spanish.database, 20260929);
  std::set<std::string> names = storedSymbols(english);
  // merge moves over the names not yet in the set; a symbol both ledgers store stays there once.
  names.merge(storedSymbols(spanish));
  // Without this, a populate step that stored nothing would leave the loop below with nothing to
  // check, and the test would pass.
  EXPECT_GT(names.size(), 10u);
  for (const std::string& name : names) EXPECT_TRUE(SymbolCatalog::resolves(name)) << name;
}

TEST(SymbolCatalogTest, OtherNamesDrawTheNeutralFallback) {
  const QString fallback = QStringLiteral(":/kit/symbols/_fallback.svg");
  // The cases cover an empty name, an unknown one, the fallback's own file name, a different
  // letter case and names holding path parts. None may be turned into a resource path of its own.
  for (std::string_view name :
       {"", "no.such.symbol", "_fallback", "../fonts/NotoSans-Bold", "House", "house/../key"}) {
    EXPECT_FALSE(SymbolCatalog::resolves(name)) << name;
    EXPECT_EQ(SymbolCatalog::resourcePath(name), fallback) << name;
  }
  EXPECT_EQ(SymbolCatalog::resourcePath("house"), QStringLiteral(":/kit/symbols/house.svg"));
  // Drawing an unknown name must still leave ink. The two sampled points lie near the middle of
  // the top edge and of the left edge, and ink at either one is enough.
  const QImage drawn = SymbolCatalog::pixmap("no.such.symbol", {24, 24}, Qt::red).toImage();
  EXPECT_GT(drawn.pixelColor(12, 2).alpha() + drawn.pixelColor(2, 12).alpha(), 0);
}

TEST(SymbolCatalogTest, PicturesAreTintedWithTheAskedColour) {
  // One copied SVG, one drawn from an icon-font glyph.
  for (std::string_view name : {"house", "dog"}) {
    const QColor tint(0x7F, 0xE0, 0xC2);
    // 32 points at a pixel ratio of 2.0 give 64 by 64 device pixels, and the loops below walk
    // device pixels.
    const QPixmap pixmap = SymbolCatalog::pixmap(name, {32, 32}, tint, 2.0);
    EXPECT_EQ(pixmap.size(), QSize(64, 64));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Pixels on smoothed edges are partly transparent, and their colour can be off by
        // rounding, so only fully opaque ones are compared with the tint.
        if (pixel.alpha() < 255) continue;
        ++inked;
        EXPECT_EQ(pixel.rgb(), tint.rgb()) << name << " at " << x << "," << y;
        // Leaves the whole test at the first wrong pixel, instead of reporting up to 4096 failures
        // for one picture.
        if (pixel.rgb() != tint.rgb()) return;
      }
    }
    // Drawn, and not a filled square.
    EXPECT_GT(inked, 64) << name;
    // The upper bound is 3072 of the 4096 pixels. Together with the lower bound it rejects both a
    // nearly blank picture and a solid block.
    EXPECT_LT(inked, 64 * 64 * 3 / 4) << name;
  }
}

}  // namespace
}  // namespace symbol_catalog_test
