// /inventory: items and their units, barcodes and labels, stock adjustments, expiry and the
// buying analytics.
#include <algorithm>
#include <vector>

#include "domain/expiry.hpp"
#include "domain/inventory_ops.hpp"
#include "domain/permissions.hpp"
#include "domain/sale_totals.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "render/label_pdf.hpp"
#include "routes/acting_member.hpp"
#include "routes/inventory_access.hpp"
#include "routes/inventory_json.hpp"
#include "routes/json_text.hpp"
#include "storage/inventory_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;
using storage::ItemRecord;

namespace {

// The lookup is scoped to the caller's business, so an item of another business answers 404 just
// like a missing one. The record is returned by value.
ItemRecord item_or_404(Request& req, const std::string& id) {
  auto item = storage::find_item(req.db, req.auth().business_id, id);
  if (!item) throw ApiError::not_found("Item not found.");
  return *item;
}

// An id field: a string id, or null/"" for none; an embedded record's _id is accepted too.
std::optional<std::optional<std::string>> reference(Fields& f, const json& body, const std::string& name) {
  // The outer nullopt means the field was not sent and is left as it is; an inner empty optional
  // means clear it. For example, null or "" clears, {"_id":"b1"} gives "b1", and 5 records a
  // problem.
  if (!body.contains(name)) return std::nullopt;
  const json& v = body[name];
  if (v.is_null()) return std::optional<std::string>{};
  if (v.is_object() && v.contains("_id") && v["_id"].is_string()) return v["_id"].get<std::string>();
  // A wrong type is recorded on f and also returns "not sent", so the draft keeps its value until
  // f.check() reports the problem.
  if (!v.is_string()) {
    f.problem(name + " must be an id");
    return std::nullopt;
  }
  std::string id = v.get<std::string>();
  if (id.empty()) return std::optional<std::string>{};
  return id;
}

// Only control bytes below 0x20 and DEL are refused. Bytes above 0x7F pass, so UTF-8 text is
// accepted.
bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

struct ItemPayload {
  ItemRecord draft;
  // read_item_payload replaces this with units when creating; it stays unchanged for an edit that
  // sends no stock fields.
  domain::StockInput stock = domain::StockInput::unchanged;
  domain::BarcodeRequest barcode;
};

// Lays the sent fields over `base` (an empty item when creating, the stored one when editing).
ItemPayload read_item_payload(const json& body, const ItemRecord& base, bool creating) {
  Fields f(body);
  // The draft starts as a copy of base, so every field the body leaves out keeps base's value.
  ItemPayload p{base, creating ? domain::StockInput::units : domain::StockInput::unchanged, {}};
  ItemRecord& d = p.draft;

  // An empty name is recorded as a problem but still assigned; f.check() at the end reports it.
  if (auto name = f.text("name", creating ? Need::required : Need::optional)) {
    if (name->empty()) f.problem("name must not be empty");
    d.name = *name;
  }
  if (auto branch = reference(f, body, "branchId")) d.branch_id = *branch;
  // Only a missing key is refused here. An explicit null or "" branchId leaves d.branch_id empty
  // and passes this check.
  if (creating && !d.branch_id && !body.contains("branchId")) f.problem("branchId is required");
  if (auto category = reference(f, body, "category")) d.category_id = *category;
  if (auto size = f.text("size", Need::optional, 100)) d.size = *size;
  if (auto batch = f.text("batchNumber", Need::optional, 64)) d.batch_number = *batch;
  // Null or empty text clears the date. A parsed date is stored in format_day's form, so dates
  // keep one format whatever form was sent.
  if (body.contains("expiryDate")) {
    if (body["expiryDate"].is_null()) {
      d.expiry_date.reset();
    } else if (auto text = f.text("expiryDate", Need::optional, 40); text && !text->empty()) {
      if (auto day = domain::parse_expiry_date(*text))
        d.expiry_date = domain::format_day(*day);
      else
        f.problem("expiryDate must be a date (YYYY-MM-DD)");
    } else {
      d.expiry_date.reset();
    }
  }

  // Becomes true when any count or items-per size of carton, roll, pack or piece is sent; prices
  // and itemsPerBox never set it.
  bool units_sent = false;
  // Returns whether the field was sent and accepted, writing it into the draft only then.
  auto unit_number = [&](const char* name, double& into, std::optional<double> min) {
    if (auto v = f.number(name, Need::optional, min)) {
      into = *v;
      return true;
    }
    return false;
  };
  // Stock counts may be below zero after a sale made without stock; sizes and prices may not.
  const std::optional<double> any, non_negative = 0.0;
  // The quantities take the empty minimum, so any sign is accepted.
  for (auto [name, field] : {std::pair{"quantityInCarton", &d.stock.quantityInCarton},
                             {"quantityInRoll", &d.stock.quantityInRoll},
                             {"quantityInPack", &d.stock.quantityInPack},
                             {"quantityInPiece", &d.stock.quantityInPiece}})
    units_sent |= unit_number(name, *field, any);
  // The items-per sizes must not be negative and, like the quantities, mark the stock as given in
  // units.
  for (auto [name, field] : {std::pair{"itemsPerCarton", &d.stock.itemsPerCarton},
                             {"itemsPerRoll", &d.stock.itemsPerRoll},
                             {"itemsPerPack", &d.stock.itemsPerPack}})
    units_sent |= unit_number(name, *field, non_negative);
  // Prices and the box size must not be negative and do not change how stock is read.
  for (auto [name, field] : {std::pair{"itemsPerBox", &d.items_per_box},
                             {"buyingPricePerCarton", &d.carton.buying},
                             {"sellingPricePerCarton", &d.carton.selling},
                             {"buyingPricePerRoll", &d.roll.buying},
                             {"sellingPricePerRoll", &d.roll.selling},
                             {"buyingPricePerPack", &d.pack.buying},
                             {"sellingPricePerPack", &d.pack.selling},
                             {"buyingPricePerBox", &d.box.buying},
                             {"sellingPricePerBox", &d.box.selling},
                             {"buyingPricePerPiece", &d.piece.buying},
                             {"sellingPricePerPiece", &d.piece.selling}})
    unit_number(name, *field, non_negative);
  // The total counts only when no unit field came. For example, {"totalQuantity":24} gives
  // total_only, while {"quantityInPiece":3,"totalQuantity":24} gives units.
  const bool total_sent = unit_number("totalQuantity", d.stock.totalQuantity, any);
  if (units_sent)
    p.stock = domain::StockInput::units;
  else if (total_sent)
    p.stock = domain::StockInput::total_only;

  // When neither key is sent, p.barcode stays default-built and the barcode is left to the domain
  // call as requested by that default.
  if (body.contains("barcode") || body.contains("barcodeSource")) {
    auto source = f.one_of("barcodeSource", Need::optional, {"MANUFACTURER", "KUDIRO_GENERATED"});
    auto code = f.text("barcode", Need::optional, 64);
    if (code && !printable(*code)) f.problem("barcode must be printable text");
    using Kind = domain::BarcodeRequest::Kind;
    // A generated source wins even if a code came with it, and the code is passed along. A
    // manufacturer code needs non-empty text. Anything else removes the barcode, for example
    // {"barcode":""} or a source with no code.
    if (source == std::optional<std::string>("KUDIRO_GENERATED"))
      p.barcode = {Kind::generated, code.value_or("")};
    else if (code && !code->empty())
      p.barcode = {Kind::manufacturer, *code};
    else
      p.barcode = {Kind::remove, ""};
  }
  // Comes last so that the problems from every field above are gathered before they are reported.
  f.check();
  return p;
}

// Bad values are pushed onto q.problems() rather than reported here; the caller's q.check()
// reports them together with the paging problems. barcodeStatus "added" maps to true and "missing"
// to false.
storage::ItemFilter read_list_filter(QueryFields& q) {
  storage::ItemFilter filter;
  filter.search = q.text("search");
  filter.branch_id = q.text("branchId");
  filter.category_id = q.text("category");
  if (auto status = q.text("barcodeStatus")) {
    if (*status == "added")
      filter.has_barcode = true;
    else if (*status == "missing")
      filter.has_barcode = false;
    else
      q.problems().push_back("barcodeStatus must be one of added, missing");
  }
  if (auto source = q.text("barcodeSource")) {
    if (*source == "MANUFACTURER" || *source == "KUDIRO_GENERATED")
      filter.barcode_source = *source;
    else
      q.problems().push_back("barcodeSource must be one of MANUFACTURER, KUDIRO_GENERATED");
  }
  return filter;
}

json items_json(const std::vector<ItemRecord>& items) {
  json out = json::array();
  for (const auto& item : items) out.push_back(item_json(item));
  return out;
}

// The price a label shows: the piece price, else the first unit the item sells in.
std::string label_price(const ItemRecord& item) {
  // For example, with no piece price, a carton price of 0 and a roll price of 1500, this gives
  // format_naira(1500) + " / roll". With no positive price at all it gives format_naira(0).
  if (item.piece.selling > 0) return render::format_naira(item.piece.selling);
  for (auto [price, unit] : {std::pair{item.carton.selling, "carton"}, {item.roll.selling, "roll"},
                             {item.pack.selling, "pack"}})
    if (price > 0) return render::format_naira(price) + " / " + unit;
  return render::format_naira(0);
}

// A barcode is at most 64 characters, so it spans at most 32 non-empty path segments.
constexpr int kMaxBarcodeSegments = 32;

// The path below /lookup/barcode, slashes kept; the router has already checked the prefix, which
// may only differ from the usual form by doubled slashes.
std::string barcode_in_path(const Request& req) {
  // The code comes from the raw path, not from the :codeN params, so its slashes stay in it. For
  // example, "/inventory/lookup/barcode//AB/12" gives "AB/12".
  const std::string& path = req.raw.path;
  auto at = path.find("barcode", path.find("/lookup"));
  // Skips every slash after "barcode", so doubled slashes do not become part of the code. Nothing
  // after them gives an empty code.
  at = path.find_first_not_of('/', at + std::string_view("barcode").size());
  return at == std::string::npos ? std::string() : path.substr(at);
}

void register_item_reads(Router& r) {
  // The list and the count use the same filter, so the total matches the pages. q.check() runs
  // only after both paging and filter are read, so all query problems come back at once.
  r.get("/inventory", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), item_readers());
    QueryFields q(req);
    auto page = read_paging(q);
    auto filter = read_list_filter(q);
    q.check();
    const auto& business = req.auth().business_id;
    auto items = storage::list_items(req.db, business, filter, storage::ItemOrder::by_name, page.limit, page.offset());
    return Reply::ok(paged(items_json(items), storage::count_items(req.db, business, filter), page));
  });

  // A code may hold "/" (sent plain or as %2F, which arrives decoded), so the rest of the path is
  // the code whatever its depth: one route per depth up to the longest code a barcode may have.
  auto lookup = [](Request& req) {
    require_any_permission(req.auth(), item_readers());
    const std::string code = barcode_in_path(req);
    auto item = storage::find_item_by_barcode(req.db, req.auth().business_id, code);
    if (!item) throw ApiError::not_found("No item carries the barcode " + code + ".");
    return Reply::ok(item_json(*item));
  };
  // Registers "/inventory/lookup/barcode/:code1", then ".../:code1/:code2", and so on up to 32
  // segments, all with one handler.
  std::string pattern = "/inventory/lookup/barcode";
  for (int depth = 1; depth <= kMaxBarcodeSegments; ++depth) {
    pattern += "/:code" + std::to_string(depth);
    r.get(pattern, Access::Signed, lookup);
  }

  // A single item opens to the same readers as the list, while details and history below need
  // view_inventory itself.
  r.get("/inventory/:id", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), item_readers());
    return Reply::ok(item_json(item_or_404(req, req.param("id"))));
  });

  r.get("/inventory/:id/details", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_inventory");
    auto item = item_or_404(req, req.param("id"));
    // Counts and sums over this item's stock adjustments, sent under stats next to the embedded
    // branch and category.
    auto stats = storage::adjustment_stats(req.db, item.business_id, item.id);
    json out = item_with_references_json(item);
    out["stats"] = {{"totalAdjustments", stats.count},
                    {"totalIncreased", number_json(stats.increased)},
                    {"totalDecreased", number_json(stats.decreased)}};
    return Reply::ok(out);
  });

  r.get("/inventory/:id/history", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_inventory");
    auto item = item_or_404(req, req.param("id"));
    json out = json::array();
    for (const auto& entry : storage::list_adjustments(req.db, item.business_id, item.id))
      out.push_back(adjustment_json(entry));
    return Reply::ok(out);
  });
}

