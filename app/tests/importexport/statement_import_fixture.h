// The statement import sheet's tests: the app model over a real encrypted
// space, statement files written beside its ledger, and reading one through
// the sheet's model until it has settled.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/importexport/statement_import_model.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer::testing {

class StatementImportFixture : public ::testing::Test {
 protected:
  // A file named `name` beside the ledger, holding `text`.
  std::filesystem::path file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = s.space.folder.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static bool settled(const StatementImportModel& model) {
    return !model.isReading() && !model.isPlanning();
  }
  // `text` read as the file `name`, until the model has settled on a plan.
  void read(StatementImportModel& model, const std::string& name, const std::string& text) {
    model.readFile(file(name, text));
    ASSERT_TRUE(spinUntil([&] { return settled(model) && model.plan(); }));
  }
  static bool shows(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

  StoreSpace s;
};

}  // namespace coffer::testing
