#include "app/investments/investment_sheet_content.h"

#include "app/investments/security_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "core/support/overloaded.h"

namespace coffer {

QWidget* investmentSheetContent(CofferStore& store, const InvestmentSheet& sheet) {
  return std::visit(Overloaded{
                        [&store](const InvestmentSheet::TradeSheet& trade) -> QWidget* {
                          return new TradeEditorView(store, trade.trade, trade.kind, trade.security,
                                                     trade.account);
                        },
                        [&store](const InvestmentSheet::SecuritySheet& security) -> QWidget* {
                          return new SecurityEditorView(store, security.security);
                        },
                        [](const InvestmentSheet::PriceSheet&) -> QWidget* { return nullptr; },
                        [](const InvestmentSheet::HoldingSheet&) -> QWidget* { return nullptr; },
                        [](const InvestmentSheet::PricesSheet&) -> QWidget* { return nullptr; },
                    },
                    sheet.value);
}

}  // namespace coffer
