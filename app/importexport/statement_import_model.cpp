/*
 * Takes a chosen file through reading, mapping, planning and one write, with each slow step handed
 * to the store and answered later on this object. Reads and replans carry a number taken when they
 * start, and an answer whose number is no longer the newest does not become the current file or
 * plan. A newly read file, a chosen account or an answered doubt that changes the mapping leads to
 * rebuild(), which loads the account's fingerprints if needed and then plans. Ticks change the
 * plan in place and refresh the payee proposals without replanning. press() writes only once
 * firstMissing() finds nothing lacking.
 */
#include "app/importexport/statement_import_model.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "app/model/coffer_store.h"
#include "app/model/statement_import_writes.h"
#include "app/support/late_answer.h"
#include "core/categories/payee_matcher.h"
#include "core/support/interface_texts.h"

namespace coffer {

StatementImportModel::StatementImportModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store) {
  // The timer repeats but stands still outside a write: commit() starts it and the write's answer
  // stops it. Each tick only emits changed(), so that listeners read committedCount() again.
  progressTimer_.setInterval(kProgressMilliseconds);
  connect(&progressTimer_, &QTimer::timeout, this, [this] { emit changed(); });
}

ImportMapping StatementImportModel::mapping() const { return source_ ? mapping_ : ImportMapping{}; }

void StatementImportModel::readFile(std::filesystem::path file) {
  // Taken before the read starts, so choosing a second file while the first is being read makes
  // the first answer stale, whichever arrives first.
  const std::uint64_t number = ++readNumber_;
  fileError_.reset();
  forgetFileRefusal();
  isReading_ = true;
  emit changed();
  deliverTo(this, store_.imports().readStatementFile(std::move(file)),
            [this, number](StatementFileRead read) {
              // A stale answer leaves isReading_ set, because the newer read is still under way
              // and will clear it.
              if (readNumber_ != number) return;
              isReading_ = false;
              // On failure only the message changes; source, mapping, doubts and plan stay as they
              // were.
              if (auto* failure = std::get_if<std::string>(&read)) {
                fileError_ = std::move(*failure);
                emit changed();
                return;
              }
              source_ = std::move(std::get<std::shared_ptr<const ImportSource>>(read));
              mapping_ = source_->mapping;
              // Doubts and payee decisions belong to one file, so both start afresh here. The
              // account and the category are kept for the next file.
              doubts_.clear();
              for (const CSVMapping::Alternative& doubt : source_->doubts)
                doubts_.push_back({doubt, false});
              ++sourceNumber_;
              decisions_.clear();
              emit changed();
              // The plan of the previous file stays in place until the new one is delivered.
              rebuild();
            });
}

void StatementImportModel::chooserFailed() {
  fileError_ = localizedInAppLanguage("That file could not be opened.");
  forgetFileRefusal();
  emit changed();
}

void StatementImportModel::forgetFileRefusal() {
  // A file was chosen since the refusal: what it says now is the file's own
  // message, not "Choose a file first.".
  if (missing_ && missing_->field == Field::file) missing_.reset();
}

void StatementImportModel::chooseAccount(const Uuid& accountID) {
  accountID_ = accountID;
  emit changed();
  rebuild();
}

// Leaves the plan as it is; a caller that wants the rows to follow must call rebuild() afterwards,
// as readDirectionFrom() does.
void StatementImportModel::setMapping(const ImportMapping& mapping) {
  if (!source_) return;
  for (DoubtState& doubt : doubts_) {
    const CSVMapping::Choice choice = doubt.alternative.choice;
    // Puts only this choice's reading from the new mapping into the current one: a difference
    // means this choice was changed, while a change elsewhere leaves the doubt open. It has to run
    // before mapping_ is overwritten, or nothing would differ.
    if (CSVMapping::withReading(mapping_, mapping, choice) != mapping_) doubt.answered = true;
  }
  mapping_ = mapping;
  // Reads mapping_, so it follows the assignment.
  askSignOfUserMapping();
  emit changed();
}

