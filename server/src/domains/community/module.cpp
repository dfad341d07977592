#include "community/module.hpp"

#include <array>
#include <string>
#include <vector>

#include "community/routes.hpp"
#include "community/store.hpp"
#include "core/clock.hpp"

namespace orvanta::community {
namespace {

// Messages carry a sequence number: unread counts and read markers compare positions, not
// clock readings that two messages may share.
constexpr const char* kSchema = R"sql(
CREATE TABLE conversations (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('direct', 'group', 'course', 'general')),
  title TEXT,
  created_by TEXT REFERENCES users (id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL,
  last_activity_at BIGINT NOT NULL
);
CREATE INDEX conversations_organization ON conversations (organization_id, last_activity_at);
CREATE TABLE conversation_participants (
  id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL REFERENCES conversations (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  role TEXT NOT NULL DEFAULT 'member' CHECK (role IN ('member', 'moderator', 'admin')),
  joined_at BIGINT NOT NULL,
  UNIQUE (conversation_id, user_id)
);
CREATE INDEX conversation_participants_user ON conversation_participants (user_id);
CREATE TABLE messages (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  conversation_id TEXT NOT NULL REFERENCES conversations (id) ON DELETE CASCADE,
  sender_id TEXT REFERENCES users (id) ON DELETE SET NULL,
  type TEXT NOT NULL DEFAULT 'text',
  content TEXT,
  reply_to_id TEXT REFERENCES messages (id) ON DELETE SET NULL,
  is_edited INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  is_pinned INTEGER NOT NULL DEFAULT 0,
  pinned_at BIGINT,
  created_at BIGINT NOT NULL,
  edited_at BIGINT
);
CREATE INDEX messages_conversation ON messages (conversation_id, seq);
CREATE TABLE conversation_reads (
  conversation_id TEXT NOT NULL REFERENCES conversations (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  last_read_seq BIGINT NOT NULL,
  read_at BIGINT NOT NULL,
  PRIMARY KEY (conversation_id, user_id)
);
)sql";

constexpr std::string_view kReportLine =
    "Conversaciones de demostración con mensajes sin leer para ana en «Iglesia Comunidad de Gracia»";
constexpr std::int64_t kMinute = 60 * 1000;

using Person = std::string app::DemoUsers::*;

struct DemoConversation {
  const char* type;
  const char* title;                                     // nullptr for a direct conversation
  std::vector<Person> people;                            // the first is the conversation's admin
  std::vector<std::pair<Person, const char*>> messages;  // sender, text
};

// Conversations with messages the demo users have not read yet (ana has several), in the church.
void seed(app::SeedContext& seed) {
  using app::DemoUsers;
  const std::vector<DemoConversation> conversations{
      {"general",
       "General",
       {&DemoUsers::carlos, &DemoUsers::ana, &DemoUsers::lucia, &DemoUsers::mateo, &DemoUsers::elena},
       {{&DemoUsers::carlos, "¡Bienvenidos al chat de la congregación!"},
        {&DemoUsers::lucia, "El ensayo de alabanza es el jueves a las 7 de la noche."}}},
      {"group",
       "Equipo de alabanza",
       {&DemoUsers::ana, &DemoUsers::carlos, &DemoUsers::lucia},
       {{&DemoUsers::ana, "¿Quién trae la lista de cantos para el domingo?"},
        {&DemoUsers::lucia, "Yo la traigo, ya casi está lista."}}},
      {"direct",
       nullptr,
       {&DemoUsers::carlos, &DemoUsers::ana},
       {{&DemoUsers::carlos, "Ana, ¿pudiste revisar el plan de estudio?"}}},
  };
  const auto now = system_now_ms();
  const std::string& organization_id = seed.organizations.church;
  seed.db.transaction([&](db::Session& s) {
    if (has_conversations(s, organization_id)) return;

    std::int64_t at = now - 3 * 60 * kMinute;
    for (const auto& demo : conversations) {
      const auto title = demo.title ? std::optional<std::string>(demo.title) : std::nullopt;
      const std::string id =
          insert_conversation(s, {organization_id, demo.type, title, seed.users.*demo.people.front(), at});
      bool first = true;
      for (const auto person : demo.people) {
        insert_participant(s, id, seed.users.*person, first ? "admin" : "member", at);
        first = false;
      }
      for (const auto& [sender, text] : demo.messages) {
        at += 7 * kMinute;
        store_message(s, {organization_id, id, seed.users.*sender, text, std::nullopt}, at);
      }
    }
  });
  seed.report.emplace_back(kReportLine);
}

}  // namespace

app::Module module() {
  return {
      "community",
      {{"community/001-conversations", kSchema, std::nullopt}},
      add_routes,
      seed,
  };
}

}  // namespace orvanta::community
