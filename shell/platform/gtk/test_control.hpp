#pragma once
#include "core.hpp"
#include "gtk_host.hpp"

namespace orvanta::shell::gtk {

// Test builds only: a line-based JSON channel on standard input and output through which the
// shell journeys drive the windows (run a script in a window, read window geometry, resize a
// window as a user would, answer the confirmation question). Answers and notices (a page loaded,
// a link handed to the system, which the test build never opens) are written as lines beginning
// with "@control ". Settings for a journey come from the environment
// (ORVANTA_TEST_TRUSTED_CERTIFICATE and _HOST, ORVANTA_TEST_LET_THROUGH, ORVANTA_TEST_FAKE_MEDIA).
void start_test_control(GtkHost& host, ShellCore& core);

}  // namespace orvanta::shell::gtk
