/*
 * Declares the seminary's database tables and assembles everything the server needs to run it into
 * one app::Module: migrations, route registration, demo seed and a command. At registration the
 * settings are read once, an assistant is chosen from them, and both go into a single
 * SeminaryContext that all five route groups share. The command works outside that context: it
 * opens its own file storage from the configuration and binds a video to a lesson directly. Tables
 * hang off organizations, users, courses and lessons through foreign keys, so a deletion cascades
 * downwards or clears the reference, as each column declares.
 */
#include "seminary/module.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/address.hpp"
#include "core/clock.hpp"
#include "core/log.hpp"
#include "seminary/assistant/offline_assistant.hpp"
#include "seminary/assistant/openai_assistant.hpp"
#include "seminary/assistant/routes.hpp"
#include "seminary/context.hpp"
#include "seminary/courses/lesson_index.hpp"
#include "seminary/courses/routes.hpp"
#include "seminary/demo.hpp"
#include "seminary/progress/routes.hpp"
#include "seminary/quizzes/routes.hpp"
#include "seminary/settings.hpp"
#include "seminary/video/rendition.hpp"
#include "seminary/video/routes.hpp"
#include "seminary/video/store.hpp"
#include "storage/files.hpp"
#include "storage/settings.hpp"

namespace orvanta::seminary {
namespace {

// Rows that keep their order of creation carry a sequence number: two created in the same
// millisecond still sort as they were made.
const char* const kSchema = R"sql(
CREATE TABLE courses (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  slug TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL CHECK (status IN ('draft', 'published', 'archived')),
  instructor_id TEXT REFERENCES users (id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  UNIQUE (organization_id, slug)
);
CREATE INDEX courses_organization ON courses (organization_id, created_at);
CREATE TABLE course_modules (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  course_id TEXT NOT NULL REFERENCES courses (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT,
  sort_order BIGINT NOT NULL CHECK (sort_order >= 0),
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX course_modules_course ON course_modules (course_id, sort_order, seq);
CREATE TABLE course_lessons (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  course_id TEXT NOT NULL REFERENCES courses (id) ON DELETE CASCADE,
  module_id TEXT NOT NULL REFERENCES course_modules (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT,
  type TEXT NOT NULL CHECK (type IN ('video', 'text', 'quiz')),
  content TEXT,
  video_provider TEXT CHECK (video_provider IN ('youtube', 'spaces', 'bunny')),
  video_url TEXT,
  video_duration BIGINT,
  sort_order BIGINT NOT NULL CHECK (sort_order >= 0),
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX course_lessons_module ON course_lessons (module_id, sort_order, seq);
CREATE INDEX course_lessons_course ON course_lessons (course_id);
CREATE TABLE course_enrollments (
  id TEXT PRIMARY KEY,
  course_id TEXT NOT NULL REFERENCES courses (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  enrolled_at BIGINT NOT NULL,
  UNIQUE (course_id, user_id)
);
CREATE INDEX course_enrollments_user ON course_enrollments (user_id);
-- One record per member and lesson; the lesson player's reports fill it.
CREATE TABLE lesson_progress (
  lesson_id TEXT NOT NULL REFERENCES course_lessons (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  completed_at BIGINT,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, lesson_id)
);
CREATE TABLE quizzes (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  lesson_id TEXT NOT NULL REFERENCES course_lessons (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL CHECK (status IN ('draft', 'published', 'archived')),
  passing_score BIGINT NOT NULL CHECK (passing_score BETWEEN 0 AND 100),
  time_limit BIGINT CHECK (time_limit > 0),
  created_by TEXT REFERENCES users (id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX quizzes_lesson ON quizzes (lesson_id);
CREATE TABLE quiz_questions (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  quiz_id TEXT NOT NULL REFERENCES quizzes (id) ON DELETE CASCADE,
  position BIGINT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('multiple_choice', 'true_false', 'short_answer')),
  question TEXT NOT NULL,
  options TEXT NOT NULL,
  answer TEXT NOT NULL,
  explanation TEXT,
  points BIGINT NOT NULL CHECK (points BETWEEN 1 AND 100)
);
CREATE INDEX quiz_questions_quiz ON quiz_questions (quiz_id, position);
CREATE TABLE quiz_attempts (
  seq {sequence key},
  id TEXT NOT NULL UNIQUE,
  quiz_id TEXT NOT NULL REFERENCES quizzes (id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users (id) ON DELETE SET NULL,
  status TEXT NOT NULL CHECK (status IN ('submitted', 'expired')),
  started_at BIGINT NOT NULL,
  submitted_at BIGINT NOT NULL,
  total_score BIGINT NOT NULL,
  max_score BIGINT NOT NULL,
  percentage BIGINT NOT NULL,
  passed INTEGER NOT NULL
);
CREATE INDEX quiz_attempts_quiz ON quiz_attempts (quiz_id, seq);
CREATE TABLE quiz_attempt_answers (
  attempt_id TEXT NOT NULL REFERENCES quiz_attempts (id) ON DELETE CASCADE,
  question_id TEXT NOT NULL REFERENCES quiz_questions (id) ON DELETE CASCADE,
  position BIGINT NOT NULL,
  answer TEXT NOT NULL,
  is_correct INTEGER NOT NULL,
  PRIMARY KEY (attempt_id, question_id)
);
-- The time a learner's attempt at a timed quiz started: set by each read, taken by the submission.
CREATE TABLE quiz_windows (
  quiz_id TEXT NOT NULL REFERENCES quizzes (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  started_at BIGINT NOT NULL,
  PRIMARY KEY (quiz_id, user_id)
);
CREATE TABLE ai_conversations (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  lesson_id TEXT REFERENCES course_lessons (id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX ai_conversations_owner ON ai_conversations (organization_id, user_id, updated_at);
CREATE TABLE ai_messages (
  seq {sequence key},
  conversation_id TEXT NOT NULL REFERENCES ai_conversations (id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('user', 'assistant')),
  content TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX ai_messages_conversation ON ai_messages (conversation_id, seq);
-- Questions answered and quizzes written per organization and calendar month ("2026-03").
CREATE TABLE ai_usage (
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  period TEXT NOT NULL,
  used BIGINT NOT NULL CHECK (used >= 0),
  PRIMARY KEY (organization_id, period)
);
)sql";

// The assistant's uses on the whole server per calendar month, which bound what a paid service costs.
const char* const kServerUsage = R"sql(
CREATE TABLE ai_server_usage (
  period TEXT PRIMARY KEY,
  used BIGINT NOT NULL CHECK (used >= 0)
);
)sql";

// The lesson index comes last because its SQL follows the tables it is built around, and it is the
// only part here that depends on the backend. The "{sequence key}" marks in kSchema are still in
// the returned text: nothing is substituted here, so whatever runs the migration has to replace
// them before the database sees the statement.
std::string schema(db::Backend backend) { return kSchema + lesson_index_sql(backend); }

// A stored video is kept apart from the address an author types, so updating the lesson never
// unbinds it; a learner's progress keeps the union of what the player reported.
const char* const kLessonVideosAndProgress = R"sql(
ALTER TABLE course_lessons ADD COLUMN video_key TEXT;
ALTER TABLE course_lessons ADD COLUMN video_playlist TEXT;
ALTER TABLE lesson_progress ADD COLUMN last_position BIGINT NOT NULL DEFAULT 0;
ALTER TABLE lesson_progress ADD COLUMN watched_intervals TEXT NOT NULL DEFAULT '[]';
ALTER TABLE lesson_progress ADD COLUMN watched_seconds BIGINT NOT NULL DEFAULT 0;
)sql";

// `orvanta-server lesson-video LESSON_ID PATH`: a video made elsewhere (an MP4 file or the folder
// of an HLS rendition) becomes the lesson's, as an upload would.
app::Command lesson_video_command() {
  // The two names declare the positional arguments, read below as arguments[0] for the lesson and
  // arguments[1] for the path; keep both in the same order.
  return {"lesson-video", {"LESSON_ID", "PATH"}, [](app::CommandContext& c, const std::vector<std::string>& arguments) {
            const auto& lesson_id = arguments[0];
            // The lookup goes by lesson id alone, with no organization to narrow it: whoever runs
            // the command names only the lesson, and the organization is taken from the row found.
            const auto lesson = c.db.read([&](db::Session& s) { return lesson_video(s, lesson_id); });
            // Stops an unknown id before any file is stored or any row changed.
            if (!lesson) throw std::invalid_argument("no existe la lección " + lesson_id);
            // A command gets a context with just the database, configuration and output used here,
            // not the app::Services that routes receive, so it builds its own Files from the same
            // settings and data directory.
            storage::Files files(c.db, storage::read_storage_settings(c.config.settings, c.config.data_dir),
                                 [] { return std::string(); });
            // Inspection precedes storing because its results, the playlist and the duration, have
            // to be written to the lesson together with the key.
            const auto rendition = inspect_rendition(arguments[1]);
            // Files go under the lesson's own organization and the lesson video prefix. This
            // happens before the transaction opens, so the lesson is only ever pointed at a key
            // that storing has already returned.
            const auto key = files.store_path(lesson->organization_id, kLessonVideoPrefix, arguments[1]);
            c.db.transaction([&](db::Session& s) {
              // Key and playlist travel as a pair, matching the video_key and video_playlist
              // columns, which are separate from the video_url an author types.
              attach_video(s, files, lesson_id, {key, rendition.playlist}, rendition.duration, system_now_ms());
            });
            // Printed after the transaction has returned, so a key on the output means that
            // attaching the video did not throw.
            c.out << key << '\n';
          }};
}

// The presence of settings.service alone decides which assistant runs; there is no fallback from
// one to the other here. The result is const because one instance serves every request through the
// shared context.
std::shared_ptr<const Assistant> assistant_of(const AssistantSettings& settings) {
  if (!settings.service) {
    log::line("seminary: the AI assistant works offline, from the lessons and the Bible");
    return std::make_shared<const OfflineAssistant>();
  }
  // The base address may carry a user name and password, so they are stripped before it reaches
  // the log.
  log::line("seminary: the AI assistant uses " + without_user_info(settings.service->base_url) + " (model " +
            settings.service->model + ")");
  return std::make_shared<const OpenAiAssistant>(*settings.service);
}

}  // namespace

app::Module module() {
  // Each migration is a name followed by its SQLite text and its PostgreSQL text. Only the first
  // differs between the two, through the lesson index. Order matters: the third alters
  // course_lessons and lesson_progress, which the first creates.
  return {
      "seminary",
      {{"seminary/001-courses", schema(db::Backend::sqlite), schema(db::Backend::postgres)},
       {"seminary/002-server-usage", kServerUsage, kServerUsage},
       {"seminary/003-lesson-videos-and-progress", kLessonVideosAndProgress, kLessonVideosAndProgress}},
      [](http::Router& router, app::Services& services) {
        // Read while routes are being registered, not per request, so a changed setting takes
        // effect only when registration runs again.
        const auto settings = read_assistant_settings(services.config.settings);
        const auto max_video_bytes =
            read_max_video_bytes(services.config.settings, services.files->settings().max_upload);
        // The fields are filled by position, so keep this list in step with SeminaryContext's
        // declaration, above all the two neighbouring monthly limits. Call slots exist only with
        // an outside service: settings of 8 calls and 2 per user give CallSlots(8, 2), while
        // offline the pointer is null and code using it must allow for that. The casts would turn
        // a negative setting into a huge limit, so both numbers must already be non-negative.
        const auto seminary = std::make_shared<const SeminaryContext>(SeminaryContext{
            services.db, services.events, assistant_of(settings), settings.monthly_limit, settings.server_monthly_limit,
            settings.service ? std::make_shared<CallSlots>(static_cast<std::size_t>(settings.concurrent_calls),
                                                           static_cast<std::size_t>(settings.concurrent_calls_per_user))
                             : nullptr,
            services.files, max_video_bytes});
        // Each group receives the same shared pointer. Handlers that capture it by value, as the
        // progress routes do, keep the context alive after this function has returned.
        add_course_routes(router, seminary);
        add_progress_routes(router, seminary);
        add_video_routes(router, seminary);
        add_quiz_routes(router, seminary);
        add_assistant_routes(router, seminary);
      },
      seed_demo_course,
      {lesson_video_command()},
  };
}

}  // namespace orvanta::seminary
