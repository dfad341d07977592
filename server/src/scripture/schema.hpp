#pragma once
#include <vector>

#include "db/migrations.hpp"

namespace orvanta::scripture {

// Tables of the Bible texts and cross-references (filled by the import, read by the calls).
std::vector<db::Migration> migrations();

}  // namespace orvanta::scripture
