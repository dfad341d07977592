#pragma once
#include <boost/json/object.hpp>

#include "seminary/courses/store.hpp"

// Courses, their modules and lessons, and enrolments as the client reads them. Optional texts
// are left out when absent.
namespace orvanta::seminary {

// What a lesson's `videoUrl` says once a video file is bound to it.
inline constexpr const char* kStoredVideoMarker = "stored:video";

boost::json::object course_summary_json(const CourseSummary& course);
boost::json::object course_json(const Course& course);
boost::json::object module_json(const CourseModule& module);
boost::json::object lesson_json(const Lesson& lesson);
boost::json::object enrollment_json(const Enrollment& enrollment);

}  // namespace orvanta::seminary