void register_item_writes(Router& r) {
  // base carries the caller's business, so the new item belongs to it. The payload is read and
  // checked before the transaction opens, and the audit entry is written inside it before commit.
  r.post("/inventory", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    ItemRecord base;
    base.business_id = req.auth().business_id;
    auto p = read_item_payload(req.json(), base, true);
    storage::Transaction tx(req.db);
    auto item = domain::create_item(req.db, std::move(p.draft), p.stock, p.barcode);
    record_audit(req, "Created item " + item.name, "inventory", item.branch_id);
    tx.commit();
    return Reply::created(item_json(item));
  });

  r.patch("/inventory/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    // The transaction opens before the current item is read, so the read, the update and the audit
    // share it. The draft is built over the stored item, so unsent fields keep their stored
    // values.
    storage::Transaction tx(req.db);
    auto current = item_or_404(req, req.param("id"));
    auto p = read_item_payload(req.json(), current, false);
    auto item = domain::update_item(req.db, current, std::move(p.draft), p.stock, p.barcode);
    record_audit(req, "Updated item " + item.name, "inventory", item.branch_id);
    tx.commit();
    return Reply::ok(item_json(item));
  });

  r.del("/inventory/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    storage::Transaction tx(req.db);
    auto item = item_or_404(req, req.param("id"));
    // The item is loaded first so the audit can name it after the row is gone.
    storage::delete_item(req.db, item.business_id, item.id);
    record_audit(req, "Deleted item " + item.name, "inventory", item.branch_id);
    tx.commit();
    return Reply::ok({{"message", "Item deleted."}});
  });

  r.post("/inventory/:id/adjust-stock", Access::Signed, [](Request& req) {
    // The body is checked before the permission test below, which needs the type and quantity to
    // decide. The quantity must not be negative.
    const json& body = req.json();
    Fields f(body);
    auto type = f.one_of("adjustmentType", Need::required, {"increase", "decrease", "reset"});
    auto quantity = f.number("quantity", Need::required, 0.0);
    auto reason = f.text("reason", Need::required, 200);
    auto notes = f.text("notes", Need::optional, 1000);
    f.check();
    // Writing expired stock off (a reset to 0) is the expiry page's own right, and reaches no
    // further than the stock that page shows: items that carry an expiry date.
    const auto& ctx = req.auth();
    // Holders of manage_inventory pass outright. Others pass only a reset to 0 backed by
    // manage_expiry; for example, a manage_expiry-only role may send reset with 0 but not decrease
    // with 5.
    const bool manages_stock = domain::has_permission(ctx.role, ctx.permissions, "manage_inventory");
    const bool write_off = *type == "reset" && *quantity == 0;
    if (!manages_stock) require_permission(ctx, write_off ? "manage_expiry" : "manage_inventory");
    auto maker = member_acting_for(req, kRecordedBy);

    storage::Transaction tx(req.db);
    auto item = item_or_404(req, req.param("id"));
    // The expiry-date limit needs the loaded item, so it follows the permission check made from
    // the body alone.
    if (!manages_stock && !item.expiry_date)
      throw ApiError::forbidden("Only stock with an expiry date can be written off without manage_inventory.");
    // type is one of the three names checked above, so the parse result is dereferenced directly.
    // Empty notes are stored as absent.
    domain::AdjustmentInput in{*domain::parse_adjustment_type(*type), *quantity, *reason,
                               notes && !notes->empty() ? notes : std::nullopt, maker.id, maker.name};
    auto entry = domain::adjust_stock(req.db, item, in);
    // Quantities go through number_json, so whole counts read "12", not "12.0".
    record_audit(req,
                 "Adjusted stock of " + item.name + " (" + *type + "): " + number_json(entry.previous_quantity).dump() +
                     " to " + number_json(entry.updated_quantity).dump() + " pieces" +
                     sent_for_member_note(maker, "recorded"),
                 "inventory", item.branch_id);
    tx.commit();
    json out = adjustment_json(entry);
    // The item is read again so that the answer shows the stock as adjust_stock left it.
    out["item"] = item_json(*storage::find_item(req.db, item.business_id, item.id));
    return Reply::created(out);
  });
}

