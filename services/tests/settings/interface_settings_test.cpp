/*
 * Checks the appearance and language settings against a real defaults file. Building a setting
 * reads its stored choice and publishes it for the whole process; assigning one stores it,
 * publishes it and tells the listener if it changed. Translation reads the published language, so
 * a change shows at the next lookup. Since the published values outlive a test, the fixture puts
 * them back.
 */
#include "services/settings/interface_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "core/support/interface_texts.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace interface_settings_test {
namespace {

namespace fs = std::filesystem;

class InterfaceSettingsTest : public ::testing::Test {
 protected:
  // Without this, a test that chose Spanish or the night tone would hand it on to the tests that
  // run after it.
  ~InterfaceSettingsTest() override {
    publishLanguage(AppLanguage::system);
    publishDarkTone(DarkTone::midnight);
  }
  void store(const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Opens the file again at each call, so it shows what is on disk and not what a setting holds in
  // memory.
  nlohmann::json stored() const {
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  testing::TempFolder folder;
  fs::path file = fs::path(folder.file("Tallyfern")) / "defaults.json";
};

TEST_F(InterfaceSettingsTest, StoredChoicesReadExactlyElseAsTheirDefaults) {
  struct Case {
    const char* json;
    AppAppearance appearance;
    DarkTone tone;
    AppLanguage language;
  };
  // Names must match exactly: "Dark", "Night" and "es" are not stored names and give the defaults.
  // Each key is read by itself, so the last case keeps its dark appearance although no tone is
  // stored.
  for (
      const Case& c : {
          Case{R"({})", AppAppearance::system, DarkTone::midnight, AppLanguage::system},
          Case{R"({"interfaceAppearance":"Dark","darkTone":"Night","interfaceLanguage":"es"})",
               AppAppearance::system, DarkTone::midnight, AppLanguage::system},
          Case{
              R"({"interfaceAppearance":"light","darkTone":"night","interfaceLanguage":"spanish"})",
              AppAppearance::light, DarkTone::night, AppLanguage::spanish},
          Case{R"({"interfaceAppearance":"dark","interfaceLanguage":"english"})",
               AppAppearance::dark, DarkTone::midnight, AppLanguage::english},
      }) {
    SCOPED_TRACE(c.json);
    store(c.json);
    UserDefaults defaults(file);
    AppearanceSetting appearance(defaults);
    LanguageSetting language(defaults);
    EXPECT_EQ(appearance.appearance(), c.appearance);
    EXPECT_EQ(appearance.darkTone(), c.tone);
    EXPECT_EQ(language.language(), c.language);
    // Making the objects publishes the stored choices.
    EXPECT_EQ(publishedDarkTone(), c.tone);
    EXPECT_EQ(publishedLanguage(), c.language);
  }
}

TEST_F(InterfaceSettingsTest, EveryAssignmentIsStoredButOnlyAChangeIsAnnounced) {
  UserDefaults defaults(file);
  AppearanceSetting appearance(defaults);
  int changes = 0;
  appearance.onChange([&] { ++changes; });

  appearance.setAppearance(AppAppearance::system);
  EXPECT_EQ(changes, 0);
  // The whole file is compared, so this also shows that building the setting wrote nothing: the
  // tone has no key until it is assigned.
  EXPECT_EQ(stored(), nlohmann::json::parse(R"({"interfaceAppearance":"system"})"));

  appearance.setAppearance(AppAppearance::dark);
  appearance.setDarkTone(DarkTone::night);
  appearance.setDarkTone(DarkTone::night);
  // Dark and the first night are changes; the second night is stored in silence.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(publishedDarkTone(), DarkTone::night);
  EXPECT_EQ(stored(),
            nlohmann::json::parse(R"({"interfaceAppearance":"dark","darkTone":"night"})"));
}

TEST_F(InterfaceSettingsTest, ALanguageChangeTakesEffectAtTheNextTranslation) {
  UserDefaults defaults(file);
  LanguageSetting language(defaults);
  int changes = 0;
  language.onChange([&] { ++changes; });
  // A fixed locale keeps the system choice from following the machine. It gives English at first,
  // and the same locale gives Spanish once that is chosen.
  const icu::Locale us("en_US");
  EXPECT_EQ(localizedInAppLanguage("Recovered space", {}, us), "Recovered space");
  language.setLanguage(AppLanguage::spanish);
  EXPECT_EQ(localizedInAppLanguage("Recovered space", {}, us), "Espacio recuperado");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(LanguageSetting(defaults).language(), AppLanguage::spanish);
}

TEST_F(InterfaceSettingsTest, AChoiceThatCannotBeStoredStillTakesEffectAndIsReported) {
  // A plain file takes the folder's place, so the folder cannot be made and the write has to fail.
  std::ofstream(file.parent_path()) << "a file where the folder goes";
  UserDefaults defaults(file);
  LanguageSetting language(defaults);
  int changes = 0;
  language.onChange([&] { ++changes; });
  // By the time the error arrives the language has been set, published and announced. A caller
  // should take it as "not saved", not as "not changed".
  EXPECT_THROW(language.setLanguage(AppLanguage::spanish), UserDefaultsError);
  EXPECT_EQ(language.language(), AppLanguage::spanish);
  EXPECT_EQ(publishedLanguage(), AppLanguage::spanish);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace interface_settings_test
}  // namespace coffer
