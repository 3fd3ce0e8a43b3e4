/*
 * Reads and writes a business's stock items, their stock adjustments, expiry figures and
 * categories. Item lists go through select_list. It keys the filter with selection_key and reads
 * the business's item generation. It then reuses a cached selection for that generation, or,
 * holding a claim on the key in the process-wide SelectionCache, either counts the matches or
 * collects their row numbers in list order. list_items then pages, either by fetching those row
 * numbers one by one or, for unsearched lists, through a LIMIT/OFFSET query built from the same
 * Where.
 */
#include "storage/inventory_store.hpp"

#include <algorithm>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "storage/item_search_order.hpp"
#include "storage/like_pattern.hpp"
#include "storage/search_terms.hpp"

namespace kudiro::storage {

namespace {

// read_item decodes this column order by position. The branch and category names are null when the
// item has none or the joined row is missing.
constexpr std::string_view kItemSelect = R"SQL(
SELECT i.id, i.business_id, i.branch_id, i.category_id, i.name, i.size, i.barcode, i.barcode_source,
  i.total_quantity,
  i.quantity_in_carton, i.items_per_carton, i.buying_price_per_carton, i.selling_price_per_carton,
  i.quantity_in_roll, i.items_per_roll, i.buying_price_per_roll, i.selling_price_per_roll,
  i.quantity_in_pack, i.items_per_pack, i.buying_price_per_pack, i.selling_price_per_pack,
  i.items_per_box, i.buying_price_per_box, i.selling_price_per_box,
  i.quantity_in_piece, i.buying_price_per_piece, i.selling_price_per_piece,
  i.expiry_date, i.batch_number, i.created_at, i.updated_at, b.branch_name, c.name
FROM inventory_items i
LEFT JOIN branches b ON b.id = i.branch_id
LEFT JOIN business_categories c ON c.id = i.category_id
)SQL";

// The counter c walks kItemSelect's columns. Each unit's price pair is read as buying then
// selling, and the box has no quantity column, only items_per_box and its prices.
ItemRecord read_item(const Stmt& q) {
  ItemRecord r;
  int c = 0;
  r.id = q.text(c++);
  r.business_id = q.text(c++);
  r.branch_id = q.opt_text(c++);
  r.category_id = q.opt_text(c++);
  r.name = q.text(c++);
  r.size = q.text(c++);
  r.barcode = q.opt_text(c++);
  r.barcode_source = q.opt_text(c++);
  r.stock.totalQuantity = q.f64(c++);
  r.stock.quantityInCarton = q.f64(c++);
  r.stock.itemsPerCarton = q.f64(c++);
  r.carton = {q.f64(c), q.f64(c + 1)};
  c += 2;
  r.stock.quantityInRoll = q.f64(c++);
  r.stock.itemsPerRoll = q.f64(c++);
  r.roll = {q.f64(c), q.f64(c + 1)};
  c += 2;
  r.stock.quantityInPack = q.f64(c++);
  r.stock.itemsPerPack = q.f64(c++);
  r.pack = {q.f64(c), q.f64(c + 1)};
  c += 2;
  r.items_per_box = q.f64(c++);
  r.box = {q.f64(c), q.f64(c + 1)};
  c += 2;
  r.stock.quantityInPiece = q.f64(c++);
  r.piece = {q.f64(c), q.f64(c + 1)};
  c += 2;
  r.expiry_date = q.opt_text(c++);
  r.batch_number = q.text(c++);
  r.created_at = q.text(c++);
  r.updated_at = q.text(c++);
  r.branch_name = q.opt_text(c++);
  r.category_name = q.opt_text(c++);
  return r;
}

// Takes the statement by value, so callers move a prepared, bound statement in; only its first row
// is read.
std::optional<ItemRecord> first_item(Stmt q) {
  if (!q.step()) return std::nullopt;
  return read_item(q);
}

// WHERE clause and its values, ?1 being the business. Only constant fragments enter the text.
struct Where {
  std::string sql = " WHERE i.business_id = ?1";
  std::vector<std::string> values;
  bool uses_search_index = false;

