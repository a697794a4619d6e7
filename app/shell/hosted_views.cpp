/*
 * Fills a registry with one builder function for each sheet kind named below, which turns a
 * HostedSheet into the widget to show. Registering builds nothing; a builder runs when it is
 * called, reads its request from the sheet's item, takes the store, navigator and settings from
 * the sheet's objects and returns a new widget with no parent set. Where a builder has to
 * dereference one of those pointers it checks it first and returns null when it is missing, so a
 * caller must be ready to get no view.
 */
#include "app/shell/hosted_views.h"

#include <QPointer>

#include "app/accounts/account_editor_view.h"
#include "app/analysis/analysis_view.h"
#include "app/assistant/assistant_view.h"
#include "app/commitments/commitments_view.h"
#include "app/currencies/rates_view.h"
#include "app/editor/transaction_editor_view.h"
#include "app/help/help_topic_sheet.h"
#include "app/importexport/app_import_view.h"
#include "app/importexport/export_view.h"
#include "app/importexport/import_view.h"
#include "app/lists/category_list_view.h"
#include "app/lists/payee_list_view.h"
#include "app/lists/product_list_view.h"
#include "app/lists/tag_list_view.h"
#include "app/navigation/assistant_links.h"
#include "app/receipts/product_sheet.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_intake_view.h"
#include "app/receipts/receipt_items_view.h"
#include "app/reconcile/reconcile_view.h"
#include "app/reports/analysis_model.h"
#include "app/rules/rules_list_view.h"

