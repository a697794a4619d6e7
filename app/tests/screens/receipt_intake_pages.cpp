// The gallery's receipt intake sheet: the "Choose the receipt" card, the
// reading panel, the nothing-found card with a receipt kept, the shop
// step with two candidates (one chosen) and with a new shop's name and its
// suggestions, the categories step with two chosen and a group open, and the items step
// full (a mismatch, the sums by category, the day asked for, half-read
// rows, a line of two prices unfolded, a proposal, a linked product and an
// adjustment), empty, and with three receipts in its bar; and the choice
// of two receipts one above the other in a photo read as the program does. Each sheet has an app
// model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/form_style.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/receipts/receipt_categories_step.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_intake_view.h"
#include "app/receipts/receipt_items_step.h"
#include "app/receipts/staged_line_list.h"
#include "core/dates/clock.h"
#include "core/support/interface_texts.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using IntakePhase = ReceiptIntakeModel::Phase;

// Each value stands for one page. It picks the data intakePage puts in the model, the phase it
// sets and what it does to the finished view, so a new value needs a case in that switch and an
// entry in receiptIntakePages.
enum class IntakeState {
  choose,
  reading,
  nothing,
  shop,
  newShop,
  categories,
  items,
  lines,
  itemsEmpty,
  receipts,
  readShort,
  severalReceipts,
  oneAboveAnother,
};

// The amount is in minor units: 189 gives 1.89 euros.
Money intakeEuros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The quantity is in thousandths, so the default 1000 is one. `minor` is the total of the whole
// part, not the price of one: 120 with a quantity of 2000 is two for 1.20 together. The unit price
// stays empty, and each call makes a new id.
StagedReceiptLine::Part intakePart(const QString& text, std::int64_t minor,
                                   std::int64_t quantity = 1000,
                                   std::optional<PackageUnit> unit = std::nullopt) {
  return StagedReceiptLine::Part{.id = Uuid::timeOrdered(),
                                 .rawText = text.toStdString(),
                                 .quantityMilli = quantity,
                                 .unitPrice = std::nullopt,
                                 .lineTotal = intakeEuros(minor),
                                 .quantityUnit = unit};
}

// Category and product stay unset here. The caller fills them in before the line is copied into a
// paper, since later changes to its own variable would not reach the copy.
StagedReceiptLine intakeLine(std::vector<StagedReceiptLine::Part> parts,
                             ReceiptLineKind kind = ReceiptLineKind::product) {
  StagedReceiptLine line;
  line.kind = kind;
  line.parts = std::move(parts);
  return line;
}

// The window dimmed under the intake sheet, owning the app model.
class IntakeScene : public QWidget {
 public:
  // The page is built on loaded data: the categories are saved, the store is given the
  // environment, and the constructor returns only when the reference data is in. The wait runs the
  // event loop instead of blocking, so events queued for this thread are still handled meanwhile.
  explicit IntakeScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    const bool spanish = language == GalleryLanguage::spanish;
    // This must come first among the categories, because bakery and dairy take its id as their
    // parent. The order numbers count among siblings: food, home and drinks are 0, 1 and 2 at the
    // top level, bakery and dairy are 0 and 1 under food.
    food = category(spanish ? "Alimentación" : "Groceries", 0, std::nullopt, 3);
    bakery = category(spanish ? "Panadería" : "Bakery", 0, food.id, 3);
    dairy = category(spanish ? "Lácteos" : "Dairy", 1, food.id, 3);
    home = category(spanish ? "Hogar" : "Household", 1, std::nullopt, 6);
    drinks = category(spanish ? "Bebidas" : "Drinks", 2, std::nullopt, 1);
    // The parent stands before its children in this list, so its row already exists when theirs
    // are written.
    for (const Category& c : {food, bakery, dairy, home, drinks}) environment_.categories->save(c);
    store_.setEnvironment(environment_);
    const QFuture<void> load = store_.loadReferenceData(environment_);
    while (!load.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
    layers_.addScrim();
  }
  // QWidget would delete the children only after this class's members are gone, so they are
  // deleted here, while the store they were built on still lives. Only direct children are
  // collected, as each deletes its own descendants. Then the pool is drained, so that no task is
  // still running when the store and the environment go.
  ~IntakeScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  // The reference data is loaded again after the save, so the store knows the payee by the time
  // its id is used. The name is the same in both languages.
  Payee addPayee(const char* name) {
    Payee payee{Uuid::timeOrdered(), name, std::nullopt};
    environment_.payees->save(payee);
    const QFuture<void> load = store_.loadReferenceData(environment_);
    while (!load.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return payee;
  }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({620, 560}, 760), 40);
  }

  // Public because intakePage needs their ids for lines and for chosen categories.
  Category food, bakery, dairy, home, drinks;

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }
  // The layers are laid out again once the window is shown, and the events posted by that are
  // handled before the call returns.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    layers_.layOut();
    QCoreApplication::processEvents();
  }

 private:
  // The parent also decides the symbol: a child gets the basket, a top-level category the cart.
  static Category category(const char* name, std::int64_t order, std::optional<Uuid> parent,
                           std::int64_t color) {
    return Category{.id = Uuid::timeOrdered(),
                    .parentID = parent,
                    .name = name,
                    .kind = CategoryKind::expense,
                    .colorIndex = color,
                    .symbolName = parent ? "basket" : "cart",
                    .sortOrder = order};
  }

  // The order matters: members are destroyed from the last to the first, so the layers go before
  // the store and the store before the environment it was given.
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
};

