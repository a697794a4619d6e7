// The gallery's account pages: the deletion sheet with nothing linked, with
// history to count and a name half typed, after a move, refused, and for an
// archived account; the credit-card terms section with its next dates; the
// account type editor new, refused for want of a name, editing a debt type
// and refused its deletion; the account editor new, refused, for a card and
// for an account with history. Each
// page has an app model of its own over an in-memory ledger: a checking
// account with reconciled spending, a second euro account, an archived one
// and one in dollars.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/accounts/account_draft.h"
#include "app/accounts/account_editor_view.h"
#include "app/accounts/account_type_editor_view.h"
#include "app/accounts/credit_card_terms_section.h"
#include "app/accounts/delete_account_view.h"
#include "app/kit/form_style.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/access/app_database.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace account_pages {
namespace {

// The opening balance is zero in the account's own currency. The opening day in 2025 lies before
// all the spending made below.
Account galleryAccount(const QString& name, const char* currency, AccountType type,
                       bool archived = false) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = name.toStdString(),
                 .type = type,
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2025, 1, 1},
                 .isArchived = archived};
}

// The app model over a ledger of its own, loaded.
struct AccountGalleryModel {
  // Members are initialised in the order they are declared: the environment, the store, then the
  // accounts. The body fills the ledger first and hands it to the store last, so a single reload
  // finds everything. The fixed clock gives the store the same day, 15 March 2026, on each run.
  explicit AccountGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        checking(galleryAccount(galleryText(language, "Everyday", "Diario"), "EUR",
                                AccountType::checking)),
        savings(galleryAccount(galleryText(language, "Savings", "Ahorro"), "EUR",
                               AccountType::savings)),
        old(galleryAccount(galleryText(language, "Old card", "Tarjeta antigua"), "EUR",
                           AccountType::creditCard, true)),
        dollars(
            galleryAccount(galleryText(language, "Dollars", "Dólares"), "USD", AccountType::cash)) {
    // Accounts and the category are saved before the transactions, whose entries refer to them.
    for (const Account& account : {checking, savings, old, dollars})
      environment.accounts->save(account);
    Category food;
    food.id = Uuid::timeOrdered();
    food.name = galleryText(language, "Groceries", "Súper").toStdString();
    food.kind = CategoryKind::expense;
    environment.categories->save(food);
    // One transaction a day from 1 to 14 February. The first five are reconciled and the other
    // nine cleared, so the checking account has both kinds.
    for (int i = 0; i < 14; ++i) {
      LedgerTransaction spent;
      spent.id = Uuid::timeOrdered();
      spent.date = CalendarDate{2026, 2, 1 + i};
      spent.status = i < 5 ? TransactionStatus::reconciled : TransactionStatus::cleared;
      // The two entries cancel out: for i = 3 they are -2453 and 2453 cents, which is 24.53 euros
      // spent on 4 February. Both name the checking account, and only the second has the category.
      spent.entries = {Entry{.id = Uuid::timeOrdered(),
                             .accountID = checking.id,
                             .amount = Money(-2450 - i, eur())},
                       Entry{.id = Uuid::timeOrdered(),
                             .accountID = checking.id,
                             .categoryID = food.id,
                             .amount = Money(2450 + i, eur())}};
      environment.transactions->save(spent);
    }
    store.setEnvironment(environment);
    reload();
  }
  static CurrencyCode eur() { return CurrencyCode::eur(); }
  // Returns only when the store has loaded, but keeps handling events in short turns meanwhile. A
  // plain wait would block the thread, and work that has to be finished on it could never
  // complete.
  void reload() {
    QFuture<void> done = store.reload();
    while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Declared before the store, so it is built first and destroyed after it.
  AppEnvironment environment;
  CofferStore store;
  Account checking;
  Account savings;
  Account old;
  Account dollars;
};

// A window with a sheet laid over it, the window dimmed behind, that lets
// the work its sheet started finish before it is drawn.
class AccountSheetScene : public QWidget {
 public:
  // The page and the scrim are laid down here, before any sheet is set, and the model is loaded by
  // then because it is the first member to be built.
  explicit AccountSheetScene(GalleryLanguage language)
      : model_(std::make_unique<AccountGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Accounts", "Cuentas"));
    layers_.addScrim();
  }
  // Without this body the base class would delete the child widgets, and it does so only after the
  // members of this class, the app model among them, are gone.
  ~AccountSheetScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  AccountGalleryModel& model() { return *model_; }
  void setSheet(QWidget* content, int height) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::widthHinted(500, height), 40);
  }
  // Only queues the condition; nothing is asked until the scene is shown. A page therefore has to
  // add its conditions before it is returned.
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }

 protected:
  // The queued conditions are settled inside the show event, so the views are already in place
  // when their work is waited for.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Declared first and so destroyed last, after the pending conditions, which may hold a pointer
  // to the model.
  std::unique_ptr<AccountGalleryModel> model_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

