/*
 * Serves the quizzes of an organization: listing and reading them, editing and deleting them and
 * their questions, answering them and viewing the results. Each handler loads the quiz within the
 * caller's organization, and handlers that change something do the loading, checking and writing
 * in one transaction. For a timed quiz the routes depend on each other: reading it opens a window,
 * and submitting answers uses that window up. A passed attempt also completes the quiz's lesson
 * for the learner.
 */
#include "seminary/quizzes/routes.hpp"

#include <boost/json.hpp>
#include <variant>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "seminary/courses/routes.hpp"
#include "seminary/courses/store.hpp"
#include "seminary/progress/store.hpp"
#include "seminary/quizzes/rules.hpp"
#include "seminary/quizzes/scoring.hpp"
#include "seminary/quizzes/store.hpp"
#include "seminary/quizzes/wire.hpp"

namespace orvanta::seminary {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

constexpr const char* kQuizzes = "/api/organizations/{orgId}/quizzes";
constexpr const char* kQuiz = "/api/organizations/{orgId}/quizzes/{quizId}";

// How late a timed quiz's answers may arrive: the sending and a slow connection.
constexpr std::int64_t kSubmissionGraceMs = 30'000;

// The quiz named by the path, as the caller may see it: authors every quiz of the organization,
// learners published quizzes of courses they may see.
Quiz visible_quiz(db::Session& s, const http::Context& c) {
  const auto viewer = viewer_of(c);
  const auto& organization_id = organizations::access(c).organization_id;
  auto quiz = find_quiz(s, organization_id, c.params.text("quizId"));
  if (!quiz) throw HttpError(404, text::quiz_not_found);
  // A hidden quiz gets the same 404 as a missing one, so the answer does not reveal that a draft
  // or a closed course exists.
  if (!viewer.author && (quiz->status != "published" || !course_visible(s, organization_id, quiz->course_id, viewer)))
    throw HttpError(404, text::quiz_not_found);
  // The optional is local, so its quiz is moved out rather than copied with all its questions.
  return std::move(*quiz);
}

// The answers of an attempt: a list of {questionId, answer} texts.
std::vector<GivenAnswer> given_answers(const http::JsonFields& body) {
  const auto* list = body.value("answers");
  if (!list || !list->is_array()) throw HttpError(400, text::answers_not_list);
  std::vector<GivenAnswer> answers;
  for (const auto& item : list->as_array()) {
    const auto* entry = item.if_object();
    const auto* id = entry ? entry->if_contains("questionId") : nullptr;
    const auto* answer = entry ? entry->if_contains("answer") : nullptr;
    // An item that is not an object leaves both pointers null and is refused before entry is
    // dereferenced. Requiring exactly two fields refuses any extra one.
    if (!id || !id->is_string() || !answer || !answer->is_string() || entry->size() != 2)
      throw HttpError(400, text::answers_not_list);
    // The limit counts characters, not bytes.
    if (character_count(answer->get_string()) > kMaxGivenAnswerLength) throw HttpError(400, text::answer_too_long);
    answers.push_back({std::string(id->get_string()), std::string(answer->get_string())});
  }
  return answers;
}

// Takes along just what scoring needs, including the right answer, so the result must stay on the
// server.
std::vector<KeyedQuestion> keyed(const Quiz& quiz) {
  std::vector<KeyedQuestion> questions;
  for (const auto& question : quiz.questions)
    questions.push_back({question.id, question.type, question.answer, question.points});
  return questions;
}

// The score of an attempt with no answer: no points of all the quiz's, not passed.
Score unanswered(const Quiz& quiz) {
  // Scored with an empty answer list to get the quiz's full maximum. Taking the Score alternative
  // relies on score_attempt accepting an empty list; a failure text here would throw.
  auto score = std::get<Score>(score_attempt(keyed(quiz), {}, quiz.passing_score));
  // Set outright, so that giving up never passes, however low the passing score is.
  score.passed = false;
  return score;
}

// Applies a quiz save's fields to the quiz: the fields sent, each checked.
void apply_quiz_change(const http::JsonFields& body, Quiz& quiz) {
  // A field that was not sent keeps its stored value. A title sent without text becomes "" and
  // goes through the same check as any other.
  if (body.has("title")) {
    quiz.title = trimmed(body.text("title").value_or(""));
    http::refuse_if(check_quiz_title(quiz.title));
  }
  if (body.has("description")) {
    // With nothing left after unless_blank, the description is cleared and its check skipped.
    quiz.description = unless_blank(body.text("description"));
    if (quiz.description) http::refuse_if(check_quiz_description(*quiz.description));
  }
  if (body.has("status")) {
    quiz.status = trimmed(body.text("status").value_or(""));
    http::refuse_if(check_status(quiz.status));
  }
  if (body.has("passingScore")) {
    const auto score = body.integer("passingScore");
    // A missing number is checked as -1 so that it is refused with the same message as a bad one.
    // The dereference below depends on that refusal.
    http::refuse_if(score ? check_passing_score(*score) : check_passing_score(-1));
    quiz.passing_score = *score;
  }
  if (body.has("timeLimit")) {
    // A time limit sent without a value removes the limit, and the quiz is then no longer timed.
    quiz.time_limit = body.integer("timeLimit");
    if (quiz.time_limit) http::refuse_if(check_time_limit(*quiz.time_limit));
  }
}

// Unlike a quiz save, this replaces the whole question: an explanation that was not sent is
// cleared, and a missing question text becomes empty for check_question to judge. The type comes
// from the stored question, since the request cannot change it.
QuestionFields question_fields(const http::JsonFields& body, const Question& stored) {
  QuestionFields fields{stored.type, trimmed(body.text("question").value_or("")), {}, {}, {}, 0};
  if (const auto* options = body.value("options"); options && !options->is_null()) {
    if (!options->is_array()) throw HttpError(400, text::options_not_list);
    for (const auto& option : options->as_array()) {
      if (!option.is_string()) throw HttpError(400, text::options_not_list);
      fields.options.push_back(trimmed(std::string(option.get_string())));
    }
  }
  // Only a multiple-choice question has options.
  if (fields.type != "multiple_choice") fields.options.clear();
  fields.answer = trimmed(body.text("answer").value_or(""));
  fields.explanation = unless_blank(body.text("explanation"));
  const auto points = body.integer("points");
  // Points have no default, so leaving them out is refused rather than stored as 0.
  if (!points) throw HttpError(400, text::points_required);
  fields.points = *points;
  return fields;
}

// What a submission comes to: a scored attempt, or the time over (recorded as expired).
struct Submission {
  std::string attempt_id;
  Score score;
  // Carried out of the transaction, so that the refusal can be sent after the commit.
  bool late;
};

}  // namespace