// Fills the model first, then sets the phase, and only then builds the view on it, so the view
// starts from the finished state. Unfolding a row, scrolling and importing a photo need the view
// and come last.
std::unique_ptr<QWidget> intakePage(GalleryLanguage language, IntakeState state) {
  auto scene = std::make_unique<IntakeScene>(language);
  auto* model = new ReceiptIntakeModel(CurrencyCode::eur());
  const auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish);
  };
  // The two products are given to the model alone and are not saved in the scene's ledger. Lines
  // and proposals refer to them by id.
  const Product milk{.id = Uuid::timeOrdered(),
                     .name = text("Whole milk", "Leche entera").toStdString()};
  const Product bread{.id = Uuid::timeOrdered(),
                      .name = text("Sandwich bread", "Pan de molde").toStdString()};
  model->setProducts({milk, bread});
  // One paper shared by the states below. Those that leave it out of setPapers show a model
  // without receipts.
  StagedPaper paper;
  paper.id = Uuid::timeOrdered();
  paper.printedMerchant = "CORNER MARKET";
  const bool full =
      state == IntakeState::items || state == IntakeState::lines || state == IntakeState::receipts;
  // The nothing-found page takes the same filled paper, which is the receipt it has kept.
  if (full || state == IntakeState::nothing) {
    StagedReceiptLine linked = intakeLine({intakePart(text("SANDWICH BREAD", "PAN MOLDE"), 189)});
    linked.productID = bread.id;
    StagedReceiptLine proposed = intakeLine({intakePart(text("WH MILK 1L", "LECHE ENT 1L"), 98)});
    // One line with two parts: two for 1.20 and one more for 0.45, 1.65 in all.
    StagedReceiptLine twice = intakeLine(
        {intakePart(text("YOGHURT", "YOGUR"), 120, 2000, PackageUnit::unit),
         intakePart(text("YOGHURT PROMO", "YOGUR OFERTA"), 45, 1000, PackageUnit::unit)});
    StagedReceiptLine soap =
        intakeLine({intakePart(text("DISH SOAP", "LAVAVAJILLAS"), 235, 1000, PackageUnit::unit)});
    // The one line here with a category of its own.
    soap.categoryID = scene->home.id;
    StagedReceiptLine bag =
        intakeLine({intakePart(text("BAG", "BOLSA"), 15)}, ReceiptLineKind::adjustment);
    // The line of two prices must stay at index 2, which is the row unfolded further down.
    paper.lines = {linked, proposed, twice, soap, bag};
    // The parts add up to 189 + 98 + 165 + 235 + 15 = 702, so the stated 760 is 58 more. Adding
    // the unread 60 gives 762, which does not match either.
    paper.statedTotal = intakeEuros(760);
    // The two halves of a failed reading: one row has an amount and no text, the other a text and
    // no amount.
    paper.unread = {UnreadReceiptRow{"", intakeEuros(60)},
                    UnreadReceiptRow{text("OLIVE OIL", "ACEITE").toStdString(), std::nullopt}};
    model->setPapers({paper});
    // The proposal is keyed by the line's id, so it has to come from the same line that was copied
    // into the paper.
    model->setProposals({{proposed.id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
    model->setChosenCategories({scene->food.id, scene->home.id});
    // 4 March and 3 April: the same 3 and 4 read in either order, which is why the day has to be
    // asked for.
    model->setDateAlternatives({{2026, 3, 4}, {2026, 4, 3}});
  }
  // Replaces the single paper set above with three that differ in what names them: the first has a
  // printed merchant, the second a known payee, the third neither, nor a stated total.
  if (state == IntakeState::receipts) {
    const Payee bakery = scene->addPayee("Bakery Rosa");
    StagedPaper second;
    second.id = Uuid::timeOrdered();
    second.payeeID = bakery.id;
    second.lines = {intakeLine({intakePart(text("BAGUETTE", "BARRA"), 120)})};
    second.statedTotal = intakeEuros(120);
    StagedPaper third;
    third.id = Uuid::timeOrdered();
    third.lines = {intakeLine({intakePart(text("NEWSPAPER", "PERIODICO"), 250)})};
    model->setPapers({paper, second, third});
  }
  // Both shop pages have the same three payees and printed name. One offers two of the payees as
  // candidates and chooses the first, the other types "Market", a word found in Corner Market and
  // Market Hall but not in Corner Shop Ltd.
  if (state == IntakeState::shop || state == IntakeState::newShop) {
    const Payee corner = scene->addPayee("Corner Market");
    const Payee cornerShop = scene->addPayee("Corner Shop Ltd");
    scene->addPayee("Market Hall");
    model->setPrintedMerchant("CORNER MKT 0412");
    if (state == IntakeState::shop) {
      model->setMerchantCandidates(
          {{corner.id, PayeeMatchTier::normalized}, {cornerShop.id, PayeeMatchTier::similar}});
      model->setChosenPayeeID(corner.id);
    } else {
      model->setTypedMerchant("Market");
    }
  }
  if (state == IntakeState::readShort) {
    paper.lines = {intakeLine({intakePart(text("SANDWICH BREAD", "PAN MOLDE"), 189)})};
    paper.readShort = true;
    model->setPapers({paper});
  }
  // One paper marked as holding several receipts, unlike the three separate papers above. Its
  // lines make 189 + 95 = 284 while the stated 189 covers just the first.
  if (state == IntakeState::severalReceipts) {
    paper.lines = {intakeLine({intakePart(text("SANDWICH BREAD", "PAN MOLDE"), 189)}),
                   intakeLine({intakePart(text("WHOLE MILK", "LECHE ENTERA"), 95)})};
    paper.statedTotal = intakeEuros(189);
    paper.severalReceipts = true;
    model->setPapers({paper});
  }
  // A total of 12.50 with no lines at all.
  if (state == IntakeState::itemsEmpty) {
    paper.statedTotal = intakeEuros(1250);
    model->setPapers({paper});
  }
  // There is no default case, so a compiler that warns about unhandled enum values will point here
  // when a state is added.
  switch (state) {
    case IntakeState::choose:
      model->setPhase(IntakePhase::blocked(
          localizedInAppLanguage("Choose a photo or a PDF of the receipt. It is read on this "
                                 "computer.")));
      break;
    case IntakeState::reading:
      model->setPhase(IntakePhase::reading());
      break;
    case IntakeState::nothing:
      model->setPhase(IntakePhase::nothingFound());
      break;
    case IntakeState::shop:
    case IntakeState::newShop:
      model->setPhase(IntakePhase::merchant());
      break;
    case IntakeState::categories:
      // Dairy is a child of food and home is at the top level, so one choice lies inside a group
      // and the other outside.
      model->setChosenCategories({scene->dairy.id, scene->home.id});
      model->setPhase(IntakePhase::categories());
      break;
    case IntakeState::items:
    case IntakeState::lines:
    case IntakeState::itemsEmpty:
    case IntakeState::receipts:
    case IntakeState::readShort:
    case IntakeState::severalReceipts:
      model->setPhase(IntakePhase::items());
      break;
    case IntakeState::oneAboveAnother:
      // Its phase comes of the reading.
      break;
  }
  auto* view = new ReceiptIntakeView(scene->store(), nullptr, model);
  scene->setSheet(view);
  // The import goes through the view, so the view has to exist already. The function returns only
  // when the reading has finished, and the loop keeps events running until then.
  if (state == IntakeState::oneAboveAnother) {
    // Two receipts one above the other, read from the corpus's photo.
    const QFuture<void> read = view->importChosenFile(std::filesystem::path(COFFER_RECEIPT_CORPUS) /
                                                      "forms/f00-es-stacked.jpg");
    while (!read.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Index 2 is the line of two prices. The checks skip the unfolding when there is no items step
  // or it has fewer than three rows.
  if (full && view->itemsStep() != nullptr && view->itemsStep()->lineList()->rows().size() > 2)
    view->itemsStep()->lineList()->toggleExpanded(2);
  // Scrolling works from the widgets' laid-out positions, which are not final while the page is
  // being built, so it is handed over to run before the drawing.
  if (state == IntakeState::lines) {
    beforeGalleryDraw(view, [view] {
      ReceiptItemsStep* step = view->itemsStep();
      step->form()->ensureWidgetVisible(step->addItemButton(), 0, 40);
    });
  }
  return scene;
}

// The state is captured by value because the function is called after this one has returned. Each
// call builds a new scene.
GalleryPage intakeGalleryPage(const char* name, IntakeState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return intakePage(language, state); }};
}

}  // namespace

std::vector<GalleryPage> receiptIntakePages() {
  return {
      intakeGalleryPage("receipt-intake-choose", IntakeState::choose),
      intakeGalleryPage("receipt-intake-reading", IntakeState::reading),
      intakeGalleryPage("receipt-intake-nothing", IntakeState::nothing),
      intakeGalleryPage("receipt-intake-shop", IntakeState::shop),
      intakeGalleryPage("receipt-intake-new-shop", IntakeState::newShop),
      intakeGalleryPage("receipt-intake-categories", IntakeState::categories),
      intakeGalleryPage("receipt-intake-items", IntakeState::items),
      intakeGalleryPage("receipt-intake-lines", IntakeState::lines),
      intakeGalleryPage("receipt-intake-items-empty", IntakeState::itemsEmpty),
      intakeGalleryPage("receipt-intake-receipts", IntakeState::receipts),
      intakeGalleryPage("receipt-intake-read-short", IntakeState::readShort),
      intakeGalleryPage("receipt-intake-several-receipts", IntakeState::severalReceipts),
      intakeGalleryPage("receipt-intake-one-above-another", IntakeState::oneAboveAnother),
  };
}

}  // namespace coffer::gallery
