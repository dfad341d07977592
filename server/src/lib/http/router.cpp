/*
 * Compiles path patterns into typed segments at registration and picks, for a request, the route
 * whose segments fit the path most specifically. The add functions fill a Route in different ways;
 * insert() validates it and appends to routes_ and compiled_ together. match() splits the raw path
 * the same way, ranks the candidates and percent-decodes only the winner's parameters. A found
 * RouteMatch points into routes_, so register routes before matching begins: a later insertion can
 * move the vector's elements, and nothing here locks.
 */
#include "http/router.hpp"

#include <algorithm>
#include <stdexcept>

namespace orvanta::http {
namespace {

// Empty segments are kept, so a trailing slash matters: "/a" gives ["a"], "/a/" gives ["a", ""]
// and "/" gives [""]. A path without a leading slash gives no segments. The views point into the
// caller's text, which has to outlive them.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty() || path.front() != '/') return parts;
  path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// At most 18 digits keeps the value below 10^18, within a 64-bit integer, so PathParams::integer()
// cannot overflow on a segment accepted here. A 19-digit segment fails an int parameter but can
// still match a {name} one.
bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::string& PathParams::text(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) throw std::out_of_range("no path parameter " + std::string(name));
  return it->second;
}

std::int64_t PathParams::integer(std::string_view name) const { return std::stoll(text(name)); }

void Router::add(std::string method, std::string pattern, RouteHandler handler, RouteOptions options) {
  insert({std::move(method), std::move(pattern), std::move(handler), std::move(options), {}});
}

void Router::add_with_quick_answer(std::string method, std::string pattern, QuickHandler quick, RouteHandler handler,
                                   RouteOptions options) {
  if (options.authenticated || options.guard || options.rate)
    throw std::invalid_argument("a call answered from memory has no caller, guard or rate limit: " + pattern);
  insert({std::move(method), std::move(pattern), std::move(handler), std::move(options), {}, std::move(quick)});
}

void Router::add_stream(std::string method, std::string pattern, StreamHandler stream, RouteOptions options) {
  insert({std::move(method), std::move(pattern), {}, std::move(options), std::move(stream)});
}

void Router::insert(Route route) {
  const std::string& method = route.method;
  const std::string& pattern = route.pattern;
  const auto& options = route.options;
  // The index is taken before routes_ grows, so it is the position this route gets when it is
  // appended below.
  Compiled compiled{{}, routes_.size()};
  if (pattern.empty() || pattern.front() != '/') throw std::invalid_argument("pattern must start with /: " + pattern);
  if (options.guard && !options.authenticated)
    throw std::invalid_argument("a guarded route needs a caller: " + pattern);
  for (auto part : split_path(pattern)) {
    if (part.size() >= 2 && part.front() == '{' && part.back() == '}') {
      std::string_view inner = part.substr(1, part.size() - 2);
      const auto colon = inner.find(':');
      std::string_view name = inner.substr(0, colon);
      std::string_view type = colon == std::string_view::npos ? "" : inner.substr(colon + 1);
      if (name.empty()) throw std::invalid_argument("unnamed parameter in " + pattern);
      if (!compiled.segments.empty() && compiled.segments.back().kind == SegmentKind::rest)
        throw std::invalid_argument("a {name*} parameter must come last in " + pattern);
      if (name == "*") throw std::invalid_argument("unnamed parameter in " + pattern);
      if (name.back() == '*' && type.empty())
        compiled.segments.push_back({SegmentKind::rest, std::string(name.substr(0, name.size() - 1))});
      else if (type.empty())
        compiled.segments.push_back({SegmentKind::text, std::string(name)});
      else if (type == "int")
        compiled.segments.push_back({SegmentKind::integer, std::string(name)});
      else
        throw std::invalid_argument("unknown parameter type in " + pattern);
    } else {
      // Braces have to enclose a whole segment: "v{id}" or "{id" is refused instead of being taken
      // as fixed text.
      if (part.find_first_of("{}") != std::string_view::npos) throw std::invalid_argument("bad segment in " + pattern);
      if (!compiled.segments.empty() && compiled.segments.back().kind == SegmentKind::rest)
        throw std::invalid_argument("a {name*} parameter must come last in " + pattern);
      compiled.segments.push_back({SegmentKind::fixed, std::string(part)});
    }
  }
  // Parameter names do not tell routes apart: "/a/{x}" and "/a/{y}" clash under one method, while
  // "/a/{x}" and "/a/{x:int}" differ in kind and may coexist.
  for (const auto& other : compiled_) {
    const Route& existing = routes_[other.route];
    if (existing.method != method || other.segments.size() != compiled.segments.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < other.segments.size() && same; ++i)
      same = other.segments[i].kind == compiled.segments[i].kind &&
             (other.segments[i].kind != SegmentKind::fixed || other.segments[i].value == compiled.segments[i].value);
    if (same) throw std::invalid_argument("duplicate route " + method + " " + pattern);
  }
  // Storing comes after the checks, so a refused pattern leaves the table unchanged. `method` and
  // `pattern` refer into `route` and must not be read after this move.
  routes_.push_back(std::move(route));
  compiled_.push_back(std::move(compiled));
}

RouteMatch Router::match(std::string_view method, std::string_view path) const {
  const auto parts = split_path(path);
  RouteMatch result;
  const Compiled* best = nullptr;
  std::vector<int> best_rank;
  for (const auto& candidate : compiled_) {
    const bool rest = !candidate.segments.empty() && candidate.segments.back().kind == SegmentKind::rest;
    // A rest parameter takes one segment or more: "/files/{p*}" has two segments and accepts
    // "/files/a/b" with three, but not "/files" with one. Other patterns need the exact count.
    if (rest ? parts.size() < candidate.segments.size() : candidate.segments.size() != parts.size()) continue;
    std::vector<int> rank;
    bool ok = true;
    for (std::size_t i = 0; i < candidate.segments.size() && ok; ++i) {
      const auto& segment = candidate.segments[i];
      switch (segment.kind) {
        case SegmentKind::fixed:
          ok = segment.value == parts[i];
          break;
        case SegmentKind::integer:
          ok = all_digits(parts[i]);
          break;
        case SegmentKind::text:
          ok = !parts[i].empty();
          break;
        case SegmentKind::rest:
          ok = std::none_of(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end(),
                            [](std::string_view part) { return part.empty(); });
          break;
      }
      rank.push_back(static_cast<int>(segment.kind));
    }
    if (!ok) continue;
    const Route& route = routes_[candidate.route];
    // Recorded before the method check and before ranking, so it is set even if the call ends as
    // method_not_allowed or another route wins.
    if (route.options.secret_path) result.secret_pattern = route.pattern;
    if (route.method != method) {
      if (std::find(result.allowed.begin(), result.allowed.end(), route.method) == result.allowed.end())
        result.allowed.push_back(route.method);
      continue;
    }
    // Ranks compare from left to right: for "/files/12", "/files/{id:int}" has [2, 1] and beats
    // "/files/{name}" with [2, 0]. Two matching routes of one method cannot tie, because insert()
    // refuses patterns equal in kinds and fixed text.
    if (!best || rank > best_rank) {
      best = &candidate;
      best_rank = std::move(rank);
    }
  }
  if (!best) {
    result.kind = result.allowed.empty() ? RouteMatch::Kind::not_found : RouteMatch::Kind::method_not_allowed;
    return result;
  }
  for (std::size_t i = 0; i < best->segments.size(); ++i) {
    const auto& segment = best->segments[i];
    if (segment.kind == SegmentKind::fixed) continue;
    // A {name*} parameter keeps its segments' slashes; each segment is decoded on its own.
    const std::size_t end = segment.kind == SegmentKind::rest ? parts.size() : i + 1;
    std::string value;
    for (std::size_t j = i; j < end; ++j) {
      // Decoding comes after splitting, so "%2F" never adds a segment: in a {name} parameter
      // "a%2Fb" becomes the value "a/b". In a rest parameter it is refused, since the joined value
      // could not tell it from a real separator.
      auto decoded = percent_decode(parts[j], false);
      if (!decoded || (segment.kind == SegmentKind::rest && decoded->find('/') != std::string::npos)) {
        result.kind = RouteMatch::Kind::not_found;
        return result;
      }
      value += (j == i ? "" : "/") + *decoded;
    }
    result.params.set(segment.value, std::move(value));
  }
  result.kind = RouteMatch::Kind::found;
  result.route = &routes_[best->route];
  result.allowed.clear();
  return result;
}

}  // namespace orvanta::http
