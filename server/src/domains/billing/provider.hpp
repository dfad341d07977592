#pragma once
#include <string>

#include "billing/rules.hpp"
#include "http/router.hpp"

namespace orvanta::billing {

struct CheckoutRequest {
  std::string organization_id;
  Plan plan;
  std::string return_address;  // the billing screen the payer comes back to
  std::string user_id;         // the admin who asked
  std::string customer_email;
};

// Where an organization pays for its plan. The billing calls stay the same whichever
// provider a deployment uses; each provider adds the routes it needs (its page, its notices).
class CheckoutProvider {
 public:
  virtual ~CheckoutProvider() = default;
  // The address of the payment page to open; throws http::HttpError when none can be made.
  virtual std::string start_checkout(const CheckoutRequest& request) = 0;
  virtual void add_routes(http::Router& router) = 0;
};

}  // namespace orvanta::billing