  // Appends the value, then numbers it one past the business, so the first add becomes ?2 and the
  // second ?3. Every ?N in one fragment gets the same number, so the three LIKE tests share one
  // bound pattern.
  void add(std::string_view fragment_with_placeholder, std::string value) {
    values.push_back(std::move(value));
    std::string fragment(fragment_with_placeholder);
    std::string n = "?" + std::to_string(values.size() + 1);
    for (std::size_t pos; (pos = fragment.find("?N")) != std::string::npos;) fragment.replace(pos, 2, n);
    sql += fragment;
  }
  // Binds the business to ?1 and then each value in add order, and returns the last index used;
  // list_items places LIMIT and OFFSET after it.
  int bind(Stmt& q, const std::string& business_id) const {
    q.bind(1, business_id);
    int i = 1;
    for (const auto& v : values) q.bind(++i, v);
    return i;
  }
};

// Filters are appended in a fixed order, and the placeholder numbers depend on it. The barcode and
// expiry presence tests add text but no value.
Where where_for(const ItemFilter& f) {
  Where w;
  // A search uses the full-text index when use_search_index allows it. Otherwise it uses a
  // contains pattern over name, barcode and batch number, with backslash as the escape.
  if (f.search) {
    w.uses_search_index = use_search_index(*f.search);
    if (w.uses_search_index)
      w.add(" AND i.seq IN (SELECT rowid FROM inventory_search WHERE inventory_search MATCH ?N)",
            fts_phrase(*f.search));
    else
      w.add(" AND (i.name LIKE ?N ESCAPE '\\' OR i.barcode LIKE ?N ESCAPE '\\'"
            " OR i.batch_number LIKE ?N ESCAPE '\\')",
            contains_pattern(*f.search));
  }
  if (f.branch_id) w.add(" AND i.branch_id = ?N", *f.branch_id);
  if (f.category_id) w.add(" AND i.category_id = ?N", *f.category_id);
  if (f.has_barcode) w.sql += *f.has_barcode ? " AND i.barcode IS NOT NULL" : " AND i.barcode IS NULL";
  if (f.barcode_source) w.add(" AND i.barcode_source = ?N", *f.barcode_source);
  if (f.with_expiry_only) w.sql += " AND i.expiry_date IS NOT NULL";
  if (f.expiry_from) w.add(" AND i.expiry_date >= ?N", *f.expiry_from);
  if (f.expiry_to) w.add(" AND i.expiry_date <= ?N", *f.expiry_to);
  return w;
}

// What a list filter selects, remembered per database file, business, filter and order for as
// long as the business's item generation stands still (every change to what a filter reads or
// sorts by moves it). Unsearched lists keep only their total, since their pages are read straight
// off an index in order; searched lists keep their matches' row numbers in list order too, as
// finding and ordering the matches is the whole cost of a search page.
struct ListSelection {
  // generation is the item generation the selection was made under, and total is the number of
  // matches.
  std::int64_t generation = 0, total = 0;
  std::shared_ptr<const std::vector<std::int64_t>> seqs;  // searched lists only
};

class SelectionCache {
 public:
  // The remembered selection, or nothing after claiming the work of making it: a caller that
  // asks while another is making the same selection waits for it instead of repeating it.
  std::optional<ListSelection> find_or_claim(const std::string& key, std::int64_t generation) {
    std::unique_lock lock(mutex_);
    for (;;) {
      auto it = entries_.find(key);
      // A hit needs the same generation; an entry from a different generation counts as missing.
      if (it != entries_.end() && it->second.generation == generation) return it->second;
      // A successful insert means nobody is making this key, so the caller now holds the claim and
      // must store or abandon it.
      if (making_.insert(key).second) return std::nullopt;
      // Another caller holds the claim. This one waits for a store or abandon and then looks
      // again, since the wake may have been for another key.
      made_.wait(lock);
    }
  }
  // Gives up a claim without a selection (the statement failed).
  void abandon(const std::string& key) {
    {
      std::lock_guard lock(mutex_);
      making_.erase(key);
    }
    // The notify comes after the lock is released. Every waiter wakes and rechecks, and one of
    // them may then take the claim.
    made_.notify_all();
  }
  void store(const std::string& key, ListSelection selection) {
    {
      std::lock_guard lock(mutex_);
      keep(key, std::move(selection));
      making_.erase(key);
    }
    made_.notify_all();
  }

