#pragma once
#include <functional>
#include <optional>
#include <string>

#include "billing/provider.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"

namespace orvanta::billing {

// The default provider: a test checkout served by this server itself. Each checkout is a
// random, single-use session that expires after an hour; confirming it records the plan as
// active for 30 days and sends the payer back to the billing screen. No card data is asked for.
class SandboxProvider : public CheckoutProvider {
 public:
  using BaseUrl = std::function<std::string()>;
  SandboxProvider(db::Database& db, BaseUrl base_url, Clock clock = system_now_ms);

  std::string start_checkout(const CheckoutRequest& request) override;
  // GET and POST /billing/checkout/{sessionId}: the page and its confirmation.
  void add_routes(http::Router& router) override;

  static constexpr std::int64_t kSessionLifetimeMs = 60 * 60 * 1000;
  static constexpr std::int64_t kPeriodMs = 30LL * 24 * 60 * 60 * 1000;

 private:
  http::Response page(const std::string& session_id);
  // `peer`: the address the confirmation came from.
  http::Response confirm(const std::string& session_id, std::optional<std::string> peer);

  db::Database& db_;
  BaseUrl base_url_;
  Clock clock_;
};

}  // namespace orvanta::billing
