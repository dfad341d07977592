#pragma once
#include <optional>
#include <stdexcept>
#include <string>

namespace orvanta::http {

// Sentences shown to the user when an answer fails for a general reason.
namespace text {
inline constexpr const char* not_found = "No encontramos lo que buscabas";
inline constexpr const char* method_not_allowed = "Método no permitido";
inline constexpr const char* bad_json = "El cuerpo de la solicitud no es un JSON válido";
inline constexpr const char* nul_character = "La solicitud contiene caracteres no permitidos";
inline constexpr const char* body_not_object = "El cuerpo de la solicitud debe ser un objeto JSON";
inline constexpr const char* too_large = "La solicitud es demasiado grande";
inline constexpr const char* headers_too_large = "Los encabezados de la solicitud son demasiado grandes";
inline constexpr const char* too_many = "Demasiadas solicitudes, espera un momento e inténtalo de nuevo";
inline constexpr const char* unavailable = "El servicio no está disponible, inténtalo de nuevo en un momento";
inline constexpr const char* internal = "Algo salió mal, inténtalo de nuevo en un momento";
inline constexpr const char* unauthenticated = "Tu sesión ha expirado. Inicia sesión de nuevo.";
inline constexpr const char* bad_signature = "La firma de la solicitud no es válida";
inline constexpr const char* origin_refused = "Origen no permitido";
}  // namespace text

// A failure with the status and the Spanish sentence to answer with.
struct HttpError : std::runtime_error {
  HttpError(int status_code, const std::string& message) : std::runtime_error(message), status(status_code) {}
  int status;
};

// Answers 400 with the sentence of the rule that failed, if one did: `refuse_if(check_name(name));`
inline void refuse_if(const std::optional<std::string>& broken_rule) {
  if (broken_rule) throw HttpError(400, *broken_rule);
}

}  // namespace orvanta::http