 private:
  // When the cache is full by entry count or by row numbers, all entries are dropped, not single
  // ones. For example, with 1,900,000 rows kept, storing a selection of 200,000 would pass
  // 2,000,000, so everything is cleared first.
  void keep(const std::string& key, ListSelection selection) {
    const std::size_t rows = selection.seqs ? selection.seqs->size() : 0;
    if (entries_.size() >= kMaxEntries || rows_ + rows > kMaxRows) {
      entries_.clear();
      rows_ = 0;
    }
    // Replacing a key's entry takes its old row numbers off the running total before the new ones
    // are added.
    if (auto old = entries_.find(key); old != entries_.end() && old->second.seqs) rows_ -= old->second.seqs->size();
    rows_ += rows;
    entries_[key] = std::move(selection);
  }

  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::size_t kMaxRows = 2'000'000;  // 16 MB of row numbers
  std::mutex mutex_;
  std::size_t rows_ = 0;
  std::unordered_map<std::string, ListSelection> entries_;
  std::unordered_set<std::string> making_;
  std::condition_variable made_;
};

// One cache serves the whole process and every Database passed in, which is why the key includes
// the database location.
SelectionCache& selection_cache() {
  static SelectionCache cache;
  return cache;
}

// Each optional part is written as '-' when absent, or as '+', its length, ':' and its text, so
// neighbouring parts cannot run together. Search "ab" with branch "c" gives +2:ab+1:c, while "a"
// with "bc" gives +1:a+2:bc.
std::string selection_key(Database& db, const std::string& business_id, const ItemFilter& f, ItemOrder order) {
  std::string key(1, order == ItemOrder::by_name ? 'n' : 'x');
  auto part = [&key](const std::optional<std::string>& v) {
    key += v ? '+' : '-';
    if (v) key += std::to_string(v->size()) + ':' + *v;
  };
  part(db.location());
  part(business_id);
  part(f.search);
  part(f.branch_id);
  part(f.category_id);
  key += f.has_barcode ? (*f.has_barcode ? 'Y' : 'N') : '-';
  part(f.barcode_source);
  key += f.with_expiry_only ? 'E' : '-';
  part(f.expiry_from);
  part(f.expiry_to);
  return key;
}

std::int64_t item_generation(Database& db, const std::string& business_id) {
  auto q = db.prepare("SELECT generation FROM inventory_generations WHERE business_id = ?1");
  q.args(business_id);
  // A business with no generation row reads as 0.
  return q.step() ? q.i64(0) : 0;
}

void bind_item_fields(Stmt& q, const ItemRecord& r) {
  // ?1 business, ?2 id; the rest in column order of the statements below.
  q.args(r.business_id, r.id, r.branch_id, r.category_id, r.name, r.size, r.stock.totalQuantity,
         r.stock.quantityInCarton, r.stock.itemsPerCarton, r.carton.buying, r.carton.selling,
         r.stock.quantityInRoll, r.stock.itemsPerRoll, r.roll.buying, r.roll.selling, r.stock.quantityInPack,
         r.stock.itemsPerPack, r.pack.buying, r.pack.selling, r.items_per_box, r.box.buying, r.box.selling,
         r.stock.quantityInPiece, r.piece.buying, r.piece.selling, r.expiry_date, r.batch_number,
         r.updated_at);
}

}  // namespace

