#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "billing/provider.hpp"
#include "billing/settings.hpp"
#include "core/clock.hpp"
#include "db/database.hpp"

namespace orvanta::billing {

// A Stripe-compatible payment service for deployments: checkout opens a hosted Checkout
// Session created over HTTPS; the service reports payments to POST /api/billing/webhook,
// whose notices are accepted only with a valid, recent Stripe-Signature.
class StripeProvider : public CheckoutProvider {
 public:
  // Throws ConfigError when a paid plan has no price id.
  StripeProvider(db::Database& db, BillingSettings settings, Clock clock = system_now_ms);

  std::string start_checkout(const CheckoutRequest& request) override;
  void add_routes(http::Router& router) override;

 private:
  http::Response receive_event(const http::Context& context);

  db::Database& db_;
  BillingSettings settings_;
  std::map<std::string, std::string, std::less<>> prices_;
  Clock clock_;
};

// application/x-www-form-urlencoded text of the fields, in order.
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace orvanta::billing
