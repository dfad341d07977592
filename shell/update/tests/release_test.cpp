// The archive the build packs, published by the release script, installs over an older version: the
// packaging, the script and the installer agree on the layout and the signature.
#include <gtest/gtest.h>

#include "bundle.hpp"
#include "service.hpp"
#include "support.hpp"

using namespace orvanta::update;
using namespace orvanta::update::test;

namespace {

// The key the script is told to expect and the key it signs with are separate arguments, so a test
// can make them disagree.
std::string publish_command(const MinisignKeys& keys, const std::string& expected_key, const HttpsServer& server,
                            const fs::path& out) {
  // The ORVANTA_ macros must expand to string literals, since they are joined to the neighbouring
  // quotes at compile time. Paths sit in single quotes and must not contain one.
  return "ORVANTA_UPDATE_PUBKEY='" + expected_key + "' '" ORVANTA_PUBLISH_SCRIPT "' -k '" + keys.secret_file.string() +
         "' -u '" + server.url("/releases") + "' -o '" + out.string() +
         "' -n 'Notas de prueba' '" ORVANTA_RELEASE_ARCHIVE "'";
}

}  // namespace

TEST(Release, PublishedArchiveInstallsOverAnOlderVersion) {
  // Declared before the server, so the server is stopped before its folder is deleted. The secret
  // key stays outside the served folder.
  TempDir www, keys_dir, install_dir;
  HttpsServer server(www.path);
  const MinisignKeys keys = make_minisign_keys(keys_dir.path);
  run(publish_command(keys, keys.public_base64, server, www.path / "releases"));
  fs::create_directories(www.path / "desktop");
  // Only the manifest moves, to the address the service is given below; the rest of the script's
  // output stays under /releases, the base address passed with -u.
  fs::rename(www.path / "releases/desktop/latest.json", www.path / "desktop/latest.json");

  const fs::path bundle = make_installed_bundle(install_dir.path, "0.9.0", "old");
  UpdateService service({server.url("/desktop/latest.json"), keys.public_base64, "0.9.0", std::string(platform_key())},
                        std::make_shared<CurlHttpClient>(CurlOptions{server.ca_file().string()}),
                        BundleInstaller(bundle));
  const auto offer = service.check();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->offer.version, ORVANTA_VERSION);
  EXPECT_EQ(offer->offer.body, "Notas de prueba");
  service.download_and_install(offer->id);

  EXPECT_EQ(read_bundle_info(bundle).version, ORVANTA_VERSION);
  // Compared as a whole, not printed: a diff of two programs would be megabytes.
  EXPECT_TRUE(read_file(bundle / "orvanta-desktop") == read_file(ORVANTA_PROGRAM)) << "the installed program differs";
  // make_installed_bundle writes no icons, so this file can only have come from the published
  // archive.
  EXPECT_TRUE(fs::exists(bundle / "icons/32x32.png"));
}

TEST(Release, ScriptRefusesToPublishWithAKeyTheProgramDoesNotTrust) {
  TempDir www, keys_dir;
  HttpsServer server(www.path);
  const MinisignKeys signer = make_minisign_keys(keys_dir.path / "signer");
  const MinisignKeys trusted = make_minisign_keys(keys_dir.path / "trusted");
  // run() turns a non-zero exit status into std::runtime_error, so this expects the script itself
  // to fail.
  EXPECT_THROW(run(publish_command(signer, trusted.public_base64, server, www.path)), std::runtime_error);
  EXPECT_FALSE(fs::exists(www.path / "desktop/latest.json"));
}
