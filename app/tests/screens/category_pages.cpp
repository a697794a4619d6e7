// The gallery's category pickers: the browser over a household's categories
// (in full with a branch unfolded, searched, without a match, empty, and
// choosing several), the menu's button in its states with its menu open,
// and the checklist in a form section.
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_browser.h"
#include "app/categories/category_checklist.h"
#include "app/categories/category_menu.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds the category picker pages of the gallery, each a finished widget returned by a function
// that takes the picture's language. A Household supplies sample categories, which go straight to
// the browser, menu or checklist and are never saved to the ledger. The scene or page keeps the
// chosen ids as members, and the controls read and write them through bindings that capture it.
// Because those controls also point into the page's app model, each destructor deletes the child
// widgets before the members go. Ids are made afresh for each Household, so options and chosen ids
// must come from the same one.
Category sample(const QString& name, std::int64_t order, const std::string& symbol,
                std::optional<Uuid> parent = std::nullopt) {
  Category c;
  c.id = Uuid::timeOrdered();
  c.name = name.toStdString();
  c.parentID = parent;
  c.symbolName = symbol;
  c.colorIndex = order;
  c.sortOrder = order;
  return c;
}

// A household's expense categories, in the picture's language.
struct Household {
  // Subcategories take the id of a parent initialised earlier in the list. The order number
  // restarts at 0 under each parent, so Rent, Utilities and Repairs are 0, 1 and 2 under Home
  // while Food is 1 at the top level. The same number also sets the colour, so Home and Rent share
  // colour 0.
  explicit Household(GalleryLanguage l)
      : home(sample(galleryText(l, "Home", "Casa"), 0, "house")),
        rent(sample(galleryText(l, "Rent", "Alquiler"), 0, "house", home.id)),
        utilities(sample(galleryText(l, "Utilities", "Suministros"), 1, "bolt", home.id)),
        repairs(sample(galleryText(l, "Repairs", "Reparaciones"), 2, "wrench.and.screwdriver",
                       home.id)),
        food(sample(galleryText(l, "Food", "Comida"), 1, "cart.fill")),
        groceries(sample(galleryText(l, "Groceries", "Supermercado"), 0, "cart.fill", food.id)),
        cafe(sample(galleryText(l, "Cafés and restaurants", "Cafeterías y restaurantes"), 1,
                    "cup.and.saucer.fill", food.id)),
        transport(sample(galleryText(l, "Transport", "Transporte"), 2, "car")),
        fuel(sample(galleryText(l, "Fuel", "Combustible"), 0, "fuelpump", transport.id)),
        parking(sample(galleryText(l, "Parking", "Aparcamiento"), 1, "parkingsign", transport.id)),
        health(sample(galleryText(l, "Health", "Salud"), 3, "heart")),
        travel(sample(galleryText(l, "Travel", "Viajes"), 4, "airplane")),
        gifts(sample(galleryText(l, "Gifts", "Regalos"), 5, "gift")) {}

  // The list is deliberately out of tree order: Parking stands between Rent and Utilities although
  // its parent is Transport. Whoever takes it has to group by parentID and sort by sortOrder
  // rather than rely on position.
  std::vector<Category> all() const {
    return {home, rent,      parking, utilities, repairs, food, groceries,
            cafe, transport, fuel,    health,    travel,  gifts};
  }
  // These are all subcategories, from three different parents, and their order differs from that
  // of all().
  std::vector<Uuid> mostUsed() const { return {groceries.id, rent.id, fuel.id, cafe.id}; }

  // Members are initialised in this order, whatever the constructor's list says. A parent must
  // stay ahead of its children: with rent before home, rent would copy an id that does not exist
  // yet.
  Category home, rent, utilities, repairs, food, groceries, cafe, transport, fuel, parking, health,
      travel, gifts;
};

// An app model over an empty ledger of its own, which makes "New category"
// available.
struct CategoryGalleryModel {
  // The clock is fixed on 15 March 2026, so a picture does not change with the day it is taken.
  // The store gets the environment only in the body, once both members exist.
  CategoryGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }
  // Declared before the store so that it is built first and destroyed last.
  AppEnvironment environment;
  CofferStore store;
};

