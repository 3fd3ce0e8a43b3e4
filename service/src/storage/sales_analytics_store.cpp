#include "storage/sales_analytics_store.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <cstdint>

#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/read_snapshot.hpp"
#include "storage/recycler.hpp"

namespace kudiro::storage {

namespace {

// Business dates compare as text; these bound every real one.
const std::string& lower(const DayRange& r) {
  static const std::string open = "0000-00-00";
  return r.first.empty() ? open : r.first;
}
const std::string& upper(const DayRange& r) {
  static const std::string open = "9999-99-99";
  return r.last.empty() ? open : r.last;
}

}  // namespace

std::map<std::string, domain::DayFigures> daily_sales_figures(Database& db, const std::string& business_id,
                                                              const std::string& branch_id, const DayRange& days) {
  auto q = db.prepare(
      "SELECT business_date, SUM(sales_count), SUM(revenue), SUM(profit) FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " GROUP BY business_date");
  q.args(business_id, lower(days), upper(days), branch_id);
  std::map<std::string, domain::DayFigures> byDate;
  while (q.step())
    byDate[q.text(0)] = {q.i64(1), domain::round_money(q.f64(2)), domain::round_money(q.f64(3))};
  return byDate;
}

domain::DayFigures total_sales_figures(Database& db, const std::string& business_id, const std::string& branch_id,
                                       const DayRange& days) {
  auto q = db.prepare(
      "SELECT COALESCE(SUM(sales_count), 0), COALESCE(SUM(revenue), 0), COALESCE(SUM(profit), 0) FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)");
  q.args(business_id, lower(days), upper(days), branch_id);
  domain::DayFigures f;
  if (q.step()) f = {q.i64(0), domain::round_money(q.f64(1)), domain::round_money(q.f64(2))};
  return f;
}

namespace {

// "YYYY-MM" a month after (step 1) or before (step -1) the given one.
std::string next_month(std::string_view month, int step) {
  int year = std::atoi(std::string(month.substr(0, 4)).c_str());
  int number = std::atoi(std::string(month.substr(5, 2)).c_str()) - 1 + step;
  year += number < 0 ? -1 : number / 12;
  number = (number + 12) % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, number + 1);
  return text;
}

int month_number(std::string_view month) { return std::atoi(std::string(month.substr(5, 2)).c_str()); }

// A period cut at month and quarter edges: the whole quarters inside it are read from the
// quarterly totals, the whole months beside them from the monthly ones and only the days before
// the first whole month and after the last from the daily ones. Months are "YYYY-MM"; quarters
// are given by their first and last month, and an open end of the period leaves them open (empty).
// A part that is absent has no value.
struct PeriodCut {
  std::optional<DayRange> days_before, months_before, quarters, months_after, days_after;
};

PeriodCut cut_period(const DayRange& days) {
  PeriodCut cut;
  const bool open_start = days.first.empty(), open_end = days.last.empty();
  // The first and last whole months.
  std::string first, last;
  if (!open_start) {
    first = days.first.substr(0, 7);
    if (days.first.substr(8) != "01") first = next_month(first, 1);
  }
  if (!open_end) {
    last = days.last.substr(0, 7);
    if (domain::shift_business_date(days.last, 1).substr(8) != "01") last = next_month(last, -1);
  }
  if (!open_start && !open_end && first > last) {
    cut.days_before = DayRange{days.first, days.last};
    return cut;
  }
  // "-00" and "-99" bound every day of a month as text.
  if (!open_start) cut.days_before = DayRange{days.first, first + "-00"};
  if (!open_end) cut.days_after = DayRange{last + "-99", days.last};

  // The first and last whole quarters among those months.
  std::string quarter_first = first, quarter_last = last;
  if (!open_start)
    while (month_number(quarter_first) % 3 != 1) quarter_first = next_month(quarter_first, 1);
  if (!open_end)
    while (month_number(quarter_last) % 3 != 0) quarter_last = next_month(quarter_last, -1);
  if (!open_start && !open_end && quarter_first > quarter_last) {
    cut.months_before = DayRange{first, last};
    return cut;
  }
  if (!open_start && quarter_first != first) cut.months_before = DayRange{first, next_month(quarter_first, -1)};
  if (!open_end && quarter_last != last) cut.months_after = DayRange{next_month(quarter_last, 1), last};
  cut.quarters = DayRange{quarter_first, quarter_last};
  return cut;
}

// An item id as it orders for the merge: its first 24 bytes (zero-padded) as three big-endian
// words and the rest as text. Ids compare as their bytes do, as SQLite sorts them, but the common
// 24-character id takes three integer compares instead of a library call; ids hold no zero byte.
struct ItemKey {
  static constexpr std::size_t kHead = 24;
  std::uint64_t words[3] = {0, 0, 0};
  std::string_view rest;

  static ItemKey of(std::string_view id) {
    ItemKey key;
    unsigned char head[kHead] = {};
    if (!id.empty()) std::memcpy(head, id.data(), std::min(id.size(), kHead));
    for (int w = 0; w < 3; ++w)
      for (int b = 0; b < 8; ++b) key.words[w] = key.words[w] << 8 | head[w * 8 + b];
    if (id.size() > kHead) key.rest = id.substr(kHead);
    return key;
  }
  bool same_head(const ItemKey& o) const {
    return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2];
  }
  friend bool operator==(const ItemKey& a, const ItemKey& b) { return a.same_head(b) && a.rest == b.rest; }
  friend bool operator<(const ItemKey& a, const ItemKey& b) {
    for (int w = 0; w < 3; ++w)
      if (a.words[w] != b.words[w]) return a.words[w] < b.words[w];
    return a.rest < b.rest;
  }
};

// One sorted run of per-item rows: a day or a month of one branch, read in item order (the order
// of its key, so SQLite sorts nothing). Rows are (item, name, category, pieces, revenue, profit).
struct Run {
  Stmt rows;
  bool live = false;
  ItemKey item;  // the current row's, made once a row: the merge compares it often

