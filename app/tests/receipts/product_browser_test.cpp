/*
 * Checks the product picker at two levels. The plain tests give ProductChoices a catalogue and a
 * locale and read back its order, its matches and the name it offers to create. The fixture tests
 * put a ProductBrowser into a sheet on a shown window, type or click in it, and look at the rows,
 * the footer and the create row. A pick and a creation come back through two closures that append
 * to the fixture's vectors, so a test can tell which one ran and with what value.
 */
#include "app/receipts/product_browser.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <string>
#include <vector>

#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace product_browser_test {
namespace {

using Names = std::vector<std::string>;

// A fresh random id per call keeps two products apart even when their names are equal.
Product product(const std::string& name) { return Product{.id = Uuid::random(), .name = name}; }

// The matches are indexes into catalogue(), not products, so they are resolved against the same
// object that produced them.
Names listed(const ProductChoices& choices, std::string_view query) {
  Names names;
  for (std::size_t i : choices.matches(query)) names.push_back(choices.catalogue()[i].name);
  return names;
}

// Case does not decide the order but accents do: "Éclair" is given before "eclair" and still comes
// out after it, while "Milk" and "milk" tie and stay as given.
TEST(ProductChoicesTest, NamesSortIgnoringCaseAndEqualNamesKeepTheirCatalogueOrder) {
  const Product firstMilk = product("Milk"), secondMilk = product("milk");
  const ProductChoices choices({product("cherry"), firstMilk, product("Banana"), product("Éclair"),
                                secondMilk, product("apple"), product("eclair")},
                               icu::Locale("en_US"));
  EXPECT_EQ(listed(choices, ""),
            (Names{"apple", "Banana", "cherry", "eclair", "Éclair", "Milk", "milk"}));
  const std::vector<std::size_t> all = choices.matches("");
  EXPECT_EQ(choices.catalogue()[all[5]].id, firstMilk.id);
  EXPECT_EQ(choices.catalogue()[all[6]].id, secondMilk.id);
  // The locale's collation, not byte order: Spanish puts ñ after n.
  const ProductChoices spanish({product("ñame"), product("Oca"), product("nuez")},
                               icu::Locale("es_ES"));
  EXPECT_EQ(listed(spanish, ""), (Names{"nuez", "ñame", "Oca"}));
}

TEST(ProductChoicesTest, TheSearchAndTheNewNameIgnoreCaseDiacriticsAndBlanks) {
  const ProductChoices choices(
      {product("Milk"), product("Semi-skimmed milk"), product("Café"), product("Tea")},
      icu::Locale("en_US"));
  struct Case {
    const char* query;
    Names listed;
    std::optional<std::string> newName;
  };
  // The list and the new name follow different rules. "mil" is part of two names, so both are
  // listed, but it equals neither and is still offered as new. "cafe" equals "Café" without case
  // and accents, so nothing is offered. "Tea\n" finds nothing with its line break, yet the trimmed
  // name is already taken.
  const Case cases[] = {
      {"", {"Café", "Milk", "Semi-skimmed milk", "Tea"}, std::nullopt},
      {"   \t", {"Café", "Milk", "Semi-skimmed milk", "Tea"}, std::nullopt},
      {"  milk ", {"Milk", "Semi-skimmed milk"}, std::nullopt},
      {"cafe", {"Café"}, std::nullopt},
      {"CAFÉ", {"Café"}, std::nullopt},
      {"mil", {"Milk", "Semi-skimmed milk"}, "mil"},
      {" Bread\n", {}, "Bread"},
      // A line break is not trimmed from the needle, only from the new name.
      {"Tea\n", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(listed(choices, c.query), c.listed);
    EXPECT_EQ(choices.newName(c.query), c.newName);
  }
  // With no products nothing can match or clash, so the trimmed query is offered as it is.
  const ProductChoices empty({}, icu::Locale("en_US"));
  EXPECT_TRUE(empty.matches("").empty());
  EXPECT_EQ(empty.newName(" x "), "x");
}

class ProductBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts below are English, so the language is fixed before a browser is built.
    publishLanguage(AppLanguage::english);
    window.resize(700, 700);
    window.show();
  }
  void TearDown() override {
    // The QPointer turns null if the sheet has already deleted itself, which keeps this from
    // deleting it twice.
    if (host) delete host.data();
    publishLanguage(AppLanguage::system);
  }

  ProductBrowser* open(std::vector<Product> catalogue, std::optional<Uuid> selected) {
    auto* browser = new ProductBrowser(
        std::move(catalogue), selected, [this](const Uuid& id) { picked.push_back(id); },
        [this](const std::string& name) { created.push_back(name); });
    host = presentProductBrowser(browser, &window);
    return browser;
  }
  // A trailing " *" marks the chosen row, so one comparison covers both the order and the tick.
  static Names shown(const ProductBrowser& browser) {
    Names names;
    for (const auto& row : browser.rows()->rows()) {
      names.push_back(row.name.toStdString() + (row.isChosen ? " *" : ""));
    }
    return names;
  }
  // Closing may hide the host or delete it, and may take a few turns of the event loop, so both
  // outcomes are awaited.
  bool closed() {
    return testing::spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }

