#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "community/context.hpp"

namespace orvanta::community {

inline constexpr std::int64_t kTypingIntervalMs = 2000;

// Lets one typing notice per user and conversation through every interval: a member typing
// steadily is announced often enough for the others' 4-second expiry, and no faster.
class TypingThrottle {
 public:
  // True when the notice goes out (and the interval starts again).
  bool admit(const std::string& user_id, const std::string& conversation_id, std::int64_t now);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::int64_t> last_;  // when each pair was last announced
};

// Answers the "typing" notices sockets send: from a participant of the conversation, announced
// to the other participants as "typing:start"; anything else is ignored.
void listen_to_typing(const std::shared_ptr<const CommunityContext>& context);

}  // namespace orvanta::community
