// The gallery's payee, refund and details pages of the transaction editor:
// an expense with a blank payee showing the recently used payees, the same
// with a typed name and the payees that match it, an income linked to the
// purchase it refunds, and the details rows with a description and tags.
// Each page has an app model of its own over an in-memory ledger.
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/details_rows.h"
#include "app/editor/payee_section.h"
#include "app/editor/refund_section.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The app model over a ledger of its own: one account, two categories and
// a handful of shops; a new expense draft on the account.
class PayeePage : public QWidget {
 public:
  // The account is declared ahead of the ledger, so it is complete before the body saves it. The
  // store isn't reloaded here: its accounts, categories and payees are set directly, and a page
  // that needs more, such as rows, has to set it too.
  explicit PayeePage(GalleryLanguage language)
      : account{.id = Uuid::timeOrdered(),
                .name = galleryText(language, "Everyday", "Día a día").toStdString(),
                .type = AccountType::checking,
                .currency = CurrencyCode::eur(),
                .openingBalance = Money(0, CurrencyCode::eur()),
                .openingDate = CalendarDate{2026, 1, 1}},
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    kit::sheetBackground(this);
    environment_.accounts->save(account);
    groceries.id = Uuid::timeOrdered();
    groceries.name = galleryText(language, "Groceries", "Supermercado").toStdString();
    groceries.symbolName = "cart";
    groceries.colorIndex = 1;
    environment_.categories->save(groceries);
    // The pages pick payees by their place in this list, so a new name belongs at the end. Index 3
    // is Corner Market, and the two names that start with "Caf" are there for the page of matches.
    for (const char* name : {"Bakery Lumière", "Café Central", "Cafetería La Plaza",
                             "Corner Market", "Farmers' market", "Pharmacy Norte"}) {
      payees.push_back(Payee{Uuid::timeOrdered(), name, std::nullopt});
    }
    store_.setEnvironment(environment_);
    store_.accountsArea().setAccounts(environment_.accounts->accounts(false));
    store_.categoriesArea().setCategories(environment_.categories->categories(false));
    // Payees go into the store alone and are not saved in the ledger, while the account and the
    // category are saved and then read back from it.
    store_.categoriesArea().setPayees(payees);
    draft = std::make_unique<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                               account.id);
  }
  ~PayeePage() override {
    // The widgets go before the draft and the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  // To be called once for a page: a widget holds one layout, and Qt refuses a second. The form
  // takes the height left under the header.
  kit::Form* form(const QString& title) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new kit::PageHeader(title));
    auto* made = new kit::Form;
    column->addWidget(made, 1);
    return made;
  }
  // The section works on the page's own draft, so what a page wants to see in it at the start is
  // set on the draft before this call. The callback does nothing, as no page here acts on a
  // choice.
  PayeeSection* payeeSection(std::vector<Uuid> recent) {
    return new PayeeSection(*draft, store_, std::move(recent), [](const std::string&) {});
  }

  CofferStore& store() { return store_; }

  Account account;
  Category groceries;
  std::vector<Payee> payees;
  std::unique_ptr<TransactionDraft> draft;

 private:
  AppEnvironment environment_;
  CofferStore store_;
};

QString newTransaction(GalleryLanguage language) {
  return galleryText(language, "New transaction", "Nuevo movimiento");
}

std::unique_ptr<QWidget> recentPayeesPage(GalleryLanguage language) {
  auto page = std::make_unique<PayeePage>(language);
  kit::Form* form = page->form(newTransaction(language));
  // The ids ask for Corner Market, Café Central and Bakery Lumière, in an order that differs from
  // that of the payees' list.
  form->addSection(kit::interfaceText("Payee"))
      ->addRow(page->payeeSection({page->payees[3].id, page->payees[1].id, page->payees[0].id}));
  // Called once the sections are in place, as on the other pages here.
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> payeeMatchesPage(GalleryLanguage language) {
  auto page = std::make_unique<PayeePage>(language);
  // The text is in lower case and without an accent, as typed halfway through a name. Café Central
  // and Cafetería La Plaza both begin with these letters, and the one recent payee given below
  // does not.
  page->draft->setPayeeText("caf");
  kit::Form* form = page->form(newTransaction(language));
  form->addSection(kit::interfaceText("Payee"))->addRow(page->payeeSection({page->payees[3].id}));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> refundPage(GalleryLanguage language) {
  auto page = std::make_unique<PayeePage>(language);
  // Builds a finished row without a transaction in the ledger. The price is given as a positive
  // number and stored negative, as money that went out: 4599 becomes -4599.
  const auto row = [&](const char* date, const char* dateES, const Payee& payee,
                       std::int64_t minor) {
    TransactionRowItem item;
    item.id = Uuid::timeOrdered();
    item.dateLabel = galleryText(language, date, dateES).toStdString();
    item.payee = payee.name;
    item.amount = Money(-minor, CurrencyCode::eur());
    item.accountIDs = {page->account.id};
    item.categoryIDs = {page->groceries.id};
    return item;
  };
  const std::vector<TransactionRowItem> rows = {
      row("Mar 12", "12 mar", page->payees[3], 4599),
      row("Mar 08", "8 mar", page->payees[0], 1250),
      row("Feb 27", "27 feb", page->payees[4], 8730),
  };
  // The rows must be in the store before the refund section is made, since the draft holds no more
  // of the purchase than its id.
  page->store().ledgerArea().setAllRows(rows);
  TransactionDraft& draft = *page->draft;
  draft.setShape(DraftShape::income);
  draft.setCategoryID(page->groceries.id);
  draft.setPayeeText(page->payees[3].name);
  // The first row is the purchase at Corner Market, the same payee the draft has just been given,
  // so the income and what it refunds agree.
  draft.setRefundsTransactionID(rows.front().id);
  kit::Form* form = page->form(newTransaction(language));
  form->addSection(galleryText(language, "Paid by", "Pagado por"))->addRow(page->payeeSection({}));
  form->addSection(kit::interfaceText("Refund"))->addRow(new RefundSection(draft, page->store()));
  kit::formChrome(form);
  return page;
}

std::unique_ptr<QWidget> detailsPage(GalleryLanguage language) {
  auto page = std::make_unique<PayeePage>(language);
  TransactionDraft& draft = *page->draft;
  draft.setStatus(TransactionStatus::cleared);
  // The line break is deliberate: it shows the description on two lines.
  draft.setMemo(galleryText(language, "Weekly shop\nand flowers for Ana",
                            "Compra de la semana\ny flores para Ana")
                    .toStdString());
  // Tags are one text with commas between them. The Spanish one has spaces inside its second tag,
  // so it is two tags and not four.
  draft.setTagsText(galleryText(language, "home, weekend", "casa, fin de semana").toStdString());
  kit::Form* form = page->form(newTransaction(language));
  form->addSection(galleryText(language, "Details", "Detalles"))->addRow(new DetailsRows(draft));
  kit::formChrome(form);
  return page;
}

}  // namespace

// These functions take the language alone, so they are listed directly, and each call makes a page
// with a ledger and a draft of its own.
std::vector<GalleryPage> editorPayeePages() {
  return {
      {QStringLiteral("editor-payee-recent"), recentPayeesPage},
      {QStringLiteral("editor-payee-matches"), payeeMatchesPage},
      {QStringLiteral("editor-refund"), refundPage},
      {QStringLiteral("editor-details"), detailsPage},
  };
}

}  // namespace coffer::gallery