  void next() {
    live = rows.step();
    if (live) item = ItemKey::of(rows.text_view(0));
  }
};

}  // namespace

// The buffers of one list: the merged items, their texts and the order they are listed in.
struct ItemSalesList::Scratch {
  struct Item {
    ItemKey head;  // the id's head only: the rest of it is kept in texts
    std::uint32_t id_at, id_size, name_at, name_size, category_at, category_size;
    double pieces, revenue, profit;
  };
  std::vector<Item> items;
  std::string texts;
  std::vector<std::uint32_t> listed;  // indexes into items, best sellers first
  std::vector<std::uint32_t> heap;

  std::string_view text(std::uint32_t at, std::uint32_t size) const {
    return std::string_view(texts).substr(at, size);
  }
  std::string_view rest_of(const Item& item) const {
    return item.id_size > ItemKey::kHead ? text(item.id_at + ItemKey::kHead, item.id_size - ItemKey::kHead)
                                         : std::string_view();
  }
  // Items in id order, as bytes compare.
  bool id_before(const Item& a, const Item& b) const {
    if (!a.head.same_head(b.head)) return a.head < b.head;
    return rest_of(a) < rest_of(b);
  }
  void clear() {
    items.clear();
    texts.clear();
    listed.clear();
    heap.clear();
  }
};

namespace {

// Two lists made at once keep their buffers; more at once are rare and take fresh ones.
Recycler<std::unique_ptr<ItemSalesList::Scratch>>& kept_scratch() {
  static Recycler<std::unique_ptr<ItemSalesList::Scratch>> kept(2);
  return kept;
}

// Per-item sums made by merging the period's runs in item order: each item's rows arrive
// together, so summing is adding to the last item, with no lookup. Where two runs hold the same
// item, the one opened first comes first; runs are opened newest first, so an item's name and
// category are those of its newest row (an item renamed within the period shows its latest name)
// and are copied once.
class ItemMerge {
 public:
  using Item = ItemSalesList::Scratch::Item;

  explicit ItemMerge(ItemSalesList::Scratch& into) : s_(into) {}

  void open(Stmt rows) {
    runs_.push_back({std::move(rows), false, {}});
    runs_.back().next();
  }

  void merge() {
    auto& heap = s_.heap;
    for (std::uint32_t n = 0; n < runs_.size(); ++n)
      if (runs_[n].live) heap.push_back(n);
    for (std::size_t at = heap.size() / 2; at-- > 0;) sift_down(at);
    while (!heap.empty()) {
      Run& run = runs_[heap.front()];
      add(run);
      run.next();
      if (!run.live) {
        heap.front() = heap.back();
        heap.pop_back();
      }
      sift_down(0);
    }
  }

 private:
  // Run a before run b: the smaller item, and for the same item the run opened first.
  bool before(std::uint32_t a, std::uint32_t b) const {
    const ItemKey& x = runs_[a].item;
    const ItemKey& y = runs_[b].item;
    return x < y || (x == y && a < b);
  }

  void sift_down(std::size_t at) {
    auto& heap = s_.heap;
    const std::size_t size = heap.size();
    while (true) {
      std::size_t first = at;
      const std::size_t left = 2 * at + 1, right = left + 1;
      if (left < size && before(heap[left], heap[first])) first = left;
      if (right < size && before(heap[right], heap[first])) first = right;
      if (first == at) return;
      std::swap(heap[at], heap[first]);
      at = first;
    }
  }