  QWidget window;
  QPointer<kit::SheetHost> host;
  std::vector<Uuid> picked;
  std::vector<std::string> created;
};

TEST_F(ProductBrowserTest, TheSheetListsSortedTicksTheChosenAndShowsTheFooterOnlyWhenEmpty) {
  const Product banana = product("Banana");
  ProductBrowser* browser = open({product("cherry"), banana, product("apple")}, banana.id);
  EXPECT_EQ(browser->stack()->title(), QStringLiteral("Products"));
  EXPECT_EQ(browser->searchField()->placeholderText(), QStringLiteral("Search products"));
  EXPECT_EQ(browser->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_GE(browser->minimumWidth(), ProductBrowser::kMinimumWidth);
  EXPECT_EQ(shown(*browser), (Names{"apple", "Banana *", "cherry"}));
  EXPECT_TRUE(browser->footer()->isVisibleTo(browser));
  EXPECT_EQ(browser->footer()->text(), QStringLiteral("Search by name, or type a new one."));
  EXPECT_FALSE(browser->createRow()->isVisibleTo(browser));

  // Blanks filter nothing, so three rows stay, but the field is no longer empty and that alone
  // hides the footer.
  browser->searchField()->setText(QStringLiteral("  "));
  EXPECT_EQ(shown(*browser).size(), 3u);
  EXPECT_FALSE(browser->footer()->isVisibleTo(browser));
  EXPECT_FALSE(browser->createRow()->isVisibleTo(browser));

  // "an" is found inside "Banana" but is no product's whole name, so the match and the create row
  // show together.
  browser->searchField()->setText(QStringLiteral("an"));
  EXPECT_EQ(shown(*browser), (Names{"Banana *"}));
  ASSERT_TRUE(browser->createRow()->isVisibleTo(browser));
  EXPECT_EQ(browser->createRow()->content().title, QStringLiteral("Create \u201c"
                                                                  "an"
                                                                  "\u201d"));
}

TEST_F(ProductBrowserTest, TheRowsFollowTheSearchAsTruthfulModelUpdates) {
  ProductBrowser* browser =
      open({product("Milk"), product("Semi-skimmed milk"), product("Tea")}, std::nullopt);
  testing::ModelWatch watch(*browser->rows()->rowModel());
  // The steps narrow the list, swap it whole ("milk" to "t"), refill it, empty it ("zz") and fill
  // it again. The watch is cleared before each one, so a step answers for its own signals.
  for (const char* typed : {"m", "mi", "milk", "t", "", "zz", "e"}) {
    SCOPED_TRACE(typed);
    watch.forget();
    browser->searchField()->setText(QString::fromUtf8(typed));
    EXPECT_TRUE(watch.toldTruly());
  }
  EXPECT_EQ(shown(*browser), (Names{"Semi-skimmed milk", "Tea"}));
}

TEST_F(ProductBrowserTest, APickHandsTheIdOnAndCloses) {
  const Product tea = product("Tea");
  ProductBrowser* browser = open({product("Milk"), tea}, std::nullopt);
  // Row 1 is Tea, because Milk sorts before it.
  const QModelIndex second = browser->rows()->rowModel()->index(1, 0);
  QTest::mouseClick(browser->rows()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    browser->rows()->visualRect(second).center());
  EXPECT_EQ(picked, (std::vector<Uuid>{tea.id}));
  EXPECT_TRUE(created.empty());
  EXPECT_TRUE(closed());
}

TEST_F(ProductBrowserTest, TheCreateRowHandsOnTheTrimmedNameAndCloses) {
  ProductBrowser* browser = open({}, std::nullopt);
  EXPECT_FALSE(browser->rows()->isVisibleTo(browser));
  EXPECT_TRUE(browser->footer()->isVisibleTo(browser));
  // The blanks and the line break at the ends go, while the blank inside "Oat milk" stays.
  browser->searchField()->setText(QStringLiteral(" Oat milk \n"));
  ASSERT_TRUE(browser->createRow()->isVisibleTo(browser));
  browser->createRow()->click();
  EXPECT_EQ(created, (std::vector<std::string>{"Oat milk"}));
  EXPECT_TRUE(picked.empty());
  EXPECT_TRUE(closed());
}

TEST_F(ProductBrowserTest, CancelCallsNeitherClosure) {
  ProductBrowser* browser = open({product("Milk")}, std::nullopt);
  // "Bread" could be created here, so cancelling has to discard a name that was ready to hand on.
  browser->searchField()->setText(QStringLiteral("Bread"));
  browser->cancelButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(picked.empty());
  EXPECT_TRUE(created.empty());
}

}  // namespace
}  // namespace product_browser_test
}  // namespace coffer
