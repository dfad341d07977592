/*
 * Combines built-in defaults with the caller's inputs into the context the shell runs on. The
 * first failed check throws, so a context that is returned has its entry document and all its
 * icons.
 */
#include "app_context.hpp"

#include "links.hpp"

namespace orvanta::shell {

std::string icon_key(const std::string& icon_file) {
  const auto slash = icon_file.find('/');
  // Cuts at the first slash and keeps it; a bare "icon.ico" becomes "/icon.ico".
  return slash == std::string::npos ? "/" + icon_file : icon_file.substr(slash);
}

AppContext build_app_context(const ContextInputs& inputs) {
  AppContext context{Identity{},        WindowDefinition{}, default_permissions(), inputs.files,
                     inputs.icon_files, inputs.update,      inputs.dev_server,     std::nullopt};
  if (!context.files || !context.files->find("/" + context.main_window.content))
    throw ContextError("the client file table has no entry document /" + context.main_window.content);
  if (!context.icon_files) throw ContextError("the icon table is missing");
  for (const auto& icon : context.identity.icons)
    if (!context.icon_files->find(icon_key(icon))) throw ContextError("the icon " + icon + " is missing");
  // An empty override counts as unset and leaves api_base_url without a value.
  if (inputs.api_url_override && *inputs.api_url_override) {
    const std::string url = inputs.api_url_override;
    if (!(url.starts_with("http://") || url.starts_with("https://")) || !is_openable_link(url))
      throw ContextError("ORVANTA_API_URL is not an http(s) address: " + url);
    // Removes a single trailing slash, so "/api/" at the end becomes "/api".
    context.api_base_url = url.ends_with('/') ? url.substr(0, url.size() - 1) : url;
  }
  return context;
}

}  // namespace orvanta::shell
