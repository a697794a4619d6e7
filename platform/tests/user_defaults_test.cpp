/*
 * Checks a store of named settings kept in one JSON file, mostly by preparing that file by hand,
 * running UserDefaults on it and comparing what it returns with what it leaves on disk. Each test
 * has its own temporary folder, where the file does not exist until the test or the store writes
 * it. A second UserDefaults on the same path stands for the next run, since it knows only what
 * reached the disk.
 */
#include "platform/user_defaults.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/tests/file_modes.h"

namespace coffer {
namespace user_defaults_test {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so `pattern` holds the real path afterwards. The folders
  // under `root` are not made here: a test that starts without a file leaves that to the store's
  // first write.
  UserDefaultsTest() {
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    std::string pattern = std::string(base) + "/tallyfern-defaults-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    file = root / "config" / "Tallyfern" / "defaults.json";
  }
  ~UserDefaultsTest() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  void writeFile(const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // next line runs.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root;
  fs::path file;
};

TEST_F(UserDefaultsTest, StoresValuesInAPrivateFileThatTheNextRunReads) {
  // Under this umask a file made with the usual modes would be 0644 and a folder 0755, so the
  // tighter modes expected below have to come from the store.
  testing::ScopedUmask umask(022);
  {
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.foundDamaged());
    EXPECT_EQ(defaults.text("interfaceAppearance"), "system");
    EXPECT_EQ(defaults.text("darkTone"), "midnight");
    EXPECT_EQ(defaults.text("interfaceLanguage"), "system");
    defaults.setText("interfaceLanguage", "spanish");
    defaults.setText("darkTone", "night");
    EXPECT_EQ(defaults.text("interfaceLanguage"), "spanish");
  }
  EXPECT_EQ(testing::fileMode(file), 0600u);
  EXPECT_EQ(testing::fileMode(file.parent_path()), 0700u);
  // Compared as parsed JSON, so key order and spacing do not matter. interfaceAppearance was read
  // but not set, and its default is not written.
  EXPECT_EQ(nlohmann::json::parse(readFile(file)),
            nlohmann::json::parse(R"({"interfaceLanguage":"spanish","darkTone":"night"})"));
  UserDefaults again(file);
  EXPECT_EQ(again.text("interfaceLanguage"), "spanish");
  EXPECT_EQ(again.text("darkTone"), "night");
}

TEST_F(UserDefaultsTest, AValueOfAnotherKindReadsAsTheDefaultAndUnknownKeysAreKept) {
  // A number where a text belongs is not damage: that key alone reads as its default, and the 5
  // outlives the write.
  writeFile(R"({"interfaceAppearance": 5, "darkTone": "night", "fromLater": [1, "two"]})");
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.foundDamaged());
  EXPECT_EQ(defaults.text("interfaceAppearance"), "system");
  EXPECT_EQ(defaults.text("darkTone"), "night");

  defaults.setText("interfaceLanguage", "english");
  EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::parse(R"({
    "interfaceAppearance": 5, "darkTone": "night", "fromLater": [1, "two"],
    "interfaceLanguage": "english"})"));
}

TEST_F(UserDefaultsTest, TextListsReadOnlyWhenEveryElementIsAText) {
  writeFile(R"({"overviewPageOrder": ["monthEnd", "x"], "overviewPageHidden": ["toAssign", 3]})");
  UserDefaults defaults(file);
  EXPECT_EQ(defaults.texts("overviewPageOrder"), (std::vector<std::string>{"monthEnd", "x"}));
  // One element of another kind empties the whole list; "toAssign" is not returned alone.
  EXPECT_TRUE(defaults.texts("overviewPageHidden").empty());
  defaults.setTexts("overviewPageHidden", {"netWorth"});
  EXPECT_EQ(UserDefaults(file).texts("overviewPageHidden"), (std::vector<std::string>{"netWorth"}));
  EXPECT_THROW(defaults.texts("overviewPage"), UserDefaultsError);
  EXPECT_THROW(defaults.setTexts("overviewPageOrder", {"\xff"}), UserDefaultsError);
}

TEST_F(UserDefaultsTest, RemovesTableAndRetiredKeysAndWritesOnlyWhenOneWasThere) {
  writeFile(R"({"dashboardOrder": [1], "darkTone": "night", "other": 1})");
  UserDefaults defaults(file);
  defaults.remove("dashboardOrder");
  defaults.remove("darkTone");
  EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::parse(R"({"other": 1})"));
  EXPECT_EQ(defaults.text("darkTone"), "midnight");
  // A key outside the table is refused even though the file holds it.
  EXPECT_THROW(defaults.remove("other"), UserDefaultsError);

  // Nothing stored: the file is not written.
  fs::remove(file);
  // With the file deleted, any write would show by bringing it back.
  defaults.remove("dashboardHidden");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsDefaultsAndIsKeptAsideAtTheFirstWrite) {
  // Well-formed JSON, but 100,000 arrays deep: it counts as damage just like the cut-off object,
  // the array at the top and the bytes that are not UTF-8.
  const std::string deep = "{\"darkTone\": \"night\", \"x\": " + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  for (const std::string& damaged : {std::string("{\"darkTone\": \"night\""), std::string("[1]"),
                                     std::string("\xff\xfe{}"), deep}) {
    SCOPED_TRACE(damaged.substr(0, 40));
    // Frees the name taken in the round before; otherwise the next copy would get a numbered name
    // and the check of .damaged would see the old text.
    fs::remove(file.string() + ".damaged");
    writeFile(damaged);
    UserDefaults defaults(file);
    EXPECT_TRUE(defaults.foundDamaged());
    EXPECT_EQ(defaults.text("darkTone"), "midnight");
    EXPECT_EQ(readFile(file), damaged);  // reading changes nothing

    defaults.setText("interfaceAppearance", "dark");
    EXPECT_EQ(readFile(file.string() + ".damaged"), damaged);
    EXPECT_EQ(UserDefaults(file).text("interfaceAppearance"), "dark");
    EXPECT_FALSE(UserDefaults(file).foundDamaged());
  }
}