// Binds ?1 to ?28 through bind_item_fields, then the fields only an insert sets: the barcode, its
// source and created_at, as ?29 to ?31.
void insert_item(Database& db, const ItemRecord& r) {
  auto q = db.prepare(R"SQL(
INSERT INTO inventory_items (business_id, id, branch_id, category_id, name, size, total_quantity,
  quantity_in_carton, items_per_carton, buying_price_per_carton, selling_price_per_carton,
  quantity_in_roll, items_per_roll, buying_price_per_roll, selling_price_per_roll,
  quantity_in_pack, items_per_pack, buying_price_per_pack, selling_price_per_pack,
  items_per_box, buying_price_per_box, selling_price_per_box,
  quantity_in_piece, buying_price_per_piece, selling_price_per_piece,
  expiry_date, batch_number, updated_at, barcode, barcode_source, created_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20,
  ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)
)SQL");
  bind_item_fields(q, r);
  q.bind(29, r.barcode).bind(30, r.barcode_source).bind(31, r.created_at);
  q.run();
}

// Leaves barcode, barcode_source and created_at untouched. Returns false when no item with that id
// belongs to the business.
bool update_item(Database& db, const ItemRecord& r) {
  auto q = db.prepare(R"SQL(
UPDATE inventory_items SET branch_id = ?3, category_id = ?4, name = ?5, size = ?6, total_quantity = ?7,
  quantity_in_carton = ?8, items_per_carton = ?9, buying_price_per_carton = ?10, selling_price_per_carton = ?11,
  quantity_in_roll = ?12, items_per_roll = ?13, buying_price_per_roll = ?14, selling_price_per_roll = ?15,
  quantity_in_pack = ?16, items_per_pack = ?17, buying_price_per_pack = ?18, selling_price_per_pack = ?19,
  items_per_box = ?20, buying_price_per_box = ?21, selling_price_per_box = ?22,
  quantity_in_piece = ?23, buying_price_per_piece = ?24, selling_price_per_piece = ?25,
  expiry_date = ?26, batch_number = ?27, updated_at = ?28
WHERE business_id = ?1 AND id = ?2
)SQL");
  bind_item_fields(q, r);
  q.run();
  return db.changes() > 0;
}