enum class DeletionState { nothingLinked, linked, moved, refused, archived };

// Picks the account for the state, builds the sheet on it and waits for the count of what is
// linked. Two of the states then go on to act on the view. Each call makes a scene with its own
// ledger, so a move on one page does not show on another.
std::unique_ptr<QWidget> deletionPage(GalleryLanguage language, DeletionState state) {
  auto scene = std::make_unique<AccountSheetScene>(language);
  AccountGalleryModel& model = scene->model();
  // The default suits the linked and moved states: this is the account with the fourteen
  // transactions.
  Account account = model.checking;
  switch (state) {
    case DeletionState::nothingLinked:
      // No entry refers to this account, so there is nothing to count.
      account = model.dollars;
      break;
    case DeletionState::archived:
      account = model.old;
      break;
    case DeletionState::refused:
      // Never stored: the count fails as for an account deleted elsewhere.
      account =
          galleryAccount(galleryText(language, "Travel", "Viajes"), "EUR", AccountType::checking);
      break;
    default:
      break;
  }
  auto* view = new DeleteAccountView(model.store, account, [](DeleteAccountView::Outcome) {});
  scene->setSheet(view, 760);
  // Either answer ends the wait. The refused state never gets a count, so waiting for that alone
  // would not end.
  scene->waitFor([view] { return view->impact().has_value() || view->refusal().has_value(); });
  if (state == DeletionState::linked) {
    // The beginning of "Everyday" or "Diario", so the typed name does not yet equal the account's.
    view->nameField()->setText(galleryText(language, "Every", "Dia"));
  } else if (state == DeletionState::moved) {
    view->setDestination(model.savings.id);
    auto* target = &model;
    // The condition is asked again and again, so it keeps its own progress: the first call starts
    // the move, later ones return false until it is done. The future sits behind a shared pointer
    // because the lambda may not change its captures and because copies of it must see the same
    // move; otherwise each copy could start another.
    scene->waitFor([view, target, moving = std::make_shared<std::optional<QFuture<void>>>()] {
      if (!*moving) *moving = view->moveTransactions();
      if (!(*moving)->isFinished()) return false;
      // The move changed the ledger, so the store has to load again before the view can show that
      // nothing would be removed. The page is ready once there is a new count as well.
      target->reload();
      return !view->removesAnything() && view->impact().has_value();
    });
  }
  return scene;
}

