// The chat's calls over real sockets, on SQLite and PostgreSQL, against the demo data: who may
// make each call, who hears each event, what a deleted message leaves behind, paging while
// messages arrive, the running of groups and membership following the organization.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "demo_calls_fixture.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::Attempt;
using testing::Rung;
using testing::text;
using testing::WebSocketClient;

class CommunityConversations : public testing::DemoCallsFixture {
 protected:
  std::string snapshot() override {
    return dump(
        {"SELECT id, type, COALESCE(title, ''), CAST(last_activity_at AS TEXT) FROM conversations ORDER BY id",
         "SELECT conversation_id, user_id, role FROM conversation_participants ORDER BY conversation_id, user_id",
         "SELECT id, COALESCE(content, ''), CAST(is_edited AS TEXT), CAST(is_deleted AS TEXT), "
         "CAST(is_pinned AS TEXT) FROM messages ORDER BY id",
         "SELECT conversation_id, user_id, CAST(last_read_seq AS TEXT) FROM conversation_reads "
         "ORDER BY conversation_id, user_id",
         "SELECT CAST(COUNT(*) AS TEXT) FROM audit_entries"});
  }

  // A call as a person of the ladder (or any signed-in token).
  testing::HttpResult call(const std::string& token, const std::string& method, const std::string& path,
                           const std::optional<json::value>& body = std::nullopt) {
    return demo().call(method, target(path), token,
                       body ? std::optional<std::string>(json::serialize(*body)) : std::nullopt);
  }

  std::string conversation_named(const std::string& who, const std::string& title) {
    const auto list = data(as(who, "GET", "/conversations"));
    for (const auto& c : list.as_array())
      if (c.at("title").is_string() && text(c, "title") == title) return text(c, "id");
    ADD_FAILURE() << "no conversation " << title << " for " << who;
    return "";
  }

  json::value send(const std::string& who, const std::string& conversation, const std::string& content,
                   const std::optional<std::string>& reply_to = std::nullopt) {
    json::object body{{"content", content}};
    if (reply_to) body["replyToId"] = *reply_to;
    return data(as(who, "POST", "/conversations/" + conversation + "/messages", body), 201);
  }

  // A church member's user id by first name.
  std::string member_id(const std::string& first_name) {
    const auto members = data(as("ana", "GET", "/members"));
    for (const auto& m : members.as_array())
      if (text(m, "firstName") == first_name) return text(m, "id");
    ADD_FAILURE() << "no member " << first_name;
    return "";
  }

  std::unique_ptr<WebSocketClient> socket_of(const std::string& who) {
    auto socket = std::make_unique<WebSocketClient>(demo().port(), "/api/ws?token=" + token(who));
    // The upgrade completes before the hub lists the socket: a ping's answer says it is listed.
    socket->send(R"({"event":"ping","data":null})");
    const auto pong = socket->receive();
    EXPECT_TRUE(pong && json::parse(*pong).at("event") == "pong");
    return socket;
  }

  // The next event's name and data (fails when none comes).
  static json::object next_event(WebSocketClient& socket) {
    const auto received = socket.receive();
    EXPECT_TRUE(received) << "no event arrived";
    return received ? json::parse(*received).as_object() : json::object{};
  }
};

