#pragma once
#include <string>

// What the seminary announces to other domains (see app::DomainEvents): the one public header
// of seminary/.
namespace orvanta::seminary {

// A member enrolled in a course (`enrolled`) or left it. Published in the transaction of the
// change, once per actual change: enrolling again or leaving twice announces nothing.
struct CourseEnrolment {
  std::string organization_id;
  std::string course_id;
  std::string user_id;
  bool enrolled;
};

}  // namespace orvanta::seminary
