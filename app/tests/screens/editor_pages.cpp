// The gallery's transaction editor pages: the split part rows of an expense
// with the "Unallocated" figure, the same paid from several accounts with
// the account section's shares, a transfer's "From" and "To" between
// accounts of two currencies, and an income's kind, amount and category. Each
// page has an app model of its own over an in-memory ledger.
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/account_section.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_section.h"
#include "app/editor/editor_choices.h"
#include "app/editor/kind_section.h"
#include "app/editor/split_part_rows.h"
#include "app/editor/transfer_section.h"
#include "app/kit/form_style.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/support/interface_texts.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

QString editorPageText(const char* key) {
  return QString::fromStdString(localizedInAppLanguage(key));
}

Account editorAccount(GalleryLanguage language, const char* english, const char* spanish,
                      const char* currency) {
  return Account{.id = Uuid::random(),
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
  explicit EditorPage(GalleryLanguage language)
      : everyday(editorAccount(language, "Everyday", "Día a día", "EUR")),
        card(editorAccount(language, "Credit card", "Tarjeta de crédito", "EUR")),
        dollars(editorAccount(language, "Travel dollars", "Dólares de viaje", "USD")),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    kit::sheetBackground(this);
    for (const Account& a : {everyday, card, dollars}) environment_.accounts->save(a);
    auto category = [&](const char* english, const char* spanish, const char* symbol, int color) {
      Category c;
      c.id = Uuid::random();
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
    store_.setAccounts(environment_.accounts->accounts(false));
    store_.setCategories(environment_.categories->categories(false));
    store_.setMostUsedCategoryIDs({groceries.id, dining.id});
    draft = std::make_unique<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                               everyday.id);
    decimal_ = language == GalleryLanguage::spanish ? "," : ".";
  }
  ~EditorPage() override {
    // The widgets go before the draft and the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  // An amount typed in the page's language.
  std::string amount(const char* whole, const char* cents) const {
    return std::string(whole) + decimal_ + cents;
  }
  // A form under a page header, filling the page.
  kit::Form* form(const QString& title) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new kit::PageHeader(title));
    auto* made = new kit::Form;
    column->addWidget(made, 1);
    return made;
  }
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
  std::unique_ptr<TransactionDraft> draft;

 private:
  AppEnvironment environment_;
  CofferStore store_;
  std::string decimal_;
};

std::unique_ptr<QWidget> splitRowsPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setAmountText(page->amount("100", "00"));
  draft.setSplit(true);
  draft.setParts({{Uuid::random(), std::nullopt, page->groceries.id, page->amount("60", "00")},
                  {Uuid::random(), std::nullopt, page->household.id, page->amount("25", "00")}});
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection(editorPageText("Category"))->addRow(page->splitRows());
  form->addSection(editorPageText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> splitAccountsPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setAmountText(page->amount("80", "00"));
  draft.setSplitsAccounts(true);
  draft.setParts(
      {{Uuid::random(), page->everyday.id, page->groceries.id, page->amount("42", "50")},
       {Uuid::random(), page->card.id, page->dining.id, page->amount("30", "00")},
       {Uuid::random(), page->everyday.id, page->household.id, page->amount("12", "00")}});
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection(editorPageText("Category"))->addRow(page->splitRows());
  form->addSection(editorPageText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

// An income without a category: the kind, the amount, the one category
// with its note and the account.
std::unique_ptr<QWidget> incomePage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setShape(DraftShape::income);
  draft.setAmountText(page->amount("1250", "00"));
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection()->addRow(new KindSection(draft));
  form->addSection()->addRow(new AmountSection(draft));
  form->addSection(editorPageText("Category"))
      ->addRow(new CategorySection(draft, page->store(), {page->card.id}, {}));
  form->addSection(editorPageText("Account"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> transferPage(GalleryLanguage language) {
  auto page = std::make_unique<EditorPage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setShape(DraftShape::transfer);
  draft.setAmountText(page->amount("250", "00"));
  draft.setDestinationAccountID(page->dollars.id);
  kit::Form* form = page->form(galleryText(language, "New transaction", "Nuevo movimiento"));
  form->addSection(editorPageText("From"))
      ->addRow(new AccountSection(draft, page->store(), {page->card.id}));
  form->addSection(editorPageText("To"),
                   galleryText(language,
                               "Move money between your own accounts. Your net worth does not "
                               "change.",
                               "Mueve dinero entre tus propias cuentas. Tu patrimonio no cambia."))
      ->addRow(new TransferSection(draft, page->store(), {page->card.id}));
  kit::formChrome(form);
  return page;
}

}  // namespace

std::vector<GalleryPage> editorPages() {
  return {
      {QStringLiteral("editor-split-rows"), splitRowsPage},
      {QStringLiteral("editor-split-accounts"), splitAccountsPage},
      {QStringLiteral("editor-transfer"), transferPage},
      {QStringLiteral("editor-income"), incomePage},
  };
}

}  // namespace coffer::gallery