// The terms section in a form, as the account editor shows it for a card.
std::unique_ptr<QWidget> cardTermsPage(GalleryLanguage language) {
  // The page owns the draft, because the section takes it by reference and goes on using it after
  // this function has returned.
  struct Page : QWidget {
    std::unique_ptr<AccountDraft> draft =
        std::make_unique<AccountDraft>(CalendarDate{2026, 4, 15}, "EUR", 0);
  };
  auto page = std::make_unique<Page>();
  kit::sheetBackground(page.get());
  AccountDraft& draft = *page->draft;
  draft.setType(AccountType::creditCard);
  // The decimal sign has to fit the language of the page, as it would if the user had typed the
  // amount.
  draft.setCreditLimitText(language == GalleryLanguage::spanish ? "2500,00" : "2500.00");
  // April has 30 days, so on the day given, 15 April 2026, the chosen statement day does not exist
  // in the current month.
  draft.setStatementDay(31);
  draft.setPaymentDueDay(10);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 24, 0, 0);
  column->addWidget(new kit::PageHeader(galleryText(language, "Visa card", "Tarjeta Visa")));
  auto* form = new kit::Form;
  new CreditCardTermsSection(draft, CalendarDate{2026, 4, 15}, *form);
  kit::formChrome(form);
  column->addWidget(form, 1);
  return page;
}

// A custom type three accounts use, stored in the page's ledger.
AccountTypeDefinition storedType(AccountGalleryModel& model, GalleryLanguage language) {
  AccountTypeDefinition pension{
      .id = Uuid::timeOrdered(),
      .name = galleryText(language, "Pension plan", "Plan de pensiones").toStdString(),
      .symbolName = "building.columns",
      .colorIndex = 5,
      .isLiability = false,
      .isBudgetable = false,
      .sortOrder = 0};
  model.environment.accountTypes->save(pension);
  // The names are numbered from 1: Fund1, Fund2 and Fund3.
  for (int i = 0; i < 3; ++i) {
    model.environment.accounts->save(
        galleryAccount(galleryText(language, "Fund", "Fondo") + QString::number(i + 1), "EUR",
                       pension.accountType()));
  }
  model.reload();
  return pension;
}

enum class TypeEditorState { fresh, nameMissing, editingDebt, deleteRefused };

// The draft is prepared in full before the view is made, because the view takes it over. Saving
// and deleting are started only after the sheet is set, so their refusals appear on a sheet that
// is already in the scene.
std::unique_ptr<QWidget> typeEditorPage(GalleryLanguage language, TypeEditorState state) {
  auto scene = std::make_unique<AccountSheetScene>(language);
  AccountGalleryModel& model = scene->model();
  std::unique_ptr<AccountTypeDraft> draft;
  // With no name missing-state edits follow, so that draft keeps the empty name the save is
  // refused for.
  if (state == TypeEditorState::fresh || state == TypeEditorState::nameMissing) {
    draft = std::make_unique<AccountTypeDraft>(0);
  } else {
    draft = std::make_unique<AccountTypeDraft>(storedType(model, language));
  }
  if (state == TypeEditorState::fresh) {
    draft->setName(galleryText(language, "Crypto wallet", "Monedero cripto").toStdString());
    draft->setColorIndex(3);
    draft->setSymbolName("bitcoinsign.circle");
  } else if (state == TypeEditorState::editingDebt) {
    // Changes the draft only: the type in the ledger is stored as no liability, and nothing here
    // saves the edit.
    draft->setLiability(true);
  }
  // The draft is moved into the view and the local pointer is empty from here on.
  auto* view =
      new AccountTypeEditorView(std::move(draft), model.store, [](const AccountTypeOutcome&) {});
  scene->setSheet(view, 760);
  if (state == TypeEditorState::nameMissing) {
    // Copies of a future share one state, so the condition can hold its own copy and outlive this
    // function.
    QFuture<void> refused = view->save();
    scene->waitFor([refused] { return refused.isFinished(); });
  } else if (state == TypeEditorState::deleteRefused) {
    // Refused because the accounts made along with the type still use it.
    QFuture<void> refused = view->deleteType();
    scene->waitFor([refused] { return refused.isFinished(); });
  }
  return scene;
}

enum class EditorState { fresh, refused, card, history };

