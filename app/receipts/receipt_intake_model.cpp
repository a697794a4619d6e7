/*
 * Carries receipt pages from text recognition to staged papers whose lines can be edited, linked
 * to products and split by category. readFrom reads the pages one after another, stage builds the
 * pending paper, and findShop and confirmShop determine its payee. settleShop then moves it into
 * papers_, where the editing methods work. These change a copy of papers_ and store it through
 * setPapers, which signals the change. Answers from the store arrive later through deliverTo, so
 * the shop steps compare an earlier Standing with the present one and drop an answer that no
 * longer fits. Lines are found by the id of their first part, which is also the key of proposals_.
 */
#include "app/receipts/receipt_intake_model.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <map>

#include "app/model/coffer_store.h"
#include "app/model/receipt_intake_reads.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

constexpr const char* kIntakeLogCategory = "receipts";

// a + b, stopping at the int64 ends.
std::int64_t intakeSum(std::int64_t a, std::int64_t b) {
  // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
  // which end was passed: the maximum plus 1 stays at the maximum, the minimum plus -1 at the
  // minimum.
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// A line's amount: its parts' totals.
std::int64_t intakeLineAmount(const StagedReceiptLine& line) {
  std::int64_t sum = 0;
  for (const auto& part : line.parts) sum = intakeSum(sum, part.lineTotal.minorUnits);
  return sum;
}

// The line's text: its first part's.
std::string intakeLineText(const StagedReceiptLine& line) {
  return line.parts.empty() ? std::string() : line.parts.front().rawText;
}

// A line has no id of its own beyond that of its first part, so a line without parts matches no
// id. Whatever puts another part first, such as regrouping or deleting the first part, changes the
// id under which the line is found.
bool intakeLineHasID(const StagedReceiptLine& line, const Uuid& id) {
  return !line.parts.empty() && line.parts.front().id == id;
}

// The line is built directly, without ReceiptLineGrouper, so it stands alone until its paper is
// regrouped.
StagedReceiptLine intakeSinglePartLine(ReceiptLineKind kind, StagedReceiptLine::Part part,
                                       std::optional<Uuid> categoryID) {
  StagedReceiptLine line;
  line.kind = kind;
  line.parts.push_back(std::move(part));
  line.categoryID = std::move(categoryID);
  return line;
}

// The words of a text for suggestions: folded for case and diacritics, cut
// at every character that is not a letter, those of three or more
// characters.
std::set<std::string> intakeSuggestionWords(std::string_view text) {
  const std::string folded = text::folded(text);
  std::set<std::string> words;
  std::string word;
  std::size_t length = 0;
  // The length counts characters and not bytes, so a word of three accented letters is long
  // enough. "Bio-Milch 1L" gives "bio" and "milch"; the single "l" is dropped.
  const auto close = [&] {
    if (length >= 3) words.insert(word);
    word.clear();
    length = 0;
  };
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(folded.data());
  const auto size = static_cast<std::int32_t>(folded.size());
  std::int32_t at = 0;
  while (at < size) {
    const std::int32_t start = at;
    UChar32 scalar = 0;
    // U8_NEXT moves at past one whole character, so the bytes from start to at can be copied as
    // they are. Malformed bytes give a negative scalar and end the word like any other separator.
    U8_NEXT(bytes, at, size, scalar);
    if (scalar >= 0 && u_isalpha(scalar)) {
      word.append(folded, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
      ++length;
    } else {
      close();
    }
  }
  // No separator follows the last word, so it has to be closed here or it would be lost.
  close();
  return words;
}

}  // namespace

ReceiptIntakeModel::ReceiptIntakeModel(CurrencyCode currency, QObject* parent)
    : QObject(parent), currency_(std::move(currency)) {}

// Replaces the whole list, so iterators, references and indexes taken from papers_ before this
// call must not be used after it.
void ReceiptIntakeModel::setPapers(std::vector<StagedPaper> papers) {
  papers_ = std::move(papers);
  emit changed(Observed::papers);
}

void ReceiptIntakeModel::setPending(std::optional<StagedPaper> pending) {
  pending_ = std::move(pending);
  emit changed(Observed::pending);
}

void ReceiptIntakeModel::setMatcher(ProductMatcher matcher) {
  matcher_ = std::move(matcher);
  emit changed(Observed::matcher);
}

// Reading.

QFuture<void> ReceiptIntakeModel::read(std::vector<std::vector<std::uint8_t>> pages,
                                       std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                       CofferStore& store) {
  setPhase(Phase::reading());
  return readFrom(std::move(pages), {}, std::move(recognizer), store);
}

// Each call takes the first page off rest, and afterPage calls back here with the remaining ones,
// so the pages are read in order and one at a time. An empty rest ends the chain and stages what
// has been gathered.
QFuture<void> ReceiptIntakeModel::readFrom(std::vector<std::vector<std::uint8_t>> rest,
                                           ReadSoFar soFar,
                                           std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                           CofferStore& store) {
  if (rest.empty()) {
    stage(soFar.proposals, soFar.pages, store.today());
    // stage has just filled pending_, so it holds a value here. Lines, unread rows or a printed
    // merchant each count as something read; a total or a date alone does not, and the pending
    // paper is then dropped.
    const bool somethingRead =
        !pending_->lines.empty() || !pending_->unread.empty() || printedMerchant_.has_value();
    if (!somethingRead) {
      setPending(std::nullopt);
      setPhase(Phase::nothingFound());
      return QtFuture::makeReadyFuture();
    }
    // The catalogue comes before the shop because findShop may settle the paper at once, and
    // settling matches its lines with matcher_. A failed load is only logged, so the shop search
    // follows either way.
    return deliverTo(this, loadCatalogue(store),
                     [this, &store]() -> QFuture<void> { return findShop(store); });
  }
  std::vector<std::uint8_t> page = std::move(rest.front());
  rest.erase(rest.begin());
  // The read is started in a statement of its own because the capture below moves page and
  // recognizer away. Within one call the order of the two would not be fixed.
  QFuture<ReadResult<ReceiptPages::Reading>> reading =
      readReceiptPage(store, recognizer, page, currency_);
  return deliverTo(this, std::move(reading),
                   [this, &store, page = std::move(page), rest = std::move(rest),
                    soFar = std::move(soFar), recognizer = std::move(recognizer)](
                       ReadResult<ReceiptPages::Reading> read) mutable -> QFuture<void> {
                     return afterPage(std::move(read), std::move(page), true, std::move(rest),
                                      std::move(soFar), std::move(recognizer), store);
                   });
}

QFuture<void> ReceiptIntakeModel::afterPage(ReadResult<ReceiptPages::Reading> read,
                                            std::vector<std::uint8_t> page, bool mayAsk,
                                            std::vector<std::vector<std::uint8_t>> rest,
                                            ReadSoFar soFar,
                                            std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                            CofferStore& store) {
  if (auto* done = std::get_if<ReceiptPages::Reading>(&read)) {
    // The chain stops here until a side is chosen. The page, the remaining pages, the results so
    // far and the recognizer are kept in sideChoice_, from which readSide resumes. For a side
    // already chosen mayAsk is false, so the question is not put a second time.
    if (done->sides.size() > 1 && mayAsk) {
      sideChoice_ = SideChoice{std::move(page), std::move(done->sides), std::move(rest),
                               std::move(soFar), std::move(recognizer)};
      setPhase(Phase::sideBySide());
      return QtFuture::makeReadyFuture();
    }
    // A receipt read alone that still shows several adds nothing.
    if (done->sides.empty()) {
      soFar.pages.push_back(std::move(done->lines));
      soFar.proposals.push_back(std::move(done->proposal));
    }
  } else {
    // A page that fails is logged and left out. The chain goes on, so the results of the other
    // pages are kept.
    SystemLog::write(SystemLog::Level::error, kIntakeLogCategory,
                     "recognition failed: " + errorTypeName(std::get<std::exception_ptr>(read)));
  }
  return readFrom(std::move(rest), std::move(soFar), std::move(recognizer), store);
}

// A result above 0 means that sideChoice_ holds a value. readSide and receiptsOneAboveAnother rely
// on this before they dereference it.
std::size_t ReceiptIntakeModel::receiptsSideBySide() const noexcept {
  return phase_.kind == Phase::Case::sideBySide && sideChoice_ ? sideChoice_->sides.size() : 0;
}

// Compares the first two sides alone. Tops of 0 and 400 give true, equal tops give false.
bool ReceiptIntakeModel::receiptsOneAboveAnother() const noexcept {
  return receiptsSideBySide() > 1 && sideChoice_->sides[1].top > sideChoice_->sides[0].top;
}

QFuture<void> ReceiptIntakeModel::readSide(std::size_t index, CofferStore& store) {
  // This one test covers both an index out of range and the case that no choice is open, where the
  // count is 0.
  if (index >= receiptsSideBySide()) return QtFuture::makeReadyFuture();
  // The choice is taken out and cleared before the phase changes and the read begins, so a second
  // call during the read finds a count of 0 and returns.
  SideChoice choice = std::move(*sideChoice_);
  sideChoice_.reset();
  setPhase(Phase::reading());
  QFuture<ReadResult<ReceiptPages::Reading>> reading =
      readReceiptPageSide(store, choice.recognizer, choice.page, choice.sides[index], currency_);
  return deliverTo(this, std::move(reading),
                   [this, &store, choice = std::move(choice)](
                       ReadResult<ReceiptPages::Reading> read) mutable -> QFuture<void> {
                     // The page can be passed empty, since with mayAsk false afterPage does not
                     // store it again.
                     return afterPage(std::move(read), {}, false, std::move(choice.rest),
                                      std::move(choice.soFar), std::move(choice.recognizer), store);
                   });
}

// Whole papers.

void ReceiptIntakeModel::stage(const std::vector<ReceiptProposal>& proposals,
                               const ReceiptRecognition::Pages& pages,
                               const std::optional<CalendarDate>& today) {
  const ReceiptProposal proposal = ReceiptScanner::combine(proposals);
  setPrintedMerchant(proposal.merchant);
  // The typed name starts out as the printed one. confirmShop prefers the typed name, so an edit
  // by the user wins over the print.
  setTypedMerchant(proposal.merchant.value_or(std::string()));
  // A date already held is kept. scanAnother does not clear it, so a further receipt leaves the
  // date of the first in place.
  if (!date_) {
    std::vector<CalendarDate> alternatives =
        proposal.date ? std::vector<CalendarDate>() : proposal.dateAlternatives;
    std::optional<CalendarDate> date = proposal.date;
    if (today) {
      // Alternatives after today are dropped, while today itself stays. If yesterday and a day
      // next month were possible, yesterday is left alone and becomes the date; if two past days
      // remain, they stay open as a question.
      std::vector<CalendarDate> past;
      for (const CalendarDate& day : alternatives)
        if (!(*today < day)) past.push_back(day);
      // Every day in the future: the question stays as read.
      if (past.size() == 1) {
        date = past.front();
        alternatives.clear();
      } else if (!past.empty()) {
        alternatives = std::move(past);
      }
    }
    setDate(date);
    setDateAlternatives(std::move(alternatives));
  }
  StagedPaper paper;
  paper.id = Uuid::random();
  paper.printedMerchant = proposal.merchant;
  paper.statedTotal = proposal.total;
  // Each group becomes one staged line, so a line can hold several parts.
  for (const ReceiptLineGroup& group : ReceiptLineGrouper::groups(proposal.lines))
    paper.lines.emplace_back(group.kind, group.parts);
  paper.recognizedPages = pages;
  paper.unread = proposal.unread;
  paper.uncertain = proposal.uncertain;
  paper.printedCurrency = proposal.printedCurrency;
  paper.readShort = proposal.readShort;
  paper.severalReceipts = proposal.severalReceipts;
  setPending(std::move(paper));
}

QFuture<void> ReceiptIntakeModel::loadCatalogue(CofferStore& store) {
  // Without an environment, as after a failed read, the products and the matcher held so far stay
  // in use.
  if (!store.environment()) return QtFuture::makeReadyFuture();
  using Catalogue = std::shared_ptr<ReceiptCatalogue>;
  return deliverTo(this, store.receipts().receiptCatalogue(), [this](ReadResult<Catalogue> read) {
    if (const auto* error = std::get_if<std::exception_ptr>(&read)) {
      SystemLog::write(SystemLog::Level::error, kIntakeLogCategory,
                       "catalogue load failed: " + errorTypeName(*error));
      return;
    }
    // The matcher comes built with the read: a catalogue is never half new.
    ReceiptCatalogue& catalogue = *std::get<Catalogue>(read);
    setProducts(std::move(catalogue.products));
    setMatcher(std::move(catalogue.matcher));
  });
}

// The order is paper by paper and line by line. deleteLines reads its offsets against this list,
// so a change of order here would make it delete other lines.
std::vector<StagedReceiptLine> ReceiptIntakeModel::allLines() const {
  std::vector<StagedReceiptLine> lines;
  for (const auto& paper : papers_)
    lines.insert(lines.end(), paper.lines.begin(), paper.lines.end());
  return lines;
}

// Settled papers, the date, the chosen categories and the last confirmed payee stay, so the next
// receipt joins the same intake. Clearing the pending paper also changes standing(), which makes
// late answers about it lapse.
void ReceiptIntakeModel::scanAnother() {
  sideChoice_.reset();
  setPending(std::nullopt);
  setPrintedMerchant(std::nullopt);
  setMerchantCandidates({});
  setChosenPayeeID(std::nullopt);
  setTypedMerchant(std::string());
  setDateAlternatives({});
  setPhase(Phase::capturing());
}

// Drops the pending paper together with its shop question and returns to the papers already
// settled. Without any of those nothing happens, as there would be no items to go back to.
void ReceiptIntakeModel::keepWhatWasRead() {
  if (papers_.empty()) return;
  setPending(std::nullopt);
  setPrintedMerchant(std::nullopt);
  setMerchantCandidates({});
  setChosenPayeeID(std::nullopt);
  setTypedMerchant(std::string());
  setPhase(Phase::items());
}

void ReceiptIntakeModel::removePaper(const Uuid& id) {
  const auto found = std::find_if(papers_.begin(), papers_.end(),
                                  [&](const StagedPaper& paper) { return paper.id == id; });
  if (found == papers_.end()) return;
  // proposals_ is keyed by line id, so the ids are collected while the paper still exists.
  // Otherwise its proposals would outlive its lines.
  std::vector<Uuid> lineIDs;
  for (const auto& line : found->lines) {
    if (!line.parts.empty()) lineIDs.push_back(line.id());
  }
  removeProposals(lineIDs);
  std::vector<StagedPaper> kept;
  for (auto& paper : papers_) {
    if (paper.id != id) kept.push_back(std::move(paper));
  }
  setPapers(std::move(kept));
  if (papers_.empty()) setPhase(Phase::nothingFound());
}

// Choosing the shop.

ReceiptIntakeModel::Standing ReceiptIntakeModel::standing() const {
  // Taken before the store is asked and compared when the answer arrives. If the pending paper or
  // the phase has changed in between, using the answer would settle a paper it was not meant for.
  return {pending_ ? std::optional<Uuid>(pending_->id) : std::nullopt, phase_};
}

QFuture<void> ReceiptIntakeModel::findShop(CofferStore& store) {
  // With no printed name there is nothing to match, so the paper is settled without a payee and
  // without asking.
  if (!printedMerchant_) {
    settleShop(std::nullopt);
    return QtFuture::makeReadyFuture();
  }
  const PayeeMatcher matcher = store.payeeMatcher();
  const std::optional<PayeeMatch> best =
      matcher.bestMatch(*printedMerchant_, PayeeTextSource::receipt);
  // An alias match settles the shop without a question. remember is false because the match
  // already rests on an alias.
  if (best && best->tier == PayeeMatchTier::alias) return confirmShop(best->payeeID, store, false);
  std::vector<PayeeMatch> candidates =
      matcher.candidates(*printedMerchant_, PayeeTextSource::receipt, 4);
  // The first candidate is preselected, and an empty list clears the choice left from before. At
  // most four candidates are requested.
  setChosenPayeeID(candidates.empty() ? std::nullopt
                                      : std::optional<Uuid>(candidates.front().payeeID));
  setMerchantCandidates(std::move(candidates));
  setPhase(Phase::merchant());
  return QtFuture::makeReadyFuture();
}

QFuture<void> ReceiptIntakeModel::confirmShop(std::optional<Uuid> payeeID, CofferStore& store,
                                              bool remember) {
  // The snapshot is taken once and handed through the whole chain, so each later check compares
  // with the moment of confirming and not with a state that changed in between.
  const Standing at = standing();
  if (payeeID) return confirmFound(payeeID, store, remember, at);
  std::string name(text::trimmed(typedMerchant_));
  // The typed name comes first, then the printed one. With neither there is nobody to look up, and
  // the phase stays as it is.
  if (name.empty()) {
    if (!printedMerchant_) return QtFuture::makeReadyFuture();
    name = *printedMerchant_;
  }
  return deliverTo(this, store.findOrCreatePayee(std::move(name), std::nullopt),
                   [this, &store, remember, at](std::optional<Uuid> found) -> QFuture<void> {
                     if (standing() != at) return QtFuture::makeReadyFuture();
                     return confirmFound(found, store, remember, at);
                   });
}

// The order matters: the alias is stored, the remembered kinds are applied, then the paper is
// settled. The kinds have to change while the paper is still in pending_, because settleShop moves
// it out and its product matching skips adjustment lines.
QFuture<void> ReceiptIntakeModel::confirmFound(std::optional<Uuid> payeeID, CofferStore& store,
                                               bool remember, Standing at) {
  const auto settle = [this, &store, payeeID, at]() -> QFuture<void> {
    if (standing() != at) return QtFuture::makeReadyFuture();
    return deliverTo(this, applyRememberedKinds(payeeID, store), [this, payeeID, at] {
      // Reading the kinds takes another round trip, so the standing is checked once more before
      // the paper moves.
      if (standing() == at) settleShop(payeeID);
    });
  };
  // An alias needs the wish to remember, a payee and a printed name. If one is missing, settling
  // starts directly. settle holds its values by copy, since it may run after this call has
  // returned.
  if (remember && payeeID && printedMerchant_)
    return deliverTo(this, store.addPayeeAlias(*printedMerchant_, *payeeID), settle);
  return settle();
}

QFuture<void> ReceiptIntakeModel::applyRememberedKinds(std::optional<Uuid> payeeID,
                                                       CofferStore& store) {
  if (!payeeID || !store.environment() || !pending_) return QtFuture::makeReadyFuture();
  const Standing at = standing();
  using Kinds = std::map<std::string, ReceiptLineKind>;
  return deliverTo(
      this, rememberedReceiptKinds(store, *payeeID), [this, at](ReadResult<Kinds> read) {
        // The answer changes pending_, so it counts only if the same paper is still pending in the
        // same phase. This check also covers the dereference of pending_ below.
        if (standing() != at) return;
        if (const auto* error = std::get_if<std::exception_ptr>(&read)) {
          SystemLog::write(SystemLog::Level::error, kIntakeLogCategory,
                           "receipt kinds not read: " + errorTypeName(*error));
          return;
        }
        const Kinds& kinds = std::get<Kinds>(read);
        if (kinds.empty()) return;
        StagedPaper copy = *pending_;
        for (auto& line : copy.lines) {
          // The trimmed text is compared exactly, without folding, so "Pfand" does not find an
          // entry "pfand". Lines without an entry keep the kind they were staged with.
          const auto found = kinds.find(std::string(text::trimmed(intakeLineText(line))));
          if (found != kinds.end()) line.kind = found->second;
        }
        setPending(std::move(copy));
      });
}

void ReceiptIntakeModel::settleShop(const std::optional<Uuid>& payeeID) {
  // A paper settled without a payee leaves the last confirmed one in place.
  if (payeeID) setLastConfirmedPayeeID(payeeID);
  std::optional<Uuid> settled;
  if (pending_) {
    StagedPaper paper = *pending_;
    paper.payeeID = payeeID;
    // The id is kept because the paper is about to move. It limits the matching below to the new
    // paper; with nothing pending it stays empty, and all papers are matched.
    settled = paper.id;
    std::vector<StagedPaper> next = papers_;
    next.push_back(std::move(paper));
    setPapers(std::move(next));
    setPending(std::nullopt);
  }
  proposeProducts(settled);
  // Categories chosen for an earlier receipt carry over: lines without a category get the first
  // chosen one, and the category step is skipped.
  if (!chosenCategories_.empty()) {
    applyDefaultCategory();
    setPhase(Phase::items());
  } else {
    setPhase(Phase::categories());
  }
}

QFuture<void> ReceiptIntakeModel::declineMerchantCandidates(CofferStore& store) {
  if (!printedMerchant_) return QtFuture::makeReadyFuture();
  return declineFrom(merchantCandidates_, *printedMerchant_, store, standing());
}

// Declines the candidates one by one, calling itself with a shorter list after each answer;
// without an environment the list is emptied at once. At the end confirmShop runs without a payee
// and with remember set, so the typed or printed name decides and the printed name can become an
// alias.
QFuture<void> ReceiptIntakeModel::declineFrom(std::vector<PayeeMatch> rest, std::string printed,
                                              CofferStore& store, Standing at) {
  while (!rest.empty() && !store.environment()) rest.erase(rest.begin());
  if (rest.empty()) {
    // Only the final confirmation depends on the standing. Candidates are still declined to the
    // end if the user has moved on meanwhile.
    if (standing() != at) return QtFuture::makeReadyFuture();
    return confirmShop(std::nullopt, store, true);
  }
  // The key reads the first candidate, so it is built before that candidate is erased.
  const SuggestionKey key = SuggestionKey::printedNamePayee(printed, rest.front().payeeID);
  rest.erase(rest.begin());
  return deliverTo(this, declineSuggestion(store, key),
                   [this, &store, rest = std::move(rest), printed = std::move(printed),
                    at]() -> QFuture<void> { return declineFrom(rest, printed, store, at); });
}

// Hand-typed and half-read lines, the totals check.

std::vector<ReceiptIntakeModel::UnreadRow> ReceiptIntakeModel::unreadRows() const {
  std::vector<UnreadRow> rows;
  for (const auto& paper : papers_) {
    // The index is the row's place in its paper at this moment, and takeUnreadRow expects just
    // that. Taking a row moves the later ones down by one, so the list must be fetched again
    // afterwards.
    for (std::size_t i = 0; i < paper.unread.size(); ++i)
      rows.push_back({paper.id, i, paper.unread[i]});
  }
  return rows;
}

void ReceiptIntakeModel::takeUnreadRow(const Uuid& paperID, std::ptrdiff_t index,
                                       std::optional<Money> amount) {
  const auto paper = std::find_if(papers_.begin(), papers_.end(),
                                  [&](const StagedPaper& p) { return p.id == paperID; });
  if (paper == papers_.end()) return;
  if (index < 0 || static_cast<std::size_t>(index) >= paper->unread.size()) return;
  const UnreadReceiptRow row = paper->unread[static_cast<std::size_t>(index)];
  // An amount read from the paper wins over the one passed in. With neither, the row stays unread
  // and nothing is signalled.
  const std::optional<Money> lineTotal = row.amount ? row.amount : amount;
  if (!lineTotal) return;
  std::vector<StagedPaper> next = papers_;
  // The iterator points into papers_, so its distance from the start is used to find the same
  // paper in the copy.
  StagedPaper& target = next[static_cast<std::size_t>(paper - papers_.begin())];
  target.unread.erase(target.unread.begin() + index);
  std::string text(text::trimmed(row.text));
  if (text.empty()) text = localizedInAppLanguage("Line not read");
  const ReceiptLineCandidate candidate(std::move(text), 1000, std::nullopt, *lineTotal,
                                       ReceiptLineKind::product);
  // The row goes through the same grouper as scanned lines, so it gets its kind and parts in the
  // same way as in stage.
  for (const ReceiptLineGroup& group : ReceiptLineGrouper::groups({candidate})) {
    StagedReceiptLine line(group.kind, group.parts);
    line.categoryID = defaultCategory();
    target.lines.push_back(std::move(line));
  }
  setPapers(std::move(next));
}

void ReceiptIntakeModel::addLine(const ReceiptLineCorrection& correction) {
  // The line goes to the paper settled last, and back() below needs at least one paper.
  if (papers_.empty()) return;
  StagedReceiptLine::Part part{.id = Uuid::random(),
                               .rawText = correction.text,
                               .quantityMilli = correction.quantityMilli,
                               .unitPrice = correction.unitPrice,
                               .lineTotal = correction.total,
                               .quantityUnit = correction.unit};
  std::vector<StagedPaper> next = papers_;
  next.back().lines.push_back(
      intakeSinglePartLine(ReceiptLineKind::product, std::move(part), defaultCategory()));
  setPapers(std::move(next));
}

// One paper with a stated total is enough for a value; the sum over all papers is left to
// papersTotal.
std::optional<Money> ReceiptIntakeModel::statedTotal() const {
  const bool printed = std::any_of(papers_.begin(), papers_.end(),
                                   [](const StagedPaper& paper) { return paper.statedTotal; });
  if (!printed) return std::nullopt;
  StagedReceipt receipt;
  receipt.papers = papers_;
  return receipt.papersTotal(currency_);
}

// Lines of both kinds count, adjustments with their own sign, and a sum beyond the int64 range
// stops at its end.
Money ReceiptIntakeModel::itemsTotal() const {
  std::int64_t sum = 0;
  for (const auto& paper : papers_) {
    for (const auto& line : paper.lines) sum = intakeSum(sum, intakeLineAmount(line));
  }
  return {sum, currency_};
}

// The stated total minus the items: 1000 stated and 950 in items give 50, the reverse gives -50.
// There is no value without a stated total, without any line, or when the two agree.
std::optional<Money> ReceiptIntakeModel::difference() const {
  const std::optional<Money> stated = statedTotal();
  if (!stated) return std::nullopt;
  const bool anyLine = std::any_of(papers_.begin(), papers_.end(),
                                   [](const StagedPaper& paper) { return !paper.lines.empty(); });
  if (!anyLine) return std::nullopt;
  const Money items = itemsTotal();
  if (*stated == items) return std::nullopt;
  std::int64_t gap = 0;
  if (__builtin_sub_overflow(stated->minorUnits, items.minorUnits, &gap)) {
    // On overflow the larger side decides the sign, so the gap stops at the matching end of the
    // range.
    gap = stated->minorUnits > items.minorUnits ? std::numeric_limits<std::int64_t>::max()
                                                : std::numeric_limits<std::int64_t>::min();
  }
  return Money(gap, currency_);
}

void ReceiptIntakeModel::addDifference(const std::string& named) {
  const std::optional<Money> gap = difference();
  if (!gap) return;
  // The gap keeps its sign as an adjustment line: with 1000 stated and 950 in items, a line of 50
  // brings the items to 1000.
  StagedReceiptLine::Part part{.id = Uuid::random(),
                               .rawText = named,
                               .quantityMilli = 1000,
                               .unitPrice = std::nullopt,
                               .lineTotal = *gap,
                               .quantityUnit = std::nullopt};
  std::vector<StagedPaper> next = papers_;
  // difference() gives a value only if some paper has lines, so the list is not empty here.
  next.back().lines.push_back(
      intakeSinglePartLine(ReceiptLineKind::adjustment, std::move(part), defaultCategory()));
  setPapers(std::move(next));
}

void ReceiptIntakeModel::useItemsTotal() {
  std::vector<StagedPaper> next = papers_;
  for (auto& paper : next) {
    // A paper without lines keeps its stated total instead of having it set to zero.
    if (paper.lines.empty()) continue;
    std::int64_t sum = 0;
    for (const auto& line : paper.lines) sum = intakeSum(sum, intakeLineAmount(line));
    paper.statedTotal = Money(sum, currency_);
    // The total now follows from the lines, so it no longer counts as uncertain.
    paper.uncertain.erase(ReceiptField::total);
  }
  setPapers(std::move(next));
}

std::optional<std::string> ReceiptIntakeModel::otherPrintedCurrency() const {
  for (const auto& paper : papers_) {
    if (!paper.printedCurrency) continue;
    // A proposal holding nothing but the printed currency is enough to use printedCurrencyDiffers.
    // The first paper that differs decides the result.
    ReceiptProposal printed;
    printed.printedCurrency = paper.printedCurrency;
    if (printed.printedCurrencyDiffers(currency_)) return paper.printedCurrency;
  }
  return std::nullopt;
}

bool ReceiptIntakeModel::readShort() const {
  return std::ranges::any_of(papers_, &StagedPaper::readShort);
}

bool ReceiptIntakeModel::severalReceipts() const {
  return std::ranges::any_of(papers_, &StagedPaper::severalReceipts);
}

// Product links and proposals.

void ReceiptIntakeModel::proposeProducts(const std::optional<Uuid>& paperID) {
  // Lines and proposals are changed in copies and stored at the end. With an id only that paper is
  // treated, without one every paper is.
  std::vector<StagedPaper> next = papers_;
  Proposals proposals = proposals_;
  bool treated = false;
  for (auto& paper : next) {
    if (paperID && paper.id != *paperID) continue;
    treated = true;
    for (auto& line : paper.lines) {
      if (line.productID || line.parts.empty()) continue;
      const Uuid id = line.id();
      // The old proposal goes before the checks below, so a line that is now an adjustment or no
      // longer matches does not keep an outdated one.
      proposals.erase(id);
      if (line.kind == ReceiptLineKind::adjustment) continue;
      const std::string text = intakeLineText(line);
      const std::optional<ProductMatch> match = matcher_.match(text, paper.payeeID);
      if (!match) continue;
      // The key joins text, shop and product, so a refusal covers this product for this text and
      // shop. A refused match is dropped and no second-best one is sought.
      const SuggestionKey key =
          ProductMatcher::receiptLineProduct(text, paper.payeeID, match->productID);
      if (std::find(declines_.begin(), declines_.end(), key) != declines_.end()) continue;
      // A sure match is linked at once, while any other waits in proposals_ for the user.
      if (match->isSure()) {
        line.productID = match->productID;
      } else {
        proposals.insert_or_assign(id, *match);
      }
    }
    if (paperID) break;
  }
  // An id that belongs to no paper changes nothing, so nothing is signalled either.
  if (!treated) return;
  setPapers(std::move(next));
  setProposals(std::move(proposals));
}

void ReceiptIntakeModel::setProduct(const std::optional<Uuid>& productID, StagedReceiptLine line) {
  if (line.parts.empty()) return;
  // The shop of the line's own paper, looked up before regrouping can
  // change the line's id.
  const std::optional<Uuid> shop = payeeID(line.id());
  StagedReceiptLine linked = line;
  linked.productID = productID;
  // The link has to be stored before the paper is regrouped, because regroupPaper works on the
  // stored lines and not on this copy.
  replaceLine(linked);
  removeProposals({line.id()});
  regroupPaper(line.id());
  // Choosing no product records a refusal for this text and shop, at most once; choosing one takes
  // it back. autoLinkedPapers hands these keys to the link step.
  const SuggestionKey none = ProductMatcher::receiptLineDeclined(intakeLineText(line), shop);
  std::vector<SuggestionKey> declines = declines_;
  if (!productID) {
    if (std::find(declines.begin(), declines.end(), none) == declines.end())
      declines.push_back(none);
  } else {
    declines.erase(std::remove(declines.begin(), declines.end(), none), declines.end());
  }
  setDeclines(std::move(declines));
}

void ReceiptIntakeModel::createProduct(const std::string& name, StagedReceiptLine line) {
  const std::string trimmedName(text::trimmed(name));
  if (trimmedName.empty()) return;
  const std::string folded = text::folded(trimmedName);
  // Names are compared folded, so "cafe" finds an existing "Café", and the line is linked to that
  // product instead of a second one being created.
  for (const auto* list : {&products_, &invented_}) {
    for (const Product& product : *list) {
      if (text::folded(product.name) == folded) {
        setProduct(product.id, line);
        return;
      }
    }
  }
  Product product;
  product.id = Uuid::random();
  product.name = trimmedName;
  std::vector<Product> invented = invented_;
  invented.push_back(product);
  // The product enters invented_ before a line points to it, so that observers of the line change
  // can already find its name through knownProduct.
  setInvented(std::move(invented));
  setProduct(product.id, line);
}

void ReceiptIntakeModel::declineProposal(StagedReceiptLine line) {
  if (line.parts.empty()) return;
  const auto found = proposals_.find(line.id());
  if (found == proposals_.end()) return;
  std::vector<SuggestionKey> declines = declines_;
  // found points into proposals_, so the key is built before removeProposals replaces that map.
  declines.push_back(ProductMatcher::receiptLineProduct(intakeLineText(line), payeeID(line.id()),
                                                        found->second.productID));
  setDeclines(std::move(declines));
  removeProposals({line.id()});
}

std::vector<Product> ReceiptIntakeModel::suggestedProducts(const StagedReceiptLine& line,
                                                           std::size_t limit) const {
  const std::set<std::string> words = intakeSuggestionWords(intakeLineText(line));
  // A text without a usable word, such as "2 x 1L", gives no suggestions.
  if (words.empty()) return {};
  std::vector<std::pair<std::size_t, const Product*>> scored;
  for (const auto* list : {&products_, &invented_}) {
    for (const Product& product : *list) {
      if (line.productID && product.id == *line.productID) continue;
      const std::set<std::string> own = intakeSuggestionWords(product.name);
      // The score is the number of shared words, each counted once as both sides are sets. For a
      // line "Bio Milch", a product "Bio Milch" scores 2 and "Milch frisch" scores 1.
      const auto score = static_cast<std::size_t>(std::count_if(
          own.begin(), own.end(), [&](const std::string& w) { return words.count(w); }));
      if (score > 0) scored.emplace_back(score, &product);
    }
  }
  // The higher score comes first, and equal scores are ordered by name. The pointers stay valid
  // because neither product list changes during this method, and the result holds copies.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second->name < b.second->name;
  });
  std::vector<Product> result;
  for (std::size_t i = 0; i < scored.size() && i < limit; ++i) result.push_back(*scored[i].second);
  return result;
}

