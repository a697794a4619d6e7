// Everything one receipt intake knows while photos or PDF pages of one or
// more receipts become a staged receipt: the phase, the papers settled so
// far and the one just read whose shop is still open, the shop candidates
// and the shop chosen, the categories the receipt covers, the product
// proposals of its lines, the catalogue with its matcher, the products
// invented and the suggestions declined, and the receipt's date.
//
// One model per intake sheet, on the user-interface thread, never stored:
// what the intake writes goes through the app model, the rest leaves with
// the staged receipt. Every field is observed through `changed`: a write
// that leaves a field equal tells nobody; `papers`, `pending` and `matcher`
// tell on every write.
//
// Operations take lines by value: a row's copy, or a line of papers()
// itself, which the operation may replace while it runs.
//
// Staged amounts are summed as signed minor units labelled with the
// intake's currency; the codes of the single amounts are not consulted. A
// staged line is known by its first part's id, found in the first paper
// that holds it.
#pragma once

#include <QFuture>
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/model/read_result.h"
#include "app/receipts/receipt_line_correcting.h"
#include "core/categories/payee_matcher.h"
#include "core/categories/suggestion_key.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/product_matcher.h"
#include "core/receipts/receipt_category_split.h"
#include "core/receipts/receipt_scanner.h"
#include "core/receipts/receipt_sides.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/uuid.h"
#include "services/receipts/receipt_pages.h"

namespace coffer {

class CofferStore;
class ReceiptTextRecognizer;

class ReceiptIntakeModel : public QObject {
  Q_OBJECT

 public:
  // Where the intake stands. Two phases are equal when their case is, and
  // for `blocked` their texts too.
  struct Phase {
    enum class Case {
      blocked,
      capturing,
      reading,
      merchant,
      categories,
      items,
      nothingFound,
      // A page shows receipts side by side: which one is read is asked.
      sideBySide
    };
    Case kind = Case::capturing;
    // The sentence of the choose-the-receipt card; empty but for `blocked`.
    std::string text;

    static Phase blocked(std::string text) { return {Case::blocked, std::move(text)}; }
    static Phase capturing() { return {Case::capturing, {}}; }
    static Phase reading() { return {Case::reading, {}}; }
    static Phase merchant() { return {Case::merchant, {}}; }
    static Phase categories() { return {Case::categories, {}}; }
    static Phase items() { return {Case::items, {}}; }
    static Phase nothingFound() { return {Case::nothingFound, {}}; }
    static Phase sideBySide() { return {Case::sideBySide, {}}; }
    friend bool operator==(const Phase&, const Phase&) = default;
  };

  // The observed fields, named in `changed`.
  enum class Observed {
    phase,
    papers,
    pending,
    printedMerchant,
    merchantCandidates,
    chosenPayeeID,
    typedMerchant,
    lastConfirmedPayeeID,
    proposals,
    chosenCategories,
    products,
    invented,
    declines,
    date,
    dateAlternatives,
    matcher,
  };

  // A half-read row of a settled paper: the paper, its index in the
  // paper's half-read rows, the row.
  struct UnreadRow {
    Uuid paperID;
    std::size_t index = 0;
    UnreadReceiptRow row;
    friend bool operator==(const UnreadRow&, const UnreadRow&) = default;
  };

  using CategoryAmount = ReceiptCategorySplit::Part;
  using Proposals = std::unordered_map<Uuid, ProductMatch>;

  explicit ReceiptIntakeModel(CurrencyCode currency, QObject* parent = nullptr);