bool delete_item(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM inventory_items WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

std::optional<ItemRecord> find_item(Database& db, const std::string& business_id, const std::string& id) {
  // The statement text is built once per process.
  static const std::string sql = std::string(kItemSelect) + " WHERE i.business_id = ?1 AND i.id = ?2";
  return first_item(std::move(db.prepare(sql).args(business_id, id)));
}

std::optional<ItemRecord> find_item_by_barcode(Database& db, const std::string& business_id,
                                               const std::string& barcode) {
  return barcode_holder(db, business_id, barcode);
}

// except_id lets an item keep its own barcode while it is edited. Bound as null it excludes
// nothing; otherwise that item is skipped.
std::optional<ItemRecord> barcode_holder(Database& db, const std::string& business_id, const std::string& barcode,
                                         const std::optional<std::string>& except_id) {
  static const std::string sql = std::string(kItemSelect) +
                                 " WHERE i.business_id = ?1 AND i.barcode = ?2 AND (?3 IS NULL OR i.id <> ?3)";
  return first_item(std::move(db.prepare(sql).args(business_id, barcode, except_id)));
}

namespace {

// The trailing id makes the order total, so items with equal names or dates keep the same place
// from page to page.
constexpr std::string_view order_by(ItemOrder order) {
  return order == ItemOrder::by_name ? " ORDER BY i.name COLLATE NOCASE, i.id"
                                     : " ORDER BY i.expiry_date, i.name COLLATE NOCASE, i.id";
}

// Searches in name order, narrowed at most by branch and category, are answered from the copy.
bool searches_copy(const ItemFilter& f, ItemOrder order) {
  return order == ItemOrder::by_name && !f.has_barcode && !f.barcode_source && !f.with_expiry_only &&
         !f.expiry_from && !f.expiry_to;
}

ListSelection select_list(Database& db, const std::string& business_id, const ItemFilter& filter, ItemOrder order) {
  const std::string key = selection_key(db, business_id, filter, order);
  // Read before selecting: the selection is then at least as new as the generation it is filed
  // under, and any later change moves the generation past it.
  ListSelection s;
  s.generation = item_generation(db, business_id);
  // A cache hit returns at once; a miss leaves this caller holding the claim on the key.
  if (auto cached = selection_cache().find_or_claim(key, s.generation)) return *cached;
  // If anything below throws before store, the destructor abandons the claim, so callers waiting
  // on this key are woken instead of waiting forever.
  struct Claim {
    const std::string& key;
    bool kept = false;
    ~Claim() {
      if (!kept) selection_cache().abandon(key);
    }
  } claim{key};
  Where w = where_for(filter);
  if (!filter.search) {
    // The count uses the same Where as the later page query, so the total and the pages agree.
    auto q = db.prepare("SELECT COUNT(*) FROM inventory_items i" + w.sql);
    w.bind(q, business_id);
    s.total = q.step() ? q.i64(0) : 0;
  } else {
    // Trigram matches are read by row number and sorted (the unary plus keeps the planner off
    // the business's ordered indexes, which would mean crossing every unmatched item). Shorter
    // terms in list order scan the copy's texts; in any other order they are checked along the
    // name index, which carries the searched columns.
    auto seqs = std::make_shared<std::vector<std::int64_t>>();
    const SearchNarrowing narrowing{filter.branch_id, filter.category_id};
    if (searches_copy(filter, order) && w.uses_search_index) {
      // A till's search: the index finds the matches and the copy of the list order sorts and
      // narrows them, so no matching row is read until its page is.
      auto q = db.prepare("SELECT rowid FROM inventory_search WHERE inventory_search MATCH ?1");
      // The matches are collected in whatever order the index yields them and handed to
      // order_search_matches, with the generation and the branch and category narrowing.
      q.args(fts_phrase(*filter.search));
      std::vector<std::int64_t> matches;
      while (q.step()) matches.push_back(q.i64(0));
      *seqs = order_search_matches(db, business_id, s.generation, matches, narrowing);
    } else if (searches_copy(filter, order)) {
      // Too short for the index: the copy's texts are scanned instead of every row.
      *seqs = find_containing(db, business_id, s.generation, *filter.search, narrowing);
    } else {
      // Prefixes the first business test with a plus sign, turning it into " WHERE +i.business_id
      // = ?1".
      if (w.uses_search_index) w.sql.replace(w.sql.find("i.business_id"), 0, "+");
      // Row numbers are read in the final list order, so each page is a slice of this vector.
      auto q = db.prepare("SELECT i.seq FROM inventory_items i" + w.sql + std::string(order_by(order)));
      w.bind(q, business_id);
      while (q.step()) seqs->push_back(q.i64(0));
    }
    s.total = static_cast<std::int64_t>(seqs->size());
    s.seqs = std::move(seqs);
  }
  selection_cache().store(key, s);
  // The selection is marked kept only after store has already released the claim.
  claim.kept = true;
  return s;
}

}  // namespace

std::vector<ItemRecord> list_items(Database& db, const std::string& business_id, const ItemFilter& filter,
                                   ItemOrder order, std::int64_t limit, std::int64_t offset) {
  const ListSelection selection = select_list(db, business_id, filter, order);
  // There is nothing to read when the page is empty or starts past the last match. For example, a
  // total of 30 with an offset of 30 returns no rows without any query.
  if (limit == 0 || selection.total <= offset) return {};
  std::vector<ItemRecord> out;
  if (selection.seqs) {
    // The business check guards against a row number freed and reused since the selection.
    static const std::string sql = std::string(kItemSelect) + " WHERE i.seq = ?1 AND i.business_id = ?2";
    const auto& seqs = *selection.seqs;
    // A negative limit reads to the end; otherwise the end is capped at the total. For example, a
    // total of 50, an offset of 40 and a limit of 20 give an end of 50, so ten rows are fetched.
    const std::size_t end =
        limit < 0 ? seqs.size() : static_cast<std::size_t>(std::min<std::int64_t>(selection.total, offset + limit));
    for (std::size_t i = static_cast<std::size_t>(offset); i < end; ++i) {
      auto q = db.prepare(sql);
      q.args(seqs[i], business_id);
      // A row deleted since the selection was made is skipped, so a page can hold fewer items than
      // its slice.
      if (q.step()) out.push_back(read_item(q));
    }
    return out;
  }
  Where w = where_for(filter);
  std::string sql = std::string(kItemSelect) + w.sql + std::string(order_by(order));
  // The page placeholders follow the Where values. With a branch and a category filter there are
  // two values, so next is 4, giving LIMIT ?4 OFFSET ?5.
  const int next = static_cast<int>(w.values.size()) + 2;
  sql += " LIMIT ?" + std::to_string(next) + " OFFSET ?" + std::to_string(next + 1);
  auto q = db.prepare(sql);
  w.bind(q, business_id);
  q.bind(next, limit).bind(next + 1, offset);
  while (q.step()) out.push_back(read_item(q));
  return out;
}

std::int64_t count_items(Database& db, const std::string& business_id, const ItemFilter& filter) {
  // Uses the name order, so a count shares its cached selection with the name-ordered list for the
  // same filter.
  return select_list(db, business_id, filter, ItemOrder::by_name).total;
}

// Sets only the quantities; per-unit sizes and prices stay as they are. updated_at comes from
// SQLite's clock, as UTC ISO text with milliseconds, not from the caller.
void set_item_stock(Database& db, const std::string& business_id, const std::string& id,
                    const domain::UnitStock& s) {
  db.prepare(R"SQL(
UPDATE inventory_items SET total_quantity = ?3, quantity_in_carton = ?4, quantity_in_roll = ?5,
  quantity_in_pack = ?6, quantity_in_piece = ?7, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
WHERE business_id = ?1 AND id = ?2
)SQL")
      .args(business_id, id, s.totalQuantity, s.quantityInCarton, s.quantityInRoll, s.quantityInPack,
            s.quantityInPiece)
      .run();
}

// Like set_item_stock, this reports nothing back: a missing item simply changes no row.
void set_item_barcode(Database& db, const std::string& business_id, const std::string& id,
                      const std::optional<std::string>& barcode, const std::optional<std::string>& source) {
  db.prepare(R"SQL(
UPDATE inventory_items SET barcode = ?3, barcode_source = ?4,
  updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
WHERE business_id = ?1 AND id = ?2
)SQL")
      .args(business_id, id, barcode, source)
      .run();
}

void insert_adjustment(Database& db, const AdjustmentRecord& a) {
  db.prepare(R"SQL(
INSERT INTO stock_adjustments (id, business_id, item_id, adjustment_type, quantity, previous_quantity,
  updated_quantity, reason, notes, user_id, user_name, created_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)
)SQL")
      .args(a.id, a.business_id, a.item_id, a.adjustment_type, a.quantity, a.previous_quantity,
            a.updated_quantity, a.reason, a.notes, a.user_id, a.user_name, a.created_at)
      .run();
}

std::vector<AdjustmentRecord> list_adjustments(Database& db, const std::string& business_id,
                                               const std::string& item_id) {
  // Newest first; rowid breaks ties between adjustments created at the same time, with the later
  // insert first.
  auto q = db.prepare(R"SQL(
SELECT id, business_id, item_id, adjustment_type, quantity, previous_quantity, updated_quantity, reason,
  notes, user_id, user_name, created_at
FROM stock_adjustments WHERE business_id = ?1 AND item_id = ?2
ORDER BY created_at DESC, rowid DESC
)SQL");
  q.args(business_id, item_id);
  std::vector<AdjustmentRecord> out;
  while (q.step()) {
    AdjustmentRecord a;
    a.id = q.text(0);
    a.business_id = q.text(1);
    a.item_id = q.text(2);
    a.adjustment_type = q.text(3);
    a.quantity = q.f64(4);
    a.previous_quantity = q.f64(5);
    a.updated_quantity = q.f64(6);
    a.reason = q.text(7);
    a.notes = q.opt_text(8);
    a.user_id = q.opt_text(9);
    a.user_name = q.opt_text(10);
    a.created_at = q.text(11);
    out.push_back(std::move(a));
  }
  return out;
}

AdjustmentStats adjustment_stats(Database& db, const std::string& business_id, const std::string& item_id) {
  // Two-argument MAX is SQLite's scalar maximum, so each adjustment adds to one side only. Going
  // from 10 to 14 adds 4 to the increase total, and going from 14 to 10 adds 4 to the decrease
  // total. COALESCE turns empty sums into 0.
  auto q = db.prepare(R"SQL(
SELECT COUNT(*),
  COALESCE(SUM(MAX(updated_quantity - previous_quantity, 0)), 0),
  COALESCE(SUM(MAX(previous_quantity - updated_quantity, 0)), 0)
FROM stock_adjustments WHERE business_id = ?1 AND item_id = ?2
)SQL");
  q.args(business_id, item_id);
  AdjustmentStats s;
  if (q.step()) s = {q.i64(0), q.f64(1), q.f64(2)};
  return s;
}

// The window bounds are compared as text against the stored expiry dates, so they must use the
// same format for the ordering to hold.
ExpiryCounts expiry_counts(Database& db, const std::string& business_id, const std::optional<std::string>& branch_id,
                           const std::string& today, const std::string& in_1_week, const std::string& in_2_weeks,
                           const std::string& in_1_month, const std::string& in_2_months,
                           const std::string& in_3_months) {
  // Read from the kept per-day counts: a few hundred rows, however many items are dated.
  static constexpr std::string_view counts = R"SQL(
SELECT COALESCE(SUM(items), 0),
  COALESCE(SUM(CASE WHEN expiry_date >= ?3 AND expiry_date <= ?8 THEN items ELSE 0 END), 0),
  COALESCE(SUM(CASE WHEN expiry_date >= ?3 AND expiry_date <= ?7 THEN items ELSE 0 END), 0),
  COALESCE(SUM(CASE WHEN expiry_date >= ?3 AND expiry_date <= ?6 THEN items ELSE 0 END), 0),
  COALESCE(SUM(CASE WHEN expiry_date >= ?3 AND expiry_date <= ?5 THEN items ELSE 0 END), 0),
  COALESCE(SUM(CASE WHEN expiry_date >= ?3 AND expiry_date <= ?4 THEN items ELSE 0 END), 0),
  COALESCE(SUM(CASE WHEN expiry_date < ?3 THEN items ELSE 0 END), 0)
FROM expiry_day_counts
WHERE business_id = ?1 AND (?2 IS NULL OR branch_id = ?2))SQL";
  // The columns run: total, expiring from today through three months, two months, one month, two
  // weeks and one week, then already expired. Each window includes both ends, so every window
  // nests inside every wider one.
  auto q = db.prepare(counts);
  q.args(business_id, branch_id, today, in_1_week, in_2_weeks, in_1_month, in_2_months, in_3_months);
  ExpiryCounts c;
  // The seven columns fill ExpiryCounts in brace order. An aggregate with no matching rows still
  // yields one row of zeros.
  if (q.step()) c = {q.i64(0), q.i64(1), q.i64(2), q.i64(3), q.i64(4), q.i64(5), q.i64(6)};
  return c;
}