// Registers the handlers under three scopes: viewers read and answer, contributors edit and see
// results, managers delete. Each handler holds its own share of the context, which keeps the
// database object alive for as long as the router can call it.
void add_quiz_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary) {
  auto& db = seminary->db;
  const auto reader = organizations::scoped(db, Role::viewer, "seminary");
  const auto author = organizations::scoped(db, Role::contributor, "seminary");
  const auto manager = organizations::scoped(db, Role::manager, "seminary");

  router.add(
      "GET", kQuizzes,
      [seminary](http::Context& c) {
        const auto lesson_id = c.request.query_param("lessonId");
        if (!lesson_id || lesson_id->empty()) throw HttpError(400, text::lesson_required);
        const auto viewer = viewer_of(c);
        const auto quizzes = seminary->db.read([&](db::Session& s) {
          const auto& organization_id = organizations::access(c).organization_id;
          const auto lesson = find_lesson(s, organization_id, *lesson_id);
          // Checked before listing because lesson_quizzes goes by the lesson id alone.
          if (!lesson || !course_visible(s, organization_id, lesson->course_id, viewer))
            throw HttpError(404, text::lesson_not_found);
          // Learners get published quizzes only, while authors also get the rest.
          return lesson_quizzes(s, *lesson_id, !viewer.author);
        });
        json::array list;
        for (const auto& quiz : quizzes) list.push_back(quiz_json(quiz, viewer.author));
        return http::data_response(std::move(list));
      },
      reader);

  // Reading a timed quiz (re)starts the reader's time to answer it. A learner's window still open
  // is an attempt given up: it is recorded as expired with no points, so reading again never buys
  // time unseen. Authors preview and edit freely.
  router.add(
      "GET", kQuiz,
      [seminary](http::Context& c) {
        // A writing transaction although this is a GET, because reading a timed quiz records
        // attempts and windows. An untimed quiz returns early and writes nothing.
        const auto quiz = seminary->db.transaction([&](db::Session& s) {
          auto found = visible_quiz(s, c);
          if (!found.time_limit) return found;
          const std::string& user_id = c.user().user_id;
          const auto now = system_now_ms();
          // The old window has to be taken before the new one is opened, or the fresh one would be
          // taken instead. A learner who reads at 0 and again at 50'000 ms gets an expired attempt
          // running from 0 to 50'000, and a window starting at 50'000.
          if (!viewer_of(c).author)
            if (const auto open = take_window(s, found.id, user_id))
              insert_attempt(s, {found.id, user_id, true, *open, now, unanswered(found)});
          open_window(s, found.id, user_id, now);
          return found;
        });
        return http::data_response(quiz_json(quiz, viewer_of(c).author));
      },
      reader);

  router.add(
      "PATCH", kQuiz,
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"title", "description", "status", "passingScore", "timeLimit"});
        const auto quiz = seminary->db.transaction([&](db::Session& s) {
          auto found = find_quiz(s, organizations::access(c).organization_id, c.params.text("quizId"));
          if (!found) throw HttpError(404, text::quiz_not_found);
          apply_quiz_change(body, *found);
          // Tests the quiz as it would be saved, so it also refuses a change of title alone on a
          // published quiz that has no questions.
          if (found->status == "published" && found->questions.empty())
            throw HttpError(409, text::publish_without_questions);
          update_quiz(s, *found, system_now_ms());
          return std::move(*found);
        });
        return http::data_response(quiz_json(quiz, true));
      },
      author);

  router.add(
      "DELETE", kQuiz,
      [seminary](http::Context& c) {
        seminary->db.transaction([&](db::Session& s) {
          // The lookup ties the quiz to the caller's organization, which delete_quiz itself does
          // not check.
          const auto quiz = find_quiz(s, organizations::access(c).organization_id, c.params.text("quizId"));
          if (!quiz) throw HttpError(404, text::quiz_not_found);
          delete_quiz(s, quiz->id);
        });
        return http::no_content();
      },
      manager);

  router.add(
      "PATCH", "/api/organizations/{orgId}/quizzes/{quizId}/questions/{questionId}",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"question", "options", "answer", "explanation", "points"});
        const auto question = seminary->db.transaction([&](db::Session& s) {
          const auto quiz = find_quiz(s, organizations::access(c).organization_id, c.params.text("quizId"));
          if (!quiz) throw HttpError(404, text::quiz_not_found);
          // Searching the quiz's own questions ties the question to this quiz and organization,
          // because update_question goes by the question id alone.
          const auto stored = std::ranges::find(quiz->questions, c.params.text("questionId"), &Question::id);
          if (stored == quiz->questions.end()) throw HttpError(404, text::question_not_found);
          const QuestionFields fields = question_fields(body, *stored);
          http::refuse_if(check_question(fields));
          update_question(s, stored->id, fields);
          // The answer is built from the fields just written, which saves a second read.
          return Question{stored->id,    fields.type,        fields.question, fields.options,
                          fields.answer, fields.explanation, fields.points};
        });
        return http::data_response(question_json(question, true));
      },
      author);

  router.add(
      "GET", "/api/organizations/{orgId}/quizzes/{quizId}/results",
      [seminary](http::Context& c) {
        // Quiz and attempts are loaded in the same read, and the attempts are looked up only once
        // the quiz is known to belong to the organization.
        const auto [quiz, attempts] = seminary->db.read([&](db::Session& s) {
          auto found = find_quiz(s, organizations::access(c).organization_id, c.params.text("quizId"));
          if (!found) throw HttpError(404, text::quiz_not_found);
          auto list = quiz_attempts(s, found->id);
          return std::pair{std::move(*found), std::move(list)};
        });
        return http::data_response(results_json(quiz, attempts));
      },
      author);

  // Scored here. A timed quiz takes answers within its time (plus a grace) from the reader's last
  // read; later ones are recorded as expired with no points, and refused.
  router.add(
      "POST", "/api/organizations/{orgId}/quizzes/{quizId}/attempts",
      [seminary](http::Context& c) {
        const http::JsonFields body(c.request.body, {"answers"});
        const auto given = given_answers(body);
        const std::string& user_id = c.user().user_id;
        const auto submission = seminary->db.transaction([&](db::Session& s) {
          const auto quiz = visible_quiz(s, c);
          // Scoring comes before the window is taken, so answers refused with a 400 leave the
          // window open and the learner can send them again while time remains.
          auto scored = score_attempt(keyed(quiz), given, quiz.passing_score);
          if (const auto* failure = std::get_if<std::string>(&scored)) throw HttpError(400, *failure);
          Score score = std::get<Score>(std::move(scored));
          const auto now = system_now_ms();
          std::int64_t started = now;
          bool late = false;
          if (quiz.time_limit) {
            const auto window = take_window(s, quiz.id, user_id);
            // There is no window when the quiz was never read or when an earlier submission
            // already used it. The learner has to read the quiz again to get a new one.
            if (!window) throw HttpError(409, text::attempt_closed);
            started = *window;
            // The limit is in minutes and the clock in milliseconds: a limit of 10 allows 600'000
            // + 30'000, so answers 630'000 ms after the read are still accepted and those at
            // 630'001 are late.
            late = now > started + *quiz.time_limit * 60'000 + kSubmissionGraceMs;
          }
          if (late) {
            // The points and marks are wiped, but the maximum and the given answers stay in the
            // record.
            score.total = 0;
            score.percentage = 0;
            score.passed = false;
            for (auto& answer : score.answers) answer.correct = false;
          }
          const auto id = insert_attempt(s, {quiz.id, user_id, late, started, now, score});
          // Done in the same transaction as the attempt, so the two are stored together. A late
          // attempt never gets here, as its passed flag was cleared above.
          if (score.passed) complete_lesson(s, quiz.lesson_id, user_id, now);
          return Submission{id, std::move(score), late};
        });
        // Refused once the expired attempt is committed.
        if (submission.late) throw HttpError(409, text::time_over);
        return http::data_response(attempt_json(submission.attempt_id, submission.score), 201);
      },
      reader);
}

}  // namespace orvanta::seminary
