/*
 * Attaches a membership check to a route and hands its result to the handler. scoped() stores the
 * required role and feature in a guard; on a request the guard loads the caller's membership,
 * applies check_access and leaves an Access in the context, which access() then reads.
 */
#include "organizations/public/scope.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "http/errors.hpp"
#include "organizations/features.hpp"
#include "organizations/rules.hpp"
#include "organizations/store.hpp"

namespace orvanta::organizations {
namespace {

class ScopeGuard : public http::Guard {
 public:
  ScopeGuard(db::Database& db, Scope scope) : db_(db), scope_(scope) {}

  void check(http::Context& context) const override {
    std::string organization_id = context.params.text("orgId");
    const auto membership =
        db_.read([&](db::Session& s) { return find_membership(s, organization_id, context.user().user_id); });
    if (const auto refusal = check_access(membership, scope_.least, scope_.feature))
      throw http::HttpError(refusal->status, refusal->message);
    // Reached only with a membership, since check_access refuses when there is none.
    context.scope = Access{std::move(organization_id), membership->role};
  }

  const Scope& scope() const { return scope_; }

 private:
  db::Database& db_;
  Scope scope_;
};

}  // namespace

http::RouteOptions scoped(db::Database& db, Role least, std::optional<std::string_view> feature) {
  if (feature) {
    // The catalogue's own text, which outlives every route.
    const auto* key = std::find(kFeatureKeys.begin(), kFeatureKeys.end(), *feature);
    if (key == kFeatureKeys.end()) throw std::invalid_argument("unknown feature " + std::string(*feature));
    feature = *key;
  }
  http::RouteOptions options = http::signed_in();
  options.guard = std::make_shared<const ScopeGuard>(db, Scope{least, feature});
  return options;
}

// Throws std::bad_any_cast if the route's guard did not store an Access.
const Access& access(const http::Context& context) { return std::any_cast<const Access&>(context.scope); }

std::optional<Scope> scope_of(const http::RouteOptions& options) {
  // Gives null both for a route without a guard and for one with another kind of guard.
  const auto guard = std::dynamic_pointer_cast<const ScopeGuard>(options.guard);
  if (!guard) return std::nullopt;
  return guard->scope();
}

}  // namespace orvanta::organizations