void StatementImportModel::askSignOfUserMapping() {
  const CSVDocument* document = source_->csv();
  if (!document) return;
  const auto asked = std::find_if(doubts_.begin(), doubts_.end(), [](const DoubtState& d) {
    return d.alternative.choice == CSVMapping::Choice::chargeSign;
  });
  // A sign doubt that came with the file stands for good; only one added by this method may be
  // replaced or removed below.
  if (asked != doubts_.end() && !asked->ofUserMapping) return;
  // The first reading's own amounts were settled when it was read.
  const std::optional<CSVMapping::Alternative> question =
      mapping_.amountColumn == source_->firstMapping.amountColumn &&
              mapping_.directionColumn == source_->firstMapping.directionColumn
          ? std::nullopt
          : CSVMapping::signQuestion(*document, mapping_);
  if (asked != doubts_.end()) {
    // Kept, with its answer, while the amounts are the same column's.
    if (question && question->mapping.amountColumn == asked->alternative.mapping.amountColumn)
      return;
    // Reached when the amount column is another one or no question is left, so the old answer no
    // longer applies. The iterator is not used after this.
    doubts_.erase(asked);
  }
  // A sign the user turned in the menus is answered.
  if (question) doubts_.push_back({*question, mapping_.chargesPositive, true});
}

std::vector<StatementImportModel::Doubt> StatementImportModel::doubts() const {
  std::vector<Doubt> shown;
  if (!source_) return shown;
  for (const DoubtState& state : doubts_) {
    const CSVMapping::Alternative& doubt = state.alternative;
    const bool readsFirst = CSVMapping::readsAs(mapping_, source_->firstMapping, doubt.choice);
    const bool readsOther = CSVMapping::readsAs(mapping_, doubt.mapping, doubt.choice);
    // With neither reading in force the question has no current answer to show. The state stays in
    // doubts_, so the doubt returns if the mapping goes back to one of the two.
    if (!readsFirst && !readsOther) continue;
    shown.push_back({.choice = doubt.choice,
                     .first = source_->firstMapping,
                     .other = doubt.mapping,
                     .sample = doubt.sample,
                     .readsOther = readsOther,
                     .answered = state.answered});
  }
  return shown;
}

void StatementImportModel::answerDoubt(CSVMapping::Choice choice, bool other) {
  if (!source_) return;
  for (DoubtState& state : doubts_) {
    if (state.alternative.choice != choice) continue;
    state.answered = true;
    const ImportMapping wanted = CSVMapping::withReading(
        mapping_, other ? state.alternative.mapping : source_->firstMapping, choice);
    // Confirming the reading already in force changes no amounts or dates, so the plan with its
    // ticks is kept; a replan would replace them.
    if (wanted == mapping_) {
      emit changed();
      return;
    }
    mapping_ = wanted;
    emit changed();
    rebuild();
    return;
  }
}

void StatementImportModel::readDirectionFrom(std::optional<std::int64_t> column) {
  if (!source_) return;
  ImportMapping mapping = mapping_;
  mapping.directionColumn = column;
  setMapping(mapping);
  rebuild();
}

void StatementImportModel::rebuild() {
  // Counted before the early returns, so even a call that plans nothing makes answers still on
  // their way stale.
  const std::uint64_t number = ++rebuildNumber_;
  if (!source_) return;
  std::optional<Uuid> account = accountID_;
  if (!account) {
    const std::vector<Account> own = store_.sharing().nonPersonAccounts();
    if (own.empty()) return;
    account = own.front().id;
    // The default is stored as the chosen account, so later checks and replans use the same one.
    accountID_ = account;
  }
  isPlanning_ = true;
  emit changed();
  // A change of mapping alone reuses the fingerprints already held; only another account causes a
  // new read.
  if (fingerprints_ && fingerprintAccountID_ == account) {
    planWith(*account, number);
    return;
  }
  ++fingerprintLoads_;
  deliverTo(this, store_.imports().importFingerprints(*account),
            [this, number,
             account = *account](std::optional<std::vector<ImportFingerprint>> fingerprints) {
              // A failed read (logged) flags no duplicates.
              fingerprints_ = fingerprints.value_or(std::vector<ImportFingerprint>{});
              // Stored together with the account they belong to, and before the number check, so a
              // superseded load can still serve a later rebuild. planWith() dereferences
              // fingerprints_, so they must be set before it is called.
              fingerprintAccountID_ = account;
              if (rebuildNumber_ != number) return;
              planWith(account, number);
            });
}

