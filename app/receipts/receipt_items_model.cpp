/*
 * Keeps the editable lines of an itemized receipt beside the amounts booked per category, and
 * turns them back into line items to be stored. One of the two load() calls fills it once, from an
 * unsaved movement or from a saved transaction; amounts, payee, declines, lines and matcher must
 * be in place before proposeProducts() compares them. Edits copy a list, change the copy and hand
 * it whole to a setter, while sums, groups and differences are worked out from the current lines
 * on each call. Amounts stay as typed text in the lines, so whatever needs a number goes through
 * amount(), which can come back empty. At the end pendingItemization() returns the result for a
 * transaction not yet stored, and save() writes it to the store.
 */
#include "app/receipts/receipt_items_model.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/model/receipt_items_reads.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/receipts/product_auto_link.h"
#include "core/receipts/receipt_category_split.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"
#include "platform/vision_text_recognizer.h"

namespace coffer {

namespace {

using ItemsLine = ReceiptItemsModel::Line;

void logItems(const std::string& message) {
  SystemLog::write(SystemLog::Level::error, ReceiptItemsModel::kLogCategory, message);
}

// The category with the largest amount, the lowest UUID text on a tie.
std::optional<Uuid> largestCategory(const ReceiptItemsModel::Amounts& amounts) {
  std::optional<Uuid> best;
  std::int64_t bestMinor = 0;
  for (const auto& [category, money] : amounts) {
    // The first entry is taken whatever its amount, so amounts that are all negative still give a
    // category: of -500 and -200 it is the one with -200. Only an empty map gives none.
    if (!best || money.minorUnits > bestMinor ||
        (money.minorUnits == bestMinor && category.uuidString() < best->uuidString())) {
      best = category;
      bestMinor = money.minorUnits;
    }
  }
  return best;
}

bool isBlank(std::string_view typed) { return text::trimmed(typed).empty(); }

}  // namespace

ReceiptItemsModel::ReceiptItemsModel(CurrencyCode currency,
                                     std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                     QObject* parent)
    : QObject(parent),
      currency_(std::move(currency)),
      recognizer_(recognizer ? std::move(recognizer)
                             : std::make_shared<VisionTextRecognizer>(
                                   VisionTextRecognizer::defaultLanguages())) {}

// Signals on every call, without comparing the new matcher with the old one.
void ReceiptItemsModel::setMatcher(ProductMatcher matcher) {
  matcher_ = std::move(matcher);
  emit changed(Observed::matcher);
}

// Loading.

QFuture<void> ReceiptItemsModel::load(CofferStore& store, UnsavedMovement unsaved) {
  // The flag goes up before the read starts, so a second load() gets a finished future even while
  // the first is still reading. A finished future from here therefore does not mean that the lines
  // are there; isLoading tells that. The flag is not lowered after a failed read either.
  if (hasLoaded_) return QtFuture::makeReadyFuture();
  setHasLoaded(true);
  // An unsaved movement always lets its category amounts follow the lines, whereas a saved
  // transaction has to meet conditions for that.
  setAmounts(unsaved.spending, true);
  setPayeeID(unsaved.payeeID);
  setInvented(unsaved.itemization.products);
  setDeclines(unsaved.itemization.declines);
  std::vector<Line> made;
  for (const ReceiptLineItem& item : unsaved.itemization.lines) made.push_back(line(item));
  setLines(std::move(made));
  return deliverTo(
      this, store.receipts().receiptCatalogue(),
      [this](ReadResult<std::shared_ptr<ReceiptCatalogue>> read) {
        if (auto* catalogue = std::get_if<std::shared_ptr<ReceiptCatalogue>>(&read)) {
          setProducts(std::move((*catalogue)->products));
          setMatcher(std::move((*catalogue)->matcher));
        } else {
          // A missing catalogue is only logged here, with no failure set: the lines came with the
          // movement and can be edited without it. Proposals are then made with whatever matcher
          // the model already holds.
          logItems("catalogue load failed: " + errorTypeName(std::get<std::exception_ptr>(read)));
        }
        proposeProducts();
        setIsLoading(false);
      });
}

// `what` is the start of the log line and brings its own separator. The log gets the type of the
// error, the user a general message, and loading ends so that the message can take the place of
// the progress state.
void ReceiptItemsModel::loadFailed(const std::exception_ptr& error, const char* what) {
  logItems(std::string(what) + errorTypeName(error));
  setFailure(localizedInAppLanguage("The items couldn’t be loaded. Close and try again."));
  setIsLoading(false);
}

QFuture<void> ReceiptItemsModel::load(CofferStore& store, Uuid savedTransactionID) {
  if (hasLoaded_) return QtFuture::makeReadyFuture();
  setHasLoaded(true);
  return deliverTo(
      this, savedItemsRead(store, savedTransactionID),
      [this, &store, savedTransactionID](SavedItemsRead read) -> QFuture<void> {
        // The order of the checks matters: the catalogue and items parts are optionals,
        // dereferenced below only once the transaction was read and found. Moving either above
        // these two exits would dereference a value that may be absent.
        if (auto* error = std::get_if<std::exception_ptr>(&read.transaction)) {
          loadFailed(*error, "itemization load failed: ");
          return QtFuture::makeReadyFuture();
        }
        const auto& found = std::get<std::optional<LedgerTransaction>>(read.transaction);
        if (!found) {
          setFailure(localizedInAppLanguage("This transaction no longer exists."));
          setIsLoading(false);
          return QtFuture::makeReadyFuture();
        }
        // A category booked in two currencies cannot be split over lines.
        const std::set<Uuid> mixed = mixedCurrencyCategories(*found);
        // Collects the accounts behind the categorized entries only; entries without a category do
        // not count.
        std::set<Uuid> accounts;
        for (const Entry& entry : found->entries) {
          if (entry.categoryID) accounts.insert(entry.accountID);
        }
        setMixedCategories(mixed);
        // The amounts follow the lines only when the categorized entries sit on exactly one
        // account and no category mixes currencies. With groceries booked half on one account and
        // half on another, accounts.size() is 2 and the stored amounts stay as they are.
        setAmounts(amountsByCategory(*found), accounts.size() == 1 && mixed.empty());
        setTransaction(*found);
        setPayeeID(found->payeeID);
        // Amounts, transaction and payee are already set at this point, so they remain readable
        // when the catalogue or the items fail.
        if (auto* error = std::get_if<std::exception_ptr>(&*read.catalogue)) {
          loadFailed(*error, "itemization load failed: ");
          return QtFuture::makeReadyFuture();
        }
        const auto& catalogue = std::get<std::shared_ptr<ReceiptCatalogue>>(*read.catalogue);
        setProducts(std::move(catalogue->products));
        setMatcher(std::move(catalogue->matcher));
        if (auto* error = std::get_if<std::exception_ptr>(&*read.items)) {
          loadFailed(*error, "itemization load failed: ");
          return QtFuture::makeReadyFuture();
        }
        const auto& items = std::get<std::vector<ReceiptLineItem>>(*read.items);
        // Stored items win over a scan: the attached photos are read only when the transaction has
        // no items yet. Products are proposed for stored lines too, since some may still be
        // unlinked.
        if (!items.empty()) {
          std::vector<Line> made;
          for (const ReceiptLineItem& item : items) made.push_back(line(item));
          setLines(std::move(made));
          proposeProducts();
          setIsLoading(false);
          return QtFuture::makeReadyFuture();
        }
        // Loading stays on until the scan has ended, and proposals wait for it because they work
        // on the lines it sets. The same steps run when the scan found nothing or was skipped.
        return deliverTo(this, scanAttachments(store, savedTransactionID), [this] {
          proposeProducts();
          setIsLoading(false);
        });
      });
}

QFuture<void> ReceiptItemsModel::scanAttachments(CofferStore& store, const Uuid& transactionID) {
  // Needs setAmounts() to have run. Every scanned line starts in the category with the largest
  // amount; a transaction without categories has nowhere to put lines, so nothing is read.
  const std::optional<Uuid> category = mainCategory();
  if (!category) return QtFuture::makeReadyFuture();
  return deliverTo(this, scanAttachedPhotos(store, transactionID, currency_, recognizer_),
                   [this, category = *category](AttachmentScan scan) {
                     if (scan.error) {
                       // A failed scan is logged and leaves the list empty, without a failure for
                       // the user, as the lines can still be typed by hand.
                       logItems("itemization scan failed: " + errorTypeName(scan.error));
                       return;
                     }
                     if (!scan.proposal) return;
                     std::vector<Line> made;
                     for (const ReceiptLineCandidate& candidate : scan.proposal->lines) {
                       // Each candidate gets an id of its own, by which later edits and proposals
                       // find the line. The product is left open for proposeProducts() to fill.
                       made.push_back(Line{.id = Uuid::random(),
                                           .rawText = candidate.rawText,
                                           .quantityMilli = candidate.quantityMilli,
                                           .amountText = amountText(candidate.lineTotal),
                                           .categoryID = category,
                                           .kind = candidate.kind,
                                           .unitPrice = candidate.unitPrice,
                                           .productID = std::nullopt,
                                           .quantityUnit = candidate.quantityUnit});
                     }
                     setLines(std::move(made));
                     setIsProposed(true);
                   });
}

// The stored amounts are set in any case. Only with `follow` and at least one category does the
// model also fix the total and the first category that categoryAmounts() hands to the split.
// Amounts of 1200 and 300 give a total of 1500 and the category with 1200 as the first. Without
// `follow` the flag is left untouched, not cleared.
void ReceiptItemsModel::setAmounts(Amounts amounts, bool follow) {
  setStoredAmounts(amounts);
  if (!follow || amounts.empty()) return;
  setFollowsLines(true);
  std::int64_t sum = 0;
  for (const auto& [category, money] : amounts) {
    // On overflow the builtin leaves a wrapped sum behind, so it is replaced by the limit on the
    // side of the amount just added: the largest value for a positive amount, the smallest for a
    // negative one.
    if (__builtin_add_overflow(sum, money.minorUnits, &sum))
      sum = money.minorUnits < 0 ? std::numeric_limits<std::int64_t>::min()
                                 : std::numeric_limits<std::int64_t>::max();
  }
  // The total takes the currency of the first map entry; begin() is valid because empty amounts
  // returned above.
  setCategoryTotal(Money(sum, amounts.begin()->second.currency));
  setFirstCategory(largestCategory(amounts));
}

// Works on copies of the lines and the proposals and sets each once at the end. Lines that already
// have a product, and kinds other than product, such as adjustments, are passed over. A sure match
// is linked at once; any other match becomes a proposal under the line's id and waits for
// chooseProduct() or declineProposal().
void ReceiptItemsModel::proposeProducts() {
  std::vector<Line> changedLines = lines_;
  Proposals proposals = proposals_;
  const std::unordered_set<SuggestionKey> declined(declines_.begin(), declines_.end());
  for (Line& each : changedLines) {
    if (each.productID || each.kind != ReceiptLineKind::product) continue;
    const std::optional<ProductMatch> match = matcher_.match(each.rawText, payeeID_);
    if (!match) continue;
    // The key joins text, payee and product, so a refusal blocks this one product for this text at
    // this payee. Another product matched later for the same text can still be proposed.
    if (declined.contains(
            ProductMatcher::receiptLineProduct(each.rawText, payeeID_, match->productID)))
      continue;
    if (match->isSure()) {
      each.productID = match->productID;
    } else {
      // emplace keeps a proposal that the line already has.
      proposals.emplace(each.id, *match);
    }
  }
  setLines(std::move(changedLines));
  setProposals(std::move(proposals));
}

ReceiptItemsModel::Amounts ReceiptItemsModel::amountsByCategory(
    const LedgerTransaction& transaction) {
  Amounts amounts;
  for (const Entry& entry : transaction.entries) {
    // Entries without a category are skipped. Several entries of one category add up: 700 and 500
    // give 1200.
    if (!entry.categoryID) continue;
    auto [at, added] = amounts.try_emplace(*entry.categoryID, entry.amount);
    if (added) continue;
    at->second.minorUnits += entry.amount.minorUnits;
    at->second.currency = entry.amount.currency;
  }
  return amounts;
}

std::set<Uuid> ReceiptItemsModel::mixedCurrencyCategories(const LedgerTransaction& transaction) {
  std::map<Uuid, CurrencyCode> seen;
  std::set<Uuid> mixed;
  for (const Entry& entry : transaction.entries) {
    if (!entry.categoryID) continue;
    // Each entry is compared with the first currency seen for its category, which is enough to
    // find a mix: with EUR, EUR and USD the third entry marks it.
    const auto [at, added] = seen.try_emplace(*entry.categoryID, entry.amount.currency);
    if (!added && at->second != entry.amount.currency) mixed.insert(*entry.categoryID);
  }
  return mixed;
}

std::string ReceiptItemsModel::amountText(const Money& money) const {
  return kit::editableAmountText(money);
}

// The amount becomes editable text here, since the user may type anything into it; amount() is the
// way back to a number.
ReceiptItemsModel::Line ReceiptItemsModel::line(const ReceiptLineItem& item) {
  return Line{.id = item.id,
              .rawText = item.rawText,
              .quantityMilli = item.quantityMilli,
              .amountText = kit::editableAmountText(item.lineTotal),
              .categoryID = item.categoryID,
              .kind = item.kind,
              .unitPrice = item.unitPrice,
              .productID = item.productID,
              .quantityUnit = item.quantityUnit};
}

// Derived values.

ReceiptItemsModel::Amounts ReceiptItemsModel::categoryAmounts() const {
  // Without following, the amounts are those last stored, whatever the lines say. Otherwise the
  // split gets the readable lines and the total fixed in setAmounts(), not the sum of the lines. A
  // line whose amount cannot be read takes no part, so the result can shift while the user is
  // typing.
  if (!followsLines_ || !categoryTotal_) return storedAmounts_;
  std::vector<ReceiptCategorySplit::Part> parts;
  for (const Line& each : lines_) {
    if (const std::optional<Money> read = amount(each)) parts.push_back({each.categoryID, *read});
  }
  Amounts amounts;
  for (const auto& part : ReceiptCategorySplit::split(parts, *categoryTotal_, firstCategory_))
    amounts.insert_or_assign(part.categoryID, part.amount);
  return amounts;
}

std::vector<Uuid> ReceiptItemsModel::categories() const {
  const Amounts amounts = categoryAmounts();
  std::vector<Uuid> found;
  for (const auto& [category, money] : amounts) found.push_back(category);
  // Categories with an amount come first, by UUID text so that their order does not depend on the
  // amounts. Those added by hand follow in the order they were added, and one that has gained an
  // amount meanwhile is not listed twice.
  std::sort(found.begin(), found.end(),
            [](const Uuid& a, const Uuid& b) { return a.uuidString() < b.uuidString(); });
  for (const Uuid& added : addedCategories_) {
    if (!amounts.contains(added)) found.push_back(added);
  }
  return found;
}

std::optional<Uuid> ReceiptItemsModel::mainCategory() const {
  return largestCategory(categoryAmounts());
}

std::vector<ReceiptItemsModel::Group> ReceiptItemsModel::groups() const {
  std::vector<Group> found;
  std::unordered_map<std::string, std::size_t> byKey;
  for (const Line& each : lines_) {
    // Lines belong together when they share the kind and the product, or without a product the
    // comparison form of their text. Two unlinked lines with the same text form one group; linking
    // one of them to a product moves it into a group of its own.
    std::string key =
        std::string(toText(each.kind)) + "|" +
        (each.productID ? each.productID->uuidString() : receiptComparisonText(each.rawText));
    // The map holds positions rather than pointers because `found` can reallocate as it grows.
    // try_emplace copies the key, so it can be moved into the new group afterwards. Groups keep
    // the order in which their first line appears.
    const auto [at, added] = byKey.try_emplace(key, found.size());
    if (added) found.push_back(Group{std::move(key), {}});
    found[at->second].lines.push_back(each);
  }
  return found;
}

// The rows' operations.

void ReceiptItemsModel::update(const Line& line) {
  std::vector<Line> changedLines = lines_;
  const auto at = std::find_if(changedLines.begin(), changedLines.end(),
                               [&](const Line& each) { return each.id == line.id; });
  // An id that is not in the list changes nothing, so an edit arriving after its line was removed
  // does not bring the line back.
  if (at == changedLines.end()) return;
  *at = line;
  setLines(std::move(changedLines));
}

void ReceiptItemsModel::addCategory(const Uuid& categoryID) {
  if (std::find(addedCategories_.begin(), addedCategories_.end(), categoryID) !=
      addedCategories_.end())
    return;
  std::vector<Uuid> added = addedCategories_;
  added.push_back(categoryID);
  setAddedCategories(std::move(added));
}

void ReceiptItemsModel::chooseProduct(const std::optional<Uuid>& productID, const Line& line) {
  // `line` may be one of the rows, which the update replaces.
  Line linked = line;
  // update() replaces the whole row with this copy, not just its product. The caller must pass the
  // line as it stands now, or older text and amounts come back with it.
  linked.productID = productID;
  update(linked);
  Proposals proposals = proposals_;
  proposals.erase(linked.id);
  setProposals(std::move(proposals));
  // This key names only the text and the payee, unlike the one in declineProposal(), which also
  // names a product. Choosing no product records it once; choosing any product takes it away
  // again.
  const SuggestionKey key = ProductMatcher::receiptLineDeclined(linked.rawText, payeeID_);
  std::vector<SuggestionKey> declines = declines_;
  if (!productID) {
    if (std::find(declines.begin(), declines.end(), key) == declines.end()) declines.push_back(key);
  } else {
    std::erase(declines, key);
  }
  setDeclines(std::move(declines));
}

// Reading the lines.

std::optional<Money> ReceiptItemsModel::amount(const Line& line) const {
  // parsingMoney reports unreadable text by throwing; here that becomes an empty result, since
  // half-typed text is an ordinary state of a line.
  try {
    return parsingMoney(line.amountText, currency_, std::nullopt, false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<ReceiptLineItem> ReceiptItemsModel::lineItems() const {
  std::vector<ReceiptLineItem> items;
  for (const Line& each : lines_) {
    const std::optional<Money> read = amount(each);
    if (!read) continue;
    items.push_back(ReceiptLineItem{.id = each.id,
                                    .transactionID = Uuid::random(),
                                    .receiptID = std::nullopt,
                                    .productID = each.productID,
                                    .categoryID = each.categoryID,
                                    .rawText = each.rawText,
                                    .quantityMilli = each.quantityMilli,
                                    .quantityUnit = each.quantityUnit,
                                    .unitPrice = each.unitPrice,
                                    .lineTotal = *read,
                                    .kind = each.kind});
  }
  return items;
}

// The pointer leads into lines_ and holds only until the lines are next set.
const ReceiptItemsModel::Line* ReceiptItemsModel::firstUnreadableAmount() const {
  for (const Line& each : lines_) {
    if (!amount(each)) return &each;
  }
  return nullptr;
}

const ReceiptItemsModel::Line* ReceiptItemsModel::firstNamelessLine() const {
  for (const Line& each : lines_) {
    if (isBlank(each.rawText)) return &each;
  }
  return nullptr;
}

// An empty map means that lines and amounts agree, whereas no value means that the comparison
// itself threw. Lines with unreadable amounts are missing from the sums, so they can show up here
// as a difference.
std::optional<ReceiptItemsModel::Amounts> ReceiptItemsModel::differences() const {
  try {
    return ReceiptLineItem::totalsByCategory(lineItems(), categoryAmounts());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool ReceiptItemsModel::canSave() const {
  // A transaction need not be itemized, so having no lines at all is a state that can be saved.
  if (lines_.empty()) return true;
  // Sums of two currencies in one category say nothing about its items.
  for (const Line& each : lines_) {
    if (mixedCategories_.contains(each.categoryID)) return false;
  }
  if (const std::optional<Amounts> differ = differences(); differ && !differ->empty()) return false;
  return firstUnreadableAmount() == nullptr && firstNamelessLine() == nullptr;
}

// One unreadable line or an overflow gives no total rather than a partial one; an empty list gives
// zero.
std::optional<Money> ReceiptItemsModel::total(const std::vector<Line>& lines) const {
  std::int64_t sum = 0;
  for (const Line& each : lines) {
    const std::optional<Money> read = amount(each);
    if (!read || __builtin_add_overflow(sum, read->minorUnits, &sum)) return std::nullopt;
  }
  return Money(sum, currency_);
}

const Product* ReceiptItemsModel::knownProduct(const Uuid& productID) const {
  // Looks through the catalogue before the products invented in this session. The pointer holds
  // only until either list is next set.
  for (const auto* list : {&products_, &invented_}) {
    for (const Product& product : *list) {
      if (product.id == productID) return &product;
    }
  }
  return nullptr;
}

std::optional<std::string> ReceiptItemsModel::productName(const Line& line) const {
  if (!line.productID) return std::nullopt;
  const Product* product = knownProduct(*line.productID);
  if (product == nullptr) return std::nullopt;
  return product->name;
}

// Gives a text to show in every case, while the overload for a line returns nothing for an
// unlinked line or an unknown product.
std::string ReceiptItemsModel::productName(const Uuid& productID) const {
  const Product* product = knownProduct(productID);
  return product != nullptr ? product->name : localizedInAppLanguage("Unknown");
}

std::optional<Uuid> ReceiptItemsModel::productID(const std::string& named) const {
  // Compares without regard to case and to spaces around the typed name, so " milk " finds "Milk".
  // If both lists have the name, the catalogue's product wins.
  const std::string key = text::caseFolded(text::trimmed(named));
  for (const auto* list : {&products_, &invented_}) {
    for (const Product& product : *list) {
      if (text::caseFolded(product.name) == key) return product.id;
    }
  }
  return std::nullopt;
}

// Editing.

void ReceiptItemsModel::addLine() {
  const std::optional<Uuid> category = mainCategory();
  if (!category) return;
  std::vector<Line> changedLines = lines_;
  changedLines.push_back(
      Line{.id = Uuid::random(), .quantityMilli = 1000, .categoryID = *category});
  setLines(std::move(changedLines));
}

// The offsets refer to the list as it is at the call. Building a new list keeps them valid, where
// erasing one by one would shift those behind; offsets past the end are ignored.
void ReceiptItemsModel::removeLines(const std::set<std::size_t>& offsets) {
  std::vector<Line> kept;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!offsets.contains(i)) kept.push_back(lines_[i]);
  }
  setLines(std::move(kept));
}

void ReceiptItemsModel::removeLines(const std::vector<Line>& lines) {
  std::set<Uuid> ids;
  Proposals proposals = proposals_;
  for (const Line& each : lines) {
    // Goes by id, so the given lines may be older copies. Their proposals go with them, as nothing
    // could answer these any more.
    ids.insert(each.id);
    proposals.erase(each.id);
  }
  setProposals(std::move(proposals));
  std::vector<Line> kept;
  for (const Line& each : lines_) {
    if (!ids.contains(each.id)) kept.push_back(each);
  }
  setLines(std::move(kept));
}

// Divides a line in two that together keep its exact amount and quantity. The first keeps the odd
// remainder: 999 minor units and a quantity of 3001 become 500 with 1501 and 499 with 1500. Amount
// and quantity come from the model's own row, not from the `line` passed in, which only supplies
// the id.
void ReceiptItemsModel::split(const Line& line) {
  const auto at = std::find_if(lines_.begin(), lines_.end(),
                               [&](const Line& each) { return each.id == line.id; });
  if (at == lines_.end()) return;
  const std::optional<Money> read = amount(*at);
  // A quantity below 2 thousandths would leave the new line with none, since 1 / 2 is 0.
  if (!read || at->quantityMilli < 2) return;
  const std::int64_t half = read->minorUnits / 2;
  const std::int64_t quantityHalf = at->quantityMilli / 2;
  std::vector<Line> changedLines = lines_;
  // `at` points into lines_, not into the copy, so the position is carried over as an index.
  const auto index = static_cast<std::ptrdiff_t>(at - lines_.begin());
  Line& kept = changedLines[static_cast<std::size_t>(index)];
  Line added = kept;
  kept.quantityMilli -= quantityHalf;
  kept.amountText = amountText(Money(read->minorUnits - half, currency_));
  // The unit price is dropped from both parts, because after rounding, quantity times price need
  // not give their amounts.
  kept.unitPrice = std::nullopt;
  added.id = Uuid::random();
  added.quantityMilli = quantityHalf;
  added.amountText = amountText(Money(half, currency_));
  added.unitPrice = std::nullopt;
  // The insertion may reallocate and leave `kept` dangling, so it comes after the last use of that
  // reference. The new line sits right behind the old one, with its product and category but its
  // own id.
  changedLines.insert(changedLines.begin() + index + 1, std::move(added));
  setLines(std::move(changedLines));
}

void ReceiptItemsModel::linkProduct(const std::string& named, const Line& line) {
  const std::string name(text::trimmed(named));
  if (name.empty()) return;
  // A name that is already known links to that product, so typing it again does not create a
  // second one.
  if (const std::optional<Uuid> known = productID(name)) {
    chooseProduct(known, line);
    return;
  }
  Product made{.id = Uuid::random(), .name = name, .defaultCategoryID = line.categoryID};
  // The product enters the list before the line points to it, so that productName() can resolve it
  // as soon as the line changes.
  std::vector<Product> invented = invented_;
  invented.push_back(made);
  setInvented(std::move(invented));
  chooseProduct(made.id, line);
}

void ReceiptItemsModel::declineProposal(const Line& line) {
  const auto at = proposals_.find(line.id);
  if (at == proposals_.end()) return;
  std::vector<SuggestionKey> declines = declines_;
  // Reads the product from the proposal, so this has to happen before the proposal is erased. The
  // line itself stays as it is, without a product.
  declines.push_back(
      ProductMatcher::receiptLineProduct(line.rawText, payeeID_, at->second.productID));
  setDeclines(std::move(declines));
  Proposals proposals = proposals_;
  proposals.erase(line.id);
  setProposals(std::move(proposals));
}

void ReceiptItemsModel::acceptDifference(const Uuid& categoryID) {
  const std::optional<Amounts> differ = differences();
  if (!differ) return;
  const auto at = differ->find(categoryID);
  if (at == differ->end() || at->second.minorUnits == 0) return;
  std::vector<Line> changedLines = lines_;
  // The difference goes in with its sign unchanged, as one unit. Its kind keeps proposeProducts()
  // from seeking a product for it.
  changedLines.push_back(Line{.id = Uuid::random(),
                              .rawText = localizedInAppLanguage("Difference"),
                              .quantityMilli = 1000,
                              .amountText = amountText(Money(at->second.minorUnits, currency_)),
                              .categoryID = categoryID,
                              .kind = ReceiptLineKind::adjustment});
  setLines(std::move(changedLines));
}

// Ending.

std::vector<ReceiptLineItem> ReceiptItemsModel::savedItems(const Uuid& transactionID) const {
  std::vector<ReceiptLineItem> items;
  for (const Line& each : lines_) {
    const std::optional<Money> read = amount(each);
    // Lines without a readable amount or a name are left out without any signal, so canSave() is
    // the check to make before storing.
    if (!read || isBlank(each.rawText)) continue;
    items.push_back(ReceiptLineItem{.id = each.id,
                                    .transactionID = transactionID,
                                    .receiptID = std::nullopt,
                                    .productID = each.productID,
                                    .categoryID = each.categoryID,
                                    .rawText = each.rawText,
                                    .quantityMilli = each.quantityMilli,
                                    .quantityUnit = each.quantityUnit,
                                    .unitPrice = each.unitPrice,
                                    .lineTotal = *read,
                                    .kind = each.kind});
  }
  return items;
}

ReceiptItemsModel::AutoLinked ReceiptItemsModel::autoLinked(
    const std::vector<ReceiptLineItem>& items) const {
  // Invented products count as known alongside the catalogue, so lines can be linked to them as
  // well. The model itself is not changed: links and products made here exist only in the result.
  std::vector<Product> known = products_;
  known.insert(known.end(), invented_.begin(), invented_.end());
  ProductAutoLink::Linked linked = ProductAutoLink::proposeLinks(
      items, matcher_, known, payeeID_,
      std::unordered_set<SuggestionKey>(declines_.begin(), declines_.end()));
  return {std::move(linked.lines), std::move(linked.newProducts)};
}

PendingItemization ReceiptItemsModel::pendingItemization(const Uuid& transactionID) const {
  AutoLinked linked = autoLinked(savedItems(transactionID));
  // Counted after the automatic linking, so products linked only there are included. A product
  // invented for a line that was later linked to something else is not in this set and is left out
  // of the result.
  std::set<Uuid> used;
  for (const ReceiptLineItem& item : linked.items) {
    if (item.productID) used.insert(*item.productID);
  }
  PendingItemization pending;
  const std::vector<Product>& made = linked.made;
  for (const auto* list : {&invented_, &made}) {
    for (const Product& product : *list) {
      if (used.contains(product.id)) pending.products.push_back(product);
    }
  }
  pending.lines = std::move(linked.items);
  pending.declines = declines_;
  return pending;
}

QFuture<bool> ReceiptItemsModel::save(CofferStore& store, Uuid transactionID,
                                      std::vector<PaperClaim> papers) {
  // A second Save while the first writes would store the products twice.
  if (saving_) return QtFuture::makeReadyFuture(false);
  // The items are copied into the write rather than moved, because the used products and the
  // resplit below still read them.
  AutoLinked linked = autoLinked(savedItems(transactionID));
  ItemizationWrite write{.transactionID = transactionID,
                         .products = invented_,
                         .items = linked.items,
                         .resplit = std::nullopt,
                         .papers = std::move(papers),
                         .payeeID = payeeID_,
                         .declines = declines_};
  std::set<Uuid> used;
  for (const ReceiptLineItem& item : linked.items) {
    if (item.productID) used.insert(*item.productID);
  }
  for (const Product& product : linked.made) {
    if (used.contains(product.id)) write.products.push_back(product);
  }
  // New category amounts are written only for a transaction loaded from the store whose amounts
  // follow its lines. They are computed from the items being stored, automatic links included, so
  // that both agree.
  if (followsLines_ && transaction_)
    write.resplit = ReceiptCategorySplit::apply(*transaction_, linked.items);
  saving_ = true;
  // The callback returns nothing, so the outcome travels through this shared flag to the
  // continuation at the end. It stays false unless the write ended without an error. False can
  // thus mean a failed write, which also sets the failure message, or a call refused because
  // another was running, which does not.
  auto saved = std::make_shared<bool>(false);
  return deliverTo(this, saveItemization(store, std::move(write)),
                   [this, saved](std::exception_ptr error) {
                     saving_ = false;
                     if (error) {
                       logItems("itemization save failed: " + errorTypeName(error));
                       setFailure(failureMessage(error));
                       return;
                     }
                     // The invented products are stored now; keeping them would send them along
                     // again with the next save.
                     setInvented({});
                     // Without a payee the declines stay in the model and go along with the next
                     // save.
                     if (payeeID_) setDeclines({});
                     *saved = true;
                   })
      .then([saved] { return *saved; });
}

}  // namespace coffer