TEST_P(CommunityConversations, EveryCallForEveryRole) {
  start();
  const auto& ladder = this->ladder();
  const auto person = [&](Rung rung) -> const testing::Person& { return ladder[rung]; };
  const std::vector<Rung> members{Rung::viewer, Rung::member, Rung::contributor, Rung::manager, Rung::admin};
  // A group of the whole ladder, made by its admin.
  json::array everyone;
  for (const auto rung : members)
    if (rung != Rung::admin) everyone.emplace_back(person(rung).id);
  const std::string group =
      text(data(call(person(Rung::admin).token, "POST", "/conversations",
                     json::object{{"type", "group"}, {"title", "Escalera"}, {"participantIds", everyone}}),
                201),
           "id");
  const std::string in_group = "/conversations/" + group;
  const std::string pinned_message = text(
      data(call(person(Rung::admin).token, "POST", in_group + "/messages", json::object{{"content", "Fijable"}}), 201),
      "id");

  // Paths made for each allowed attempt: the caller's own message, or a fresh group of theirs.
  const auto own_message = [&](const Attempt& attempt) {
    if (!attempt.allowed) return target(in_group + "/messages/" + pinned_message);
    const auto sent =
        call(person(attempt.rung).token, "POST", in_group + "/messages", json::object{{"content", "Mío"}});
    return target(in_group + "/messages/" + text(sent.json().at("data"), "id"));
  };
  const auto other_than = [&](Rung rung) { return person(rung == Rung::viewer ? Rung::member : Rung::viewer).id; };
  const auto own_group = [&](const Attempt& attempt) {
    if (!attempt.allowed) return target(in_group);
    const auto made = call(person(attempt.rung).token, "POST", "/conversations",
                           json::object{{"type", "group"},
                                        {"title", "Propio"},
                                        {"participantIds", json::array{json::value(other_than(attempt.rung))}}});
    return target("/conversations/" + text(made.json().at("data"), "id"));
  };
  const auto in_own_group = [&](std::string rest) {
    return [&, rest](const Attempt& attempt) {
      std::string path = own_group(attempt);
      const std::string who = attempt.allowed ? other_than(attempt.rung) : person(Rung::viewer).id;
      std::string suffix = rest;
      if (const auto at = suffix.find("{user}"); at != std::string::npos) suffix.replace(at, 6, who);
      return path + suffix;
    };
  };
  const auto direct_body = [&](const Attempt& attempt) {
    return json::serialize(
        json::object{{"type", "direct"}, {"participantIds", json::array{json::value(other_than(attempt.rung))}}});
  };
  const std::string message_path = target(in_group + "/messages/" + pinned_message);
  const json::object renamed{{"title", "Nuevo nombre"}};

  run_authorization_table({
      {"list conversations", "GET", target("/conversations"), {}, Rung::viewer, "chat", 200},
      {"start a direct conversation", "POST", target("/conversations"), direct_body, Rung::viewer, "chat"},
      {"read a conversation", "GET", target(in_group), {}, Rung::viewer, "chat", 200},
      {"read messages", "GET", target(in_group + "/messages"), {}, Rung::viewer, "chat", 200},
      {"send a message", "POST", target(in_group + "/messages"), json::object{{"content", "Hola"}}, Rung::viewer,
       "chat", 201},
      {"edit a message", "PATCH", own_message, json::object{{"content", "Corregido"}}, Rung::viewer, "chat", 200},
      {"delete a message", "DELETE", own_message, {}, Rung::viewer, "chat", 204},
      {"pin a message", "POST", message_path + "/pin", {}, Rung::viewer, "chat", 204},
      {"read the pinned", "GET", target(in_group + "/pinned"), {}, Rung::viewer, "chat", 200},
      {"unpin a message", "DELETE", message_path + "/pin", {}, Rung::viewer, "chat", 204},
      {"search", "GET", target(in_group + "/search?q=hola"), {}, Rung::viewer, "chat", 200},
      {"mark read", "POST", target(in_group + "/read"), {}, Rung::viewer, "chat", 204},
      {"rename a group", "PATCH", own_group, renamed, Rung::viewer, "chat", 204},
      {"add a participant", "POST", in_own_group("/participants"),
       [&](const Attempt& attempt) {
         const auto newcomer = attempt.rung == Rung::contributor ? Rung::manager : Rung::contributor;
         return json::serialize(json::object{{"userId", person(newcomer).id}});
       },
       Rung::viewer, "chat"},
      {"change a role", "PATCH", in_own_group("/participants/{user}/role"), json::object{{"role", "moderator"}},
       Rung::viewer, "chat", 204},
      {"remove a participant", "POST", in_own_group("/participants/{user}/kick"), {}, Rung::viewer, "chat", 204},
  });
}

