#pragma once
#include <string>

namespace orvanta::http {

// The signed-in caller of an authenticated call or of an open WebSocket.
struct Principal {
  std::string user_id;
  std::string session_id;  // the sign-in this access token belongs to
};

}  // namespace orvanta::http
