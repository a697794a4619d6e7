// The gallery's transaction editor pages: the split part rows of an expense
// with the "Unallocated" figure, the same paid from several accounts with
// the account section's shares, a transfer's "From" and "To" between
// accounts of two currencies, and an income's kind, amount and category; and
// the editor sheet for a new expense, an income, a transfer, a saved expense
// and a Save pressed without an amount, and Escape asking before it drops a
// typed amount. Each page has an app model of its own over an in-memory
// ledger.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/account_section.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_section.h"
#include "app/editor/editor_choices.h"
#include "app/editor/kind_section.h"
#include "app/editor/split_part_rows.h"
#include "app/editor/transaction_editor_view.h"
#include "app/editor/transfer_section.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/access/app_database.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Builds the sample editor widgets the gallery draws, first as loose form sections and then as the
// whole editor sheet. Each page function creates a widget that owns its ledger and store, fills a
// draft, builds the editor parts on that draft and hands the widget to the caller. Those parts
// refer to the draft and store, so both scene classes delete their child widgets before their own
// members go. The sheet scene needs its sheet set before it is shown, and steps that need a
// prepared editor wait for its show event. The tables pair names with functions, so listing pages
// builds none.
Account editorAccount(GalleryLanguage language, const char* english, const char* spanish,
                      const char* currency) {
  // The opening balance takes the same currency code as the account, so the dollar account opens
  // at zero dollars and not zero euros.
  return Account{.id = Uuid::timeOrdered(),
                 .name = galleryText(language, english, spanish).toStdString(),
                 .type = AccountType::checking,
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2026, 1, 1}};
}

// The app model over a ledger of its own: three accounts (one in dollars)
// and a few expense categories, loaded as a reload leaves them; and a new
// expense draft on the first account.
class EditorPage : public QWidget {
 public:
  // The order matters: accounts and categories are saved to the ledger first, then read back into
  // the store, and the draft comes last because it starts on the first account's id. The fixed
  // clock gives the store the same day as the draft, 15 March 2026, whatever day the gallery is
  // drawn.
  explicit EditorPage(GalleryLanguage language)
      : everyday(editorAccount(language, "Everyday", "Día a día", "EUR")),
        card(editorAccount(language, "Credit card", "Tarjeta de crédito", "EUR")),
        dollars(editorAccount(language, "Travel dollars", "Dólares de viaje", "USD")),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    kit::sheetBackground(this);
    for (const Account& a : {everyday, card, dollars}) environment_.accounts->save(a);
    // Saves a category and also returns it, so that the page functions can use its id in a draft.
    // One number serves as both colour and sort order: groceries get 1, household 4 and dining 6,
    // so two categories with the same colour would also share a sort position.
    auto category = [&](const char* english, const char* spanish, const char* symbol, int color) {
      Category c;
      c.id = Uuid::timeOrdered();
      c.name = galleryText(language, english, spanish).toStdString();
      c.symbolName = symbol;
      c.colorIndex = color;
      c.sortOrder = color;
      environment_.categories->save(c);
      return c;
    };
    groceries = category("Groceries", "Supermercado", "cart", 1);
    household = category("Household", "Hogar", "house", 4);
    dining = category("Eating out", "Restaurantes", "fork.knife", 6);
    store_.setEnvironment(environment_);
    // The lists are set directly on the store's areas instead of through a reload, so there is no
    // future to wait for. They are read back from the ledger, which is why the saves above have to
    // come first.
    store_.accountsArea().setAccounts(environment_.accounts->accounts(false));
    store_.categoriesArea().setCategories(environment_.categories->categories(false));
    // Household is left out on purpose of the page data: splitRows passes this list on, so the
    // rows get two most used categories out of three.
    store_.categoriesArea().setMostUsedCategoryIDs({groceries.id, dining.id});
    draft = std::make_unique<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                               everyday.id);
    // Set last, so amount() can be called only once the constructor is done. Before this line the
    // separator is empty and "60" with "00" would join to "6000".
    decimal_ = language == GalleryLanguage::spanish ? "," : ".";
  }
  // Members are destroyed before the QWidget base class deletes its children, so without this the
  // sections would outlive the draft and store. Only direct children are listed because each
  // deletes its own descendants; a recursive list would delete the nested ones twice.
  ~EditorPage() override {
    // The widgets go before the draft and the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  // An amount typed in the page's language.
  std::string amount(const char* whole, const char* cents) const {
    // "60" and "00" give "60,00" on a Spanish page and "60.00" on the other. The two pieces are
    // joined as they are, so the cents need both digits.
    return std::string(whole) + decimal_ + cents;
  }
  // A form under a page header, filling the page.
  kit::Form* form(const QString& title) {
    // The layout is installed on the page itself and a widget holds only one, so this is called
    // once for each page.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new kit::PageHeader(title));
    auto* made = new kit::Form;
    // The stretch of 1 gives the form all the height the header leaves.
    column->addWidget(made, 1);
    return made;
  }
  // The category and account choices are worked out from the draft's values at the moment of the
  // call, so the shape, split and parts have to be set on the draft before this. The last argument
  // is a callback that does nothing here.
  SplitPartRows* splitRows() {
    return new SplitPartRows(*draft, store_, categoryChoices(store_, draft->values()),
                             store_.mostUsedCategoryIDs(), accountChoices(store_, draft->values()),
                             {card.id}, draft->currency(), [] {});
  }

  CofferStore& store() { return store_; }

  Account everyday;
  Account card;
  Account dollars;
  Category groceries;
  Category household;
  Category dining;
  // Null until the end of the constructor; splitRows and the page functions dereference it without
  // a check.
  std::unique_ptr<TransactionDraft> draft;

 private:
  AppEnvironment environment_;
  CofferStore store_;
  std::string decimal_;
};