  std::uint32_t keep(std::string_view text) {
    auto at = static_cast<std::uint32_t>(s_.texts.size());
    s_.texts += text;
    return at;
  }

  bool is_last_item(const ItemKey& key) const {
    if (s_.items.empty()) return false;
    const Item& last = s_.items.back();
    return key.same_head(last.head) && key.rest == s_.rest_of(last);
  }

  void add(const Run& run) {
    const Stmt& row = run.rows;
    if (!is_last_item(run.item)) {
      ItemKey head = run.item;
      head.rest = {};
      const auto id = row.text_view(0);
      const auto id_at = keep(id);
      const auto name = row.text_view(1);
      const auto name_at = keep(name);
      const auto category = row.text_view(2);
      const auto category_at = keep(category);
      s_.items.push_back({head, id_at, static_cast<std::uint32_t>(id.size()), name_at,
                          static_cast<std::uint32_t>(name.size()), category_at,
                          static_cast<std::uint32_t>(category.size()), 0, 0, 0});
    }
    Item& item = s_.items.back();
    item.pieces += row.f64(3);
    item.revenue += row.f64(4);
    item.profit += row.f64(5);
  }

  ItemSalesList::Scratch& s_;
  std::vector<Run> runs_;
};

// Opens a run for each day and branch with sales in the days given, newest first.
void open_day_runs(Database& db, ItemMerge& merge, const std::string& business_id, const std::string& branch_id,
                   const DayRange& days) {
  // sales_daily holds a row for every day and branch that sales_item_daily does (the sales store
  // writes both in one transaction), and a few hundred rows a year: the cheap list of runs.
  auto pairs = db.prepare(
      "SELECT business_date, branch_id FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " ORDER BY business_date DESC, branch_id DESC");
  pairs.args(business_id, lower(days), upper(days), branch_id);
  std::vector<std::pair<std::string, std::string>> runs;
  while (pairs.step()) runs.emplace_back(pairs.text(0), pairs.text(1));
  for (const auto& [day, branch] : runs) {
    auto rows = db.prepare(
        "SELECT item_id, name, category_name, pieces, revenue, profit FROM sales_item_daily"
        " WHERE business_id = ?1 AND business_date = ?2 AND branch_id = ?3 ORDER BY item_id");
    rows.args(business_id, day, branch);
    merge.open(std::move(rows));
  }
}

// Opens a run for each month ("YYYY-MM", both included) and branch with sales, newest first.
void open_month_runs(Database& db, ItemMerge& merge, const std::string& business_id, const std::string& branch_id,
                     const DayRange& months) {
  // The months of sales_item_months are those of the daily totals its triggers were fed.
  auto pairs = db.prepare(
      "SELECT DISTINCT substr(business_date, 1, 7) AS month, branch_id FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " ORDER BY month DESC, branch_id DESC");
  // "-00" and "-99" bound every day of a month as text.
  pairs.args(business_id, months.first + "-00", months.last + "-99", branch_id);
  std::vector<std::pair<std::string, std::string>> runs;
  while (pairs.step()) runs.emplace_back(pairs.text(0), pairs.text(1));
  for (const auto& [month, branch] : runs) {
    auto rows = db.prepare(
        "SELECT item_id, name, category_name, pieces, revenue, profit FROM sales_item_months"
        " WHERE business_id = ?1 AND month = ?2 AND branch_id = ?3 ORDER BY item_id");
    rows.args(business_id, month, branch);
    merge.open(std::move(rows));
  }
}

// Opens a run for each quarter and branch with sales, newest first; `quarters` holds the first
// month of the first quarter and the last of the last, either empty when open.
void open_quarter_runs(Database& db, ItemMerge& merge, const std::string& business_id, const std::string& branch_id,
                       const DayRange& quarters) {
  // The quarters of sales_item_quarters are those of the daily totals its triggers were fed.
  auto pairs = db.prepare(
      "SELECT DISTINCT substr(business_date, 1, 5) || 'Q' || ((CAST(substr(business_date, 6, 2) AS INTEGER) + 2) / 3)"
      " AS quarter, branch_id FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " ORDER BY quarter DESC, branch_id DESC");
  pairs.args(business_id, quarters.first.empty() ? std::string("0000-00-00") : quarters.first + "-00",
             quarters.last.empty() ? std::string("9999-99-99") : quarters.last + "-99", branch_id);
  std::vector<std::pair<std::string, std::string>> runs;
  while (pairs.step()) runs.emplace_back(pairs.text(0), pairs.text(1));
  for (const auto& [quarter, branch] : runs) {
    auto rows = db.prepare(
        "SELECT item_id, name, category_name, pieces, revenue, profit FROM sales_item_quarters"
        " WHERE business_id = ?1 AND quarter = ?2 AND branch_id = ?3 ORDER BY item_id");
    rows.args(business_id, quarter, branch);
    merge.open(std::move(rows));
  }
}

}  // namespace

ItemSalesList::ItemSalesList(std::unique_ptr<Scratch> scratch) : scratch_(std::move(scratch)) {}
ItemSalesList::ItemSalesList(ItemSalesList&&) noexcept = default;
ItemSalesList::~ItemSalesList() {
  if (scratch_) kept_scratch().give_back(std::move(scratch_));
}

std::size_t ItemSalesList::size() const { return scratch_->listed.size(); }

ItemSalesList::Row ItemSalesList::operator[](std::size_t at) const {
  const Scratch::Item& t = scratch_->items[scratch_->listed[at]];
  return {scratch_->text(t.id_at, t.id_size), scratch_->text(t.name_at, t.name_size),
          scratch_->text(t.category_at, t.category_size), t.pieces, domain::round_money(t.revenue),
          domain::round_money(t.profit)};
}

ItemSalesList item_sales_list(Database& db, const std::string& business_id, const std::string& branch_id,
                              const DayRange& days, std::optional<int> limit) {
  auto scratch = kept_scratch().take();
  if (!scratch) scratch = std::make_unique<ItemSalesList::Scratch>();
  scratch->clear();
  ItemSalesList list(std::move(scratch));
  ItemSalesList::Scratch& s = *list.scratch_;
  {
    // Summed here rather than by GROUP BY: a year of a big shop is hundreds of thousands of rows,
    // and sorting them all to group them costs far more than merging runs that are sorted already.
    // One view for every run: a sale written meanwhile is counted in all of them or in none.
    ReadSnapshot snapshot(db);
    // Runs are opened newest first: the latest name of an item is the one its first run holds.
    const PeriodCut cut = cut_period(days);
    ItemMerge totals(s);
    if (cut.days_after) open_day_runs(db, totals, business_id, branch_id, *cut.days_after);
    if (cut.months_after) open_month_runs(db, totals, business_id, branch_id, *cut.months_after);
    if (cut.quarters) open_quarter_runs(db, totals, business_id, branch_id, *cut.quarters);
    if (cut.months_before) open_month_runs(db, totals, business_id, branch_id, *cut.months_before);
    if (cut.days_before) open_day_runs(db, totals, business_id, branch_id, *cut.days_before);
    totals.merge();
  }

  // A sold-out total (every sale deleted) leaves rows of zeros behind; they are not sales.
  for (std::uint32_t n = 0; n < s.items.size(); ++n)
    if (s.items[n].pieces > 1e-9) s.listed.push_back(n);
  // Best sellers first: most pieces, then most revenue, then by id so equal items keep one order.
  auto before = [&s](std::uint32_t x, std::uint32_t y) {
    const auto& a = s.items[x];
    const auto& b = s.items[y];
    if (a.pieces != b.pieces) return a.pieces > b.pieces;
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    return s.id_before(a, b);
  };
  if (limit && static_cast<std::size_t>(std::max(*limit, 0)) < s.listed.size()) {
    const auto count = static_cast<std::ptrdiff_t>(std::max(*limit, 0));
    std::partial_sort(s.listed.begin(), s.listed.begin() + count, s.listed.end(), before);
    s.listed.resize(static_cast<std::size_t>(count));
  } else {
    std::sort(s.listed.begin(), s.listed.end(), before);
  }
  return list;
}

std::vector<ItemSalesFigures> item_sales_figures(Database& db, const std::string& business_id,
                                                 const std::string& branch_id, const DayRange& days,
                                                 std::optional<int> limit) {
  const ItemSalesList list = item_sales_list(db, business_id, branch_id, days, limit);
  std::vector<ItemSalesFigures> items;
  items.reserve(list.size());
  for (std::size_t n = 0; n < list.size(); ++n) {
    const auto row = list[n];
    items.push_back({std::string(row.item_id), std::string(row.name), std::string(row.category_name), row.pieces,
                     row.revenue, row.profit});
  }
  return items;
}

std::vector<CategorySalesFigures> category_sales_figures(Database& db, const std::string& business_id,
                                                         const std::string& branch_id, const DayRange& days) {
  auto q = db.prepare(
      "SELECT category_name, SUM(pieces), SUM(revenue) FROM sales_item_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " GROUP BY category_name HAVING SUM(pieces) > 1e-9 ORDER BY SUM(pieces) DESC, category_name");
  q.args(business_id, lower(days), upper(days), branch_id);
  std::vector<CategorySalesFigures> categories;
  while (q.step()) categories.push_back({q.text(0), q.f64(1), domain::round_money(q.f64(2))});
  return categories;
}

}  // namespace kudiro::storage
