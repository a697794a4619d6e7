#include "platform/private_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tests/file_modes.h"

namespace coffer {
namespace private_files_test {
namespace {

namespace fs = std::filesystem;
namespace pf = private_files;
using testing::fileMode;
using testing::ScopedUmask;

class PrivateFilesTest : public ::testing::Test {
 protected:
  PrivateFilesTest() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
  }
  ~PrivateFilesTest() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
  }

  fs::path root;
};

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrivateFilesTest, NewFilesAndFoldersAreTheOwnersAloneWhateverTheUmask) {
  for (mode_t mask : {0000, 0022, 0002, 0077, 0277}) {
    SCOPED_TRACE(mask);
    ScopedUmask umask(mask);
    const fs::path folder = root / ("m" + std::to_string(mask));
    ASSERT_FALSE(pf::createFolders(folder / "a" / "b"));
    for (const auto& made : {folder, folder / "a", folder / "a" / "b"}) {
      EXPECT_EQ(fileMode(made), 0700u) << made;
    }

    std::error_code error;
    FileDescriptor file = pf::create(folder / "a" / "b" / "file", error);
    ASSERT_TRUE(file) << error.message();
    ASSERT_FALSE(pf::writeAll(file, "abc", 3));
    ASSERT_FALSE(pf::syncAndClose(file));
    EXPECT_EQ(readText(folder / "a" / "b" / "file"), "abc");
    EXPECT_EQ(fileMode(folder / "a" / "b" / "file"), 0600u);

    FileDescriptor opened = pf::openFolder(folder / "a", error);
    ASSERT_TRUE(opened) << error.message();
    FileDescriptor inside = pf::createAt(opened, "inside", error);
    ASSERT_TRUE(inside) << error.message();
    EXPECT_EQ(fileMode(folder / "a" / "inside"), 0600u);

    ASSERT_FALSE(pf::createEmpty(folder / "empty"));
    EXPECT_EQ(fileMode(folder / "empty"), 0600u);
    EXPECT_EQ(fs::file_size(folder / "empty"), 0u);
  }
}

