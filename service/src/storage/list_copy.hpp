#pragma once
// A searched list of a business (its expenses, its debts) kept in memory in list order: each
// row's number, the texts a search looks in and the two keys the list also filters by (an
// expense's category and branch, a debt's type and status). A search reads the copy instead of
// the table, so its first answer, and the total that goes with it, costs a pass over the copy
// and the reads of the page's own rows, however many rows match.
//
// The copy follows the list through its log (list_versions, list_changes: triggers in each
// writer's transaction): a copy behind the list's number reads again only the rows written
// since, and a copy too far behind for the log (or ahead of the caller's view) reads the whole
// list. The matches of recent terms are remembered with the copy until it changes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.hpp"

namespace kudiro::storage {

// One row as its list hands it to the copy.
struct ListRow {
  std::int64_t rowid = 0;
  std::string order;                // compares bytewise as the list sorts its rows, oldest first
  std::string texts;                // what a search looks in, each text ended by '\0'
  std::array<std::string, 2> keys;  // the list's two filters

  // The parts of the order, most significant first, each as SQL sorts the column ascending.
  void order_by(std::string_view text);  // TEXT under the binary collation
  void order_by(std::int64_t number);    // INTEGER
  // A text the search looks in, folded as LIKE folds it; LIKE reads a text up to a '\0'.
  void add_text(std::string_view text);
};

// Where a list's rows come from: the columns the copy reads, the row number first, from the
// business's rows of one table, and how one result row becomes a ListRow. The two statements
// (every row, one row by number) are built here once, so each list names its columns once.
struct ListSource {
  ListSource(std::string list_name, std::string_view table, std::string_view columns, ListRow (*read)(const Stmt&));

  std::string name;  // the list's name in list_versions and list_changes
  // In the table's own order, sorted by the copy: following the list's index would read each
  // row by a jump of its own, several times the work of reading the table through.
  std::string select_all;  // ?1 business
  std::string select_one;  // ?1 row number, ?2 business
  ListRow (*read_row)(const Stmt&);
};

struct SearchMatchPage {
  std::vector<std::int64_t> rowids;  // at most `limit`, in list order (newest first)
  std::int64_t total = 0;            // every match that passes the filters
};

// The rows of the business's list that hold `term` in one of their texts (ASCII letters without
// case, every other character as itself) and pass `filters` (an empty one lets every key
// through), as of the caller's view of the database: call it inside a ReadSnapshot and read the
// page's rows in the same one. Inside a write transaction the copy is read for this answer alone.
SearchMatchPage search_list_copy(Database& db, const ListSource& list, const std::string& business_id,
                                 const std::string& term, const std::array<std::string, 2>& filters,
                                 std::int64_t limit, std::int64_t offset);

// Reads the copies of every business that has the list, so that the first searches after the
// service starts do not wait for them.
void prepare_list_copies(Database& db, const ListSource& list);

}  // namespace kudiro::storage