// Starts from the stored checking account for the history state and from an empty new draft for
// the others. Only the card state fills that draft in, so the fresh and refused pages differ just
// in the attempt to save.
std::unique_ptr<QWidget> editorPage(GalleryLanguage language, EditorState state) {
  auto scene = std::make_unique<AccountSheetScene>(language);
  AccountGalleryModel& model = scene->model();
  std::shared_ptr<AccountDraft> draft;
  if (state == EditorState::history) {
    // A copy: the group and the opening balance of 1,520.75 euros reach the draft but are not
    // written to the ledger.
    Account account = model.checking;
    account.groupName = galleryText(language, "Home", "Hogar").toStdString();
    account.openingBalance = Money(152075, CurrencyCode::eur());
    draft = std::make_shared<AccountDraft>(account, true);
  } else {
    draft = std::shared_ptr<AccountDraft>(newAccountDraft(model.store));
  }
  if (state == EditorState::card) {
    draft->setName(galleryText(language, "Visa card", "Tarjeta Visa").toStdString());
    draft->setType(AccountType::creditCard);
    draft->setColorIndex(6);
    draft->setCreditLimitText(language == GalleryLanguage::spanish ? "2500,00" : "2500.00");
    draft->setStatementDay(25);
    draft->setPaymentDueDay(5);
    // Not an amount. The card has a name, so it is this entry that the save below has to stumble
    // over.
    draft->setMinimumPaymentText("lots");
  }
  // Stays empty except for the account with history, where a callback that does nothing is enough
  // to offer the choice to the view.
  std::function<void(AccountEditorView::MoneyIn)> moneyIn;
  if (state == EditorState::history) moneyIn = [](AccountEditorView::MoneyIn) {};
  auto* view = new AccountEditorView(draft, model.store, moneyIn, [](const Account&) {});
  scene->setSheet(view, 760);
  // The save is tried for its refusal. The page waits until the attempt has ended, so it is drawn
  // with the outcome on it.
  if (state == EditorState::refused || state == EditorState::card) {
    QFuture<void> refused = view->save();
    scene->waitFor([refused] { return refused.isFinished(); });
  }
  return scene;
}

}  // namespace
}  // namespace account_pages

// Returns names paired with functions, and builds no page itself. A ledger is made only when a
// function is called with a language, so pages share nothing and can be drawn in any order.
std::vector<GalleryPage> accountPages() {
  using namespace account_pages;
  // The inner function keeps the state by value, since it is called after this function has
  // returned and its locals are gone.
  const auto deletion = [](DeletionState state) {
    return [state](GalleryLanguage language) { return deletionPage(language, state); };
  };
  const auto typeEditor = [](TypeEditorState state) {
    return [state](GalleryLanguage language) { return typeEditorPage(language, state); };
  };
  const auto editor = [](EditorState state) {
    return [state](GalleryLanguage language) { return editorPage(language, state); };
  };
  // The card terms page has a single state, so its function is listed directly and needs no
  // wrapper.
  return {
      {QStringLiteral("account-delete-nothing-linked"), deletion(DeletionState::nothingLinked)},
      {QStringLiteral("account-delete-linked"), deletion(DeletionState::linked)},
      {QStringLiteral("account-delete-moved"), deletion(DeletionState::moved)},
      {QStringLiteral("account-delete-refused"), deletion(DeletionState::refused)},
      {QStringLiteral("account-delete-archived"), deletion(DeletionState::archived)},
      {QStringLiteral("account-card-terms"), cardTermsPage},
      {QStringLiteral("account-type-editor-new"), typeEditor(TypeEditorState::fresh)},
      {QStringLiteral("account-type-editor-name-missing"),
       typeEditor(TypeEditorState::nameMissing)},
      {QStringLiteral("account-type-editor-debt"), typeEditor(TypeEditorState::editingDebt)},
      {QStringLiteral("account-type-editor-delete-refused"),
       typeEditor(TypeEditorState::deleteRefused)},
      {QStringLiteral("account-editor-new"), editor(EditorState::fresh)},
      {QStringLiteral("account-editor-refused"), editor(EditorState::refused)},
      {QStringLiteral("account-editor-card"), editor(EditorState::card)},
      {QStringLiteral("account-editor-history"), editor(EditorState::history)},
  };
}

}  // namespace coffer::gallery
