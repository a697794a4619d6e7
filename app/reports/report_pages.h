// The parts of the reports place another screen can ask it to open: a
// section of the overview of reports and one of its pages.
#pragma once

namespace coffer {

enum class ReportSection { netWorth, forecast };
enum class ReportsPage { glance, categories, trends, ahead };

}  // namespace coffer