TEST_P(CommunityConversations, ParticipantsOnlyAndTheFirstFailingRule) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");  // ana, carlos, lucia
  const std::string general = conversation_named("ana", "General");
  const std::string other_reply = text(send("ana", general, "En general"), "id");
  expect_refused({
      {"a conversation of someone else's", [&] { return as("mateo", "GET", "/conversations/" + team); }, 404, ""},
      {"sending into it",
       [&] {
         return as("mateo", "POST", "/conversations/" + team + "/messages", json::object{{"content", "Hola"}});
       },
       404, ""},
      {"its messages", [&] { return as("mateo", "GET", "/conversations/" + team + "/messages"); }, 404, ""},
      {"an unknown conversation", [&] { return as("ana", "GET", "/conversations/nada/messages"); }, 404, ""},
      {"a blank message",
       [&] {
         return as("ana", "POST", "/conversations/" + team + "/messages", json::object{{"content", "   "}});
       },
       400, "El mensaje no puede estar vacío"},
      {"an oversized message",
       [&] {
         return as("ana", "POST", "/conversations/" + team + "/messages",
                   json::object{{"content", std::string(4001, 'a')}});
       },
       400, "El mensaje no puede tener más de 4000 caracteres"},
      {"a reply into another conversation",
       [&] {
         return as("ana", "POST", "/conversations/" + team + "/messages",
                   json::object{{"content", "Hola"}, {"replyToId", other_reply}});
       },
       400, "El mensaje al que respondes no existe"},
      {"a one-letter search", [&] { return as("ana", "GET", "/conversations/" + team + "/search?q=a"); }, 400,
       "Escribe al menos 2 caracteres para buscar"},
      {"a bad cursor", [&] { return as("ana", "GET", "/conversations/" + team + "/messages?cursor=x"); }, 400, ""},
      {"editing another's message",
       [&] {
         return as("carlos", "PATCH", "/conversations/" + general + "/messages/" + other_reply,
                   json::object{{"content", "Cambio"}});
       },
       403, "Solo puedes editar tus propios mensajes"},
      {"a direct conversation with a non-member",
       [&] {
         return as("ana", "POST", "/conversations",
                   json::object{{"type", "direct"}, {"participantIds", json::array{"no-existe"}}});
       },
       400, ""},
      {"a group without a name",
       [&] {
         return as("ana", "POST", "/conversations",
                   json::object{{"type", "group"}, {"title", " "}, {"participantIds", json::array{}}});
       },
       400, ""},
  });
}

TEST_P(CommunityConversations, ADirectConversationIsUniquePerPair) {
  start();
  const auto first =
      as("elena", "POST", "/conversations",
         json::object{{"type", "direct"}, {"participantIds", json::array{json::value(member_id("Mateo"))}}});
  EXPECT_EQ(first.status, 201) << first.body;
  // Started from the other side, it is the same conversation.
  const auto again =
      as("mateo", "POST", "/conversations",
         json::object{{"type", "direct"}, {"participantIds", json::array{json::value(member_id("Elena"))}}});
  EXPECT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(text(again.json().at("data"), "id"), text(first.json().at("data"), "id"));
}

TEST_P(CommunityConversations, EventsReachTheParticipantsAndTheSendersOtherWindows) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");  // ana, carlos, lucia
  const std::string general = conversation_named("ana", "General");
  auto ana_elsewhere = socket_of("ana");
  auto carlos = socket_of("carlos");
  auto mateo = socket_of("mateo");

  const auto sent = send("ana", team, "Ensayo a las siete");
  for (auto* socket : {ana_elsewhere.get(), carlos.get()}) {
    const auto event = next_event(*socket);
    EXPECT_EQ(event.at("event"), "message:new");
    EXPECT_EQ(event.at("data").at("message").at("id"), sent.at("id"));
  }
  // The sender's typing line ends for the others only.
  EXPECT_EQ(next_event(*carlos).at("event"), "typing:stop");

  // Typing: announced to the other participants; a non-participant's notice goes nowhere.
  mateo->send(json::serialize(json::object{{"event", "typing"}, {"data", {{"conversationId", team}}}}));
  ana_elsewhere->send(json::serialize(json::object{{"event", "typing"}, {"data", {{"conversationId", team}}}}));
  const auto typing = next_event(*carlos);
  EXPECT_EQ(typing.at("event"), "typing:start");
  EXPECT_EQ(text(typing.at("data"), "conversationId"), team);

  // Mateo heard nothing of the team: the first event he gets is the general conversation's.
  const auto later = send("carlos", general, "Para todos");
  const auto first_for_mateo = next_event(*mateo);
  EXPECT_EQ(first_for_mateo.at("data").at("message").at("id"), later.at("id"));
}