void StatementImportModel::planWith(const Uuid& accountID, std::uint64_t number) {
  // The base currency stands in only when the account is not in the store's list.
  CurrencyCode currency = store_.baseCurrency();
  for (const Account& account : store_.accounts())
    if (account.id == accountID) currency = account.currency;
  deliverTo(this,
            store_.imports().planStatement(source_, mapping_, accountID, currency, *fingerprints_),
            [this, number](std::shared_ptr<ImportPlan> plan) {
              if (rebuildNumber_ != number) return;
              isPlanning_ = false;
              plan_ = std::move(plan);
              ++planNumber_;
              // Ticked counts, text order and matches all describe one plan and are rebuilt
              // together. The payee decisions are left alone, so they survive a replan of the same
              // file.
              tickedTexts_.clear();
              planTexts_.clear();
              matches_.clear();
              // The views point into the candidates of plan_, which outlive this local map;
              // planTexts_ takes copies. Ticked payees A, B, A give the texts A, B and the counts
              // A 2, B 1.
              std::unordered_map<std::string_view, bool> met;
              for (const ImportCandidate& candidate : plan_->candidates) {
                countTicked(candidate, 1);
                if (candidate.payee && met.emplace(*candidate.payee, true).second)
                  planTexts_.push_back(*candidate.payee);
              }
              updateProposals();
              emit changed();
            });
}

// An index past the end, or a call without a plan, is ignored.
void StatementImportModel::toggle(std::size_t index) {
  if (!plan_ || index >= plan_->candidates.size()) return;
  // The write that runs keeps the plan it started with.
  if (plan_.use_count() > 1) plan_ = std::make_shared<ImportPlan>(*plan_);
  // Bound after the possible copy above, so the flip lands in this model's plan and not in the one
  // being written.
  ImportCandidate& candidate = plan_->candidates[index];
  // countTicked() skips unticked candidates, so of the calls before and after the flip only one
  // takes effect: the first when unticking, the second when ticking.
  countTicked(candidate, -1);
  candidate.isSelected = !candidate.isSelected;
  countTicked(candidate, 1);
  updateProposals();
  emit toggled(index);
  emit changed();
}

void StatementImportModel::chooseCategory(const Uuid& categoryID) {
  categoryID_ = categoryID;
  emit changed();
}

void StatementImportModel::setPayeeDecisions(StatementPayeeDecisions decisions) {
  decisions_ = std::move(decisions);
  emit changed();
}

void StatementImportModel::countTicked(const ImportCandidate& candidate, int by) {
  if (!candidate.isSelected || !candidate.payee) return;
  auto [at, added] = tickedTexts_.try_emplace(*candidate.payee, 0);
  at->second += by;
  // A text at zero is removed, since updateProposals() proposes every text found in this map.
  // Unticking the only row of a payee thus drops its proposal.
  if (at->second <= 0) tickedTexts_.erase(at);
}

void StatementImportModel::updateProposals() {
  proposals_.clear();
  if (!plan_ || tickedTexts_.empty()) return;
  // Each text once, in the order the plan first carries it; a text's match
  // is looked up once a plan.
  std::vector<std::pair<std::string, std::int64_t>> texts;
  texts.reserve(tickedTexts_.size());
  for (const std::string& text : planTexts_) {
    if (const auto count = tickedTexts_.find(text); count != tickedTexts_.end())
      texts.emplace_back(text, count->second);
  }
  // Built only when some text has no remembered match, so most ticks need no matcher. A text that
  // matched nothing is remembered too and not looked up again.
  std::optional<PayeeMatcher> matcher;
  proposals_ = StatementPayees::counted(std::move(texts), [&](const std::string& text) {
    auto known = matches_.find(text);
    if (known != matches_.end()) return known->second;
    if (!matcher) matcher.emplace(store_.payeeMatcher());
    return matches_.emplace(text, matcher->bestMatch(text, PayeeTextSource::statement))
        .first->second;
  });
}

std::optional<CurrencyCode> StatementImportModel::accountCurrency() const {
  if (!accountID_) return std::nullopt;
  for (const Account& account : store_.accounts())
    if (account.id == *accountID_) return account.currency;
  return std::nullopt;
}

