/*
 * Builds the Spanish HTML pages of the test checkout as strings: one to confirm a subscription and
 * one to show a notice. Each public builder assembles a body, escaping the values it is given, and
 * passes it to page, which adds the head, the inline style and the closing tags.
 */
#include "billing/checkout_page.hpp"

namespace orvanta::billing {
namespace {

// Copied into the style element without escaping, so it must not contain a closing style tag.
constexpr std::string_view kStyle = R"css(
body{margin:0;font-family:system-ui,-apple-system,"Segoe UI",sans-serif;background:#f5f5f4;color:#1c1917}
main{max-width:28rem;margin:4rem auto;padding:2rem;background:#fff;border-radius:.75rem;
box-shadow:0 1px 3px rgba(0,0,0,.12)}
h1{font-size:1.375rem;margin:0 0 .5rem}
p{line-height:1.5}
dl{display:grid;grid-template-columns:auto 1fr;gap:.5rem 1rem;margin:1.5rem 0}
dt{color:#57534e}dd{margin:0;font-weight:600}
.note{font-size:.875rem;color:#57534e;background:#fffbeb;border:1px solid #fde68a;border-radius:.5rem;padding:.75rem}
.actions{display:flex;gap:1rem;align-items:center;margin-top:1.5rem}
button{font:inherit;font-weight:600;color:#fff;background:#b45309;border:0;border-radius:.5rem;padding:.625rem 1rem;
cursor:pointer}
button:hover{background:#92400e}
button:focus-visible,a:focus-visible{outline:3px solid #f59e0b;outline-offset:2px}
a{color:#92400e}
)css";

// The title is escaped here but the body is inserted as markup, so callers must escape the values
// they put in the body.
std::string page(std::string_view title, std::string_view body) {
  std::string html = "<!doctype html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += html_escape(title);
  html += " · Orvanta</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<main>\n";
  html += body;
  html += "</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the input, so the ampersands it writes are not escaped again: a<b&c becomes
  // a&lt;b&amp;c.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // Quotes are replaced as well because escaped values also go inside quoted attributes, such
      // as the href of the links below.
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string checkout_page_html(std::string_view organization_name, const Plan& plan, std::string_view cancel_address) {
  std::string body = "<h1>Pago de prueba</h1>\n";
  body += "<p>Revisa la suscripción antes de confirmarla.</p>\n<dl>\n";
  body += "<dt>Organización</dt><dd>" + html_escape(organization_name) + "</dd>\n";
  body += "<dt>Plan</dt><dd>" + html_escape(plan.name) + "</dd>\n";
  body += "<dt>Precio</dt><dd>" + html_escape(plan.price) + "</dd>\n</dl>\n";
  // The 30 days are fixed wording, not taken from the plan, so this text has to be edited by hand
  // if the period changes.
  body +=
      "<p class=\"note\">Este es un entorno de pruebas: no se cobra nada y no se piden datos de tarjeta. "
      "Al confirmar, la suscripción queda activa durante 30 días.</p>\n";
  // An empty action posts back to this very page.
  body += "<form method=\"post\" class=\"actions\">\n<button type=\"submit\">Confirmar pago de prueba</button>\n";
  // Cancelling is a plain link inside the form, so it leaves the page without submitting anything.
  body += "<a href=\"" + html_escape(cancel_address) + "\">Cancelar</a>\n</form>\n";
  return page("Pago de prueba", body);
}

std::string notice_page_html(std::string_view title, std::string_view text, std::string_view back_address) {
  std::string body = "<h1>" + html_escape(title) + "</h1>\n<p>" + html_escape(text) + "</p>\n";
  // An empty back address leaves the link out altogether.
  if (!back_address.empty()) body += "<p><a href=\"" + html_escape(back_address) + "\">Volver a Orvanta</a></p>\n";
  // The title goes in unescaped because page escapes it; passing the escaped form would show & as
  // &amp; in the browser's title.
  return page(title, body);
}

}  // namespace orvanta::billing
