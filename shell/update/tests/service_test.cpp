/*
 * Runs the update service from manifest check to installed bundle against a local HTTPS server. A
 * test publishes a signed release into the served folder, builds a service that trusts the
 * fixture's key, calls check() and passes the id of the offer to download_and_install(). The
 * outcome is read back from the bundle on disk. Failures are expected as UpdateError, while having
 * nothing to offer is an empty result.
 */
#include "service.hpp"

#include <gtest/gtest.h>

#include "error.hpp"
#include "support.hpp"

using namespace orvanta::update;
using namespace orvanta::update::test;

namespace {

// A release host on loopback HTTPS, an installed 1.0.3 bundle and the service between them.
class UpdateServiceTest : public ::testing::Test {
 protected:
  // Declaration order matters: the server, the keys and the bundle are initialised from the
  // folders above them, and on destruction the server stops before its folder is removed.
  TempDir www;
  TempDir keys_dir;
  TempDir install_dir;
  HttpsServer server{www.path};
  MinisignKeys keys = make_minisign_keys(keys_dir.path / "right");
  fs::path bundle = make_installed_bundle(install_dir.path, "1.0.3", "old");

  void publish(const std::string& version, const MinisignKeys& signer) {
    publish_release(www.path, server, version, signer);
  }

  // The service trusts the fixture's own key whoever signed the release. Passing false leaves out
  // the installer, as for a program that does not run from a bundle.
  UpdateService service(bool installed = true) {
    return UpdateService({server.url("/desktop/latest.json"), keys.public_base64, "1.0.3", kPlatform},
                         std::make_shared<CurlHttpClient>(CurlOptions{server.ca_file().string()}),
                         installed ? std::optional<BundleInstaller>(BundleInstaller(bundle)) : std::nullopt);
  }
};

}  // namespace

TEST_F(UpdateServiceTest, InstallsANewerReleaseSignedWithTheRightKey) {
  publish("1.0.4", keys);
  auto updates = service();
  auto offer = updates.check();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->offer.version, "1.0.4");
  EXPECT_EQ(offer->offer.current_version, "1.0.3");
  EXPECT_EQ(offer->offer.body, "Mejoras");
  updates.download_and_install(offer->id);
  EXPECT_EQ(read_bundle_info(bundle).version, "1.0.4");
  EXPECT_EQ(read_file(bundle / "orvanta-desktop"), "#!/bin/sh\necho 1.0.4\n");
}

TEST_F(UpdateServiceTest, RejectsAReleaseSignedWithAnotherKey) {
  TempDir other_dir;
  publish("1.0.4", make_minisign_keys(other_dir.path));
  auto updates = service();
  auto offer = updates.check();
  // A wrong signature does not hide the offer; it is refused at installation, before the old
  // bundle is touched.
  ASSERT_TRUE(offer);
  EXPECT_THROW(updates.download_and_install(offer->id), UpdateError);
  EXPECT_EQ(read_file(bundle / "orvanta-desktop"), "old");
  EXPECT_FALSE(fs::exists(bundle.string() + ".previous"));
}

TEST_F(UpdateServiceTest, ChecksTheManifestAnswer) {
  auto updates = service();
  publish("1.0.3", keys);
  EXPECT_FALSE(updates.check()) << "same version";

  // The status file overrides the manifest, which is still in place with version 1.0.3.
  write_file(www.path / "desktop/latest.json.status", "204");
  EXPECT_FALSE(updates.check()) << "no content";

  write_file(www.path / "desktop/latest.json.status", "404");
  EXPECT_THROW(updates.check(), UpdateError) << "not found";

  // The override has to go first, or the server would still answer 404 and the malformed text
  // would never be read.
  fs::remove(www.path / "desktop/latest.json.status");
  write_file(www.path / "desktop/latest.json", "{not json");
  EXPECT_THROW(updates.check(), UpdateError) << "malformed";
}

TEST_F(UpdateServiceTest, InstallsOnlyWhatWasOfferedAndOnlyIntoABundle) {
  publish("1.0.4", keys);
  auto updates = service();
  // This service has not run check() yet, so no id is valid.
  EXPECT_THROW(updates.download_and_install(42), UpdateError) << "never offered";

  auto not_installed = service(false);
  // Checking works without an installer; only the installation needs one.
  auto offer = not_installed.check();
  ASSERT_TRUE(offer);
  EXPECT_THROW(not_installed.download_and_install(offer->id), UpdateError);
  EXPECT_EQ(read_file(bundle / "orvanta-desktop"), "old");
}

TEST_F(UpdateServiceTest, FetchesOnlyOverVerifiedHttps) {
  publish("1.0.4", keys);
  CurlHttpClient trusting{CurlOptions{server.ca_file().string()}};
  // This success shows that the address and certificate work, so the failures below come from the
  // one thing each of them changes.
  EXPECT_EQ(trusting.get(server.url("/desktop/latest.json"), kManifestLimit).status, 200);
  EXPECT_THROW(trusting.get(server.url("/desktop/latest.json"), 10), UpdateError) << "over the size limit";

  std::string plain = server.url("/desktop/latest.json");
  // Replaces the five characters of "https", keeping the host, port and path.
  plain.replace(0, 5, "http");
  EXPECT_THROW(trusting.get(plain, kManifestLimit), UpdateError) << "plain http";

  CurlHttpClient system_trust;  // the test certificate is not trusted by the system
  EXPECT_THROW(system_trust.get(server.url("/desktop/latest.json"), kManifestLimit), UpdateError);
}

TEST_F(UpdateServiceTest, ABuildWithoutManifestAddressChecksNothing) {
  UpdateService updates({"", keys.public_base64, "1.0.3", kPlatform}, std::make_shared<CurlHttpClient>(), std::nullopt);
  // An empty manifest address gives an empty result, not an error.
  EXPECT_FALSE(updates.check());
}
