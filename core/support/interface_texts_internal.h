// The Spanish catalogue is one table spread over files by area; each part
// is a list of translations keyed by the English text.
#pragma once

#include <span>
#include <string_view>

namespace coffer::detail {

struct Translation {
  std::string_view english;
  std::string_view spanish;
};

// The exchange rate screens' texts (rate_texts_spanish.cpp).
std::span<const Translation> spanishRateTexts();
// The app model's texts (model_texts_spanish.cpp).
std::span<const Translation> spanishModelTexts();
// The ledger's and its lists' texts (ledger_texts_spanish.cpp).
std::span<const Translation> spanishLedgerTexts();
// The account screens' texts (account_texts_spanish.cpp).
std::span<const Translation> spanishAccountTexts();
// The forms' and the window extras' texts (screen_texts_spanish.cpp).
std::span<const Translation> spanishScreenTexts();
// The help topics' texts (help_texts_spanish.cpp).
std::span<const Translation> spanishHelpTexts();
// The sharing group sheet's texts (sharing_group_texts_spanish.cpp).
std::span<const Translation> spanishSharingGroupTexts();
// The investment screens' texts (investment_texts_spanish.cpp).
std::span<const Translation> spanishInvestmentTexts();
// The shared balances' and the shared expenses screen's texts
// (shared_balances_texts_spanish.cpp).
std::span<const Translation> spanishSharedBalancesTexts();
// The shared balances' and the shared expenses screen's texts
// (shared_balances_texts_spanish.cpp).
std::span<const Translation> spanishSharedBalancesTexts();
// The sharing group sheet's texts (sharing_group_texts_spanish.cpp).
std::span<const Translation> spanishSharingGroupTexts();
// The shared-expense editor's texts (shared_expense_texts_spanish.cpp).
std::span<const Translation> spanishSharedExpenseTexts();
// The person sheet's texts (person_texts_spanish.cpp).
std::span<const Translation> spanishPersonTexts();
// The ledger's orders, day list and deletion confirmation
// (ledger_days_texts_spanish.cpp).
std::span<const Translation> spanishLedgerDaysTexts();
// The ledger header's texts (ledger_header_texts_spanish.cpp).
std::span<const Translation> spanishLedgerHeaderTexts();
// The application's windows' texts (app_object_texts_spanish.cpp).
std::span<const Translation> spanishAppObjectTexts();
// The main window's faces' texts (window_texts_spanish.cpp).
std::span<const Translation> spanishWindowTexts();
// The main window's faces' texts (window_texts_spanish.cpp).
std::span<const Translation> spanishWindowTexts();
// The application's windows' texts (app_object_texts_spanish.cpp).
std::span<const Translation> spanishAppObjectTexts();
// The application's windows' texts (app_object_texts_spanish.cpp).
std::span<const Translation> spanishAppObjectTexts();
// The overview piece frame's and the alerts' texts (panel_frame_texts_spanish.cpp).
std::span<const Translation> spanishPanelFrameTexts();
// The overview pieces' texts (overview_piece_texts_spanish.cpp).
std::span<const Translation> spanishOverviewPieceTexts();
// The transaction editor's texts (editor_texts_spanish.cpp).
std::span<const Translation> spanishEditorTexts();
// The empty ledger list's texts (ledger_empty_texts_spanish.cpp).
std::span<const Translation> spanishLedgerEmptyTexts();
// The overview panel model's and the latest-transactions piece's texts
// (panel_model_texts_spanish.cpp).
std::span<const Translation> spanishPanelModelTexts();
// The editor's refund, payee and details texts (editor_payee_texts_spanish.cpp).
std::span<const Translation> spanishEditorPayeeTexts();
// The editor's tax section and delete row (editor_tax_texts_spanish.cpp).
std::span<const Translation> spanishEditorTaxTexts();
// The editor sheet's texts (editor_sheet_texts_spanish.cpp).
std::span<const Translation> spanishEditorSheetTexts();
// The transactions screen's texts (ledger_screen_texts_spanish.cpp).
std::span<const Translation> spanishLedgerScreenTexts();
// The ledger's row menus' and selection bar's texts
// (ledger_actions_texts_spanish.cpp).
std::span<const Translation> spanishLedgerActionsTexts();
// The commitment screens' texts (commitment_texts_spanish.cpp).
std::span<const Translation> spanishCommitmentTexts();
// The receipt intake's and its line sheet's texts
// (receipt_intake_texts_spanish.cpp).
std::span<const Translation> spanishReceiptIntakeTexts();
// The items sheet's texts (receipt_items_texts_spanish.cpp).
std::span<const Translation> spanishReceiptItemsTexts();
// The receipt and product screens' shared pieces (product_texts_spanish.cpp).
std::span<const Translation> spanishProductTexts();
// The budget page's texts (budget_texts_spanish.cpp).
std::span<const Translation> spanishBudgetTexts();
std::span<const Translation> spanishReconcileTexts();
// The search's texts (search_texts_spanish.cpp).
std::span<const Translation> spanishSearchTexts();
// The analysis's and the reports' texts (analysis_texts_spanish.cpp).
std::span<const Translation> spanishAnalysisTexts();
// The report charts' and the net-worth piece's texts
// (report_chart_texts_spanish.cpp).
std::span<const Translation> spanishReportChartTexts();
// The report sections', the workbooks' and the Analyze screen's texts
// (report_section_texts_spanish.cpp).
std::span<const Translation> spanishReportSectionTexts();
// The Reports screen's, its forecast's and its period figures' texts
// (reports_screen_texts_spanish.cpp).
std::span<const Translation> spanishReportsScreenTexts();
// The bank application set-up's texts (bank_texts_spanish.cpp).
std::span<const Translation> spanishBankTexts();

// The documents screens' texts (documents_texts_spanish.cpp).
std::span<const Translation> spanishDocumentsTexts();
std::span<const Translation> spanishDebtTexts();

// The category, payee and tag lists' texts (list_texts_spanish.cpp).
std::span<const Translation> spanishListTexts();

// The export and backup screen's and the portable-copy sheets' texts
// (export_texts_spanish.cpp).
std::span<const Translation> spanishExportTexts();

// The settings sections' texts (settings_texts_spanish.cpp).
std::span<const Translation> spanishSettingsTexts();
// The settings screen's own texts (settings_screen_texts_spanish.cpp).
std::span<const Translation> spanishSettingsScreenTexts();

// The rules screens' texts (rule_texts_spanish.cpp).
std::span<const Translation> spanishRuleTexts();

// The taxes screens' texts (tax_screen_texts_spanish.cpp).
std::span<const Translation> spanishTaxScreenTexts();

// The statement import sheet's texts (statement_import_texts_spanish.cpp).
std::span<const Translation> spanishStatementImportTexts();

// The import from another app's texts (app_import_texts_spanish.cpp).
std::span<const Translation> spanishAppImportTexts();

// The indicator piece and editor, the overview strip and the latest
// transactions (indicator_strip_texts_spanish.cpp).
std::span<const Translation> spanishIndicatorStripTexts();
// The assistant's phrasing (assistant_texts_spanish.cpp).
std::span<const Translation> spanishAssistantTexts();

// The overview page, its customise mode and the piece catalogue
// (overview_page_texts_spanish.cpp).
std::span<const Translation> spanishOverviewPageTexts();

// The accounts page, its cards, tiles and menu
// (accounts_page_texts_spanish.cpp).
std::span<const Translation> spanishAccountsPageTexts();

// The sync server's form, check and removal (sync_server_texts_spanish.cpp).
std::span<const Translation> spanishSyncServerTexts();

}  // namespace coffer::detail
