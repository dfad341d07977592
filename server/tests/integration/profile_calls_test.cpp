// The signed-in user's own profile and password, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <regex>
#include <string>

#include "backends.hpp"
#include "demo_server.hpp"

namespace orvanta {
namespace {

namespace json = boost::json;
using testing::demo_email;
using testing::DemoServer;

using testing::text;

// The fixture holds nothing: each test builds its own DemoServer from the backend parameter.
class ProfileCalls : public ::testing::TestWithParam<db::Backend> {};

// Reads the profile for two kinds of account: a demo one that is already verified and one
// registered a moment before.
TEST_P(ProfileCalls, ReadsTheAccountWithItsRole) {
  DemoServer demo(GetParam());
  // No token and an unreadable token get the same 401, so both are checked before any profile is
  // read.
  EXPECT_EQ(demo.call("GET", "/api/users/me", "").status, 401);
  EXPECT_EQ(demo.call("GET", "/api/users/me", "not-a-token").status, 401);

  const auto staff = demo.call("GET", "/api/users/me", demo.login(demo_email("admin")));
  ASSERT_EQ(staff.status, 200) << staff.body;
  const auto staff_profile = staff.json().at("data");
  // The role comes from the account, not from the demo name: "admin" signs in as a superadmin.
  EXPECT_EQ(text(staff_profile, "role"), "superadmin");
  EXPECT_EQ(text(staff_profile, "email"), "admin@demo.orvanta.test");
  EXPECT_TRUE(staff_profile.at("emailVerified").as_bool());

  // A new account: a student with an unverified address and nothing else told yet.
  const auto registered = demo.call(
      "POST", "/api/auth/register", "",
      json::serialize(json::object{
          {"firstName", "Rut"}, {"lastName", "Moab"}, {"email", "rut@example.com"}, {"password", "contraseña-1"}}));
  ASSERT_EQ(registered.status, 201) << registered.body;
  const auto registered_json = registered.json();
  // The token comes straight from the registration answer, so an account can read its own profile
  // before its address is verified.
  const auto me = demo.call("GET", "/api/users/me", text(registered_json.at("data"), "accessToken"));
  ASSERT_EQ(me.status, 200) << me.body;
  const auto profile = me.json().at("data");
  // The count pins the whole shape: id, firstName, lastName, email, phone, bio, role,
  // emailVerified and createdAt. A field added to the answer by accident fails here even though no
  // other line names it.
  EXPECT_EQ(profile.as_object().size(), 9u);
  EXPECT_EQ(profile.at("id"), registered_json.at("data").at("user").at("id"));
  EXPECT_EQ(text(profile, "firstName"), "Rut");
  EXPECT_EQ(text(profile, "lastName"), "Moab");
  EXPECT_TRUE(profile.at("phone").is_null());
  EXPECT_TRUE(profile.at("bio").is_null());
  EXPECT_EQ(text(profile, "role"), "student");
  EXPECT_FALSE(profile.at("emailVerified").as_bool());
  // UTC with exactly three digits of milliseconds, such as 2024-03-05T08:09:10.042Z. Both backends
  // must give this same form.
  EXPECT_TRUE(
      std::regex_match(text(profile, "createdAt"), std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
      << text(profile, "createdAt");
}

// Runs the refusals first against one untouched profile, then a change that is saved, then one
// that clears fields. The order matters: the snapshot taken here is compared after the refusals
// and again for the email after the save.
TEST_P(ProfileCalls, UpdateRules) {
  DemoServer demo(GetParam());
  const std::string token = demo.login(demo_email("mateo"));
  const auto before = demo.call("GET", "/api/users/me", token).json().at("data");

  struct Case {
    const char* name;
    std::string body;
    int status;
    // With nullptr only the status is checked, for refusals whose wording this test does not pin.
    const char* error;
  };
  // The long values are one past their limits, 501 for a limit of 500 and 41 for a limit of 40, so
  // a limit that is off by one shows up here.
  const Case refused[] = {
      {"blank first name", R"({"firstName":"  ","lastName":"Rivas"})", 400, "El nombre es requerido"},
      {"missing last name", R"({"firstName":"Mateo"})", 400, "El apellido es requerido"},
      {"long biography", R"({"firstName":"Mateo","lastName":"Rivas","bio":")" + std::string(501, 'a') + R"("})", 400,
       "La biografía no puede superar 500 caracteres"},
      {"long phone", R"({"firstName":"Mateo","lastName":"Rivas","phone":")" + std::string(41, '5') + R"("})", 400,
       "El teléfono no puede superar 40 caracteres"},
      {"the address is not changed here", R"({"firstName":"Mateo","lastName":"Rivas","email":"x@example.com"})", 400,
       nullptr},
      {"a name that is not text", R"({"firstName":7,"lastName":"Rivas"})", 400, nullptr},
      {"not JSON", "nombre=Mateo", 400, nullptr},
  };
  for (const auto& c : refused) {
    const auto answer = demo.call("PATCH", "/api/users/me", token, c.body);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    if (c.error) {
      EXPECT_EQ(answer.error(), c.error) << c.name;
    }
  }
  // Compares the whole profile, so a refusal that had already stored one valid field, such as the
  // first name beside a long biography, would be caught.
  EXPECT_EQ(demo.call("GET", "/api/users/me", token).json().at("data"), before) << "a refused change changed nothing";
  EXPECT_EQ(demo.call("PATCH", "/api/users/me", "", R"({"firstName":"A","lastName":"B"})").status, 401);

  // Trimmed; a biography of exactly 500 characters (1000 bytes) is accepted.
  const std::string five_hundred = [] {
    std::string s;
    // Each é takes two bytes in UTF-8, so a limit counted in bytes would refuse this text from its
    // 251st letter on.
    for (int i = 0; i < 500; ++i) s += "é";
    return s;
  }();
  // Spaces and a tab sit at the ends only. The space inside "Mateo José" and those inside the
  // phone number must survive the trimming.
  const auto saved = demo.call("PATCH", "/api/users/me", token,
                               json::serialize(json::object{{"firstName", "  Mateo José "},
                                                            {"lastName", "Rivas\t"},
                                                            {"phone", " +52 81 5555 0000 "},
                                                            {"bio", five_hundred}}));
  ASSERT_EQ(saved.status, 200) << saved.body;
  // The answer to a change is the profile as stored, not an echo of the request: the values are
  // already trimmed, and a fresh read below must equal it field for field.
  const auto saved_profile = saved.json().at("data");
  EXPECT_EQ(text(saved_profile, "firstName"), "Mateo José");
  EXPECT_EQ(text(saved_profile, "lastName"), "Rivas");
  EXPECT_EQ(text(saved_profile, "phone"), "+52 81 5555 0000");
  EXPECT_EQ(text(saved_profile, "bio"), five_hundred);
  EXPECT_EQ(text(saved_profile, "email"), text(before, "email"));
  EXPECT_EQ(text(saved_profile, "role"), "student");
  EXPECT_EQ(demo.call("GET", "/api/users/me", token).json().at("data"), saved_profile);

  // A null phone and a missing biography clear both.
  const auto cleared =
      demo.call("PATCH", "/api/users/me", token, R"({"firstName":"Mateo","lastName":"Rivas","phone":null})");
  // The call replaces the editable fields rather than merging them. Leaving out bio clears it, and
  // leaving out lastName is refused above, so a client has to send the full set each time.
  ASSERT_EQ(cleared.status, 200) << cleared.body;
  EXPECT_TRUE(cleared.json().at("data").at("phone").is_null());
  EXPECT_TRUE(cleared.json().at("data").at("bio").is_null());
}

// Signs one user in twice and changes the password from the first session. The second session
// shows what must end, the first what must go on, and both are probed before the change so that a
// later 401 can only come from it.
TEST_P(ProfileCalls, PasswordChangeKeepsOnlyThisSession) {
  DemoServer demo(GetParam());
  const std::string email = demo_email("lucia");
  const auto here = demo.sign_in(email);
  const auto elsewhere = demo.sign_in(email);
  const std::string access = text(here, "accessToken");
  const std::string other_access = text(elsewhere, "accessToken");
  const std::string path = "/api/users/me/password";
  // Sends every change with the first session's access token, which makes that session the one to
  // be kept.
  auto change = [&](const std::string& current, const std::string& next) {
    return demo.call("PATCH", path, access,
                     json::serialize(json::object{{"currentPassword", current}, {"newPassword", next}}));
  };

  // A wrong current password is bad input (400), never a lost session (401); nothing changes.
  const auto wrong = change("no-es-la-mia", "nueva-contraseña");
  EXPECT_EQ(wrong.status, 400) << wrong.body;
  EXPECT_EQ(wrong.error(), "La contraseña actual no es correcta");
  // "corta" has five characters, under the least of eight. The current password is right here, so
  // only the new one can be the reason.
  const auto short_one = change(DemoServer::kPassword, "corta");
  EXPECT_EQ(short_one.status, 400);
  EXPECT_EQ(short_one.error(), "La contraseña debe tener al menos 8 caracteres");
  // An empty current password is refused as input too, and does not count as a lost session.
  EXPECT_EQ(change("", "nueva-contraseña").status, 400);
  EXPECT_EQ(demo.call("PATCH", path, "", R"({"currentPassword":"a","newPassword":"b"})").status, 401);
  EXPECT_EQ(demo.call("GET", "/api/users/me", other_access).status, 200);
  EXPECT_FALSE(demo.sign_in(email).empty()) << "the old password still works after refusals";

  // Asserted rather than expected, because everything below reads the effects of this one success.
  const auto changed = change(DemoServer::kPassword, "nueva-contraseña");
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_TRUE(changed.json().at("data").is_null());

  // The other sign-ins are over: their access and refresh tokens fail.
  EXPECT_EQ(demo.call("GET", "/api/users/me", other_access).status, 401);
  // The refresh token is tried on its own: if only the access token had ended, the other session
  // could still obtain a new one with it.
  const auto other_refresh = demo.call("POST", "/api/auth/refresh", "",
                                       json::serialize(json::object{{"refreshToken", elsewhere.at("refreshToken")}}));
  EXPECT_EQ(other_refresh.status, 401);
  // This one keeps working, and refreshes.
  EXPECT_EQ(demo.call("GET", "/api/users/me", access).status, 200);
  // This refresh token was issued before the change, so the kept session needs no new sign-in.
  const auto refreshed = demo.call("POST", "/api/auth/refresh", "",
                                   json::serialize(json::object{{"refreshToken", here.at("refreshToken")}}));
  EXPECT_EQ(refreshed.status, 200) << refreshed.body;
  // The new password signs in; the old one does not.
  EXPECT_FALSE(demo.sign_in(email, "nueva-contraseña").empty());
  // Posted directly rather than through sign_in, so that the status of the refusal can be read.
  const auto old = demo.call("POST", "/api/auth/login", "",
                             json::serialize(json::object{{"email", email}, {"password", DemoServer::kPassword}}));
  EXPECT_EQ(old.status, 401);

  const std::string log = demo.server->output();
  // Read last, after the new password has been sent in refused changes, in the accepted one and in
  // a sign-in, so each of those paths had its chance to log it.
  EXPECT_EQ(log.find("nueva-contraseña"), std::string::npos) << "the log holds a password";
}

INSTANTIATE_TEST_SUITE_P(Backends, ProfileCalls, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
