/*
 * Checks the sheet that merges several payees into one: which payee it proposes, changing that
 * choice, a merge that fails and is tried again, and ids without a payee. The fixture puts a
 * repository that can fail on demand between the store and the real one. Tests open the sheet
 * through presentMergePayees(), merge by button or by call, and then look at the sheet, the
 * callback count and the database.
 */
#include "app/lists/merge_payees_sheet.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_host.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"

namespace coffer {
namespace merge_payees_sheet_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// The space's payees, whose merge fails while told to.
class MergeFailingPayees final : public PayeeRepository {
 public:
  explicit MergeFailingPayees(std::shared_ptr<PayeeRepository> real) : real_(std::move(real)) {}
  // Read when a merge runs; the tests set it before starting one or after the last was awaited.
  bool failMerge = false;
  std::vector<Payee> payees() override { return real_->payees(); }
  void save(const Payee& payee) override { real_->save(payee); }
  std::optional<Payee> payee(std::string_view named) override { return real_->payee(named); }
  // The failure comes before the real call, so a failed merge leaves the payees as they were. The
  // other methods pass straight through whatever the flag says.
  void mergeAll(const std::vector<Uuid>& ids, const Uuid& into) override {
    if (failMerge) testing::failAsStorage();
    real_->mergeAll(ids, into);
  }
  PayeeUsage usage(const Uuid& id) override { return real_->usage(id); }
  void merge(const Uuid& id, const Uuid& into) override { real_->merge(id, into); }
  void deletePayee(const Uuid& id, const std::optional<Uuid>& replacement) override {
    real_->deletePayee(id, replacement);
  }
  std::vector<PayeeAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const PayeeAlias& alias) override { real_->saveAlias(alias); }
  void removeAlias(std::string_view text) override { real_->removeAlias(text); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }

 private:
  std::shared_ptr<PayeeRepository> real_;
};

class MergePayeesSheetTest : public testing::ListScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListScreenTest::SetUp());
    flaky = std::make_shared<MergeFailingPayees>(s.environment.payees);
    // A copy with one repository replaced. s.environment keeps the real one, so names() reads past
    // the wrapper.
    AppEnvironment environment = s.environment;
    environment.payees = flaky;
    s.store.setEnvironment(environment);
    // Seeded out of alphabetical order, so a list starting with Amazon can't just be following the
    // order of insertion.
    b = payee("Bakery");
    a = payee("Amazon");
    c = payee("Corner Shop");
    // One transaction for each payee, so the one that is kept must end up with three.
    for (const Payee& p : {a, b, c}) spend(food.id, p.id);
    reload();
  }
  // The cast relies on presentMergePayees() putting a MergePayeesSheet into the host. The callback
  // counts finished merges.
  MergePayeesSheet* open(std::set<Uuid> ids) {
    host = presentMergePayees(&window, s.store, std::move(ids), [this] { ++finished; });
    return static_cast<MergePayeesSheet*>(host->content());
  }
  std::vector<std::string> names() {
    std::vector<std::string> listed;
    for (const Payee& p : s.environment.payees->payees()) listed.push_back(p.name);
    return listed;
  }
  std::int64_t transactionsOf(const Payee& p) {
    return count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = '" + p.id.uuidString() +
                 "'");
  }
  // A closed host may already be deleted, which makes the QPointer null, or may just be hidden;
  // both count.
  bool closed() const { return host.isNull() || !host->isVisible(); }

  std::shared_ptr<MergeFailingPayees> flaky;
  // Seeded while the fixture is constructed, before SetUp() runs. That works because the space
  // belongs to the base class, which is built first.
  Category food = category("Food");
  Payee a, b, c;
  QPointer<kit::SheetHost> host;
  int finished = 0;
};

TEST_F(MergePayeesSheetTest, ProposesTheFirstInTheStoresOrderAndMergesTheOthersIntoIt) {
  // The ids travel in a set, so the order written here is lost and the sheet has to take its order
  // from the store.
  MergePayeesSheet* sheet = open({b.id, a.id, c.id});
  EXPECT_TRUE(host->hasChrome());
  ASSERT_EQ(sheet->choices().size(), 3u);
  EXPECT_EQ(sheet->choices()[0]->content().title, QStringLiteral("Amazon"));
  EXPECT_EQ(sheet->choices()[2]->content().title, QStringLiteral("Corner Shop"));
  EXPECT_TRUE(sheet->choices()[0]->isChosen());
  EXPECT_FALSE(sheet->choices()[1]->isChosen());
  EXPECT_EQ(sheet->keepID(), a.id);
  sheet->mergeButton()->click();
  // Disabled as soon as it is clicked, while the merge is still running, so a second click can't
  // start another.
  EXPECT_FALSE(sheet->mergeButton()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Amazon"}));
  EXPECT_EQ(transactionsOf(a), 3);
}

TEST_F(MergePayeesSheetTest, AnotherChoiceKeepsThatOneAndAGoneIdIsHandedOnHarmlessly) {
  // The fourth id belongs to no payee: it gets no choice in the sheet but stays among the ids to
  // merge.
  MergePayeesSheet* sheet = open({a.id, b.id, c.id, Uuid::random()});
  EXPECT_EQ(sheet->choices().size(), 3u);
  sheet->choices()[2]->click();
  EXPECT_EQ(sheet->keepID(), c.id);
  EXPECT_TRUE(sheet->choices()[2]->isChosen());
  EXPECT_FALSE(sheet->choices()[0]->isChosen());
  // Four ids less the one kept: Amazon, Bakery and the unknown one.
  EXPECT_EQ(sheet->merged().size(), 3u);
  // Calling merge() gives something to wait for, so the closed sheet can be checked right after it
  // without spinning.
  waitFor(sheet->merge());
  EXPECT_TRUE(closed());
  EXPECT_EQ(names(), (std::vector<std::string>{"Corner Shop"}));
  EXPECT_EQ(transactionsOf(c), 3);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(MergePayeesSheetTest, AFailedMergeKeepsTheSheetItsChoiceAndTheSelection) {
  flaky->failMerge = true;
  MergePayeesSheet* sheet = open({a.id, b.id});
  // Not the proposed payee, so a choice reset by the failure would be noticed below.
  sheet->setKeepID(b.id);
  waitFor(sheet->merge());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_FALSE(closed());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(sheet->keepID(), b.id);
  // Enabled again, which is what lets the same sheet be used for the second try.
  EXPECT_TRUE(sheet->mergeButton()->isEnabled());
  EXPECT_EQ(names().size(), 3u);

  // The second merge starts from the kept choice with nothing entered again, and the callback has
  // run once in total.
  flaky->failMerge = false;
  waitFor(sheet->merge());
  EXPECT_TRUE(closed());
  EXPECT_EQ(finished, 1);
}

TEST_F(MergePayeesSheetTest, WithoutACandidateOnlyCancelIsOffered) {
  // Two ids without payees leave nothing to choose, so there is no proposal and the merge button
  // stays disabled.
  MergePayeesSheet* sheet = open({Uuid::random(), Uuid::random()});
  EXPECT_TRUE(sheet->choices().empty());
  EXPECT_FALSE(sheet->keepID().has_value());
  EXPECT_FALSE(sheet->mergeButton()->isEnabled());
  sheet->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  // Cancelling closes the sheet without reporting a finished merge.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(names().size(), 3u);
}

}  // namespace
}  // namespace merge_payees_sheet_test
}  // namespace coffer
