// The gallery's pages of the editor's tax section and delete row: the tax
// section of a new expense untouched, with an invoice date and a VAT of its
// own over the category's rate, and showing only the category's rate as
// its prompt; and a saved expense's form with the delete confirmation over
// it. Each page has an app model of its own over an in-memory ledger.
#include <QResizeEvent>
#include <QVBoxLayout>
#include <memory>

#include "app/drafts/transaction_draft.h"
#include "app/editor/account_section.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_section.h"
#include "app/editor/delete_transaction_section.h"
#include "app/editor/editor_tax_section.h"
#include "app/editor/kind_section.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/delete_confirmation.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

enum class TaxPage { empty, dateAndRate, categoryRate, deleteConfirmation };

// An account and two expense categories in a ledger of the page's own, a
// draft on them, the form under its page header, and for the deletion the
// confirmation laid over the dimmed form.
class TaxScene : public QWidget {
 public:
  TaxScene(GalleryLanguage language, TaxPage page)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    kit::sheetBackground(this);
    const Account everyday{.id = Uuid::timeOrdered(),
                           .name = galleryText(language, "Everyday", "Día a día").toStdString(),
                           .type = AccountType::checking,
                           .currency = CurrencyCode::eur(),
                           .openingBalance = Money(0, CurrencyCode::eur()),
                           .openingDate = CalendarDate{2026, 1, 1}};
    environment_.accounts->save(everyday);
    Category office;
    office.id = Uuid::timeOrdered();
    office.name = galleryText(language, "Office supplies", "Material de oficina").toStdString();
    office.symbolName = "paperclip";
    office.colorIndex = 3;
    environment_.categories->save(office);
    store_.setEnvironment(environment_);
    store_.accountsArea().setAccounts(environment_.accounts->accounts(false));
    store_.categoriesArea().setCategories(environment_.categories->categories(false));

    const std::string decimal(1, interfaceDecimalSeparator());
    const bool editing = page == TaxPage::deleteConfirmation;
    if (editing) {
      LedgerTransaction saved;
      saved.id = Uuid::timeOrdered();
      saved.date = {2026, 3, 12};
      saved.status = TransactionStatus::cleared;
      saved.entries = {
          Entry{Uuid::timeOrdered(), everyday.id, std::nullopt, Money(-4840, CurrencyCode::eur())},
          Entry{Uuid::timeOrdered(), everyday.id, office.id, Money(4840, CurrencyCode::eur())}};
      saved.invoiceDate = CalendarDate{2026, 2, 27};
      saved.vatRate = 2100;
      draft_ = std::make_unique<TransactionDraft>(saved, std::nullopt, CurrencyCode::eur());
    } else {
      draft_ = std::make_unique<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                                  everyday.id);
      draft_->setCategoryID(office.id);
      draft_->setAmountText("48" + decimal + "40");
    }
    if (page == TaxPage::dateAndRate) {
      draft_->setInvoiceDate(CalendarDate{2026, 2, 27});
      draft_->setVatText("10");
    }
    const std::optional<std::int64_t> rate =
        page == TaxPage::empty
            ? std::nullopt
            : std::optional<std::int64_t>(page == TaxPage::categoryRate ? 1050 : 2100);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new kit::PageHeader(
        editing ? galleryText(language, "Edit transaction", "Editar movimiento")
                : galleryText(language, "New transaction", "Nuevo movimiento")));
    auto* form = new kit::Form;
    column->addWidget(form, 1);
    if (editing) {
      form->addSection()->addRow(new KindSection(*draft_));
      form->addSection()->addRow(new AmountSection(*draft_));
      form->addSection(kit::interfaceText("Category"))
          ->addRow(new CategorySection(*draft_, store_, {}, {}));
      form->addSection(kit::interfaceText("Account"))
          ->addRow(new AccountSection(*draft_, store_, {}));
    } else {
      form->addSection(kit::interfaceText("Category"))
          ->addRow(new CategorySection(*draft_, store_, {}, {}));
    }
    form->addSection(EditorTaxSection::headerText(), EditorTaxSection::footerText())
        ->addRow(new EditorTaxSection(*draft_, rate, true));
    if (editing) {
      form->addSection()->addRow(new DeleteTransactionSection(*draft_, store_));
      scrim_ = new GalleryScrim(this);
      const DeleteRequest asked = DeleteRequest::make({draft_->id()}, false);
      // The saved transaction is named, as the editor's section names it.
      std::optional<TransactionRowItem> named;
      if (const auto& saved = draft_->original()) named = store_.rowItem(*saved, {});
      alert_ = new kit::DestructiveConfirmation(
          this, QString::fromStdString(deleteConfirmationTitle(asked)),
          QString::fromStdString(deleteConfirmationMessage(named, false)),
          kit::interfaceText("Delete"));
      alert_->setWindowFlags(Qt::Widget);
      alert_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    kit::formChrome(form);
  }
  ~TaxScene() override {
    // The widgets go before the draft and the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (alert_ == nullptr) return;
    scrim_->setGeometry(rect());
    scrim_->raise();
    placeAlert(*alert_, rect());
  }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  std::unique_ptr<TransactionDraft> draft_;
  GalleryScrim* scrim_ = nullptr;
  kit::DestructiveConfirmation* alert_ = nullptr;
};

GalleryPage taxPage(const char* name, TaxPage page) {
  return {QString::fromLatin1(name),
          [page](GalleryLanguage l) { return std::make_unique<TaxScene>(l, page); }};
}

}  // namespace

std::vector<GalleryPage> editorTaxPages() {
  return {
      taxPage("editor-tax-empty", TaxPage::empty),
      taxPage("editor-tax-date-and-rate", TaxPage::dateAndRate),
      taxPage("editor-tax-category-rate", TaxPage::categoryRate),
      taxPage("editor-delete-confirmation", TaxPage::deleteConfirmation),
  };
}

}  // namespace coffer::gallery
