/*
 * Relays typing notices from sockets to the other participants of a conversation. A notice must
 * name a conversation, get past the throttle and come from a participant, in that order. The
 * throttle stands before the database read, so a steady typist costs at most one read per
 * conversation and interval.
 */
#include "community/conversations/typing.hpp"

#include <boost/json.hpp>
#include <vector>

#include "community/conversations/store.hpp"
#include "core/clock.hpp"
#include "realtime/hub.hpp"

namespace orvanta::community {
namespace {
// Past this many remembered pairs the stale ones are dropped, so the memory stays small.
constexpr std::size_t kPruneAbove = 4096;
}  // namespace

bool TypingThrottle::admit(const std::string& user_id, const std::string& conversation_id, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // Only entries at least an interval old go, and those would be admitted anyway, so pruning
  // changes no answer.
  if (last_.size() > kPruneAbove)
    std::erase_if(last_, [now](const auto& entry) { return now - entry.second >= kTypingIntervalMs; });
  auto [it, fresh] = last_.try_emplace({user_id, conversation_id}, now);
  if (fresh) return true;
  if (now - it->second < kTypingIntervalMs) return false;
  // Only an admitted notice moves the time: with notices at 0, 1500 and 2100 ms the second is
  // refused and the third goes out.
  it->second = now;
  return true;
}

void listen_to_typing(const std::shared_ptr<const CommunityContext>& context) {
  auto throttle = std::make_shared<TypingThrottle>();
  context->hub.on("typing", [context, throttle](const http::Principal& from, const boost::json::value& data) {
    const auto* object = data.if_object();
    const auto* id = object ? object->if_contains("conversationId") : nullptr;
    if (!id || !id->is_string()) return;
    const std::string conversation_id(id->get_string());
    if (!throttle->admit(from.user_id, conversation_id, system_now_ms())) return;
    std::vector<std::string> others;
    bool participant = false;
    for (auto& user : context->db.read([&](db::Session& s) { return participant_ids(s, conversation_id); })) {
      if (user == from.user_id)
        participant = true;
      else
        others.push_back(std::move(user));
    }
    // Knowing a conversation's id is not enough: an outsider's notice ends here, unanswered.
    if (!participant) return;
    context->hub.publish(others, "typing:start",
                         boost::json::object{{"conversationId", conversation_id}, {"userId", from.user_id}});
  });
}

}  // namespace orvanta::community
