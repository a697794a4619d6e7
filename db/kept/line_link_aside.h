// A link of many receipt lines to products (an update of their productId
// and updatedAt alone, at their rows) can set aside what each line's update
// keeps, and bring it up to date once for the whole link:
// - the sync's trigger on line updates: while sync records nothing, when it
//   does nothing; while it records, when it is as the schema makes it, each
//   changed line's transaction is recorded at once, in the order the link
//   changed them, which is all it leaves;
// - the lines' product index, when the link is a large share of the lines:
//   made again from its stored text once the link is done.
// The kept product lines' triggers have their own such classes. Any other
// trigger the link could fire keeps the link row by row. Both are dropped
// and made again inside the write's transaction, so a rollback brings them
// back with everything else.
#pragma once

#include <cstddef>
#include <string>

#include "db/access/connection.h"

namespace coffer::detail {

class LineLinkAside {
 public:
  // For a link of `lines` lines, next in this write: sets aside what it can.
  LineLinkAside(Connection& db, std::size_t lines);
  LineLinkAside(const LineLinkAside&) = delete;
  LineLinkAside& operator=(const LineLinkAside&) = delete;
  // Makes what is still aside again.
  ~LineLinkAside();

  bool isAside() const { return !trigger_.empty() || !index_.empty(); }
  // After the link over `links`, a JSON array of [row, line, product]
  // items in the order the link walked them, whose rows each held its line
  // without a product before it and which changed nothing but the products
  // and updatedAt of the lines it linked: records those lines' transactions
  // as the sync's trigger would have, then makes everything again.
  void linked(const std::string& links);

 private:
  void restore();

  Connection& db_;
  std::string trigger_;
  std::string index_;
  bool recordsSync_ = false;
};

}  // namespace coffer::detail
