/*
 * Assembles the community module: its tables, its routes and event handlers, and its demo data.
 * The schema scripts build on each other, so their order matters. At installation one shared
 * context goes to the conversation routes, the group routes and the typing listener, while
 * membership events keep each organization's general conversation in step with its members. The
 * seeds write through the same store functions as the rest, so demo rows follow the same rules.
 * Each seed checks for existing data first, so that running it again does not duplicate anything.
 */
#include "community/module.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "community/context.hpp"
#include "community/conversations/message_store.hpp"
#include "community/conversations/routes.hpp"
#include "community/conversations/store.hpp"
#include "community/conversations/typing.hpp"
#include "community/groups/routes.hpp"
#include "community/groups/store.hpp"
#include "core/clock.hpp"
#include "core/time.hpp"
#include "organizations/public/membership_events.hpp"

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

// A direct conversation is unique per pair (direct_key: the two user ids in order); messages
// keep a folded copy of their text for searching; every organization has its "general"
// conversation with all its members (from now on kept by the membership events).
constexpr const char* kDirectPairsAndSearch = R"sql(
ALTER TABLE conversations ADD COLUMN direct_key TEXT;
UPDATE conversations SET direct_key = (SELECT MIN(p.user_id) || '|' || MAX(p.user_id)
  FROM conversation_participants p WHERE p.conversation_id = conversations.id)
  WHERE type = 'direct';
CREATE UNIQUE INDEX conversations_direct_pair ON conversations (organization_id, direct_key);
ALTER TABLE messages ADD COLUMN search_text TEXT;
CREATE INDEX messages_pinned ON messages (conversation_id, is_pinned);
INSERT INTO conversations (id, organization_id, type, title, created_by, created_at, last_activity_at)
  SELECT 'general-' || o.id, o.id, 'general', 'General', NULL, 0, 0 FROM organizations o
  WHERE NOT EXISTS (SELECT 1 FROM conversations c WHERE c.organization_id = o.id AND c.type = 'general');
INSERT INTO conversation_participants (id, conversation_id, user_id, role, joined_at)
  SELECT c.id || ':' || m.user_id, c.id, m.user_id, 'member', 0 FROM conversations c
  JOIN organization_members m ON m.organization_id = c.organization_id
  WHERE c.type = 'general' AND NOT EXISTS (SELECT 1 FROM conversation_participants p
    WHERE p.conversation_id = c.id AND p.user_id = m.user_id);
)sql";

