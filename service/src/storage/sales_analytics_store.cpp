#include "storage/sales_analytics_store.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <cstdint>

#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"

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

// A period cut at month edges: the whole months inside it are read from the monthly totals and
// only the days before the first and after the last from the daily ones. Open ends reach as far
// as the months do. When no whole month fits, `months` is empty and `before` holds every day.
struct MonthCut {
  DayRange before, months, after;  // months as "YYYY-MM"
};

MonthCut cut_at_months(const DayRange& days) {
  std::string first = days.first.empty() ? "0000-00" : days.first.substr(0, 7);
  if (!days.first.empty() && days.first.substr(8) != "01") first = next_month(first, 1);
  std::string last = days.last.empty() ? "9999-99" : days.last.substr(0, 7);
  if (!days.last.empty() && domain::shift_business_date(days.last, 1).substr(8) != "01") last = next_month(last, -1);
  if (first > last) return {{lower(days), upper(days)}, {}, {}};
  // "-00" and "-99" bound every day of a month as text.
  return {{lower(days), first + "-00"}, {first, last}, {last + "-99", upper(days)}};
}

// Per-item sums over hundreds of thousands of rows: one flat table of items whose texts sit in
// one buffer, found through an open-addressing index, so a row costs a hash and a compare rather
// than allocations. Rows are fed newest first, so an item's name and category are those of its
// newest row (an item renamed within the period shows its latest name) and are copied once.
class ItemTotals {
 public:
  struct Item {
    std::uint32_t id_at, id_size, name_at, name_size, category_at, category_size;
    double pieces, revenue, profit;
  };

  // Adds rows of (item, name, category, pieces, revenue, profit), newest first.
  void add_rows(Stmt& q) {
    while (q.step()) {
      Item& item = find_or_add(q);
      item.pieces += q.f64(3);
      item.revenue += q.f64(4);
      item.profit += q.f64(5);
    }
  }

  std::vector<Item>& items() { return items_; }
  std::string_view text(std::uint32_t at, std::uint32_t size) const { return std::string_view(texts_).substr(at, size); }

 private:
  std::uint32_t keep(std::string_view text) {
    auto at = static_cast<std::uint32_t>(texts_.size());
    texts_ += text;
    return at;
  }

  Item& find_or_add(const Stmt& q) {
    const std::string_view id = q.text_view(0);
    if (2 * (items_.size() + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(id) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == 0) {
        const auto id_at = keep(id);
        const auto name = q.text_view(1);
        const auto name_at = keep(name);
        const auto category = q.text_view(2);
        const auto category_at = keep(category);
        items_.push_back({id_at, static_cast<std::uint32_t>(id.size()), name_at, static_cast<std::uint32_t>(name.size()),
                          category_at, static_cast<std::uint32_t>(category.size()), 0, 0, 0});
        slots_[at] = static_cast<std::uint32_t>(items_.size());
        return items_.back();
      }
      Item& item = items_[slots_[at] - 1];
      if (text(item.id_at, item.id_size) == id) return item;
    }
  }

  void grow() {
    std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t n = 1; n <= items_.size(); ++n) {
      const Item& item = items_[n - 1];
      std::size_t at = std::hash<std::string_view>{}(text(item.id_at, item.id_size)) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = n;
    }
    slots_ = std::move(slots);
  }

  std::vector<Item> items_;
  std::vector<std::uint32_t> slots_;  // item number + 1, 0 = free; a power of two, at most half full
  std::string texts_;
};

}  // namespace

std::vector<ItemSalesFigures> item_sales_figures(Database& db, const std::string& business_id,
                                                 const std::string& branch_id, const DayRange& days,
                                                 std::optional<int> limit) {
  // Summed here rather than by GROUP BY: a year of a big shop is hundreds of thousands of rows,
  // and sorting them all to group them costs far more than adding them up in one pass.
  static constexpr const char* kDays =
      "SELECT item_id, name, category_name, pieces, revenue, profit FROM sales_item_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " ORDER BY business_date DESC";
  static constexpr const char* kMonths =
      "SELECT item_id, name, category_name, pieces, revenue, profit FROM sales_item_months"
      " WHERE business_id = ?1 AND month BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " ORDER BY month DESC";
  const MonthCut cut = cut_at_months(days);
  ItemTotals totals;
  if (!cut.months.first.empty()) {
    {
      auto q = db.prepare(kDays);
      q.args(business_id, cut.after.first, cut.after.last, branch_id);
      totals.add_rows(q);
    }
    auto months = db.prepare(kMonths);
    months.args(business_id, cut.months.first, cut.months.last, branch_id);
    totals.add_rows(months);
  }
  {
    auto q = db.prepare(kDays);
    q.args(business_id, cut.before.first, cut.before.last, branch_id);
    totals.add_rows(q);
  }

  using Item = ItemTotals::Item;
  std::vector<const Item*> sold;
  sold.reserve(totals.items().size());
  // A sold-out total (every sale deleted) leaves rows of zeros behind; they are not sales.
  for (const Item& item : totals.items())
    if (item.pieces > 1e-9) sold.push_back(&item);
  // Best sellers first: most pieces, then most revenue, then by id so equal items keep one order.
  auto before = [&](const Item* a, const Item* b) {
    if (a->pieces != b->pieces) return a->pieces > b->pieces;
    if (a->revenue != b->revenue) return a->revenue > b->revenue;
    return totals.text(a->id_at, a->id_size) < totals.text(b->id_at, b->id_size);
  };
  std::size_t count = sold.size();
  if (limit && static_cast<std::size_t>(std::max(*limit, 0)) < count) {
    count = static_cast<std::size_t>(std::max(*limit, 0));
    std::partial_sort(sold.begin(), sold.begin() + static_cast<std::ptrdiff_t>(count), sold.end(), before);
  } else {
    std::sort(sold.begin(), sold.end(), before);
  }
  std::vector<ItemSalesFigures> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Item& t = *sold[i];
    items.push_back({std::string(totals.text(t.id_at, t.id_size)), std::string(totals.text(t.name_at, t.name_size)),
                     std::string(totals.text(t.category_at, t.category_size)), t.pieces,
                     domain::round_money(t.revenue), domain::round_money(t.profit)});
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
