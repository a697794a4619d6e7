// The Spanish texts of the report charts and the overview's net-worth piece.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishReportChartTexts[] = {
    {"Spent", "Gastado"},
    {"Net worth", "Patrimonio"},
    {"Net worth, twelve months", "Patrimonio, doce meses"},
    {"Nothing came in or went out in this period.",
     "En este periodo no ha entrado ni salido dinero."},
    {"No balances to show yet.", "Aún no hay saldos que mostrar."},
};

}  // namespace

std::span<const Translation> spanishReportChartTexts() { return kSpanishReportChartTexts; }

}  // namespace coffer::detail
