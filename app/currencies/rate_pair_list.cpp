/*
 * Shows currency pairs as rows that fold open, with a search field above them in the full list.
 * AllRatePairsView::redraw works out the pairs from the store, filters them by the query and
 * passes them to RatePairDisclosures, which flattens them into rows. It runs once at construction
 * and again whenever the search text or the currencies area changes. The open pairs are remembered
 * by id, apart from the pairs themselves, so folding survives each of these rebuilds.
 */
#include "app/currencies/rate_pair_list.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/currencies/rate_lines.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;

std::vector<RateRow> pairDisclosureRows(const RatePairs::Pair& pair, bool open,
                                        const CalendarDate& today) {
  const PairLines summary = pairLines(pair, today);
  std::vector<RateRow> rows;
  // The prefix keeps row keys distinct, since the summary and the link of a pair share its id.
  // Neither carries a rate; the point rows do.
  rows.push_back(RateRow{RateRow::Kind::pair, "pair:" + pair.id, pair.id, summary.title,
                         std::string(), summary.detail, false, open, false, std::nullopt});
  if (!open) return rows;
  for (const RatePairs::Point& point : pair.history) {
    const PointLines lines = listPointLines(pair, point, today);
    rows.push_back(RateRow{RateRow::Kind::point, "point:" + point.rate.id.uuidString(), pair.id,
                           lines.rate, lines.inverse, lines.detail, lines.today, false, true,
                           point.rate});
  }
  // The link closes every open pair, also one whose history is empty.
  rows.push_back(RateRow{RateRow::Kind::link, "link:" + pair.id, pair.id,
                         localizedInAppLanguage("Chart, edit and delete"), std::string(),
                         std::string(), false, false, true, std::nullopt});
  return rows;
}

RatePairDisclosures::RatePairDisclosures(CofferStore& store, RateFetchSetting* fetching,
                                         RateNavigation navigation, QWidget* parent)
    : RateRowsList(parent), store_(store), fetching_(fetching), navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("ratePairs"));
  onActivate = [this](const RateRow& activated) {
    // The row may be one of the list's own, which opening a pair rebuilds.
    const RateRow row = activated;
    // Point rows match neither test, so activating one does nothing in this list.
    if (row.kind == RateRow::Kind::pair) setOpen(row.pairID, !isOpen(row.pairID));
    if (row.kind == RateRow::Kind::link) openPage(row.pairID);
  };
}

// The set of open ids is not trimmed to the new pairs: a pair that a search filters out is still
// open when it comes back.
void RatePairDisclosures::setPairs(std::vector<RatePairs::Pair> pairs) {
  pairs_ = std::move(pairs);
  showRows();
}

void RatePairDisclosures::setOpen(const std::string& pairID, bool open) {
  if (open) {
    open_.insert(pairID);
  } else {
    open_.erase(pairID);
  }
  // Opening or closing one pair rebuilds the rows of all pairs, so references to earlier rows
  // should not be kept across this call.
  showRows();
}

void RatePairDisclosures::openPage(const std::string& pairID) {
  // Checked before the page is created, because without a receiver nothing would take charge of
  // it.
  if (!navigation_.push) return;
  auto* page = new RatePairView(store_, pairID, fetching_, navigation_);
  // The title can be read at once because the page looks its pair up in its constructor; it is
  // empty if the pair no longer exists.
  navigation_.push(page, page->title());
}

void RatePairDisclosures::showRows() {
  std::vector<RateRow> rows;
  for (const RatePairs::Pair& pair : pairs_) {
    // The returned vector lives until the loop ends, so its rows can be moved out one by one.
    for (RateRow& row : pairDisclosureRows(pair, isOpen(pair.id), store_.today()))
      rows.push_back(std::move(row));
  }
  setRows(std::move(rows));
}

AllRatePairsView::AllRatePairsView(CofferStore& store, RateFetchSetting* fetching,
                                   RateNavigation navigation, QWidget* parent)
    : QWidget(parent), store_(store) {
  setObjectName(QStringLiteral("allRatePairsView"));
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection();
  search_ = new QLineEdit;
  search_->setPlaceholderText(kit::interfaceText("Search by currency"));
  search_->setAccessibleName(search_->placeholderText());
  search_->setClearButtonEnabled(true);
  auto* searchRow = new QWidget;
  auto* searchLine = new QHBoxLayout(searchRow);
  searchLine->setContentsMargins(20, 8, 20, 8);
  searchLine->addWidget(search_);
  section->addRow(searchRow);
  noResults_ = new kit::KitLabel(kit::interfaceText("No results. Try a shorter word."),
                                 kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  auto* noResultsRow = new QWidget;
  auto* noResultsLine = new QHBoxLayout(noResultsRow);
  noResultsLine->setContentsMargins(20, 10, 20, 10);
  noResultsLine->addWidget(noResults_);
  section->addRow(noResultsRow);
  list_ = new RatePairDisclosures(store_, fetching, std::move(navigation));
  list_->setAccessibleName(title());
  form_->addSection()->addRow(list_);
  kit::formChrome(form_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form_);
  connect(search_, &QLineEdit::textChanged, this, &AllRatePairsView::redraw);
  // Reacts to any change in the area, not just to rates: the search also reads currency names
  // through the store.
  connect(&store_.currenciesArea(), &CurrenciesArea::changed, this, [this] { redraw(); });
  // Has to come last, since redraw uses the search field, the notice and the list.
  redraw();
}

QString AllRatePairsView::title() { return kit::interfaceText("All rates"); }

std::vector<std::string> AllRatePairsView::shownPairs() const { return shown_; }

void AllRatePairsView::redraw() {
  std::vector<RatePairs::Pair> kept;
  const std::string query = search_->text().toStdString();
  for (RatePairs::Pair& pair : pairsByNewest(store_.rates(), store_.today())) {
    if (pairMatches(pair, query, store_)) kept.push_back(std::move(pair));
  }
  shown_.clear();
  // The ids are copied before the pairs are moved into the list below, which leaves kept unusable.
  for (const RatePairs::Pair& pair : kept) shown_.push_back(pair.id);
  // Hides the whole row around the label, so that its margins do not leave an empty strip.
  noResults_->parentWidget()->setVisible(kept.empty());
  list_->setVisible(!kept.empty());
  list_->setPairs(std::move(kept));
}

}  // namespace coffer