// Returns only items with stock above zero, in name order; a null branch takes every branch.
std::vector<StockInHand> stock_in_hand(Database& db, const std::string& business_id,
                                       const std::optional<std::string>& branch_id) {
  // Only the columns the figures need: a big shop's whole stock is read on every request.
  auto q = db.prepare(R"SQL(
SELECT i.id, i.name, COALESCE(c.name, ''), i.total_quantity, i.items_per_carton, i.items_per_roll,
  i.items_per_pack, i.buying_price_per_carton, i.buying_price_per_roll, i.buying_price_per_pack,
  i.buying_price_per_piece
FROM inventory_items i LEFT JOIN business_categories c ON c.id = i.category_id
WHERE i.business_id = ?1 AND (?2 IS NULL OR i.branch_id = ?2) AND i.total_quantity > 0
ORDER BY i.name COLLATE NOCASE, i.id
)SQL");
  q.args(business_id, branch_id);
  std::vector<StockInHand> out;
  while (q.step()) {
    StockInHand& row = out.emplace_back();
    row.id = q.text_view(0);
    row.name = q.text_view(1);
    row.category_name = q.text_view(2);
    row.stock.totalQuantity = q.f64(3);
    row.stock.itemsPerCarton = q.f64(4);
    row.stock.itemsPerRoll = q.f64(5);
    row.stock.itemsPerPack = q.f64(6);
    // The buying prices go in carton, roll, pack, piece order.
    row.buying = {q.f64(7), q.f64(8), q.f64(9), q.f64(10)};
  }
  return out;
}

