#pragma once
// For tests only: a full disk without a full disk. Caps the database of this process at `pages`
// pages (PRAGMA max_page_count), on every pooled and writer connection at its next lease; 0 lifts
// the cap. The program itself never calls it.
#include <cstdint>

namespace kudiro::storage {

void limit_database_pages(std::int64_t pages);

}  // namespace kudiro::storage
