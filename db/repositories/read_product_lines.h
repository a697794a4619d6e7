// The product lines without a product as a read before a link found them,
// for the kept product line groups to take the linked ones from instead of
// from the link's returned rows, while nothing changed in between.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/access/connection.h"

namespace coffer::detail {

// What a write on the writer connection has seen of the file: the commits
// of other connections and the rows this one changed. Two equal stamps of
// the writer mean nothing changed in between.
struct WriterStamp {
  std::int64_t dataVersion = 0;
  std::int64_t changes = 0;
  bool operator==(const WriterStamp&) const = default;
};
WriterStamp writerStamp(Connection& writer);

// What the kept groups take of lines without a product, as a read found
// them: each line's columns beside the lines of the read, its transaction
// and its currency by place, and the writer's stamp taken before the read
// began. Every line is a product line of a live transaction, with text ids
// in the written form, a text currency, integer amount, quantity and
// position, and no unit or a package unit's text.
struct ReadProductLines {
  struct Transaction {
    std::string id;
    // The transaction's day as stored, and whether it is in stored form.
    std::string day;
    bool dayStored = false;
  };
  struct Line {
    std::int64_t amount = 0, quantity = 0, sortOrder = 0;
    std::uint32_t transaction = 0;
    std::uint16_t currency = 0;
    // 0 none, else 1 + the package unit.
    std::uint8_t unit = 0;
  };
  std::vector<Transaction> transactions;
  std::vector<std::string> currencies;
  std::vector<Line> lines;
  WriterStamp stamp;
};

}  // namespace coffer::detail