TEST_F(UserDefaultsTest, NestingUpToTheLimitIsKeptAndWrittenBack) {
  // 63 arrays inside the outer object make 64 levels, which are still read.
  const std::string nested = std::string(63, '[') + "7" + std::string(63, ']');
  writeFile("{\"fromLater\": " + nested + "}");
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.foundDamaged());
  defaults.setText("darkTone", "night");
  EXPECT_EQ(nlohmann::json::parse(readFile(file))["fromLater"], nlohmann::json::parse(nested));
}

TEST_F(UserDefaultsTest, ALaterDamagedFileIsKeptAsideBesideTheEarlierOne) {
  for (const std::string& damaged :
       {std::string("first {"), std::string("second {"), std::string("third {")}) {
    writeFile(damaged);
    // Each write leaves a readable file in place, which the next round damages again. The copies
    // get numbered names, so no earlier one is overwritten.
    UserDefaults(file).setText("darkTone", "night");
  }
  EXPECT_EQ(readFile(file.string() + ".damaged"), "first {");
  EXPECT_EQ(readFile(file.string() + ".damaged-2"), "second {");
  EXPECT_EQ(readFile(file.string() + ".damaged-3"), "third {");
  EXPECT_EQ(UserDefaults(file).text("darkTone"), "night");
}

// The copy kept aside is as private as the file that takes its place: it
// loses group and other access and keeps the rest of its mode. A link is
// moved aside as it is and the file it names keeps its mode.
TEST_F(UserDefaultsTest, ADamagedFileKeptAsideIsTheOwnersAlone) {
  const testing::ScopedUmask umask(022);
  const fs::path aside = file.string() + ".damaged";
  // The mode kept is the old one masked with 0700: 0666 gives 0600, while 0440 gives 0400, with no
  // write bit added.
  const struct {
    fs::perms mode;
    mode_t kept;
  } cases[] = {{fs::perms(0644), 0600},
               {fs::perms(0666), 0600},
               {fs::perms(0600), 0600},
               {fs::perms(0440), 0400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    fs::remove(aside);
    writeFile("damaged {");
    // Set outright after writing, as the umask of 022 would turn a new file's 0666 into 0644.
    fs::permissions(file, c.mode);
    UserDefaults(file).setText("darkTone", "night");
    EXPECT_EQ(readFile(aside), "damaged {");
    EXPECT_EQ(testing::fileMode(aside), c.kept);
    EXPECT_EQ(testing::fileMode(file), 0600u);
  }

  fs::remove(aside);
  fs::remove(file);
  const fs::path target = root / "elsewhere.json";
  std::ofstream(target, std::ios::binary) << "damaged {";
  fs::permissions(target, fs::perms(0644));
  fs::create_symlink(target, file);
  UserDefaults(file).setText("darkTone", "night");
  EXPECT_TRUE(fs::is_symlink(aside));
  // The unchanged 0644 shows that the mode change did not follow the link.
  EXPECT_EQ(testing::fileMode(target), 0644u);
  EXPECT_EQ(testing::fileMode(file), 0600u);
}

TEST_F(UserDefaultsTest, RefusesKeysOutsideTheTableAndTextsThatAreNotUtf8) {
  UserDefaults defaults(file);
  // Hands back the error so that its kind can be compared; a call that is not refused ends the
  // test with a logic_error.
  auto refusal = [](auto call) {
    try {
      call();
    } catch (const UserDefaultsError& error) {
      return error;
    }
    throw std::logic_error("no refusal");
  };
  using E = UserDefaultsError;
  EXPECT_EQ(refusal([&] { defaults.text("noSuchKey"); }), E(E::UnknownKey{}));
  // darkTone is a text key, so asking for it as a flag or a number is refused like a name that is
  // not in the table.
  EXPECT_EQ(refusal([&] { defaults.flag("darkTone"); }), E(E::UnknownKey{}));
  EXPECT_EQ(refusal([&] { defaults.setInteger("darkTone", 1); }), E(E::UnknownKey{}));
  // 0xc3 opens a two-byte UTF-8 sequence that is cut short here.
  EXPECT_EQ(refusal([&] { defaults.setText("darkTone", "\xc3"); }), E(E::UnreadableValue{}));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(UserDefaultsTest, AFailedWriteIsThrownAndTheValueHoldsForThisRun) {
  fs::create_directories(root / "config");
  // A plain file in the folder's place makes the write fail even for root, whom folder permissions
  // would not stop.
  std::ofstream(root / "config" / "Tallyfern") << "a file where the folder goes";
  UserDefaults defaults(file);
  try {
    defaults.setText("darkTone", "night");
    FAIL() << "the write should fail";
  } catch (const UserDefaultsError& error) {
    ASSERT_TRUE(error.is<UserDefaultsError::WriteFailed>());
    EXPECT_TRUE(error.get<UserDefaultsError::WriteFailed>()->error);
  }
  EXPECT_EQ(defaults.text("darkTone"), "night");
}

}  // namespace
}  // namespace user_defaults_test
}  // namespace coffer
