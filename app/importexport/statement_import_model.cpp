#include "app/importexport/statement_import_model.h"

#include <utility>
#include <variant>

#include "app/model/coffer_store.h"
#include "app/model/statement_import_writes.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

StatementImportModel::StatementImportModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

ImportMapping StatementImportModel::mapping() const {
  return source_ ? source_->mapping : ImportMapping{};
}

void StatementImportModel::readFile(std::filesystem::path file) {
  const std::uint64_t number = ++readNumber_;
  fileError_.reset();
  forgetFileRefusal();
  isReading_ = true;
  emit changed();
  deliverTo(this, store_.imports().readStatementFile(std::move(file)),
            [this, number](StatementFileRead read) {
              if (readNumber_ != number) return;
              isReading_ = false;
              if (auto* failure = std::get_if<std::string>(&read)) {
                fileError_ = std::move(*failure);
                emit changed();
                return;
              }
              source_ = std::move(std::get<ImportSource>(read));
              ++sourceNumber_;
              decisions_.clear();
              emit changed();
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

void StatementImportModel::setMapping(const ImportMapping& mapping) {
  if (!source_) return;
  source_->mapping = mapping;
  emit changed();
}

void StatementImportModel::rebuild() {
  const std::uint64_t number = ++rebuildNumber_;
  if (!source_) return;
  std::optional<Uuid> account = accountID_;
  if (!account) {
    const std::vector<Account> own = store_.sharing().nonPersonAccounts();
    if (own.empty()) return;
    account = own.front().id;
    accountID_ = account;
  }
  isPlanning_ = true;
  emit changed();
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
              fingerprintAccountID_ = account;
              if (rebuildNumber_ != number) return;
              planWith(account, number);
            });
}

void StatementImportModel::planWith(const Uuid& accountID, std::uint64_t number) {
  CurrencyCode currency = store_.baseCurrency();
  for (const Account& account : store_.accounts())
    if (account.id == accountID) currency = account.currency;
  deliverTo(this, store_.imports().planStatement(*source_, accountID, currency, *fingerprints_),
            [this, number](ImportPlan plan) {
              if (rebuildNumber_ != number) return;
              isPlanning_ = false;
              plan_ = std::move(plan);
              updateProposals();
              emit changed();
            });
}

void StatementImportModel::toggle(std::size_t index) {
  if (!plan_ || index >= plan_->candidates.size()) return;
  ImportCandidate& candidate = plan_->candidates[index];
  candidate.isSelected = !candidate.isSelected;
  updateProposals();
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

void StatementImportModel::updateProposals() {
  std::vector<std::string> texts;
  if (plan_) {
    for (const ImportCandidate& candidate : plan_->candidates)
      if (candidate.isSelected && candidate.payee) texts.push_back(*candidate.payee);
  }
  proposals_ = texts.empty() ? std::vector<StatementPayeeProposal>{}
                             : StatementPayees::proposals(texts, store_.payeeMatcher());
}

std::optional<CurrencyCode> StatementImportModel::accountCurrency() const {
  if (!accountID_) return std::nullopt;
  for (const Account& account : store_.accounts())
    if (account.id == *accountID_) return account.currency;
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

std::optional<StatementImportModel::Lack> StatementImportModel::firstMissing() const {
  if (!source_) return Lack{Field::file, localizedInAppLanguage("Choose a file first.")};
  if (!accountID_) return Lack{Field::account, localizedInAppLanguage("Pick an account.")};
  if (const StatementFile* file = source_->statement();
      file && file->currency && accountCurrency() && *accountCurrency() != *file->currency) {
    return Lack{Field::account, localizedInAppLanguage("Pick an account in {currency}.",
                                                       {{"currency", file->currency->code()}})};
  }
  if (!categoryID_) return Lack{Field::category, localizedInAppLanguage("Pick a category.")};
  if (!plan_ || plan_->selectedCount() == 0)
    return Lack{Field::rows, localizedInAppLanguage("Nothing is ticked to import.")};
  return std::nullopt;
}

bool StatementImportModel::press() {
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
  emit changed();
  // Every candidate carries the account the plan was made for.
  StatementImportWrite write{.candidates = plan_->candidates,
                             .accountID = plan_->candidates.front().accountID,
                             .decisions = {},
                             .categoryID = *categoryID_};
  for (const StatementPayeeProposal& proposal : proposals_) {
    auto chosen = decisions_.find(proposal.rawText);
    write.decisions.emplace(proposal.rawText,
                            chosen != decisions_.end() ? chosen->second : proposal.defaultDecision);
  }
  deliverTo(this, importStatement(store_, std::move(write)),
            [this](std::optional<StatementCommit::Result> result) {
              isCommitting_ = false;
              emit changed();
              if (result) emit committed();
            });
}

}  // namespace coffer