TEST_F(PrivateFilesTest, NeverCreatesOverAnythingAlreadyThere) {
  writeText(root / "existing", "kept");
  ::chmod((root / "existing").c_str(), 0644);
  writeText(root / "target", "target");
  ::chmod((root / "target").c_str(), 0644);
  fs::create_symlink(root / "target", root / "link");
  fs::create_symlink(root / "nowhere", root / "dangling");
  fs::create_directory(root / "folder");

  for (const char* name : {"existing", "link", "dangling", "folder"}) {
    SCOPED_TRACE(name);
    std::error_code error;
    EXPECT_FALSE(pf::create(root / name, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(pf::createEmpty(root / name), std::errc::file_exists);
    FileDescriptor folder = pf::openFolder(root, error);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(pf::createAt(folder, name, error));
    EXPECT_EQ(error, std::errc::file_exists);
  }
  EXPECT_EQ(readText(root / "existing"), "kept");
  EXPECT_EQ(fileMode(root / "existing"), 0644u);
  EXPECT_EQ(readText(root / "target"), "target");
  EXPECT_EQ(fileMode(root / "target"), 0644u);
  EXPECT_FALSE(fs::exists(root / "nowhere"));

  // createAt makes entries of the folder itself only.
  std::error_code error;
  FileDescriptor folder = pf::openFolder(root, error);
  for (const char* name : {"", ".", "..", "folder/inner", "../escape"}) {
    EXPECT_FALSE(pf::createAt(folder, name, error)) << name;
    EXPECT_EQ(error, std::errc::invalid_argument) << name;
  }
  EXPECT_TRUE(fs::is_empty(root / "folder"));

  // A folder reached through a link is not opened to create files in.
  fs::create_directory_symlink(root / "folder", root / "folder-link");
  EXPECT_FALSE(pf::openFolder(root / "folder-link", error));
}

TEST_F(PrivateFilesTest, CopiesOnlyARegularFileAndOnlyIntoANewFile) {
  ScopedUmask umask(002);
  std::string big(200'000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  writeText(root / "source", big);
  ::chmod((root / "source").c_str(), 0664);

  EXPECT_FALSE(pf::copy(root / "source", root / "copy"));
  EXPECT_EQ(readText(root / "copy"), big);
  EXPECT_EQ(fileMode(root / "copy"), 0600u);

  // A name already taken, here a second name of a file elsewhere, is never
  // written through, and is not removed.
  writeText(root / "outside", "outside");
  ::chmod((root / "outside").c_str(), 0644);
  ASSERT_EQ(::link((root / "outside").c_str(), (root / "taken").c_str()), 0);
  auto failure = pf::copy(root / "source", root / "taken");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->side, pf::CopyFailure::Side::writing);
  EXPECT_EQ(failure->error, std::errc::file_exists);
  EXPECT_EQ(readText(root / "outside"), "outside");
  EXPECT_EQ(fileMode(root / "outside"), 0644u);
  EXPECT_TRUE(fs::exists(root / "taken"));

  // Sources: a link only when asked to follow it; never a folder or a pipe
  // (which would block); a missing one creates nothing.
  fs::create_symlink(root / "source", root / "source-link");
  failure = pf::copy(root / "source-link", root / "via-link");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->side, pf::CopyFailure::Side::reading);
  EXPECT_FALSE(fs::exists(root / "via-link"));
  EXPECT_FALSE(pf::copy(root / "source-link", root / "via-link", pf::Links::follow));
  EXPECT_EQ(readText(root / "via-link"), big);

  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  fs::create_directory(root / "folder");
  for (const char* source : {"pipe", "folder", "missing"}) {
    failure = pf::copy(root / source, root / "from-other", pf::Links::follow);
    ASSERT_TRUE(failure) << source;
    EXPECT_EQ(failure->side, pf::CopyFailure::Side::reading) << source;
    EXPECT_FALSE(fs::exists(root / "from-other")) << source;
  }
}

TEST_F(PrivateFilesTest, CreateFoldersKeepsWhatIsThereAndStopsAtAFile) {
  fs::create_directory(root / "shared");
  ::chmod((root / "shared").c_str(), 0755);
  EXPECT_FALSE(pf::createFolders(root / "shared"));
  EXPECT_EQ(fileMode(root / "shared"), 0755u);
  EXPECT_FALSE(pf::createFolders(root / "shared" / "new"));
  EXPECT_EQ(fileMode(root / "shared" / "new"), 0700u);

  writeText(root / "file", "x");
  EXPECT_TRUE(pf::createFolder(root / "file"));
  EXPECT_TRUE(pf::createFolders(root / "file" / "below"));
  EXPECT_TRUE(pf::syncFolder(root / "missing"));
  EXPECT_FALSE(pf::syncFolder(root));
}

TEST_F(PrivateFilesTest, RemovalsNeverFollowALink) {
  fs::create_directories(root / "kept");
  writeText(root / "kept" / "a", "a");
  fs::create_symlink(root / "kept" / "a", root / "file-link");
  fs::create_directory_symlink(root / "kept", root / "folder-link");

  EXPECT_FALSE(pf::removeFile(root / "file-link"));
  EXPECT_FALSE(pf::removeTree(root / "folder-link"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "file-link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "folder-link")));
  EXPECT_EQ(readText(root / "kept" / "a"), "a");

  // removeFile leaves folders; removeTree takes them with what is inside.
  EXPECT_EQ(pf::removeFile(root / "kept"), std::errc::is_a_directory);
  EXPECT_TRUE(fs::exists(root / "kept"));
  EXPECT_FALSE(pf::removeTree(root / "kept"));
  EXPECT_FALSE(fs::exists(root / "kept"));

  // Nothing there is nothing to do.
  EXPECT_FALSE(pf::removeFile(root / "missing"));
  EXPECT_FALSE(pf::removeTree(root / "missing"));
  pf::removeQuietly(root / "missing");
  pf::removeTreeQuietly(root / "missing" / "deeper");
}

TEST_F(PrivateFilesTest, RestrictToOwnerTakesAwayOnlyGroupAndOtherAccess) {
  struct Case {
    mode_t before;
    mode_t after;
  };
  for (Case c : {Case{0664, 0600}, Case{0644, 0600}, Case{0444, 0400}, Case{0600, 0600}}) {
    SCOPED_TRACE(c.before);
    writeText(root / "file", "x");
    ::chmod((root / "file").c_str(), c.before);
    EXPECT_FALSE(pf::restrictToOwner(root / "file"));
    EXPECT_EQ(fileMode(root / "file"), c.after);
    fs::remove(root / "file");
  }

  writeText(root / "target", "x");
  ::chmod((root / "target").c_str(), 0644);
  fs::create_symlink(root / "target", root / "link");
  EXPECT_TRUE(pf::restrictToOwner(root / "link"));
  EXPECT_EQ(fileMode(root / "target"), 0644u);
  EXPECT_FALSE(pf::restrictToOwner(root / "missing"));
}

TEST_F(PrivateFilesTest, ReplacesAFileWholeAndPrivatelyLeavingNothingElse) {
  ScopedUmask umask(022);
  const fs::path target = root / "list.json";
  writeText(target, "old");
  ::chmod(target.c_str(), 0644);
  ASSERT_FALSE(pf::replaceAtomically(target, "new"));
  EXPECT_EQ(readText(target), "new");
  EXPECT_EQ(fileMode(target), 0600u);

  // A link at the path is replaced, and what it pointed at stays.
  writeText(root / "elsewhere", "kept");
  const fs::path linked = root / "linked.json";
  fs::create_symlink(root / "elsewhere", linked);
  ASSERT_FALSE(pf::replaceAtomically(linked, "mine"));
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(readText(linked), "mine");
  EXPECT_EQ(readText(root / "elsewhere"), "kept");

  // A folder in the way fails, and no staging file is left behind.
  fs::create_directory(root / "taken");
  EXPECT_TRUE(pf::replaceAtomically(root / "taken", "x"));
  EXPECT_TRUE(pf::replaceAtomically(root / "missing" / "file", "x"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "linked.json", "list.json", "taken"}));
}

}  // namespace
}  // namespace private_files_test
}  // namespace coffer