std::optional<StatementImportModel::BalanceAfter> StatementImportModel::balanceAfterImport() const {
  if (!plan_ || !plan_->closingBalance || !accountID_) return std::nullopt;
  for (const AccountBalance& balance : store_.balances()) {
    if (balance.account.id != *accountID_) continue;
    Money after = balance.current;
    // Adds the ticked amounts in minor units; a sum that does not fit gives no balance at all.
    for (const ImportCandidate& candidate : plan_->candidates)
      if (candidate.isSelected &&
          __builtin_add_overflow(after.minorUnits, candidate.amount.minorUnits, &after.minorUnits))
        return std::nullopt;
    const Money file{*plan_->closingBalance, after.currency};
    // A debt may be written without its sign: an account at -12000 agrees with a file that says
    // 12000. An account at 12000 does not agree with a file that says -12000.
    const bool owed = after.minorUnits < 0 && file.minorUnits == -after.minorUnits;
    return BalanceAfter{file, after, file == after || owed};
  }
  return std::nullopt;
}

std::optional<std::string> StatementImportModel::currencyNotice() const {
  const StatementFile* file = source_ ? source_->statement() : nullptr;
  if (!file || !file->currency || !accountID_) return std::nullopt;
  for (const Account& account : store_.accounts()) {
    if (account.id != *accountID_) continue;
    if (account.currency == *file->currency) return std::nullopt;
    return localizedInAppLanguage(
        "This file is in {file} and {account} is in {currency}. Nothing converts the amounts, so "
        "pick an account in {file} to import it.",
        {{"file", file->currency->code()},
         {"account", account.name},
         {"currency", account.currency.code()}});
  }
  return std::nullopt;
}

// The order of the checks decides which lack is named when there are several, and follows the
// order of Field. A currency mismatch counts as a lack of the account, so it comes before the
// category.
std::optional<StatementImportModel::Lack> StatementImportModel::firstMissing() const {
  if (!source_) return Lack{Field::file, localizedInAppLanguage("Choose a file first.")};
  if (!accountID_) return Lack{Field::account, localizedInAppLanguage("Pick an account.")};
  if (const StatementFile* file = source_->statement();
      file && file->currency && accountCurrency() && *accountCurrency() != *file->currency) {
    return Lack{Field::account, localizedInAppLanguage("Pick an account in {currency}.",
                                                       {{"currency", file->currency->code()}})};
  }
  if (!categoryID_) return Lack{Field::category, localizedInAppLanguage("Pick a category.")};
  for (const Doubt& doubt : doubts()) {
    if (!doubt.answered)
      return Lack{Field::doubts,
                  localizedInAppLanguage("Say whether the file was read right first.")};
  }
  if (!plan_ || plan_->selectedCount() == 0)
    return Lack{Field::rows, localizedInAppLanguage("Nothing is ticked to import.")};
  return std::nullopt;
}

bool StatementImportModel::press() {
  // One write at a time: a press during a write is refused without recording a lack.
  if (isCommitting_) return false;
  if (std::optional<Lack> lack = firstMissing()) {
    missing_ = MissingField<Field>::after(missing_, lack->field, std::move(lack->message));
    emit changed();
    return false;
  }
  commit();
  return true;
}

void StatementImportModel::commit() {
  if (!plan_ || !categoryID_) return;
  if (plan_->candidates.empty()) return;
  isCommitting_ = true;
  progress_ = std::make_shared<WorkProgress>();
  // The total is set before the write receives the progress object, so the counts are meaningful
  // from the first changed().
  progress_->begin(plan_->selectedCount());
  progressTimer_.start();
  emit changed();
  // Every candidate carries the account the plan was made for.
  StatementImportWrite write{.plan = plan_,
                             .accountID = plan_->candidates.front().accountID,
                             .decisions = {},
                             .categoryID = *categoryID_,
                             .progress = progress_};
  // Every proposal gets a decision, the user's where there is one and otherwise its default.
  // Decisions for texts no longer ticked are left out.
  for (const StatementPayeeProposal& proposal : proposals_) {
    auto chosen = decisions_.find(proposal.rawText);
    write.decisions.emplace(proposal.rawText,
                            chosen != decisions_.end() ? chosen->second : proposal.defaultDecision);
  }
  deliverTo(this, importStatement(store_, std::move(write)),
            [this](std::optional<StatementCommit::Result> result) {
              // The running state is cleared before either signal, so a listener may press again
              // from committed(). Without a result only changed() is emitted, and the plan and its
              // ticks remain for another try.
              isCommitting_ = false;
              progressTimer_.stop();
              progress_.reset();
              emit changed();
              if (result) emit committed();
            });
}

}  // namespace coffer
