// The demo shop's price list and the documents it has issued: a dozen catalog entries (one
// priced in dollars for a foreign buyer), a dozen invoices in every state and five estimates.
#include <nlohmann/json.hpp>

#include "app/seed_hooks.hpp"
#include "domain/clock.hpp"
#include "storage/catalog_store.hpp"
#include "storage/document_store.hpp"

namespace kudiro::app {

namespace {

// One issued document as the register lists it. term goes into the JSON under whatever field name
// the caller passes.
struct DemoDocument {
  const char* id;
  const char* client;
  double amount;
  const char* date;
  const char* term;  // due date, or validity
  const char* status;
};

}  // namespace

void seed_demo_documents(storage::Database& db, const DemoBusiness& demo) {
  // Entries are positional in storage::CatalogFields. The last field holds NGN for every entry
  // except the export hamper, which holds USD.
  static const storage::CatalogFields catalog[] = {
      {"Indomie Noodles (carton)", "40 packs of 70 g", 9800, "product", "carton", "NGN"},
      {"Peak Milk Tin", "Evaporated, 160 g", 650, "product", "piece", "NGN"},
      {"Golden Penny Semovita", "10 kg bag", 11500, "product", "bag", "NGN"},
      {"Dangote Sugar", "1 kg", 1600, "product", "piece", "NGN"},
      {"Kings Vegetable Oil", "3 litres", 7200, "product", "bottle", "NGN"},
      {"Bag of Rice (50 kg)", "Parboiled, local", 78000, "product", "bag", "NGN"},
      {"Home Delivery", "Within Ikeja and Surulere", 1500, "service", "trip", "NGN"},
      {"Bulk Order Packing", "", 500, "service", "carton", "NGN"},
      {"Event Supply Planning", "Drinks and provisions for parties", 25000, "service", "event", "NGN"},
      {"Gift Hamper", "Assorted provisions in a basket", 35000, "product", "hamper", "NGN"},
      {"Shelf Stocking Visit", "", 4000, "service", "hour", "NGN"},
      {"Export Hamper", "Shipped abroad; priced for foreign buyers", 120, "product", "hamper", "USD"},
  };
  // Statuses are stored as written and are never worked out from the dates. The twelve invoices
  // mix Paid, Overdue and Pending.
  static const DemoDocument invoices[] = {
      {"INV-1024", "Mama Put Kitchen", 45000, "2026-10-02", "2026-10-16", "Paid"},
      {"INV-2187", "Emeka Nwosu", 18500, "2026-10-09", "2026-10-23", "Paid"},
      {"INV-3310", "Blessing Udoh Catering", 126000, "2026-10-15", "2026-11-15", "Paid"},
      {"INV-4052", "St. Mary's School Canteen", 230000, "2026-10-21", "2026-11-21", "Overdue"},
      {"INV-4479", "Tunde Bakare", 9800, "2026-10-28", "2026-11-11", "Paid"},
      {"INV-5126", "Halima Sani", 35000, "2026-11-03", "2026-11-17", "Overdue"},
      {"INV-5903", "Yusuf Bello Stores", 78000, "2026-11-10", "2026-12-10", "Pending"},
      {"INV-6341", "Adaeze Okafor", 14300, "2026-11-18", "2026-12-02", "Paid"},
      {"INV-7015", "Ngozi Eze Events", 61500, "2026-11-25", "2026-12-25", "Pending"},
      {"INV-7788", "Chiamaka Obi", 7200, "2026-12-01", "2026-12-15", "Pending"},
      {"INV-8460", "Segun Ogunleye", 23000, "2026-12-05", "2026-12-19", "Pending"},
      {"INV-9132", "Lekki Residents Association", 150000, "2026-12-09", "2027-01-09", "Pending"},
  };
  // Estimates carry a validity period in words where invoices carry a due date. Their statuses are
  // Pending, Approved and Rejected.
  static const DemoDocument estimates[] = {
      {"EST-1207", "Ngozi Eze Events", 95000, "2026-11-20", "30 days", "Pending"},
      {"EST-2876", "St. Mary's School Canteen", 410000, "2026-11-22", "14 days", "Approved"},
      {"EST-4413", "Ibrahim Musa", 27500, "2026-11-30", "30 days", "Rejected"},
      {"EST-6620", "Funmilayo Adebayo", 52000, "2026-12-04", "7 days", "Pending"},
      {"EST-8095", "Lekki Residents Association", 180000, "2026-12-08", "30 days", "Approved"},
  };

  // The catalog entries and every document share this one transaction, which is committed at the
  // end.
  storage::Transaction tx(db);
  for (const auto& entry : catalog) storage::insert_catalog_item(db, demo.business_id, entry, domain::now_iso());
  // Builds each document as JSON and stores it by its own id in the named collection, passing the
  // owner's id. The body repeats the id and the creation time.
  auto put = [&](const char* collection, const DemoDocument& d, const char* term_field) {
    // Created at nine on the issue day, so the register lists them in the order they were made.
    const std::string created = std::string(d.date) + "T09:00:00.000Z";
    // term_field is "due" for invoices and "validity" for estimates, so one DemoDocument shape
    // serves both.
    nlohmann::json body{{"id", d.id},     {"client", d.client},       {"amount", d.amount}, {"date", d.date},
                        {term_field, d.term}, {"status", d.status},   {"createdAt", created}};
    // body.dump() writes compact JSON. The same created string is stored inside the body and
    // passed as the row's time.
    storage::put_document(db, demo.business_id, collection, d.id, body.dump(), demo.owner_id, created);
  };
  for (const auto& d : invoices) put("invoices", d, "due");
  for (const auto& d : estimates) put("estimates", d, "validity");
  tx.commit();
}

}  // namespace kudiro::app