std::unique_ptr<QWidget> splitRowsPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  // The reference stays good after the page is returned, since moving the unique pointer does not
  // move the page or its draft.
  TransactionDraft& draft = *page->draft;
  draft.setAmountText(page->amount("100", "00"));
  draft.setSplit(true);
  // The parts add up to 60.00 + 25.00 = 85.00 of the 100.00 typed above, which leaves 15.00
  // without a part. They name no account, since this page splits by category alone.
  draft.setParts(
      {{Uuid::timeOrdered(), std::nullopt, page->groceries.id, page->amount("60", "00")},
       {Uuid::timeOrdered(), std::nullopt, page->household.id, page->amount("25", "00")}});
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection(kit::interfaceText("Category"))->addRow(page->splitRows());
  form->addSection(kit::interfaceText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> splitAccountsPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setAmountText(page->amount("80", "00"));
  draft.setSplitsAccounts(true);
  // Here each part names its account: the first account has 42.50 + 12.00 = 54.50 over two parts
  // and the card 30.00. Together that is 84.50 against the 80.00 typed, so the parts exceed the
  // amount by 4.50.
  draft.setParts(
      {{Uuid::timeOrdered(), page->everyday.id, page->groceries.id, page->amount("42", "50")},
       {Uuid::timeOrdered(), page->card.id, page->dining.id, page->amount("30", "00")},
       {Uuid::timeOrdered(), page->everyday.id, page->household.id, page->amount("12", "00")}});
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection(kit::interfaceText("Category"))->addRow(page->splitRows());
  form->addSection(kit::interfaceText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

// An income without a category: the kind, the amount, the one category
// with its note and the account.
std::unique_ptr<QWidget> incomePage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  // No category is set after this, so the category section is drawn with nothing chosen. Its last
  // argument, a list, is empty too.
  draft.setShape(DraftShape::income);
  draft.setAmountText(page->amount("1250", "00"));
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection()->addRow(new KindSection(draft));
  form->addSection()->addRow(new AmountSection(draft));
  form->addSection(kit::interfaceText("Category"))
      ->addRow(new CategorySection(draft, page->store(), {page->card.id}, {}));
  form->addSection(kit::interfaceText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> transferPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setShape(DraftShape::transfer);
  draft.setAmountText(page->amount("250", "00"));
  // The draft starts on the euro account, so pointing the destination at the dollar account is
  // what makes this a transfer between two currencies.
  draft.setDestinationAccountID(page->dollars.id);
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  // The same account section that other pages put under "Account" serves as the source side here;
  // only the destination needs a section of its own.
  form->addSection(kit::interfaceText("From"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  form->addSection(kit::interfaceText("To"),
                   galleryText(language,
                               "Move money between your own accounts. Your net worth does not "
                               "change.",
                               "Mueve dinero entre tus propias cuentas. Tu patrimonio no cambia."))
      ->addRow(new TransferSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

}  // namespace

// The names identify the pages and the functions are stored uncalled, so each call of one builds a
// new page with a new ledger.
std::vector<GalleryPage> editorPages() {
  return {
      {QStringLiteral("editor-split-rows"), splitRowsPage},
      {QStringLiteral("editor-split-accounts"), splitAccountsPage},
      {QStringLiteral("editor-transfer"), transferPage},
      {QStringLiteral("editor-income"), incomePage},
  };
}

// The editor sheet itself: a new expense filled in, an income without a
// category, a transfer, a saved expense being edited, a new expense whose
// Save was pressed without an amount, and one whose typed amount Escape asks
// about; then the receipt's place, scrolled to: a staged receipt whose
// items miss the amount and that printed another currency, and a new
// expense split in two with items listed that fall short of one part.

namespace editor_sheet_pages {
namespace {

// Picks how sheetPage fills the draft and what it does afterwards. A new state needs a case in
// that switch and an entry in editorSheetPages; the states problem, discard, staged and items also
// have work outside the switch.
enum class SheetState { expense, income, transfer, editing, problem, discard, staged, items };

Account sheetAccount(GalleryLanguage language, const char* english, const char* spanish,
                     const char* currency) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = galleryText(language, english, spanish).toStdString(),
                 .type = AccountType::checking,
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2026, 1, 1}};
}

// The app model over a ledger of its own, loaded, under a window dimmed
// behind the sheet.
class EditorSheetScene : public QWidget {
 public:
  // Unlike the form pages, this scene loads its store through a real reload, after the accounts
  // and categories are saved. The backdrop and scrim are made here, while the sheet comes later
  // through setSheet.
  explicit EditorSheetScene(GalleryLanguage language)
      : everyday(sheetAccount(language, "Everyday", "Día a día", "EUR")),
        card(sheetAccount(language, "Credit card", "Tarjeta de crédito", "EUR")),
        dollars(sheetAccount(language, "Travel dollars", "Dólares de viaje", "USD")),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        decimal_(language == GalleryLanguage::spanish ? "," : ".") {
    kit::sheetBackground(this);
    for (const Account& a : {everyday, card, dollars}) environment_.accounts->save(a);
    // The kind defaults to expense, so only the salary category has to name its own.
    auto category = [&](const char* english, const char* spanish, const char* symbol, int color,
                        CategoryKind kind = CategoryKind::expense) {
      Category c;
      c.id = Uuid::timeOrdered();
      c.name = galleryText(language, english, spanish).toStdString();
      c.symbolName = symbol;
      c.colorIndex = color;
      c.sortOrder = color;
      c.kind = kind;
      environment_.categories->save(c);
      return c;
    };
    groceries = category("Groceries", "Supermercado", "cart", 1);
    dining = category("Eating out", "Restaurantes", "fork.knife", 6);
    salary = category("Salary", "Nómina", "briefcase", 3, CategoryKind::income);
    store_.setEnvironment(environment_);
    // The loop below handles events in turns of at most 5 ms until the reload is finished, instead
    // of blocking the thread. The constructor therefore returns with a loaded store, and a page
    // can build its draft and editor straight away.
    QFuture<void> done = store_.reload();
    while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    backdrop_ = new QWidget(this);
    auto* column = new QVBoxLayout(backdrop_);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(new kit::PageHeader(galleryText(language, "Transactions", "Movimientos")));
    column->addStretch(1);
    scrim_ = new GalleryScrim(this);
  }
  // The base class would delete the children only after the store and environment are gone, so the
  // direct children are deleted here and take their descendants with them.
  ~EditorSheetScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  std::string amount(const char* whole, const char* cents) const {
    return std::string(whole) + decimal_ + cents;
  }
  CofferStore& store() { return store_; }
  // Has to be called before the scene is shown, because showEvent and resizeEvent use the view and
  // the sheet without a null check. Resetting the window flags to Qt::Widget keeps the host inside
  // the scene as a child instead of a window of its own.
  TransactionEditorView* setSheet(std::shared_ptr<TransactionDraft> draft) {
    view_ = new TransactionEditorView(store_, std::move(draft));
    sheet_ = new kit::SheetHost(view_, this);
    sheet_->setWindowFlags(Qt::Widget);
    sheet_->sheetChromeForwarding(false);
    return view_;
  }
  // Steps run in the order they were added, once the editor is prepared. One added after the show
  // event waits for the next show event.
  void afterShown(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // The question over the sheet, drawn in the scene.
  void showQuestion(kit::DestructiveConfirmation* question) {
    // Changing the window flags hides a widget, so show() has to come after it. Turning off
    // deletion on close keeps question_ from dangling if the question is closed while the scene
    // still holds it. The scrim and the question are placed by hand at the end, since no resize
    // need follow.
    question_ = question;
    question_->setWindowFlags(Qt::Widget);
    question_->setAttribute(Qt::WA_DeleteOnClose, false);
    question_->show();
    questionScrim_ = new GalleryScrim(this);
    questionScrim_->show();
    placeQuestion();
  }

  Account everyday;
  Account card;
  Account dollars;
  Category groceries;
  Category dining;
  Category salary;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // The steps below act on a prepared editor, so this waits for the preparation while events
    // keep running. The list is not emptied afterwards, so a second show event prepares the view
    // and runs the steps again.
    QFuture<void> prepared = view_->prepare();
    while (!prepared.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (const auto& step : steps_) step();
  }
  void resizeEvent(QResizeEvent*) override {
    backdrop_->setGeometry(rect());
    scrim_->setGeometry(rect());
    scrim_->raise();
    // The local names hide the widget's own width() and height(), hence the this-> below. The
    // sheet is at least 520 wide, and at most 760 high or 60 less than the scene. In a scene of
    // 900 by 800 with a narrow hint it is 520 by 740 at x 190, y 40, which leaves 20 below it.
    const int width = std::max(sheet_->minimumSizeHint().width(), 520);
    const int height = std::min(this->height() - 60, 760);
    sheet_->setGeometry(QRect(QPoint((this->width() - width) / 2, 40), QSize(width, height)));
    scrim_->setSheet(sheet_->geometry());
    // Raised after the scrim, so the layers from the back are backdrop, scrim and sheet. The
    // question is placed last because it is laid out against the sheet's new geometry.
    sheet_->raise();
    placeQuestion();
  }
  void placeQuestion() {
    // Most scenes have no question, and resizeEvent calls this for all of them.
    if (question_ == nullptr) return;
    questionScrim_->setGeometry(rect());
    // This second scrim goes above the sheet, dimming it as the first one dims the backdrop.
    questionScrim_->raise();
    placeAlert(*question_, sheet_->geometry());
  }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  std::string decimal_;
  QWidget* backdrop_ = nullptr;
  GalleryScrim* scrim_ = nullptr;
  kit::SheetHost* sheet_ = nullptr;
  TransactionEditorView* view_ = nullptr;
  kit::DestructiveConfirmation* question_ = nullptr;
  GalleryScrim* questionScrim_ = nullptr;
  std::vector<std::function<void()>> steps_;
};

std::unique_ptr<QWidget> sheetPage(GalleryLanguage language, SheetState state) {
  auto scene = std::make_unique<EditorSheetScene>(language);
  std::shared_ptr<TransactionDraft> draft;
  if (state == SheetState::editing) {
    LedgerTransaction saved;
    saved.id = Uuid::timeOrdered();
    saved.date = {2026, 3, 9};
    saved.status = TransactionStatus::cleared;
    // The two entries balance: -43.80 on the card without a category and +43.80 carrying the
    // category, 4380 being cents. Both name the card account.
    saved.entries = {Entry{.id = Uuid::timeOrdered(),
                           .accountID = scene->card.id,
                           .amount = Money(-4380, CurrencyCode::eur())},
                     Entry{.id = Uuid::timeOrdered(),
                           .accountID = scene->card.id,
                           .categoryID = scene->dining.id,
                           .amount = Money(4380, CurrencyCode::eur())}};
    draft = std::make_shared<TransactionDraft>(
        saved, galleryText(language, "Corner bistro", "Bistró de la esquina").toStdString(),
        CurrencyCode::eur());
  } else {
    draft = std::make_shared<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                               scene->everyday.id);
  }
  // Everything typed beforehand goes into the draft here, before the editor view is built on it.
  // The editing state adds nothing, as its draft already comes from the saved transaction.
  switch (state) {
    case SheetState::expense:
      draft->setAmountText(scene->amount("36", "40"));
      draft->setCategoryID(scene->groceries.id);
      break;
    case SheetState::income:
      draft->setShape(DraftShape::income);
      draft->setAmountText(scene->amount("2150", "00"));
      break;
    case SheetState::transfer:
      draft->setShape(DraftShape::transfer);
      draft->setAmountText(scene->amount("250", "00"));
      draft->setDestinationAccountID(scene->card.id);
      break;
    case SheetState::editing:
      break;
    case SheetState::problem:
    case SheetState::discard:
      // Both states leave the amount empty: one presses Save that way, the other gets its amount
      // only after the editor is shown.
      draft->setCategoryID(scene->groceries.id);
      break;
    case SheetState::staged: {
      draft->setAmountText(scene->amount("24", "90"));
      draft->setCategoryID(scene->groceries.id);
      StagedPaper paper;
      paper.id = Uuid::timeOrdered();
      paper.printedCurrency = "$";
      // Makes one receipt line with a part for each price, all with the same text. Two prices of
      // 129 for the milk thus become one line of two parts and not two lines.
      const auto line = [](const QString& text, std::vector<std::int64_t> prices) {
        StagedReceiptLine made;
        for (std::int64_t price : prices) {
          made.parts.push_back({Uuid::timeOrdered(), text.toStdString(), 1000, std::nullopt,
                                Money(price, CurrencyCode::eur()), std::nullopt});
        }
        return made;
      };
      // The items add up to 1.29 + 1.29 + 2.45 + 19.80 = 24.83, which is 0.07 less than the 24.90
      // typed. The prices are in euros although the paper's printed currency is "$".
      paper.lines = {line(galleryText(language, "WHOLE MILK", "LECHE ENTERA"), {129, 129}),
                     line(galleryText(language, "BREAD", "PAN"), {245}),
                     line(galleryText(language, "APPLES", "MANZANAS"), {1980})};
      draft->setStaged(StagedReceipt{{paper}, {}, std::nullopt});
      break;
    }
    case SheetState::items: {
      draft->setAmountText(scene->amount("60", "00"));
      draft->setSplit(true);
      draft->setParts({DraftPart{Uuid::timeOrdered(), std::nullopt, scene->groceries.id,
                                 scene->amount("40", "00")},
                       DraftPart{Uuid::timeOrdered(), std::nullopt, scene->dining.id,
                                 scene->amount("20", "00")}});
      // Each item carries the id of the draft's transaction and the category of one of the parts
      // above. No receipt or product is attached.
      const auto item = [&](const Uuid& category, const QString& text, std::int64_t total) {
        return ReceiptLineItem{.id = Uuid::timeOrdered(),
                               .transactionID = draft->id(),
                               .receiptID = std::nullopt,
                               .productID = std::nullopt,
                               .categoryID = category,
                               .rawText = text.toStdString(),
                               .quantityMilli = 1000,
                               .quantityUnit = std::nullopt,
                               .unitPrice = std::nullopt,
                               .lineTotal = Money(total, CurrencyCode::eur())};
      };
      PendingItemization pending;
      // Rice and oil come to 24.50 + 15.50 = 40.00, exactly the groceries part. The coffee's 13.20
      // leaves 6.80 of the 20.00 dining part without items.
      pending.lines = {
          item(scene->groceries.id, galleryText(language, "Rice", "Arroz"), 2450),
          item(scene->groceries.id, galleryText(language, "Olive oil", "Aceite"), 1550),
          item(scene->dining.id, galleryText(language, "Coffee", "Café"), 1320)};
      draft->setPending(pending);
      break;
    }
  }
  TransactionEditorView* view = scene->setSheet(draft);
  // The scroll is put off until just before the drawing, since how far to scroll depends on the
  // sheet's final layout.
  if (state == SheetState::staged || state == SheetState::items) {
    beforeGalleryDraw(view,
                      [view] { view->form()->ensureWidgetVisible(view->receiptPlace(), 0, 0); });
  }
  if (state == SheetState::problem) scene->afterShown([view] { view->attemptSave(); });
  if (state == SheetState::discard) {
    // A plain pointer, because the scene owns the step that captures it; the step cannot outlive
    // the scene.
    EditorSheetScene* shown = scene.get();
    // The amount is typed only after the preparation, then Escape is sent to the scene. sendEvent
    // delivers at once, which lets the event live on the stack and the question be looked up on
    // the next line. If no question was raised, the sheet is drawn without one. The step shares
    // ownership of the draft it changes.
    scene->afterShown([view, shown, draft, amount = scene->amount("12", "80")] {
      draft->setAmountText(amount);
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(shown, &escape);
      if (kit::DestructiveConfirmation* question = view->discardQuestion()) {
        shown->showQuestion(question);
      }
    });
  }
  return scene;
}

}  // namespace
}  // namespace editor_sheet_pages

std::vector<GalleryPage> editorSheetPages() {
  using namespace editor_sheet_pages;
  const auto sheet = [](SheetState state) {
    // The state is captured by value, because the returned function is called long after the outer
    // call that received it has ended.
    return [state](GalleryLanguage language) { return sheetPage(language, state); };
  };
  return {
      {QStringLiteral("editor-sheet-expense"), sheet(SheetState::expense)},
      {QStringLiteral("editor-sheet-income"), sheet(SheetState::income)},
      {QStringLiteral("editor-sheet-transfer"), sheet(SheetState::transfer)},
      {QStringLiteral("editor-sheet-editing"), sheet(SheetState::editing)},
      {QStringLiteral("editor-sheet-problem"), sheet(SheetState::problem)},
      {QStringLiteral("editor-sheet-discard"), sheet(SheetState::discard)},
      {QStringLiteral("editor-sheet-staged-receipt"), sheet(SheetState::staged)},
      {QStringLiteral("editor-sheet-items"), sheet(SheetState::items)},
  };
}

}  // namespace coffer::gallery
