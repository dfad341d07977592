/*
 * Checks signature decoding and verification against keys and signatures produced by the real
 * minisign command. The fixture creates two key pairs and one data file in a temporary folder
 * before the first test, and the tests sign that file as they need. Their strings pass through
 * verify(), which decodes the key, decodes the signature and then checks both against the data, so
 * an UpdateError may come from any of the three steps. The rejection tests start from valid input
 * and damage one part at a time.
 */
#include "minisign.hpp"

#include <gtest/gtest.h>

#include "error.hpp"
#include "support.hpp"

using namespace orvanta::update;
using namespace orvanta::update::test;

namespace {

// Keys and signatures come from the minisign command-line tool, made once for the suite.
class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // The key structs hold paths into dir_, and signing reads the secret key from there, so the
    // folder has to outlive the last signature.
    keys_ = new MinisignKeys(make_minisign_keys(dir_->path / "right"));
    other_keys_ = new MinisignKeys(make_minisign_keys(dir_->path / "other"));
    write_file(file(), "orvanta release archive bytes\n" + std::string(4096, 'x'));
  }
  static void TearDownTestSuite() {
    delete keys_;
    delete other_keys_;
    delete dir_;
  }
  static fs::path file() { return dir_->path / "release.tar.gz"; }
  static std::string content() { return read_file(file()); }

  static void verify(const std::string& key_base64, const std::string& signature_base64, const std::string& data) {
    verify_signature(decode_public_key(key_base64), decode_signature(signature_base64), as_bytes(data));
  }

  static TempDir* dir_;
  static MinisignKeys* keys_;
  static MinisignKeys* other_keys_;
};
TempDir* Minisign::dir_ = nullptr;
MinisignKeys* Minisign::keys_ = nullptr;
MinisignKeys* Minisign::other_keys_ = nullptr;

}  // namespace

TEST_F(Minisign, PublicKeySettingHasTheDocumentedForm) {
  // The setting is the base64 of the whole public key file, comment line included: 152 characters
  // are 38 groups of four, so 112 to 114 bytes.
  EXPECT_EQ(keys_->public_base64.size(), 152u);
  EXPECT_NO_THROW(decode_public_key(keys_->public_base64));
}

TEST_F(Minisign, BothSignatureModesVerify) {
  for (bool legacy : {false, true}) {
    const std::string signature = minisign_sign(*keys_, file(), legacy);
    EXPECT_EQ(decode_signature(signature).prehashed, !legacy);
    EXPECT_NO_THROW(verify(keys_->public_base64, signature, content())) << (legacy ? "Ed" : "ED");
  }
}

TEST_F(Minisign, RejectsWhatDoesNotVerify) {
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const std::string signature = minisign_sign(*keys_, file(), legacy);

    EXPECT_THROW(verify(other_keys_->public_base64, signature, content()), UpdateError) << "another key";
    // Signing again overwrites the same .minisig file; the first signature stays usable because it
    // was already read into a string.
    EXPECT_THROW(verify(keys_->public_base64, minisign_sign(*other_keys_, file(), legacy), content()), UpdateError)
        << "signed by another key";

    std::string flipped = content();
    // The file is 30 + 4096 bytes, so index 2063 falls in the run of x and one bit turns 'x' into
    // 'y' without changing the length.
    flipped[flipped.size() / 2] ^= 0x01;
    EXPECT_THROW(verify(keys_->public_base64, signature, flipped), UpdateError) << "flipped byte";
    EXPECT_THROW(verify(keys_->public_base64, signature, content() + "\n"), UpdateError) << "appended byte";

    // The same comment edited inside the signature file: the file signature still matches, the global one not.
    std::string signature_file = decode_base64(signature);
    // Both texts are 20 characters long, so only the last digit of the comment changes and the
    // lines keep their layout.
    signature_file.replace(signature_file.find("timestamp:1700000000"), 20, "timestamp:1700000001");
    EXPECT_THROW(verify(keys_->public_base64, encode_base64(as_bytes(signature_file)), content()), UpdateError)
        << "edited trusted comment";

    // A signature claiming another key id is refused before any maths.
    auto decoded = decode_signature(signature);
    decoded.key_id[0] ^= 0xff;
    // The altered value exists only in decoded form, so this calls verify_signature directly
    // instead of going through verify().
    EXPECT_THROW(verify_signature(decode_public_key(keys_->public_base64), decoded, as_bytes(content())), UpdateError)
        << "other key id";
  }
}

TEST_F(Minisign, RejectsWhatDoesNotDecode) {
  const std::string signature = minisign_sign(*keys_, file(), false);
  const std::string signature_file = decode_base64(signature);
  const std::string key_file = decode_base64(keys_->public_base64);
  auto b64 = [](const std::string& text) { return encode_base64(as_bytes(text)); };
  // Lines count from 0 and the newline goes with the line. Without a final newline, find() + 1
  // wraps to 0, the count becomes huge and erase() stops at the end of the text.
  auto drop_line = [](std::string text, int line) {
    size_t start = 0;
    for (int i = 0; i < line; ++i) start = text.find('\n', start) + 1;
    return text.erase(start, text.find('\n', start) + 1 - start);
  };

  struct Case {
    const char* name;
    std::string key;
    std::string signature;
  };
  // One side of each pair stays valid, so the error comes from the damaged side. "RWQ=" is correct
  // base64 but gives just two bytes. The last case swaps the first two characters of the signature
  // line, which carry its first 12 bits, and leaves the length alone.
  const Case cases[] = {
      {"key not base64", "not base64!!", signature},
      {"signature not base64", keys_->public_base64, "%%%"},
      {"key truncated base64", keys_->public_base64.substr(0, 150), signature},
      {"signature empty", keys_->public_base64, ""},
      {"key without comment line", b64(drop_line(key_file, 0)), signature},
      {"key line not base64", b64("untrusted comment: k\n!!!!\n"), signature},
      {"key too short", b64("untrusted comment: k\nRWQ=\n"), signature},
      {"signature without trusted comment", keys_->public_base64, b64(drop_line(signature_file, 2))},
      {"signature without global signature", keys_->public_base64, b64(drop_line(signature_file, 3))},
      {"signature of unknown algorithm", keys_->public_base64,
       b64(signature_file.substr(0, signature_file.find('\n') + 1) + "Wk" +
           signature_file.substr(signature_file.find('\n') + 3))},
  };
  for (const auto& c : cases) EXPECT_THROW(verify(c.key, c.signature, content()), UpdateError) << c.name;
}
