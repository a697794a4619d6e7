// Watches a flat list model under QAbstractItemModelTester (Fatal: a broken
// promise ends the test binary) and keeps a mirror of its rows' keys moved,
// removed and inserted only as the model's signals say. After an update the
// mirror equals the keys the model now answers exactly when the signals
// told the change truly; the counts say which signals came.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/kit/keyed_list_model.h"

namespace coffer::testing {

class ModelWatch {
 public:
  // Attach before the model holds its first row.
  explicit ModelWatch(QAbstractItemModel& model, int keyRole = kit::kRowKeyRole)
      : model_(model),
        keyRole_(keyRole),
        tester_(std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal)) {
    mirror_ = keys();
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                     [this](const QModelIndex&, int first, int last) {
                       ++removals;
                       mirror_.erase(mirror_.begin() + first, mirror_.begin() + last + 1);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                     [this](const QModelIndex&, int first, int last) {
                       ++insertions;
                       std::vector<QString> added;
                       for (int row = first; row <= last; ++row) added.push_back(keyAt(row));
                       mirror_.insert(mirror_.begin() + first, added.begin(), added.end());
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                       ++moves;
                       const auto at = mirror_.begin();
                       if (to > first) {
                         std::rotate(at + first, at + last + 1, at + to);
                       } else {
                         std::rotate(at + to, at + first, at + last + 1);
                       }
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] {
      ++resets;
      mirror_ = keys();
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                     [this](const QModelIndex& top, const QModelIndex& bottom) {
                       for (int row = top.row(); row <= bottom.row(); ++row)
                         changedKeys.push_back(keyAt(row));
                     });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_,
                     [this] { ++layoutChanges; });
  }

  // The keys the model answers now.
  std::vector<QString> keys() const {
    std::vector<QString> all;
    for (int row = 0; row < model_.rowCount(); ++row) all.push_back(keyAt(row));
    return all;
  }
  // The keys as the signals told them.
  const std::vector<QString>& mirror() const noexcept { return mirror_; }
  // The signals told the whole change.
  ::testing::AssertionResult toldTruly() const {
    if (mirror_ == keys()) return ::testing::AssertionSuccess();
    auto joined = [](const std::vector<QString>& keys) {
      QStringList list(keys.begin(), keys.end());
      return list.join(QLatin1Char(',')).toStdString();
    };
    return ::testing::AssertionFailure()
           << "told " << joined(mirror_) << " but holds " << joined(keys());
  }
  void forget() {
    removals = insertions = moves = resets = layoutChanges = 0;
    changedKeys.clear();
  }

  int removals = 0;
  int insertions = 0;
  int moves = 0;
  int resets = 0;
  int layoutChanges = 0;
  std::vector<QString> changedKeys;

 private:
  QString keyAt(int row) const { return model_.index(row, 0).data(keyRole_).toString(); }

  QAbstractItemModel& model_;
  int keyRole_;
  QObject context_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  std::vector<QString> mirror_;
};

}  // namespace coffer::testing
