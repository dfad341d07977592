// The one failure type of the update service: a step that could not be completed, with the reason.
#pragma once

#include <stdexcept>

namespace orvanta::update {

class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orvanta::update
