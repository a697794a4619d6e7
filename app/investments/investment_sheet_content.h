// The view each investment sheet shows, made for the sheet slot of the
// investments page.
#pragma once

#include <QWidget>

#include "app/investments/investment_sheet.h"

namespace coffer {

class CofferStore;

// The editor of a trade or a security; null for a sheet whose view this
// program does not have yet.
QWidget* investmentSheetContent(CofferStore& store, const InvestmentSheet& sheet);

}  // namespace coffer