void register_barcode_routes(Router& r) {
  r.patch("/inventory/:id/barcode", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    const json& body = req.json();
    Fields f(body);
    auto source = f.one_of("barcodeSource", Need::optional, {"MANUFACTURER", "KUDIRO_GENERATED"});
    auto code = f.text("barcode", Need::optional, 64);
    if (code && !printable(*code)) f.problem("barcode must be printable text");
    // A source may come without a code, but a non-empty code must name its source.
    if (code && !code->empty() && !source) f.problem("barcodeSource is required with a barcode");
    f.check();

    storage::Transaction tx(req.db);
    auto item = item_or_404(req, req.param("id"));
    std::string action;
    // The request must repeat the stored code exactly. For example, with "K123" stored, sending
    // the generated source with "K123" writes nothing but the audit entry, while a missing or
    // different code is refused.
    if (source == std::optional<std::string>("KUDIRO_GENERATED")) {
      // A generated code is locked: it can be kept or removed, never typed over.
      if (!code || *code != item.barcode.value_or(""))
        throw ApiError::bad_request("A Kudiro-generated barcode cannot be typed in. Generate one instead.");
      action = "Kept barcode of " + item.name;
    } else {
      // With a manufacturer source or none, an empty or missing code is passed as "", which the
      // action text records as a removal.
      domain::set_manufacturer_barcode(req.db, item.business_id, item.id, code.value_or(""));
      action = code && !code->empty() ? "Set barcode " + *code + " on " + item.name : "Removed barcode of " + item.name;
    }
    record_audit(req, action, "inventory", item.branch_id);
    tx.commit();
    return Reply::ok(item_json(*storage::find_item(req.db, item.business_id, item.id)));
  });

  r.post("/inventory/:id/barcode/generate", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    storage::Transaction tx(req.db);
    auto item = item_or_404(req, req.param("id"));
    // The code comes from generate_item_barcode and is used in the audit text; the answer reads
    // the item back to show it.
    auto code = domain::generate_item_barcode(req.db, item.business_id, item.id);
    record_audit(req, "Generated barcode " + code + " for " + item.name, "inventory", item.branch_id);
    tx.commit();
    return Reply::ok(item_json(*storage::find_item(req.db, item.business_id, item.id)));
  });

  r.get("/inventory/:id/barcode/label.pdf", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_inventory");
    QueryFields q(req);
    // The copies default to 1 and are bounded to 1 through render::kMaxLabelCopies.
    auto copies = q.integer("copies", 1, 1, render::kMaxLabelCopies);
    q.check();
    auto item = item_or_404(req, req.param("id"));
    if (!item.barcode) throw ApiError::bad_request("This item has no barcode yet. Add or generate one first.");
    std::string pdf;
    try {
      pdf = render::render_label_sheet_pdf({item.name, label_price(item), *item.barcode}, static_cast<int>(copies));
    } catch (const render::UnprintableBarcode& e) {
      throw ApiError::bad_request(e.what());
    }
    auto reply = Reply::file(std::move(pdf), "application/pdf");
    // The file name is built from the item id.
    reply.headers["Content-Disposition"] = "attachment; filename=\"barcode-" + item.id + ".pdf\"";
    return reply;
  });
}

