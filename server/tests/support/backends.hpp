#pragma once
#include <gtest/gtest.h>

#include "test_database.hpp"

namespace orvanta::testing {

// Runs a parameterised suite once per backend. The PostgreSQL runs need
// ORVANTA_TEST_DATABASE_URL; without it they fail rather than pass unnoticed.
inline auto all_backends() { return ::testing::Values(db::Backend::sqlite, db::Backend::postgres); }

struct BackendName {
  std::string operator()(const ::testing::TestParamInfo<db::Backend>& param) const { return backend_name(param.param); }
};

}  // namespace orvanta::testing
