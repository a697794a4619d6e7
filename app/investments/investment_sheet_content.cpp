/*
 * Creates the view that belongs to a sheet value, passing on what the sheet opens on. The views
 * are made without a parent, so the caller must take ownership of the returned widget.
 */
#include "app/investments/investment_sheet_content.h"

#include "app/investments/holding_detail_view.h"
#include "app/investments/price_editor_view.h"
#include "app/investments/price_sheet_view.h"
#include "app/investments/security_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "core/support/overloaded.h"

namespace coffer {

QWidget* investmentSheetContent(CofferStore& store, const InvestmentSheet& sheet,
                                const std::optional<InvestmentData>& data) {
  // Each case names QWidget* as its return type because std::visit needs one common type, and the
  // views' own pointer types differ.
  return std::visit(Overloaded{
                        [&store](const InvestmentSheet::TradeSheet& trade) -> QWidget* {
                          return new TradeEditorView(store, trade.trade, trade.kind, trade.security,
                                                     trade.account);
                        },
                        [&store](const InvestmentSheet::PriceSheet& price) -> QWidget* {
                          return new PriceEditorView(store, price.security, price.price);
                        },
                        [&store](const InvestmentSheet::SecuritySheet& security) -> QWidget* {
                          return new SecurityEditorView(store, security.security);
                        },
                        [&store](const InvestmentSheet::HoldingSheet& holding) -> QWidget* {
                          // Only the id is passed: the page reads the investment data itself.
                          return new HoldingDetailView(store, holding.holdingID);
                        },
                        [&store, &data](const InvestmentSheet::PricesSheet&) -> QWidget* {
                          // The one case that uses the caller's data; before any is loaded, the
                          // view starts with an empty list of securities.
                          return new PriceSheetView(
                              store, data ? data->securities : std::vector<Security>());
                        },
                    },
                    sheet.value);
}

}  // namespace coffer
