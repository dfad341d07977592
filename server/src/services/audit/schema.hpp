#pragma once
#include <vector>

#include "db/migrations.hpp"

namespace orvanta::audit {

// The audit log's table. Other domains write and read it through audit/log.hpp.
std::vector<db::Migration> migrations();

}  // namespace orvanta::audit