TEST_P(CommunityConversations, ADeletedMessageLeavesNoTrace) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");
  const auto secret = send("ana", team, "Clave secreta zafiro");
  const std::string id = text(secret, "id");
  EXPECT_EQ(as("carlos", "POST", "/conversations/" + team + "/messages/" + id + "/pin").status, 204);
  send("carlos", team, "Respuesta", id);
  auto carlos = socket_of("carlos");

  EXPECT_EQ(as("ana", "DELETE", "/conversations/" + team + "/messages/" + id).status, 204);
  // Events of the sends before may still be on their way (through PostgreSQL): look past them.
  std::set<std::string> events;
  for (int i = 0; i < 6 && events.size() < 2; ++i) {
    const auto event = next_event(*carlos);
    const std::string name(event.at("event").as_string());
    if (name == "message:new") continue;
    events.insert(name);
    EXPECT_EQ(text(event.at("data"), "messageId"), id);
  }
  EXPECT_EQ(events, (std::set<std::string>{"message:deleted", "message:unpinned"}));

  const std::string everything = as("carlos", "GET", "/conversations/" + team + "/messages").body +
                                 as("carlos", "GET", "/conversations").body +
                                 as("carlos", "GET", "/conversations/" + team + "/pinned").body +
                                 as("carlos", "GET", "/conversations/" + team + "/search?q=zafiro").body;
  EXPECT_EQ(everything.find("zafiro"), std::string::npos) << everything;
  EXPECT_EQ(data(as("carlos", "GET", "/conversations/" + team + "/search?q=zafiro")).as_array().size(), 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE content LIKE '%zafiro%' OR search_text LIKE '%zafiro%'"), 0);
  // Only its author or a moderator may delete; a moderator's deletion is audited.
  const auto carlos_message = text(send("lucia", team, "Un mensaje de Lucía"), "id");
  EXPECT_EQ(as("mateo", "DELETE", "/conversations/" + team + "/messages/" + carlos_message).status, 404);
  const auto audited = count("SELECT COUNT(*) FROM audit_entries WHERE action = 'message.deleted_moderation'");
  EXPECT_EQ(as("carlos", "DELETE", "/conversations/" + team + "/messages/" + carlos_message).status, 204);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_entries WHERE action = 'message.deleted_moderation'"), audited + 1);
}

TEST_P(CommunityConversations, PagesNeitherSkipNorRepeatWhileMessagesArrive) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");
  const auto first_page = data(as("ana", "GET", "/conversations/" + team + "/messages"));
  const auto before = first_page.at("messages").as_array().size();
  for (int i = 0; i < 110; ++i) send(i % 2 ? "ana" : "carlos", team, "Mensaje " + std::to_string(i));

  std::vector<std::string> seen;
  std::string cursor;
  int arrivals = 0;
  do {
    const auto page =
        data(as("ana", "GET", "/conversations/" + team + "/messages" + (cursor.empty() ? "" : "?cursor=" + cursor)));
    for (const auto& m : page.at("messages").as_array()) seen.push_back(text(m, "id"));
    EXPECT_LE(page.at("messages").as_array().size(), 50u);
    // Messages arriving between pages belong to the newest page, not to the older ones.
    if (arrivals++ < 2) send("carlos", team, "Llegó mientras tanto");
    cursor = page.at("nextCursor").is_null() ? "" : text(page, "nextCursor");
  } while (!cursor.empty());
  EXPECT_EQ(seen.size(), before + 110);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
}