std::string ReceiptIntakeModel::productName(const Uuid& productID) const {
  if (const Product* product = knownProduct(productID)) return product->name;
  return localizedInAppLanguage("Unknown");
}

// Editing staged lines and parts.

std::optional<std::size_t> ReceiptIntakeModel::lineIndex(std::size_t paper,
                                                         const Uuid& lineID) const {
  // The paper index is not checked here, so it must be below papers_.size(); paperIndex supplies
  // such a value.
  const auto& lines = papers_[paper].lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (intakeLineHasID(lines[i], lineID)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> ReceiptIntakeModel::paperIndex(const Uuid& lineID) const {
  for (std::size_t p = 0; p < papers_.size(); ++p) {
    if (lineIndex(p, lineID)) return p;
  }
  return std::nullopt;
}

// No value can mean two things: the line is in no paper, or its paper has no payee.
std::optional<Uuid> ReceiptIntakeModel::payeeID(const Uuid& lineID) const {
  const std::optional<std::size_t> paper = paperIndex(lineID);
  return paper ? papers_[*paper].payeeID : std::nullopt;
}

// The place is found by the id of the new version's first part, so an edit must keep that part
// first and its id unchanged. If the id is not found, nothing happens.
void ReceiptIntakeModel::replaceLine(StagedReceiptLine line) {
  if (line.parts.empty()) return;
  const Uuid id = line.id();
  const std::optional<std::size_t> paper = paperIndex(id);
  if (!paper) return;
  std::vector<StagedPaper> next = papers_;
  next[*paper].lines[*lineIndex(*paper, id)] = line;
  setPapers(std::move(next));
}

void ReceiptIntakeModel::deleteLines(const std::set<std::size_t>& offsets) {
  const std::vector<StagedReceiptLine> lines = allLines();
  // Offsets are turned into ids first, because erasing would shift the positions behind them. An
  // offset past the end is ignored.
  std::set<Uuid> ids;
  for (const std::size_t offset : offsets) {
    if (offset < lines.size() && !lines[offset].parts.empty()) ids.insert(lines[offset].id());
  }
  if (ids.empty()) return;
  removeProposals({ids.begin(), ids.end()});
  std::vector<StagedPaper> next = papers_;
  for (auto& paper : next) {
    std::erase_if(paper.lines, [&](const StagedReceiptLine& line) {
      return !line.parts.empty() && ids.count(line.id());
    });
  }
  setPapers(std::move(next));
}

void ReceiptIntakeModel::deletePart(const Uuid& partID, StagedReceiptLine line) {
  if (line.parts.empty()) return;
  const Uuid id = line.id();
  // Without its only part the line would have no id left to be found by, so the whole line goes,
  // and its proposal with it.
  if (line.parts.size() < 2) {
    removeProposals({id});
    std::vector<StagedPaper> next = papers_;
    for (auto& paper : next)
      std::erase_if(paper.lines,
                    [&](const StagedReceiptLine& l) { return intakeLineHasID(l, id); });
    setPapers(std::move(next));
    return;
  }
  const std::optional<std::size_t> paper = paperIndex(id);
  if (!paper) return;
  std::vector<StagedPaper> next = papers_;
  auto& parts = next[*paper].lines[*lineIndex(*paper, id)].parts;
  std::erase_if(parts, [&](const StagedReceiptLine::Part& part) { return part.id == partID; });
  setPapers(std::move(next));
}

void ReceiptIntakeModel::applyCorrection(const ReceiptLineCorrection& correction,
                                         const Uuid& partID, StagedReceiptLine line) {
  StagedReceiptLine corrected = line;
  for (auto& part : corrected.parts) {
    // The part is changed in place and keeps its id, so replaceLine can still find the line. The
    // first part with this id is the one corrected.
    if (part.id != partID) continue;
    part.quantityMilli = correction.quantityMilli;
    part.quantityUnit = correction.unit;
    part.unitPrice = correction.unitPrice;
    part.lineTotal = correction.total;
    part.rawText = correction.text;
    break;
  }
  replaceLine(corrected);
}

void ReceiptIntakeModel::splitPart(const Uuid& partID, StagedReceiptLine line) {
  const auto found =
      std::find_if(line.parts.begin(), line.parts.end(),
                   [&](const StagedReceiptLine::Part& part) { return part.id == partID; });
  if (found == line.parts.end()) return;
  const std::int64_t quantity = found->quantityMilli;
  // Halving a quantity below 2 would leave the new part with 0.
  if (quantity < 2) return;
  const std::int64_t halfQuantity = quantity / 2;
  // Truncated toward zero: the kept part takes the odd minor unit.
  const std::int64_t halfAmount = found->lineTotal.minorUnits / 2;
  StagedReceiptLine split = line;
  // The iterator found belongs to the passed line, so its position is carried over to the copy.
  const auto at = split.parts.begin() + (found - line.parts.begin());
  StagedReceiptLine::Part second{.id = Uuid::random(),
                                 .rawText = at->rawText,
                                 .quantityMilli = halfQuantity,
                                 .unitPrice = std::nullopt,
                                 .lineTotal = Money(halfAmount, at->lineTotal.currency),
                                 .quantityUnit = at->quantityUnit};
  // The kept part takes what the new one leaves, so nothing is lost: a quantity of 1001 becomes
  // 501 and 500, an amount of 333 becomes 167 and 166, and -333 becomes -167 and -166.
  at->quantityMilli = quantity - halfQuantity;
  at->lineTotal.minorUnits -= halfAmount;
  at->unitPrice = std::nullopt;
  // The new part goes behind the kept one, so the line's first part and with it its id stay the
  // same. Inserting can invalidate at, which is not used afterwards.
  split.parts.insert(at + 1, std::move(second));
  replaceLine(split);
}

void ReceiptIntakeModel::toggleKind(StagedReceiptLine line) {
  if (line.parts.empty()) return;
  const Uuid id = line.id();
  const std::optional<std::size_t> paper = paperIndex(id);
  // The paper's id is noted now because regrouping can change the line's id, and the matching at
  // the end needs the paper.
  const std::optional<Uuid> paperID =
      paper ? std::optional<Uuid>(papers_[*paper].id) : std::nullopt;
  StagedReceiptLine toggled = line;
  toggled.kind = line.kind == ReceiptLineKind::product ? ReceiptLineKind::adjustment
                                                       : ReceiptLineKind::product;
  // An adjustment carries no product, so the link is dropped. Switching back looks for a match
  // anew.
  if (toggled.kind == ReceiptLineKind::adjustment) toggled.productID.reset();
  replaceLine(toggled);
  removeProposals({id});
  regroupPaper(id);
  // This matches the whole paper again, but lines that already have a product are passed over.
  if (toggled.kind == ReceiptLineKind::product) proposeProducts(paperID);
}

void ReceiptIntakeModel::regroupPaper(const Uuid& lineID) {
  const std::optional<std::size_t> paper = paperIndex(lineID);
  if (!paper) return;
  std::vector<StagedPaper> next = papers_;
  // Lines may be merged or separated here, so a line id taken before this call may no longer be
  // found after it.
  next[*paper].lines = StagedReceiptLine::regrouped(next[*paper].lines);
  setPapers(std::move(next));
}

// Categories and the split.

std::optional<Uuid> ReceiptIntakeModel::defaultCategory() const {
  // The order of chosenCategories_ matters: the first entry is the default, and addCategory
  // appends, so a later choice does not replace it.
  return chosenCategories_.empty() ? std::nullopt : std::optional<Uuid>(chosenCategories_.front());
}

std::optional<Uuid> ReceiptIntakeModel::effectiveCategory(const StagedReceiptLine& line) const {
  return line.categoryID ? line.categoryID : defaultCategory();
}

void ReceiptIntakeModel::addCategory(const Uuid& categoryID) {
  // A category is held only once, since categoryTotals gives one entry for each chosen category
  // and would show a duplicate twice.
  if (std::find(chosenCategories_.begin(), chosenCategories_.end(), categoryID) !=
      chosenCategories_.end())
    return;
  std::vector<Uuid> chosen = chosenCategories_;
  chosen.push_back(categoryID);
  setChosenCategories(std::move(chosen));
}

void ReceiptIntakeModel::setCategory(const Uuid& categoryID, const Uuid& lineID) {
  // The category joins the chosen ones first, because categoryTotals lists no others and would
  // leave out the line's amount.
  addCategory(categoryID);
  const std::optional<std::size_t> paper = paperIndex(lineID);
  if (!paper) return;
  std::vector<StagedPaper> next = papers_;
  next[*paper].lines[*lineIndex(*paper, lineID)].categoryID = categoryID;
  setPapers(std::move(next));
}

void ReceiptIntakeModel::applyDefaultCategory() {
  const std::optional<Uuid> category = defaultCategory();
  if (!category) return;
  std::vector<StagedPaper> next = papers_;
  for (auto& paper : next) {
    for (auto& line : paper.lines) {
      // A category already set on a line is kept.
      if (!line.categoryID) line.categoryID = category;
    }
  }
  setPapers(std::move(next));
}

std::vector<ReceiptIntakeModel::CategoryAmount> ReceiptIntakeModel::categoryTotals() const {
  std::unordered_map<Uuid, std::int64_t> sums;
  for (const auto& paper : papers_) {
    for (const auto& line : paper.lines) {
      // A line with neither its own category nor a default is left out of the sums.
      if (const std::optional<Uuid> category = effectiveCategory(line)) {
        std::int64_t& sum = sums[*category];
        sum = intakeSum(sum, intakeLineAmount(line));
      }
    }
  }
  std::vector<CategoryAmount> totals;
  totals.reserve(chosenCategories_.size());
  // The result follows the order of choosing, with 0 for a category that no line uses.
  for (const Uuid& category : chosenCategories_) {
    const auto found = sums.find(category);
    totals.push_back({category, Money(found != sums.end() ? found->second : 0, currency_)});
  }
  return totals;
}

std::vector<ReceiptIntakeModel::CategoryAmount> ReceiptIntakeModel::categorySplit(
    const Money& total) const {
  std::vector<CategoryAmount> pairs;
  for (const auto& paper : papers_) {
    for (const auto& line : paper.lines) {
      // One pair is passed per line, so a category can occur several times. Lines without any
      // category are left out, and the default category is handed to the split separately.
      if (const std::optional<Uuid> category = effectiveCategory(line))
        pairs.push_back({*category, Money(intakeLineAmount(line), line.currency())});
    }
  }
  return ReceiptCategorySplit::split(pairs, total, defaultCategory());
}

std::vector<ReceiptIntakeModel::CategoryAmount> ReceiptIntakeModel::transactionSplit(
    const Money& signedTotal) const {
  std::vector<CategoryAmount> parts = categorySplit(signedTotal);
  // For a negative total the sign of each part is turned after the split, so a part of 300 becomes
  // -300.
  if (signedTotal.minorUnits < 0) {
    for (auto& part : parts) {
      // The int64 minimum has no positive counterpart and negating it would overflow, so it
      // becomes the maximum.
      part.amount.minorUnits = part.amount.minorUnits == std::numeric_limits<std::int64_t>::min()
                                   ? std::numeric_limits<std::int64_t>::max()
                                   : -part.amount.minorUnits;
    }
  }
  return parts;
}

void ReceiptIntakeModel::removeProposals(const std::vector<Uuid>& lineIDs) {
  Proposals proposals = proposals_;
  for (const Uuid& id : lineIDs) proposals.erase(id);
  setProposals(std::move(proposals));
}

// The pointer leads into products_ or invented_ and holds only until that list is replaced.
// Catalogue products are searched first.
const Product* ReceiptIntakeModel::knownProduct(const Uuid& productID) const {
  for (const auto* list : {&products_, &invented_}) {
    for (const Product& product : *list) {
      if (product.id == productID) return &product;
    }
  }
  return nullptr;
}

}  // namespace coffer