// About what one item's row of the buying analytics takes as text, to size the answer once.
constexpr std::size_t kStockRowTextGuess = 150;

void register_stock_reports(Router& r) {
  r.get("/inventory/analytics/stock", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_analytics");
    QueryFields q(req);
    auto branch = q.text("branchId");
    auto items = storage::stock_in_hand(req.db, req.auth().business_id, branch);
    // item points into items, which is not changed after rows are built, so the pointers stay
    // valid through the write-out.
    struct Row {
      const storage::StockInHand* item;
      double unit_cost, value;
    };
    std::vector<Row> rows;
    rows.reserve(items.size());
    double total_quantity = 0, total_value = 0;
    for (const auto& item : items) {
      // Cost of one piece, from the item's stock sizes and buying prices.
      double cost = domain::piece_cost(item.stock, item.buying);
      // Both figures go out to the kobo; the value comes from the unrounded cost, so 6 pieces of
      // a 1,000 carton of 3 are worth 2,000, not 6 x 333.33.
      rows.push_back({&item, domain::round_money(cost), domain::round_money(cost * item.stock.totalQuantity)});
      // The quantity total is summed as sent, with no rounding.
      total_quantity += item.stock.totalQuantity;
      // The total is what the rows sent add up to, so a reader can check it against them.
      total_value = domain::round_money(total_value + rows.back().value);
    }
    // Where the money sits: the dearest stock first.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value > b.value; });
    // A big shop's whole stock: written straight out as text, keys in the order the JSON library
    // writes an object's.
    std::string text;
    // Reserved once from the row count so the appends below do not grow the string again and
    // again.
    text.reserve(rows.size() * kStockRowTextGuess + 200);
    text = "{\"items\":[";
    for (const auto& row : rows) {
      // A comma goes before every row but the first, found by comparing addresses.
      if (&row != &rows.front()) text += ',';
      // Keys are written in sorted order, as the JSON library writes an object's: _id,
      // buyingPrice, category, name, quantity, sumBuyingPrice.
      text += "{\"_id\":";
      append_json_string(text, row.item->id);
      text += ",\"buyingPrice\":";
      append_number_text(text, row.unit_cost);
      text += ",\"category\":";
      append_json_string(text, row.item->category_name);
      text += ",\"name\":";
      append_json_string(text, row.item->name);
      text += ",\"quantity\":";
      append_number_text(text, row.item->stock.totalQuantity);
      text += ",\"sumBuyingPrice\":";
      append_number_text(text, row.value);
      text += '}';
    }
    text += "],\"summary\":";
    // Built as a json object and dumped, so its keys come out sorted as well.
    text += json{{"itemsCount", rows.size()},
                 {"totalQuantity", number_json(total_quantity)},
                 {"totalBuyingValue", number_json(total_value)}}
                .dump();
    text += '}';
    // Sent as a file body so the hand-built text goes out as it is, with the JSON content type.
    return Reply::file(std::move(text), "application/json");
  });

  r.get("/inventory/expiry", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_expiry");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::ItemFilter filter;
    filter.search = q.text("search");
    filter.branch_id = q.text("branchId");
    filter.category_id = q.text("category");
    // Only items with an expiry date are listed, the same stock the write-off rule in adjust-stock
    // allows.
    filter.with_expiry_only = true;
    // today is read once, so the range window and daysRemaining use the same day.
    const auto today = domain::business_today();
    // A missing range or "all" sets no date bounds. A window with no first day bounds only the
    // upper end.
    if (auto range_text = q.text("range"); range_text && *range_text != "all") {
      if (auto range = domain::parse_expiry_range(*range_text)) {
        auto window = domain::expiry_window(*range, today);
        if (window.first) filter.expiry_from = domain::format_day(*window.first);
        filter.expiry_to = domain::format_day(window.last);
      } else {
        q.problems().push_back("range must be one of all, expired, 1w, 2w, 1m, 2m, 3m");
      }
    }
    q.check();
    const auto& business = req.auth().business_id;
    auto items = storage::list_items(req.db, business, filter, storage::ItemOrder::by_expiry, page.limit,
                                     page.offset());
    json list = json::array();
    for (const auto& item : items) {
      json j = item_json(item);
      // daysRemaining is null when the item has no date or its stored text does not parse.
      auto day = item.expiry_date ? domain::parse_expiry_date(*item.expiry_date) : std::nullopt;
      j["daysRemaining"] = day ? json(domain::days_remaining(*day, today)) : json(nullptr);
      list.push_back(std::move(j));
    }
    return Reply::ok(paged(std::move(list), storage::count_items(req.db, business, filter), page));
  });

  r.get("/inventory/expiry/summary", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_expiry");
    QueryFields q(req);
    auto branch = q.text("branchId");
    const auto today = domain::business_today();
    // Each bucket's bound is the last day of that range's window counted from today; today itself
    // is passed as well, and expiry_counts does the counting.
    auto last = [&](domain::ExpiryRange range) { return domain::format_day(domain::expiry_window(range, today).last); };
    using R = domain::ExpiryRange;
    auto c = storage::expiry_counts(req.db, req.auth().business_id, branch, domain::format_day(today), last(R::week1),
                                    last(R::week2), last(R::month1), last(R::month2), last(R::month3));
    return Reply::ok({{"totalMonitored", c.monitored},
                      {"expiringIn3Months", c.in_3_months},
                      {"expiringIn2Months", c.in_2_months},
                      {"expiringIn1Month", c.in_1_month},
                      {"expiringIn2Weeks", c.in_2_weeks},
                      {"expiringIn1Week", c.in_1_week},
                      {"expired", c.expired}});
  });
}

}  // namespace

void register_categories_routes(Router& r);  // categories_routes.cpp

// The stock module's groups: /inventory and /categories/business.
void register_inventory_routes(Router& r) {
  // The categories routes are registered first, then items, barcodes and the reports.
  register_categories_routes(r);
  register_item_reads(r);
  register_item_writes(r);
  register_barcode_routes(r);
  register_stock_reports(r);
}

}  // namespace kudiro::routes