// The window with the browser's sheet over it, the window dimmed behind.
class BrowserScene : public QWidget {
 public:
  // Layers are added from back to front: the window, the scrim, then the sheet. Only one of
  // chosenOne and chosenMany is bound to the browser, as many decides; the other just sits in its
  // member.
  BrowserScene(GalleryLanguage language, std::vector<Category> options, bool many,
               const char* query, std::optional<Uuid> chosenOne, std::vector<Uuid> chosenMany)
      : model_(std::make_unique<CategoryGalleryModel>()),
        chosenOne_(chosenOne),
        chosenMany_(std::move(chosenMany)),
        layers_(this) {
    auto* column = new QVBoxLayout;
    column->addStretch(1);
    // The release and the setParent below belong together: the unique pointer gives the window up
    // and the scene becomes its owner.
    QWidget* window =
        headedWindow(galleryText(language, "New transaction", "Nuevo movimiento"), column)
            .release();
    window->setParent(this);
    layers_.setPage(window);
    layers_.addScrim();
    CategoryBrowser* browser = nullptr;
    const CategoryTree tree = CategoryTree::fromCategories(options);
    // The browser has a constructor for each way of choosing. Several choices take just the tree
    // and a list binding; a single choice also takes a text for choosing none and the store. Both
    // bindings capture this, so the browser must not outlive the scene's members.
    if (many) {
      browser = new CategoryBrowser(
          tree,
          kit::Binding<std::vector<Uuid>>{[this] { return chosenMany_; },
                                          [this](std::vector<Uuid> ids) { chosenMany_ = ids; }});
    } else {
      browser = new CategoryBrowser(
          tree,
          CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
              [this] { return chosenOne_; }, [this](std::optional<Uuid> id) { chosenOne_ = id; }}},
          std::string("Leave unchanged"), std::nullopt, &model_->store);
    }
    // The query goes into the search field itself, after the browser is built, so the picture
    // shows the text in the field as well as its effect on the rows.
    browser->searchField()->setText(QString::fromUtf8(query));
    layers_.setSheet(browser, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::fixed({440, 640}), 72);
  }
  // QWidget's own destructor would delete the children too, but only after model_ and the chosen
  // ids were gone. findChildren returns a list of its own, so deleting children while walking it
  // is fine.
  ~BrowserScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  // The layers are in no Qt layout, so they have to be placed again whenever the scene changes
  // size.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<CategoryGalleryModel> model_;
  std::optional<Uuid> chosenOne_;
  std::vector<Uuid> chosenMany_;
  GallerySheetLayers layers_;
};

// The household is local, but the scene takes its options and ids by value and keeps nothing that
// points into it. Groceries is chosen, a subcategory, so the choice lies inside the Food branch.
// With empty set, that id stays chosen although no option carries it.
std::unique_ptr<QWidget> browserPage(GalleryLanguage language, const char* query, bool empty) {
  const Household household(language);
  return std::make_unique<BrowserScene>(language, empty ? std::vector<Category>{} : household.all(),
                                        false, query, household.groceries.id, std::vector<Uuid>{});
}

// The chosen ids mix a top-level category, Travel, with two subcategories, Fuel and Rent, and are
// not in tree order.
std::unique_ptr<QWidget> manyBrowserPage(GalleryLanguage language) {
  const Household household(language);
  return std::make_unique<BrowserScene>(
      language, household.all(), true, "", std::nullopt,
      std::vector<Uuid>{household.travel.id, household.fuel.id, household.rent.id});
}

// A page that keeps the values its controls are bound to.
class BoundPage : public QWidget {
 public:
  // Deletes the controls while the model and the chosen values they are bound to still exist.
  ~BoundPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  std::unique_ptr<CategoryGalleryModel> model = std::make_unique<CategoryGalleryModel>();
  std::vector<std::optional<Uuid>> chosenOnes = std::vector<std::optional<Uuid>>(4);
  std::vector<Uuid> chosenMany;

  // The binding holds the index and looks the element up on each call, so replacing the whole
  // vector later, as menuPage does, leaves it valid. The index is not checked and must stay below
  // the size of chosenOnes.
  kit::Binding<std::optional<Uuid>> one(std::size_t at) {
    return {[this, at] { return chosenOnes[at]; },
            [this, at](std::optional<Uuid> id) { chosenOnes[at] = id; }};
  }
};

// The label takes all the spare width, which pushes the control to the right edge. The row owns
// both once they are in its layout.
QWidget* labelled(const QString& title, QWidget* control) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->addWidget(new kit::KitLabel(title, kit::TypeRamp::Step::body, kit::ColorToken::ink), 1);
  line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
  return row;
}

