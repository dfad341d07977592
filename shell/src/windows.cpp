/*
 * Turns the JSON arguments of window commands into checked values and throws ArgumentError, with a
 * message for the client, at the first one that does not fit. The parse functions read fields
 * through typed readers, then send numbers to the range helpers and text to the validators, so a
 * caller gets a complete result or an exception. No state is kept and no window is touched.
 */
#include "windows.hpp"

#include <cmath>

namespace orvanta::shell {
namespace {

constexpr double kMaxCoordinate = 100000;

// The range test comes before the rounding, which keeps a value such as 1e12 away from the cast to
// int. Negative positions are valid: 1920.4 gives 1920 and -20 stays -20.
int coordinate(std::string_view key, double value) {
  if (std::fabs(value) > kMaxCoordinate)
    throw ArgumentError("El argumento «" + std::string(key) + "» está fuera de rango");
  return static_cast<int>(std::lround(value));
}

// The limits apply to the unrounded value, so 0.6 is refused although it would round to 1.
int extent(std::string_view key, double value) {
  if (value < 1 || value > kMaxCoordinate)
    throw ArgumentError("El argumento «" + std::string(key) + "» debe estar entre 1 y 100000");
  return static_cast<int>(std::lround(value));
}

}  // namespace

void validate_label(std::string_view label) {
  if (label.empty() || label.size() > 64)
    throw ArgumentError("La etiqueta de la ventana debe tener de 1 a 64 caracteres");
  for (char c : label) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) throw ArgumentError("La etiqueta «" + std::string(label) + "» tiene caracteres no permitidos");
  }
}

void validate_content_path(std::string_view path) {
  // "/" alone passes; "//e.com/" does not, because a URL with two leading slashes names another
  // host.
  const bool rooted = path.size() >= 1 && path[0] == '/' && (path.size() < 2 || path[1] != '/');
  bool clean = true;
  // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and would
  // count as control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) clean = false;
  if (!rooted || !clean)
    throw ArgumentError("El contenido de la ventana debe ser una ruta de la aplicación, como /worship/display");
}

WindowOptions parse_window_options(const Json& args) {
  WindowOptions options;
  options.label = required_string(args, "label");
  validate_label(options.label);
  const auto found = args.find("options");
  const Json settings = (found == args.end() || found->is_null()) ? Json::object() : *found;
  if (!settings.is_object()) throw ArgumentError("El argumento «options» debe ser un objeto");
  if (auto url = optional_string(settings, "url")) {
    validate_content_path(*url);
    options.content = *url;
  }
  if (auto title = optional_string(settings, "title")) options.title = *title;
  const auto x = optional_number(settings, "x");
  const auto y = optional_number(settings, "y");
  // Both or neither: the block below tests only x before it dereferences y.
  if (x.has_value() != y.has_value()) throw ArgumentError("La posición necesita «x» e «y» a la vez");
  if (x) {
    options.x = coordinate("x", *x);
    options.y = coordinate("y", *y);
  }
  if (auto width = optional_number(settings, "width")) options.width = extent("width", *width);
  if (auto height = optional_number(settings, "height")) options.height = extent("height", *height);
  options.fullscreen = optional_bool(settings, "fullscreen").value_or(false);
  options.decorations = optional_bool(settings, "decorations").value_or(true);
  options.always_on_top = optional_bool(settings, "alwaysOnTop").value_or(false);
  return options;
}

LogicalPoint parse_position(const Json& args) {
  return {coordinate("x", required_number(args, "x")), coordinate("y", required_number(args, "y"))};
}

LogicalSize parse_size(const Json& args) {
  return {extent("width", required_number(args, "width")), extent("height", required_number(args, "height"))};
}

}  // namespace orvanta::shell