  const CurrencyCode& currency() const noexcept { return currency_; }

#define COFFER_INTAKE_FIELD(Type, name, Setter)         \
  const Type& name() const noexcept { return name##_; } \
  void Setter(Type value) { assign(Observed::name, name##_, std::move(value)); }

  COFFER_INTAKE_FIELD(Phase, phase, setPhase)
  COFFER_INTAKE_FIELD(std::optional<std::string>, printedMerchant, setPrintedMerchant)
  COFFER_INTAKE_FIELD(std::vector<PayeeMatch>, merchantCandidates, setMerchantCandidates)
  COFFER_INTAKE_FIELD(std::optional<Uuid>, chosenPayeeID, setChosenPayeeID)
  COFFER_INTAKE_FIELD(std::string, typedMerchant, setTypedMerchant)
  COFFER_INTAKE_FIELD(std::optional<Uuid>, lastConfirmedPayeeID, setLastConfirmedPayeeID)
  COFFER_INTAKE_FIELD(Proposals, proposals, setProposals)
  COFFER_INTAKE_FIELD(std::vector<Uuid>, chosenCategories, setChosenCategories)
  COFFER_INTAKE_FIELD(std::vector<Product>, products, setProducts)
  COFFER_INTAKE_FIELD(std::vector<Product>, invented, setInvented)
  COFFER_INTAKE_FIELD(std::vector<SuggestionKey>, declines, setDeclines)
  COFFER_INTAKE_FIELD(std::optional<CalendarDate>, date, setDate)
  COFFER_INTAKE_FIELD(std::vector<CalendarDate>, dateAlternatives, setDateAlternatives)

#undef COFFER_INTAKE_FIELD

  // Not compared: every write tells.
  const std::vector<StagedPaper>& papers() const noexcept { return papers_; }
  void setPapers(std::vector<StagedPaper> papers);
  const std::optional<StagedPaper>& pending() const noexcept { return pending_; }
  void setPending(std::optional<StagedPaper> pending);
  const ProductMatcher& matcher() const noexcept { return matcher_; }
  void setMatcher(ProductMatcher matcher);

  // Reading. The pages, one after another off the interface thread, become
  // the pending paper; a page the recognizer fails on is logged by its
  // error's type and left out. Something read goes on to the catalogue and
  // the shop; nothing read ends in `nothingFound`. A page showing receipts
  // side by side stops the reading in `sideBySide`, nothing of it proposed.
  QFuture<void> read(std::vector<std::vector<std::uint8_t>> pages,
                     std::shared_ptr<ReceiptTextRecognizer> recognizer, CofferStore& store);
  // How many receipts the page stopped at shows side by side; 0 but in
  // `sideBySide`.
  std::size_t receiptsSideBySide() const noexcept;
  // Whether those receipts lie one above the other rather than side by side.
  bool receiptsOneAboveAnother() const noexcept;
  // Reads the receipt `index` (left to right, or top to bottom) of that
  // page alone, then the pages after it, as `read` goes on; nothing outside
  // `sideBySide` or for an index past its receipts.
  QFuture<void> readSide(std::size_t index, CofferStore& store);

  // Whole papers.
  // The pages read (their proposals and recognised lines, in page order)
  // as the pending paper; the phase stays. Given `today`, a day after it is
  // no reading of a receipt's date: it is not offered, and where one day
  // is left it is the date.
  void stage(const std::vector<ReceiptProposal>& proposals, const ReceiptRecognition::Pages& pages,
             const std::optional<CalendarDate>& today = std::nullopt);
  // The products, their printed names and the declined suggestions of the
  // open space; `products` and `matcher` change together, and only when
  // every read succeeded (a failure is logged by its type name). Nothing
  // without an open space. Never fails.
  QFuture<void> loadCatalogue(CofferStore& store);
  // The lines of the settled papers, paper by paper.
  std::vector<StagedReceiptLine> allLines() const;
  void scanAnother();
  // Back to the items of the papers settled; nothing without one.
  void keepWhatWasRead();
  void removePaper(const Uuid& id);

  // Choosing the shop. Each awaits the app model and stops when the pending
  // paper or the phase changed meanwhile (a paper is settled once).
  // An alias match of the printed name settles the paper with that payee;
  // otherwise up to four candidates and the `merchant` phase. No printed
  // name settles it without a payee.
  QFuture<void> findShop(CofferStore& store);
  // With no payee, the typed name, else the printed one, is found or
  // created (nothing without either). `remember` saves the printed name as
  // the payee's alias. Then the remembered kinds and the settling.
  QFuture<void> confirmShop(std::optional<Uuid> payeeID, CofferStore& store, bool remember);
  // The kinds the payee's printed lines were last given, onto the pending
  // paper's lines of equal trimmed text (letter case counts).
  QFuture<void> applyRememberedKinds(std::optional<Uuid> payeeID, CofferStore& store);
  // The pending paper joins `papers` with that payee; then proposals and
  // the categories step, or the items step when categories are chosen.
  void settleShop(const std::optional<Uuid>& payeeID);
  // Records that the printed name stands for none of the candidates, then
  // confirms the shop from the typed or printed name. Nothing without a
  // printed name.
  QFuture<void> declineMerchantCandidates(CofferStore& store);

  // The hand-over.
  struct AutoLinked {
    std::vector<StagedPaper> papers;
    // Made by the linking, in the order made.
    std::vector<Product> created;
  };
  // The papers with every line still without a product linked where the
  // catalogue is sure, or to a new product named after its text; each
  // paper's lines under its own shop, the intake's declines counting. The
  // model is left as it is (receipt_intake_auto_link.cpp).
  AutoLinked autoLinkedPapers() const;
  // The linked papers that hold a line, the new products some line uses
  // (invented ones first) and the shop confirmed last.
  StagedReceipt stagedReceipt() const;
  // Every paper's stated total, else its lines, signs kept; none when no
  // paper has a total or a line.
  std::optional<Money> receiptTotal() const;
  // The main paper's shop, else its printed name, else the shop confirmed
  // last, the typed name, the printed one.
  std::optional<std::string> merchantName(const CofferStore& store) const;
  // "Receipts from A and B" over the papers' shops; none for fewer than two.
  std::optional<std::string> receiptsMemo(const CofferStore& store) const;

  // Hand-typed and half-read lines, the totals check.
  std::vector<UnreadRow> unreadRows() const;
  void takeUnreadRow(const Uuid& paperID, std::ptrdiff_t index, std::optional<Money> amount);
  void addLine(const ReceiptLineCorrection& correction);
  // Per paper its stated total, else its lines; none when no paper printed
  // a total.
  std::optional<Money> statedTotal() const;
  Money itemsTotal() const;
  // statedTotal − itemsTotal; none without a stated total, without lines
  // or when they are equal.
  std::optional<Money> difference() const;
  bool totalsDiffer() const { return difference().has_value(); }
  void addDifference(const std::string& named);
  void useItemsTotal();
  // The first currency mark printed on a paper that cannot stand for the
  // intake's currency.
  std::optional<std::string> otherPrintedCurrency() const;
  // A paper whose reading stopped at its time bound.
  bool readShort() const;
  // A paper that seems to hold more than one receipt.
  bool severalReceipts() const;

  // Product links and proposals.
  void proposeProducts(const std::optional<Uuid>& paperID);
  void setProduct(const std::optional<Uuid>& productID, StagedReceiptLine line);
  void createProduct(const std::string& name, StagedReceiptLine line);
  void declineProposal(StagedReceiptLine line);
  std::vector<Product> suggestedProducts(const StagedReceiptLine& line, std::size_t limit) const;
  // The known product's name, else "Unknown" in the interface language.
  std::string productName(const Uuid& productID) const;

  // Editing staged lines and parts.
  std::optional<std::size_t> paperIndex(const Uuid& lineID) const;
  std::optional<Uuid> payeeID(const Uuid& lineID) const;
  void replaceLine(StagedReceiptLine line);
  // Offsets into allLines(); those outside it are ignored.
  void deleteLines(const std::set<std::size_t>& offsets);
  void deletePart(const Uuid& partID, StagedReceiptLine line);
  void applyCorrection(const ReceiptLineCorrection& correction, const Uuid& partID,
                       StagedReceiptLine line);
  void splitPart(const Uuid& partID, StagedReceiptLine line);
  void toggleKind(StagedReceiptLine line);
  void regroupPaper(const Uuid& lineID);

  // Categories and the split.
  void addCategory(const Uuid& categoryID);
  void setCategory(const Uuid& categoryID, const Uuid& lineID);
  void applyDefaultCategory();
  // One amount per chosen category, in their order (zero without lines).
  std::vector<CategoryAmount> categoryTotals() const;
  // `total` over the lines' effective categories, the remainder on the
  // first chosen category; sums to `total` unless empty. Pass the signed
  // total so refund and deposit lines keep their sign.
  std::vector<CategoryAmount> categorySplit(const Money& total) const;
  // The split a new transaction takes: the signed receipt total split over
  // the signed lines, then turned by the transaction's direction (each
  // amount negated when the total is below zero: a refund is income).
  std::vector<CategoryAmount> transactionSplit(const Money& signedTotal) const;

 signals:
  void changed(coffer::ReceiptIntakeModel::Observed field);

 private:
  struct ReadSoFar {
    std::vector<ReceiptProposal> proposals;
    ReceiptRecognition::Pages pages;
  };
  QFuture<void> readFrom(std::vector<std::vector<std::uint8_t>> rest, ReadSoFar soFar,
                         std::shared_ptr<ReceiptTextRecognizer> recognizer, CofferStore& store);
  // The page read (or its failure) added to what was read, then the rest;
  // a page of receipts side by side, when `mayAsk`, asks which one.
  QFuture<void> afterPage(ReadResult<ReceiptPages::Reading> read, std::vector<std::uint8_t> page,
                          bool mayAsk, std::vector<std::vector<std::uint8_t>> rest, ReadSoFar soFar,
                          std::shared_ptr<ReceiptTextRecognizer> recognizer, CofferStore& store);
  // The reading held while `sideBySide` asks.
  struct SideChoice {
    std::vector<std::uint8_t> page;
    std::vector<ReceiptSides::Side> sides;
    std::vector<std::vector<std::uint8_t>> rest;
    ReadSoFar soFar;
    std::shared_ptr<ReceiptTextRecognizer> recognizer;
  };
  std::optional<SideChoice> sideChoice_;
  // What an awaited step finds unchanged before it goes on.
  struct Standing {
    std::optional<Uuid> pendingID;
    Phase phase;
    friend bool operator==(const Standing&, const Standing&) = default;
  };
  Standing standing() const;
  QFuture<void> confirmFound(std::optional<Uuid> payeeID, CofferStore& store, bool remember,
                             Standing at);
  QFuture<void> declineFrom(std::vector<PayeeMatch> rest, std::string printed, CofferStore& store,
                            Standing at);

  template <class T>
  void assign(Observed field, T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed(field);
  }
  // The index of the first line with `lineID` in papers_[paper].
  std::optional<std::size_t> lineIndex(std::size_t paper, const Uuid& lineID) const;
  std::optional<Uuid> effectiveCategory(const StagedReceiptLine& line) const;
  std::optional<Uuid> defaultCategory() const;
  void removeProposals(const std::vector<Uuid>& lineIDs);
  // The known products: the catalogue, then the invented ones.
  const Product* knownProduct(const Uuid& productID) const;

  const CurrencyCode currency_;
  Phase phase_;
  std::vector<StagedPaper> papers_;
  std::optional<StagedPaper> pending_;
  std::optional<std::string> printedMerchant_;
  std::vector<PayeeMatch> merchantCandidates_;
  std::optional<Uuid> chosenPayeeID_;
  std::string typedMerchant_;
  std::optional<Uuid> lastConfirmedPayeeID_;
  Proposals proposals_;
  std::vector<Uuid> chosenCategories_;
  std::vector<Product> products_;
  std::vector<Product> invented_;
  std::vector<SuggestionKey> declines_;
  std::optional<CalendarDate> date_;
  std::vector<CalendarDate> dateAlternatives_;
  ProductMatcher matcher_;
};

}  // namespace coffer