// The menu's button in its states, and its menu open under the last one.
std::unique_ptr<QWidget> menuPage(GalleryLanguage language) {
  auto page = std::make_unique<BoundPage>();
  const Household household(language);
  // One value for each row added below, in the order of their indexes, and set before any menu is
  // built on them.
  page->chosenOnes = {std::nullopt, std::nullopt, household.rent.id, household.travel.id};
  auto* column = new QVBoxLayout;
  auto* form = new kit::Form;
  kit::FormSection* section =
      form->addSection(galleryText(language, "Category menu", "Menú de categorías"));
  // Returns the menu so that the caller can keep the one whose entries are drawn open.
  auto add = [&](const char* english, const char* spanish, std::size_t at,
                 std::optional<std::string> none, bool enabled) {
    auto* menu = new CategoryMenu(page->one(at), household.all(), household.mostUsed(),
                                  std::move(none), std::nullopt, &page->model->store);
    menu->setEnabled(enabled);
    section->addRow(labelled(galleryText(language, english, spanish), menu));
    return menu;
  };
  add("Nothing chosen", "Nada elegido", 0, std::nullopt, true);
  add("With a no-category text", "Con texto para ninguna", 1, std::string("Leave unchanged"), true);
  add("A subcategory chosen", "Una subcategoría elegida", 2, std::string("Leave unchanged"), true);
  // Index 3 is bound to Travel. The pointer is kept because entries() is asked of this menu below;
  // the button itself stays disabled.
  CategoryMenu* open = add("Disabled", "Desactivado", 3, std::nullopt, false);
  kit::formChrome(form);
  column->addWidget(form, 1);
  auto window = headedWindow(galleryText(language, "Rules", "Reglas"), column);
  window->setParent(page.get());
  // The page has no layout and no resize handler, so the window keeps exactly this size whatever
  // size the page gets.
  window->setGeometry(0, 0, 1240, 820);
  // The menu of the chosen subcategory, laid where it would pop up.
  kit::BuiltMenu built = kit::buildMenu(open->entries());
  // A QMenu is normally a popup window of its own and would not appear in a picture of the page.
  // Giving it the page as parent and plain widget flags makes it an ordinary child. Both calls
  // hide a widget, so show() has to come after them.
  QMenu* menu = built.menu.release();
  menu->setParent(page.get());
  menu->setWindowFlags(Qt::Widget);
  menu->setGeometry(QRect(QPoint(860, 330), menu->sizeHint()));
  menu->show();
  menu->raise();
  // The page already owns the window as its parent; without the release the unique pointer would
  // delete it on return.
  window.release();
  return page;
}

std::unique_ptr<QWidget> checklistPage(GalleryLanguage language) {
  auto page = std::make_unique<BoundPage>();
  const Household household(language);
  page->chosenMany = {household.rent.id, household.travel.id};
  auto* column = new QVBoxLayout;
  auto* header = new kit::KitLabel(galleryText(language, "Categories", "Categorías"),
                                   kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  header->setContentsMargins(28, 0, 0, 4);
  column->addWidget(header);
  // The bindings hold the plain pointer because the unique pointer is moved out on return, while
  // the page itself stays at the same address.
  BoundPage* bound = page.get();
  auto* checklist = new CategoryChecklist(
      kit::Binding<std::vector<Uuid>>{[bound] { return bound->chosenMany; },
                                      [bound](std::vector<Uuid> ids) { bound->chosenMany = ids; }},
      household.all(), household.mostUsed(), true);
  checklist->setFixedWidth(480);
  checklist->setContentsMargins(16, 0, 16, 0);
  column->addWidget(checklist, 0, Qt::AlignLeft);
  column->addStretch(1);
  auto window = headedWindow(galleryText(language, "Filter", "Filtro"), column);
  window->setParent(page.get());
  window->setGeometry(0, 0, 1240, 820);
  window.release();
  return page;
}

}  // namespace

// Each entry pairs a name with a builder that takes only the language, so lambdas fix the other
// arguments. The query "re" occurs, ignoring case, in names of both languages, such as Rent and
// Repairs or Reparaciones and Regalos, while "qqq" occurs in none.
std::vector<GalleryPage> categoryPages() {
  return {
      {QStringLiteral("category-browser"),
       [](GalleryLanguage language) { return browserPage(language, "", false); }},
      {QStringLiteral("category-browser-searching"),
       [](GalleryLanguage language) { return browserPage(language, "re", false); }},
      {QStringLiteral("category-browser-no-match"),
       [](GalleryLanguage language) { return browserPage(language, "qqq", false); }},
      {QStringLiteral("category-browser-empty"),
       [](GalleryLanguage language) { return browserPage(language, "", true); }},
      {QStringLiteral("category-browser-many"), manyBrowserPage},
      {QStringLiteral("category-menu"), menuPage},
      {QStringLiteral("category-checklist"), checklistPage},
  };
}

}  // namespace coffer::gallery