TEST_P(CommunityConversations, GroupsAreRunByTheirAdminsAndModerators) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");  // ana admin, carlos and lucia members
  const std::string general = conversation_named("ana", "General");
  const auto id_of = [&](const std::string& who) {
    const auto detail = data(as("ana", "GET", "/conversations/" + team));
    for (const auto& p : detail.at("participants").as_array())
      if (text(p.at("user"), "firstName") == who) return text(p.at("user"), "id");
    return std::string();
  };
  const std::string ana = id_of("Ana"), carlos = id_of("Carlos"), lucia = id_of("Lucía");
  ASSERT_FALSE(lucia.empty());
  expect_refused({
      {"a member renames",
       [&] {
         return as("carlos", "PATCH", "/conversations/" + team, json::object{{"title", "X"}});
       },
       403, ""},
      {"the admin changes their own role",
       [&] {
         return as("ana", "PATCH", "/conversations/" + team + "/participants/" + ana + "/role",
                   json::object{{"role", "member"}});
       },
       400, ""},
      {"a bad role",
       [&] {
         return as("ana", "PATCH", "/conversations/" + team + "/participants/" + carlos + "/role",
                   json::object{{"role", "jefe"}});
       },
       400, ""},
      {"managing a conversation that is not a group",
       [&] {
         return as("ana", "PATCH", "/conversations/" + general, json::object{{"title", "X"}});
       },
       400, ""},
  });

  // A moderator may not demote the last admin.
  EXPECT_EQ(as("ana", "PATCH", "/conversations/" + team + "/participants/" + carlos + "/role",
               json::object{{"role", "moderator"}})
                .status,
            204);
  const auto last_admin = as("carlos", "POST", "/conversations/" + team + "/participants/" + ana + "/kick");
  EXPECT_EQ(last_admin.status, 409) << last_admin.body;

  // The kicked member hears of it and loses the conversation at once.
  auto lucia_socket = socket_of("lucia");
  EXPECT_EQ(as("carlos", "POST", "/conversations/" + team + "/participants/" + lucia + "/kick").status, 204);
  const auto kicked = next_event(*lucia_socket);
  EXPECT_EQ(kicked.at("event"), "participant:kicked");
  EXPECT_EQ(text(kicked.at("data"), "userId"), lucia);
  EXPECT_EQ(as("lucia", "GET", "/conversations/" + team).status, 404);
  // The thread records it.
  const auto page = data(as("ana", "GET", "/conversations/" + team + "/messages"));
  EXPECT_EQ(page.at("messages").at(0).at("type"), "system");
}

TEST_P(CommunityConversations, ConversationsFollowTheOrganizationsMembers) {
  start();
  const std::string team = conversation_named("ana", "Equipo de alabanza");
  const std::string general = conversation_named("ana", "General");
  const std::string lucia = member_id("Lucía");
  ASSERT_FALSE(lucia.empty());
  EXPECT_EQ(as("ana", "DELETE", "/members/" + lucia).status, 204);
  for (const auto& id : {team, general})
    EXPECT_EQ(count("SELECT COUNT(*) FROM conversation_participants WHERE conversation_id = $1 AND user_id = $2",
                    {id, lucia}),
              0);
  // Back in the organization, she is in its general conversation again (and only there).
  EXPECT_EQ(as("ana", "POST", "/members", json::object{{"userId", lucia}, {"role", "member"}}).status, 201);
  const auto hers_answer = data(as("lucia", "GET", "/conversations"));
  const auto& hers = hers_answer.as_array();
  ASSERT_EQ(hers.size(), 1u);
  EXPECT_EQ(text(hers.at(0), "id"), general);
}

INSTANTIATE_TEST_SUITE_P(Backends, CommunityConversations, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
