#pragma once
#include "db/database.hpp"

namespace orvanta::realtime {
class Hub;
}

namespace orvanta::community {

// What the community's calls work with, taken from the server's services when the module is
// installed; lives as long as the routes.
struct CommunityContext {
  db::Database& db;
  realtime::Hub& hub;
};

}  // namespace orvanta::community
