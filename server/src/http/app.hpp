#pragma once
#include "config.hpp"
#include "http/listener.hpp"

namespace orvanta::http {

// The request handler of the whole server: API calls, then the built client.
Handler make_app(const Config& config);

}  // namespace orvanta::http
