/*
 * Checks how a folder of attachments is replaced, copied, listed and removed on a real file
 * system. A replacement first copies the source into a staged folder beside the live one, then
 * renames the live folder to a set-aside name and the staged one into its place. A step hook is
 * called by name on the way, and tests use it to break a step or kill the process there. The
 * helpers turn folders into maps of names and contents, so a test can compare the whole state
 * before and after. The hook outlives a single call, so the fixture clears it when a test ends.
 */
#include "db/files/attachment_sidecar.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "db/files/files_internal.h"
#include "db/files/step_hook_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/tests/file_modes.h"

namespace coffer {
namespace attachment_sidecar_test {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Files = std::map<std::string, std::string>;

void writeText(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be read or copied at once.
  std::ofstream(path, std::ios::binary) << text;
}

// Adds to a folder that already exists, and files of the same name are overwritten.
void makeFolder(const fs::path& folder, const Files& files) {
  fs::create_directories(folder);
  for (const auto& [name, text] : files) writeText(folder / name, text);
}

// Every entry of a folder: regular files with their contents, anything else
// with a tag.
Files contents(const fs::path& folder) {
  Files out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Links are asked about first, because is_directory() follows them and would report a link to
    // a folder as a folder.
    if (entry.is_symlink()) {
      out[name] = "<link>";
    } else if (entry.is_directory()) {
      out[name] = "<folder>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    out.push_back(entry.path().filename().string());
  // A directory is iterated in no defined order, so the names are sorted before they are compared.
  std::sort(out.begin(), out.end());
  return out;
}

unsigned mode(const fs::path& path) {
  struct stat info {};
  // lstat looks at the entry itself and not at what a link points to. The mask below drops the
  // file type and keeps the permission and special bits.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The extra 900 milliseconds show that set-aside names cut the time to whole seconds: at(5) must
// give 5, where rounding would give 6.
AttachmentSidecar::Clock::time_point at(std::int64_t seconds) {
  return AttachmentSidecar::Clock::time_point(std::chrono::seconds(seconds)) +
         std::chrono::milliseconds(900);
}

// Clears the hook even when an ASSERT leaves the test early, so it cannot fire in a later test.
struct HookReset {
  ~HookReset() { detail::setStepHook(detail::StepSite::sidecar, nullptr); }
};

// The members depend on each other in the order they are declared: root is made from temp, and
// live and source from root. Only root exists when a test starts, so a test that needs live or
// source makes it.
class AttachmentSidecarTest : public ::testing::Test {
 protected:
  TempFolder temp;
  fs::path root = fs::path(temp.file("space"));
  fs::path live = root / "Attachments";
  fs::path source = root / "incoming";
  HookReset reset;

  void SetUp() override { fs::create_directories(root); }
};

TEST_F(AttachmentSidecarTest, ReplaceSwapsInOnlyRegularFilesAndSetsTheOldFolderAside) {
  makeFolder(live, {{"old.jpg", "old"}, {"both.pdf", "old both"}});
  makeFolder(source, {{"new.jpg", "new"}, {"both.pdf", "new both"}, {".hidden", "dot"}});
  fs::create_directory(source / "nested");
  writeText(source / "nested" / "deep.jpg", "deep");
  // The link points to a regular file that is copied itself, so it is left out for being a link
  // and not for a missing target.
  fs::create_symlink(source / "new.jpg", source / "link.jpg");

  auto displaced = AttachmentSidecar::replace(live, source, at(1700000000));

  ASSERT_TRUE(displaced);
  EXPECT_EQ(*displaced, fs::path(live.string() + ".replaced-1700000000"));
  EXPECT_EQ(contents(live),
            (Files{{"new.jpg", "new"}, {"both.pdf", "new both"}, {".hidden", "dot"}}));
  EXPECT_EQ(contents(*displaced), (Files{{"old.jpg", "old"}, {"both.pdf", "old both"}}));
  // No third folder beside live and source other than the set-aside one: the staged folder became
  // the live one by its rename.
  EXPECT_EQ(names(root), (std::vector<std::string>{"Attachments", "Attachments.replaced-1700000000",
                                                   "incoming"}));
  EXPECT_EQ(mode(live), 0700u);
  EXPECT_EQ(mode(live / "new.jpg"), 0600u);
  // The source is copied, not moved.
  EXPECT_EQ(contents(source).size(), 5u);
}

TEST_F(AttachmentSidecarTest, ReplaceWithoutALiveFolderOrWithoutASource) {
  makeFolder(source, {{"a.jpg", "a"}});
  // There was no live folder to set aside, so no location is returned, but the files still arrive.
  EXPECT_EQ(AttachmentSidecar::replace(live, source), std::nullopt);
  EXPECT_EQ(contents(live), (Files{{"a.jpg", "a"}}));

  // A missing source, or one with only a folder and a link, empties the live folder.
  auto aside = AttachmentSidecar::replace(live, root / "missing", at(5));
  ASSERT_TRUE(aside);
  EXPECT_TRUE(contents(live).empty());
  EXPECT_EQ(contents(*aside), (Files{{"a.jpg", "a"}}));

  fs::remove_all(source);
  fs::create_directories(source / "sub");
  // The target was set aside by the call above and exists, so the link resolves and must still be
  // skipped.
  fs::create_symlink(root / "Attachments.replaced-5" / "a.jpg", source / "link.jpg");
  AttachmentSidecar::replace(live, source, at(6));
  EXPECT_TRUE(contents(live).empty());
}

TEST_F(AttachmentSidecarTest, SetAsideNamesCountUpWithinOneSecondForFoldersAndFiles) {
  makeFolder(source, {{"a.jpg", "a"}});
  makeFolder(live, {{"first", "1"}});
  // Each call finds the live folder left by the one before and sets it aside in the same second.
  // The plain name goes first, then -1 and -2 are tried in turn.
  EXPECT_EQ(AttachmentSidecar::replace(live, source, at(42)),
            fs::path(live.string() + ".replaced-42"));
  EXPECT_EQ(AttachmentSidecar::replace(live, source, at(42)),
            fs::path(live.string() + ".replaced-42-1"));
  EXPECT_EQ(AttachmentSidecar::replace(live, source, at(42)),
            fs::path(live.string() + ".replaced-42-2"));
  // The first set-aside folder still has its original file, so the later calls took new names and
  // did not write into it.
  EXPECT_EQ(contents(live.string() + ".replaced-42"), (Files{{"first", "1"}}));

  // The helper works for a file and ignores a trailing slash.
  const fs::path file = root / "coffer.sqlite";
  writeText(file, "db");
  // A plain file is enough to make the name taken, so the next answer is the one ending in -1.
  writeText(file.string() + ".replaced-7", "taken");
  EXPECT_EQ(AttachmentSidecar::setAsideLocation(file, at(7)),
            fs::path(file.string() + ".replaced-7-1"));
  EXPECT_EQ(AttachmentSidecar::setAsideLocation(live.string() + "/", at(8)),
            fs::path(live.string() + ".replaced-8"));
  // Before 1970 the seconds are truncated towards zero.
  EXPECT_EQ(AttachmentSidecar::setAsideLocation(
                file, AttachmentSidecar::Clock::time_point(std::chrono::milliseconds(-1500))),
            fs::path(file.string() + ".replaced--1"));
}

// A place that cannot be looked at counts as taken, and the search for a free
// name still ends.
TEST_F(AttachmentSidecarTest, AnUnreadablePlaceCountsAsTakenAndTheNameSearchEnds) {
  writeText(root / "file", "x");
  fs::create_symlink(root / "nowhere", root / "dangling");
  const fs::path unreadable = root / std::string(300, 'a') / "live";  // a name too long
  struct Case {
    fs::path path;
    bool exists;
  };
  // A dangling link exists as an entry, though its target does not. A path below a regular file is
  // simply absent, while the overlong name cannot be looked up at all and so is reported as
  // existing.
  for (const auto& c : {Case{root / "file", true}, Case{root / "dangling", true},
                        Case{root / "absent", false}, Case{root / "absent" / "x", false},
                        Case{root / "file" / "x", false}, Case{unreadable, true}}) {
    EXPECT_EQ(detail::itemExists(c.path), c.exists) << c.path;
  }
  // Every candidate lies under the same overlong name and looks taken. The search then gives up
  // and returns the last one tried, so a returned name is not a promise that the place is free.
  EXPECT_EQ(
      AttachmentSidecar::setAsideLocation(unreadable, at(5)),
      fs::path(unreadable.string() + ".replaced-5-" + std::to_string(detail::kFreeNameTries - 1)));
}

// Each failure leaves the live folder as it was and no staged folder behind.
TEST_F(AttachmentSidecarTest, FailuresLeaveTheLiveFolderAndNoStagedFolder) {
  struct Case {
    const char* step;
    // A plain function pointer, so the lambdas below cannot capture anything. That is why the
    // paths they need are static.
    void (*breakIt)();
    bool stage;
  };
  static fs::path sourcePath, livePath, asidePath;
  sourcePath = source;
  livePath = live;
  asidePath = live.string() + ".replaced-9";
  // Removing b.jpg only breaks the copy if its name was listed before the hook ran. The file in
  // the way stops the rename because the set-aside name was already chosen, otherwise the search
  // would move on to -1. Deleting the staged folder fails the second rename, when the live folder
  // has already been moved and has to be brought back.
  const Case cases[] = {
      {"stage", [] { fs::remove(sourcePath / "b.jpg"); }, true},
      {"setAside", [] { writeText(asidePath, "in the way"); }, false},
      {"moveIn",
       [] {
         for (const auto& e : fs::directory_iterator(livePath.parent_path())) {
           if (e.path().filename().string().find(".incoming-") != std::string::npos)
             fs::remove_all(e.path());
         }
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Clears what the case before left, including the file put at the set-aside name, which would
    // otherwise change the name chosen.
    fs::remove_all(root);
    makeFolder(live, {{"keep.jpg", "keep"}});
    makeFolder(source, {{"a.jpg", "a"}, {"b.jpg", "b"}});
    static const Case* current;
    // Assigned apart from the declaration, because a static's initializer would run only for the
    // first case.
    current = &c;
    detail::setStepHook(detail::StepSite::sidecar, [](std::string_view step) {
      if (step == current->step) current->breakIt();
    });
    try {
      AttachmentSidecar::replace(live, source, at(9));
      ADD_FAILURE() << "replaced";
    } catch (const AttachmentSidecar::Failure& failure) {
      // Failure while copying and failure while renaming are reported as different kinds, and
      // exactly one of them must apply.
      EXPECT_EQ(failure.is<AttachmentSidecar::Failure::CouldNotStage>(), c.stage);
      EXPECT_EQ(failure.is<AttachmentSidecar::Failure::CouldNotReplace>(), !c.stage);
    }
    EXPECT_EQ(contents(live), (Files{{"keep.jpg", "keep"}}));
    for (const auto& name : names(root))
      EXPECT_EQ(name.find(".incoming-"), std::string::npos) << name;
  }
  // The hook would still break the last case's step in the calls below, which need to fail for
  // their own reason.
  detail::setStepHook(detail::StepSite::sidecar, nullptr);
  // A source that exists but cannot be listed is not taken for an empty one.
  writeText(root / "not-a-folder", "x");
  EXPECT_THROW(AttachmentSidecar::replace(live, root / "not-a-folder"), AttachmentSidecar::Failure);
  EXPECT_EQ(contents(live), (Files{{"keep.jpg", "keep"}}));
}

// A process killed between the renames loses no file: the old ones are
// whole at the live or set-aside name, the new ones in the staged folder.
TEST_F(AttachmentSidecarTest, AKillBetweenTheRenamesLosesNothing) {
  for (const char* killAt : {"setAside", "moveIn"}) {
    SCOPED_TRACE(killAt);
    fs::remove_all(root);
    makeFolder(live, {{"old.jpg", "old"}});
    makeFolder(source, {{"new.jpg", "new"}});
    // The replacement runs in a child process, so the kill ends only the child and the parent can
    // look at what is left on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static std::string target;
      target = killAt;
      detail::setStepHook(detail::StepSite::sidecar, [](std::string_view step) {
        // SIGKILL cannot be caught, so no cleanup code runs after it, neither handlers nor
        // destructors.
        if (step == target) ::kill(::getpid(), SIGKILL);
      });
      try {
        AttachmentSidecar::replace(live, source, at(3));
      } catch (...) {
      }
      // Leaves without destructors or exit handlers, so the child neither tears down the fixture
      // nor goes on with the parent's tests. The catch above keeps an exception from getting past
      // this point.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that never reached the named step would exit normally, so this also proves that the
    // hook fired.
    ASSERT_TRUE(WIFSIGNALED(status));

    Files old = fs::exists(live) ? contents(live) : contents(live.string() + ".replaced-3");
    EXPECT_EQ(old, (Files{{"old.jpg", "old"}}));
    bool staged = false;
    for (const auto& name : names(root)) {
      if (name.starts_with("Attachments.incoming-")) {
        staged = true;
        EXPECT_EQ(contents(root / name), (Files{{"new.jpg", "new"}}));
      }
    }
    EXPECT_TRUE(staged);
    // Before the first rename the live folder is still in place. Before the second it has gone to
    // the set-aside name and the new one has not arrived, so nothing is at the live path.
    EXPECT_EQ(fs::exists(live), std::string(killAt) == "setAside");
  }
}

TEST_F(AttachmentSidecarTest, CopyFolderReplacesTheTargetWholeThroughAPartialFolder) {
  const fs::path target = root / "backup.receipts";
  makeFolder(source, {{"a.jpg", "a"}, {"b.jpg", "b"}});
  fs::create_directory(source / "sub");
  makeFolder(target, {{"stale.jpg", "stale"}});
  // Stands for what an interrupted copy left. Its file must not turn up in the target, so the
  // partial folder has to be emptied before it is filled.
  makeFolder(target.string() + ".partial", {{"left.jpg", "left over"}});

  // The result is the number of files copied. The subfolder is neither copied nor counted.
  EXPECT_EQ(AttachmentSidecar::copyFolder(source, target), 2);
  EXPECT_EQ(contents(target), (Files{{"a.jpg", "a"}, {"b.jpg", "b"}}));
  EXPECT_FALSE(fs::exists(target.string() + ".partial"));

  // Nothing to copy: neither the target nor its partial folder is made.
  const fs::path other = root / "other.receipts";
  fs::remove_all(source);
  fs::create_directories(source / "sub");
  EXPECT_EQ(AttachmentSidecar::copyFolder(source, other), 0);
  EXPECT_EQ(AttachmentSidecar::tryCopyFolder(root / "missing", other), 0);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_FALSE(fs::exists(other.string() + ".partial"));
  // A source that cannot be listed is a failure, told apart from no files.
  writeText(root / "plain-file", "x");
  // tryCopyFolder keeps the two outcomes apart, an empty result for a failure and 0 for no files.
  // copyFolder gives 0 for both, so its callers cannot tell them apart.
  EXPECT_EQ(AttachmentSidecar::tryCopyFolder(root / "plain-file", other), std::nullopt);
  EXPECT_EQ(AttachmentSidecar::copyFolder(root / "plain-file", other), 0);

  // Removing a folder also takes the partial one beside it.
  makeFolder(target.string() + ".partial", {{"x", "x"}});
  AttachmentSidecar::removeFolder(target);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".partial"));
}

// A name already in the target folder, here a second name of a file
// elsewhere, is never written through.
TEST_F(AttachmentSidecarTest, CopyFilesNeverWritesThroughANameAlreadyTaken) {
  makeFolder(source, {{"a.jpg", "new"}});
  const fs::path target = root / "target";
  fs::create_directories(target);
  writeText(root / "outside", "outside");
  fs::permissions(root / "outside", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
  // Both names now lead to the same file, so opening the target's name for writing would empty the
  // file outside.
  fs::create_hard_link(root / "outside", target / "a.jpg");

  EXPECT_FALSE(AttachmentSidecar::copyFiles(target, source, {"a.jpg"}));
  EXPECT_EQ(contents(root),
            (Files{{"incoming", "<folder>"}, {"outside", "outside"}, {"target", "<folder>"}}));
  // The mode is checked as well, since setting the copy's permissions through the shared name
  // would have turned 0644 into 0600.
  EXPECT_EQ(mode(root / "outside"), 0644u);
}

TEST_F(AttachmentSidecarTest, CopiesAreTheOwnersAloneWhateverTheUmask) {
  makeFolder(source, {{"a.jpg", "a"}});
  // The source is open to everyone, so a copy that took over its mode would not end up as 0600.
  fs::permissions(source / "a.jpg", fs::perms::all);
  for (mode_t mask : testing::kTypicalUmasks) {
    SCOPED_TRACE(mask);
    testing::ScopedUmask umask(mask);
    const fs::path target = root / ("copy-" + std::to_string(mask));
    // Neither folder of the target path exists yet, and the one created on the way must be as
    // private as the last.
    EXPECT_EQ(AttachmentSidecar::copyFolder(source, target / "deeper"), 1);
    EXPECT_EQ(AttachmentSidecar::replace(live, source), std::nullopt);
    for (const auto& folder : {target, target / "deeper", live}) EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(target / "deeper" / "a.jpg"), 0600u);
    EXPECT_EQ(mode(live / "a.jpg"), 0600u);
    // The next round expects no set-aside location, which holds only when there is no live folder.
    fs::remove_all(live);
  }
}

TEST_F(AttachmentSidecarTest, ListingHelpers) {
  makeFolder(source, {{"a.receipts", "file"}, {"b.jpg", "b"}});
  fs::create_directory(source / "c.receipts");
  fs::create_symlink(source / "b.jpg", source / "d.receipts");
  // Names are matched by their ending alone, so a file, a folder and a link all count.
  // regularFiles below goes by the kind of entry and leaves out the folder and the link.
  auto ending = AttachmentSidecar::namesEnding(source, ".receipts");
  std::sort(ending.begin(), ending.end());
  EXPECT_EQ(ending, (std::vector<std::string>{"a.receipts", "c.receipts", "d.receipts"}));
  auto regular = AttachmentSidecar::regularFiles(source);
  std::sort(regular.begin(), regular.end());
  EXPECT_EQ(regular, (std::vector<std::string>{"a.receipts", "b.jpg"}));
  EXPECT_TRUE(AttachmentSidecar::isRegularFile(source, "b.jpg"));
  EXPECT_FALSE(AttachmentSidecar::isRegularFile(source, "d.receipts"));
  EXPECT_FALSE(AttachmentSidecar::isRegularFile(source, "missing"));
  // A missing folder gives an empty list from both helpers, not an error.
  EXPECT_TRUE(AttachmentSidecar::regularFiles(root / "missing").empty());
  EXPECT_TRUE(AttachmentSidecar::namesEnding(root / "missing", "").empty());

  // copyFiles keeps what it copied before the first failure.
  const fs::path made = root / "a" / "b" / "made";
  // Files are taken in the order given: b.jpg is copied, missing fails, and a.receipts is never
  // reached although it exists. The caller gets false and has to deal with the part already
  // copied.
  EXPECT_FALSE(AttachmentSidecar::copyFiles(made, source, {"b.jpg", "missing", "a.receipts"}));
  EXPECT_EQ(contents(made), (Files{{"b.jpg", "b"}}));
  EXPECT_EQ(mode(root / "a"), 0700u);
}

}  // namespace
}  // namespace attachment_sidecar_test
}  // namespace coffer
