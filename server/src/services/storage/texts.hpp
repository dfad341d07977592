/*
 * Holds the Spanish sentences for refused uploads and downloads, which the upload code pairs with
 * an HTTP status, such as 413 for `too_large`.
 */
#pragma once

// Sentences the storage calls answer with.
namespace orvanta::storage::text {
// Shared by a missing field, a wrong signature, an expired form and an unknown key, so the answer
// does not tell which it was.
inline constexpr const char* bad_form = "El formulario de subida no es válido o ha caducado";
inline constexpr const char* form_used = "Este formulario de subida ya se usó";
inline constexpr const char* too_large = "El archivo es demasiado grande.";
inline constexpr const char* wrong_type = "El tipo de archivo no está permitido";
inline constexpr const char* bad_upload = "La subida no es válida";
inline constexpr const char* no_file = "Falta el archivo";
inline constexpr const char* too_slow = "La subida es demasiado lenta; inténtalo de nuevo con una conexión más estable";
inline constexpr const char* too_many_uploads =
    "Hay demasiadas subidas en curso desde tu conexión; espera a que terminen";
inline constexpr const char* bad_address = "El enlace de descarga no es válido o ha caducado";
inline constexpr const char* range = "El rango pedido está fuera del archivo";
}  // namespace orvanta::storage::text
