/*
 * Collects every endpoint group's register function and runs each one, in list order, on the one
 * router passed in. A group has to be both declared and listed here. A group that is declared but
 * not listed adds no routes.
 */
#include "routes/route_table.hpp"

namespace kudiro::routes {

// One line per endpoint group: declare its register function here, then list it below.
void register_health_routes(http::Router&);
void register_auth_routes(http::Router&);
void register_business_routes(http::Router&);
void register_users_routes(http::Router&);
void register_branches_routes(http::Router&);
void register_audit_routes(http::Router&);
void register_upload_routes(http::Router&);
void register_collections_routes(http::Router&);
// One declaration can name several groups. Each still has to appear in the list below.
void register_customers_routes(http::Router&), register_sales_routes(http::Router&), register_analytics_routes(http::Router&), register_debts_routes(http::Router&);
void register_inventory_routes(http::Router&);
void register_expenses_routes(http::Router&);
void register_fashion_routes(http::Router&);
void register_referrals_routes(http::Router&), register_wallet_routes(http::Router&), register_payment_methods_routes(http::Router&);
void register_catalog_routes(http::Router&);
void register_suppliers_routes(http::Router&);
void register_reports_routes(http::Router&);

void register_all_routes(http::Router& router) {
  for (auto group : {
           register_health_routes,
           register_auth_routes,
           register_business_routes,
           register_users_routes,
           register_branches_routes,
           register_audit_routes,
           register_upload_routes,
           register_collections_routes,
           register_customers_routes, register_sales_routes, register_analytics_routes, register_debts_routes,
           register_inventory_routes,
           register_expenses_routes,
           register_fashion_routes,
           register_referrals_routes, register_wallet_routes, register_payment_methods_routes,
           register_catalog_routes,
           register_suppliers_routes,
           register_reports_routes,
       })
    group(router);
}

}  // namespace kudiro::routes
