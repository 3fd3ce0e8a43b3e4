#pragma once
#include <optional>
#include <string>

#include "app/seed_hooks.hpp"
#include "mail/mailer.hpp"
#include "storage/database.hpp"

namespace kudiro::app {

struct DemoPasswords {
  std::string owner = "demo-owner-1";
  std::string cashier = "demo-cashier-1";
  std::string clerk = "demo-clerk-1";
};

inline constexpr const char* kDemoOwnerEmail = "owner@demo.kudiro.test";
inline constexpr const char* kDemoCashierEmail = "cashier@demo.kudiro.test";
inline constexpr const char* kDemoClerkEmail = "clerk@demo.kudiro.test";

// Seeds the demo business once; nullopt when it is already there. Its files go to uploads_dir.
std::optional<DemoBusiness> seed_demo(storage::Database& db, mail::Mailer& mailer, const DemoPasswords& passwords,
                                      const std::filesystem::path& uploads_dir);

}  // namespace kudiro::app
