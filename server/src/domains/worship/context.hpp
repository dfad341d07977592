#pragma once
#include "db/database.hpp"

namespace orvanta::worship {

// What the worship calls work with, taken from the server's services when the module is
// installed; lives as long as the routes.
struct WorshipContext {
  db::Database& db;
};

}  // namespace orvanta::worship
