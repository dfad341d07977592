#pragma once
#include <boost/json/object.hpp>

#include "community/groups/store.hpp"

namespace orvanta::community {

// A group among the caller's: its plan as the caller's progress.
boost::json::object my_group_json(const GroupCard& card);
// A group to discover: its category and its plan's title and length.
boost::json::object discover_group_json(const GroupCard& card);
boost::json::object group_detail_json(const GroupDetail& detail);

}  // namespace orvanta::community
