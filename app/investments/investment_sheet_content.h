// The view each investment sheet shows, for the sheet slots of the
// investments page and of a holding's page.
#pragma once

#include <QWidget>
#include <optional>

#include "app/investments/investment_sheet.h"
#include "app/model/coffer_store.h"

namespace coffer {

class CofferStore;

// The view of `sheet`, started from its payload; `data` is what the
// presenting page last loaded (none before its first load), whose
// securities the price sheet matches lines against.
QWidget* investmentSheetContent(CofferStore& store, const InvestmentSheet& sheet,
                                const std::optional<InvestmentData>& data);

}  // namespace coffer