// Categories.

namespace {
// Reads by position over the seven columns the category queries select; is_active is stored as an
// integer and read back as nonzero.
CategoryRecord read_category(const Stmt& q) {
  return {q.text(0), q.text(1), q.text(2), q.text(3), q.i64(4) != 0, q.text(5), q.text(6)};
}
}  // namespace

void insert_category(Database& db, const CategoryRecord& c) {
  db.prepare(R"SQL(
INSERT INTO business_categories (id, business_id, name, description, is_active, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
)SQL")
      .args(c.id, c.business_id, c.name, c.description, c.is_active, c.created_at, c.updated_at)
      .run();
}

bool update_category(Database& db, const CategoryRecord& c) {
  db.prepare(R"SQL(
UPDATE business_categories SET name = ?3, description = ?4, is_active = ?5, updated_at = ?6
WHERE business_id = ?1 AND id = ?2
)SQL")
      .args(c.business_id, c.id, c.name, c.description, c.is_active, c.updated_at)
      .run();
  return db.changes() > 0;
}

bool delete_category(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM business_categories WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

std::optional<CategoryRecord> find_category(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(R"SQL(
SELECT id, business_id, name, description, is_active, created_at, updated_at
FROM business_categories WHERE business_id = ?1 AND id = ?2
)SQL");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_category(q);
}

namespace {
// NULL when there is nothing to search for, so the statement keeps every category.
std::optional<std::string> name_pattern(const std::optional<std::string>& search) {
  if (!search || search->empty()) return std::nullopt;
  return contains_pattern(*search);
}
}  // namespace

// A limit of -1 reaches SQLite's LIMIT as unlimited. Both sides are lowered, so the pattern
// matches regardless of case.
std::vector<CategoryRecord> list_categories(Database& db, const std::string& business_id,
                                            std::optional<std::int64_t> limit, std::int64_t offset,
                                            const std::optional<std::string>& search) {
  auto q = db.prepare(R"SQL(
SELECT id, business_id, name, description, is_active, created_at, updated_at
FROM business_categories WHERE business_id = ?1 AND (?4 IS NULL OR LOWER(name) LIKE LOWER(?4) ESCAPE '\')
ORDER BY name COLLATE NOCASE, id LIMIT ?2 OFFSET ?3
)SQL");
  q.args(business_id, limit.value_or(-1), offset, name_pattern(search));
  std::vector<CategoryRecord> out;
  while (q.step()) out.push_back(read_category(q));
  return out;
}

// Applies the same name pattern as list_categories, so the total matches the listed pages.
std::int64_t count_categories(Database& db, const std::string& business_id, const std::optional<std::string>& search) {
  auto q = db.prepare(
      "SELECT COUNT(*) FROM business_categories WHERE business_id = ?1"
      " AND (?2 IS NULL OR LOWER(name) LIKE LOWER(?2) ESCAPE '\\')");
  q.args(business_id, name_pattern(search));
  return q.step() ? q.i64(0) : 0;
}

// The name comparison ignores case through NOCASE, and except_id excludes the category being
// renamed.
bool category_name_taken(Database& db, const std::string& business_id, const std::string& name,
                         const std::optional<std::string>& except_id) {
  auto q = db.prepare(R"SQL(
SELECT 1 FROM business_categories
WHERE business_id = ?1 AND name = ?2 COLLATE NOCASE AND (?3 IS NULL OR id <> ?3) LIMIT 1
)SQL");
  q.args(business_id, name, except_id);
  return q.step();
}

}  // namespace kudiro::storage