namespace coffer {

// The builders capture nothing: store, navigator and settings all arrive with the sheet at the
// time of the call. The registry can therefore be filled before any of them exists, and one
// registry can serve several windows.
void addHostedViews(SheetViews& views) {
  views.add(SheetKind::helpTopic, [](const HostedSheet& sheet) -> QWidget* {
    // std::get throws when the item holds another type than the one asked for, so whoever presents
    // a sheet must pair each kind with the payload its builder names.
    return new HelpTopicSheet(std::get<HelpTopicRequest>(sheet.item).id, sheet.done);
  });
  views.add(SheetKind::accountEditor, [](const HostedSheet& sheet) -> QWidget* {
    const auto& draft = std::get<Navigator::AccountDraftPointer>(sheet.item);
    // Both are dereferenced or handed on below, so an empty draft or a missing store gives no
    // editor.
    if (!draft || sheet.objects.store == nullptr) return nullptr;
    std::function<void(AccountEditorView::MoneyIn)> onMoneyIn;
    // Without a handler on the sheet the function stays empty, and the editor is given that empty
    // function. The handler is captured as a copy, because the editor can call it long after this
    // call and its `sheet` reference have ended.
    if (sheet.onMoneyIn) {
      onMoneyIn = [ask = sheet.onMoneyIn](AccountEditorView::MoneyIn kind) {
        // The editor's own enum is translated into the navigation layer's. Everything but income
        // becomes transfer, so a third kind added to the editor would be reported as a transfer
        // until it is handled here.
        ask(kind == AccountEditorView::MoneyIn::income ? MoneyIn::income : MoneyIn::transfer);
      };
    }
    // The last argument is a callback that ignores the account it receives: nothing further
    // happens here with it.
    return new AccountEditorView(draft, *sheet.objects.store, std::move(onMoneyIn),
                                 [](const Account&) {});
  });
  views.add(SheetKind::receiptIntake, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    const auto& intake = std::get<ReceiptIntake>(sheet.item);
    // The presenter makes the intake; the sheet holds it while it is open.
    auto* model = new ReceiptIntakeModel(intake.currency);
    // Only the store is checked, since it is dereferenced; the navigator is passed on as a pointer
    // and may be null.
    return new ReceiptIntakeView(*sheet.objects.store, sheet.objects.navigator, model);
  });
  views.add(SheetKind::rates, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new RatesView(*sheet.objects.store, sheet.objects.rateFetch);
  });
  views.add(SheetKind::transactionEditor, [](const HostedSheet& sheet) -> QWidget* {
    const auto& draft = std::get<Navigator::DraftPointer>(sheet.item);
    if (!draft || sheet.objects.store == nullptr) return nullptr;
    auto* editor = new TransactionEditorView(*sheet.objects.store, draft);
    // The editor gets its way of opening the receipt items from outside, set before the caller
    // receives the widget.
    editor->setItemsSheetPresenter(presentReceiptItems);
    return editor;
  });
  views.add(SheetKind::commitments, [](const HostedSheet& sheet) -> QWidget* {
    // The view takes the reminder setting by reference as well, so here both pointers must be
    // present.
    if (sheet.objects.store == nullptr || sheet.objects.reminders == nullptr) return nullptr;
    return new CommitmentsView(*sheet.objects.store, *sheet.objects.reminders);
  });
  views.add(SheetKind::categoryList, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new CategoryListView(*sheet.objects.store);
  });
  views.add(SheetKind::payeeList, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new PayeeListView(*sheet.objects.store);
  });
  views.add(SheetKind::productList, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new ProductListView(*sheet.objects.store, sheet.objects.navigator);
  });
  views.add(SheetKind::product, [](const HostedSheet& sheet) -> QWidget* {
    const auto& request = std::get<CategorySheet>(sheet.item);
    // The product sheet shares its request type with other uses, in which the product is optional;
    // without an ID there is no product to show.
    if (sheet.objects.store == nullptr || !request.productID) return nullptr;
    return new ProductSheet(*sheet.objects.store, *request.productID, sheet.objects.navigator);
  });
  views.add(SheetKind::importer, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new ImportView(*sheet.objects.store, sheet.objects.navigator);
  });
  views.add(SheetKind::appImporter, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new AppImportView(*sheet.objects.store);
  });
  views.add(SheetKind::exporter, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new ExportView(*sheet.objects.store, sheet.objects.backups);
  });
  views.add(SheetKind::reconcile, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new ReconcileView(*sheet.objects.store, std::get<Account>(sheet.item));
  });
  views.add(SheetKind::tagList, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new TagListView(*sheet.objects.store);
  });
  views.add(SheetKind::analysis, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    // The model is built for this one view and handed over as a unique_ptr, so it goes when the
    // view lets go of it. Model and view work on the same store.
    return new AnalysisView(std::make_unique<AnalysisModel>(*sheet.objects.store),
                            *sheet.objects.store, sheet.objects.navigator);
  });
  views.add(SheetKind::assistant, [](const HostedSheet& sheet) -> QWidget* {
    // The navigator is needed at once, for its assistant, and not just passed on.
    if (sheet.objects.store == nullptr || sheet.objects.navigator == nullptr) return nullptr;
    CofferStore* store = sheet.objects.store;
    // The routes can be called at any time while the view is open. The QPointer turns null when
    // the navigator is destroyed, and both routes test it; the store is a plain pointer and has to
    // outlive the view.
    QPointer<Navigator> navigator = sheet.objects.navigator;
    AssistantWindowRoutes routes{.open =
                                     [navigator](const TransactionFilter& filter) {
                                       if (!navigator) return;
                                       // The assistant is dismissed first, then the filtered
                                       // transactions are shown.
                                       navigator->setShowingAssistant(false);
                                       navigator->showTransactions(filter);
                                     },
                                 .go =
                                     [navigator, store](const AssistantLink& link) {
                                       if (navigator) followAssistantLink(*navigator, *store, link);
                                     }};
    return new AssistantView(navigator->assistant(), *store, std::move(routes));
  });
  views.add(SheetKind::ruleList, [](const HostedSheet& sheet) -> QWidget* {
    if (sheet.objects.store == nullptr) return nullptr;
    return new RulesListView(*sheet.objects.store);
  });
}

}  // namespace coffer