// Groups of users across organizations, the reading plans they may follow, each member's daily
// check-ins (one per calendar day) and their posts (a post may answer another).
constexpr const char* kGroups = R"sql(
CREATE TABLE reading_plans (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  total_days BIGINT NOT NULL CHECK (total_days >= 0)
);
CREATE TABLE community_groups (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  image_url TEXT,
  category TEXT NOT NULL,
  is_public INTEGER NOT NULL DEFAULT 1,
  plan_id TEXT REFERENCES reading_plans (id) ON DELETE SET NULL,
  created_by TEXT REFERENCES users (id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX community_groups_public ON community_groups (is_public, created_at);
CREATE TABLE group_members (
  group_id TEXT NOT NULL REFERENCES community_groups (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  role TEXT NOT NULL DEFAULT 'member',
  joined_at BIGINT NOT NULL,
  PRIMARY KEY (group_id, user_id)
);
CREATE INDEX group_members_user ON group_members (user_id);
CREATE TABLE group_check_ins (
  group_id TEXT NOT NULL REFERENCES community_groups (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (group_id, user_id, day)
);
CREATE TABLE group_discussions (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  group_id TEXT NOT NULL REFERENCES community_groups (id) ON DELETE CASCADE,
  author_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  reply_to_id TEXT REFERENCES group_discussions (id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL
);
CREATE INDEX group_discussions_group ON group_discussions (group_id, seq);
CREATE INDEX group_discussions_replies ON group_discussions (reply_to_id);
)sql";

// Added to the seed's report even when the groups were already there.
constexpr std::string_view kGroupsReportLine =
    "Grupos de demostración: «Jóvenes en la Palabra» con plan de lectura, «Oración por las familias» y uno privado";

constexpr std::string_view kReportLine =
    "Conversaciones de demostración con mensajes sin leer para ana en «Iglesia Comunidad de Gracia»";
// In milliseconds, like the clock readings it is added to.
constexpr std::int64_t kMinute = 60 * 1000;

using Person = std::string app::DemoUsers::*;

// One conversation to seed. A Person is a pointer to a string member of DemoUsers, so the table
// can name people without holding their ids; `seed.users.*person` looks up the id when the row is
// written.
struct DemoConversation {
  const char* type;
  const char* title;                                     // nullptr for a direct conversation
  std::vector<Person> people;                            // the first is the conversation's admin
  std::vector<std::pair<Person, const char*>> messages;  // sender, text
};

// Conversations with messages the demo users have not read yet (ana has several), in the church.
void seed_conversations(app::SeedContext& seed) {
  using app::DemoUsers;
  // The order of people matters: the first is recorded as creator and gets the admin role, and a
  // direct conversation takes its pair from the first two.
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
    // Every organization has its general conversation with all its members.
    include_all_members(s, general_conversation(s, seed.organizations.seminary, now), now);
    // Leaves the transaction's function only: the seminary's general conversation above is still
    // ensured on every run, and the report line below is still added.
    if (has_conversations(s, organization_id)) return;

    // The clock starts three hours back and moves on 7 minutes before each message, across all the
    // conversations. The five messages thus fall between 173 and 145 minutes ago, each at its own
    // time and none in the future.
    std::int64_t at = now - 3 * 60 * kMinute;
    for (const auto& demo : conversations) {
      const auto title = demo.title ? std::optional<std::string>(demo.title) : std::nullopt;
      const bool direct = std::string_view(demo.type) == "direct";
      // Only a direct conversation gets a key. The others keep it null, and since a unique index
      // does not treat nulls as equal, an organization can have many of them.
      const auto pair =
          direct ? std::optional(direct_key(seed.users.*demo.people[0], seed.users.*demo.people[1])) : std::nullopt;
      const bool general = std::string_view(demo.type) == "general";
      // The conversation has to exist before its participants and messages, which refer to it.
      const std::string id =
          insert_conversation(s, {organization_id, demo.type, title, seed.users.*demo.people.front(), at, pair});
      bool first = true;
      for (const auto person : demo.people) {
        insert_participant(s, id, seed.users.*person, first ? "admin" : "member", at);
        first = false;
      }
      // Comes after the people listed above. Were everyone added first, inserting a listed member
      // again would break the rule of one row per user and conversation, and the admin role would
      // have no place to go.
      if (general) include_all_members(s, id, at);
      for (const auto& [sender, text] : demo.messages) {
        // Advanced before storing, so the first message is later than the conversation's creation
        // and the joining of its people.
        at += 7 * kMinute;
        store_message(s, {organization_id, id, seed.users.*sender, text, std::nullopt}, at);
      }
    }
  });
  seed.report.emplace_back(kReportLine);
}

// Runs the module's start-up work and then connects it to the router, the hub and the events. The
// handlers share ownership of one context, which therefore lives as long as any of them.
void install(http::Router& router, app::Services& services) {
  const auto context = std::make_shared<const CommunityContext>(CommunityContext{services.db, services.hub});
  // The second schema script adds search_text without filling it, so messages from before it start
  // with a null there. This runs before any route is added.
  services.db.transaction([](db::Session& s) { fold_unfolded_messages(s); });
  add_conversation_routes(router, context);
  add_group_routes(router, context);
  listen_to_typing(context);

  // Members take part in their organization's general conversation and leave every conversation
  // of an organization they leave, at once: events reach current members only.
  services.events.subscribe<organizations::MemberAdded>([](db::Session& s, const organizations::MemberAdded& added) {
    // Uses the session that comes with the event instead of opening a transaction of its own. The
    // conversation is obtained first because its id is needed for the participant's row.
    const auto id = general_conversation(s, added.organization_id, added.at);
    // Someone who already takes part keeps their row and role; a second insert would violate the
    // unique pair of conversation and user.
    if (!participant_role(s, id, added.user_id)) insert_participant(s, id, added.user_id, "member", added.at);
  });
  services.events.subscribe<organizations::MemberRemoved>(
      [](db::Session& s, const organizations::MemberRemoved& removed) {
        // Covers the conversations of this organization only; the groups belong to no
        // organization, so membership in them is not touched.
        leave_organization(s, removed.organization_id, removed.user_id);
      });
}

// Groups with members, a reading plan with past check-ins, and posts (one answered).
void seed_groups(app::SeedContext& seed) {
  const auto now = system_now_ms();
  const auto& users = seed.users;
  constexpr std::int64_t kDay = 24 * 60 * kMinute;
  seed.db.transaction([&](db::Session& s) {
    // Any group at all stops the seed, including one created by a user. As with the conversations,
    // the report line is added regardless.
    if (has_groups(s)) return;
    // Plans come before groups, since a group refers to its plan by id.
    const auto john = insert_plan(s, "Evangelio de Juan en 21 días", 21);
    const auto psalms = insert_plan(s, "Salmos en 30 días", 30);
    // The creator needs no join_group call here: insert_group makes them the admin.
    const auto youth = insert_group(s,
                                    {"Jóvenes en la Palabra", "Leemos juntos el Evangelio de Juan, un capítulo al día.",
                                     "Estudio bíblico", true, john, users.mateo},
                                    now - 10 * kDay);
    join_group(s, youth, users.lucia, "member", now - 9 * kDay);
    // Check-ins for three, two and one days ago, with today left open. The admin therefore stands
    // at day 3 of 21 with today not completed, and can still check in. The day is cut from the ISO
    // time exactly as day_of does it; another format would not match today's date when progress is
    // read.
    for (std::int64_t days_ago = 3; days_ago >= 1; --days_ago)
      check_in(s, youth, users.mateo, iso_time(now - days_ago * kDay).substr(0, 10), now - days_ago * kDay);
    // The id is kept because the next post answers this one. The full view then lists one
    // discussion with a replies count of 1.
    const auto post =
        insert_post(s, youth, users.mateo, "Juan 3:16 me recordó cuánto nos ama Dios. ¿Qué les llamó la atención?",
                    std::nullopt, now - 2 * kDay);
    insert_post(s, youth, users.lucia, "A mí el diálogo con Nicodemo.", post, now - 2 * kDay + 30 * kMinute);

    // A group without a plan, so its JSON has no plan key and a check-in is refused.
    const auto prayer = insert_group(s,
                                     {"Oración por las familias", "Compartimos peticiones y oramos unos por otros.",
                                      "Oración", true, std::nullopt, users.carlos},
                                     now - 20 * kDay);
    join_group(s, prayer, users.ana, "member", now - 19 * kDay);
    insert_post(s, prayer, users.carlos, "Esta semana oramos por las familias nuevas de la congregación.", std::nullopt,
                now - kDay);

    // Not public, so it stays out of discovery, and its creator is the only member. Its plan has
    // no check-ins yet, which shows as day 0 of 30.
    insert_group(
        s, {"Líderes de célula", "Para quienes guían los grupos en casa.", "Liderazgo", false, psalms, users.lucia},
        now - 5 * kDay);
  });
  seed.report.emplace_back(kGroupsReportLine);
}

void seed_all(app::SeedContext& seed) {
  seed_conversations(seed);
  seed_groups(seed);
}

}  // namespace

// The scripts are listed in the order they depend on each other: the second alters tables the
// first creates. They refer to users, organizations and organization_members, which must exist
// beforehand. The text {sequence key} in them is a placeholder, not SQL, and has to be replaced
// before they run.
app::Module module() {
  return {
      "community",
      {{"community/001-conversations", kSchema, std::nullopt},
       {"community/002-direct-pairs-search-general", kDirectPairsAndSearch, std::nullopt},
       {"community/003-groups", kGroups, std::nullopt}},
      install,
      seed_all,
  };
}

}  // namespace orvanta::community
