/*
 * Tests the HTTP edge helpers with literal inputs: form decoding and query parameters, bearer and
 * API key checks, and building the caller from a signed token. It also covers the CORS allow list
 * and email normalisation. A temporary directory tree with a symlink exercises joining request
 * paths under a file root, media types and file facts. No server or database is started.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "auth/jwt.h"
#include "auth/users.h"
#include "http/cors.h"
#include "http/files.h"
#include "http/principal.h"
#include "http/query.h"

namespace fs = std::filesystem;

namespace tallo::http {
namespace {

TEST(Query, DecodesFormEncoding) {
  const std::pair<const char*, const char*> cases[] = {
      {"a+b", "a b"}, {"%2B", "+"}, {"%2b%2F", "+/"},       {"100%", "100%"},
      {"%zz", "%zz"}, {"%4", "%4"}, {"%C3%A9", "\xc3\xa9"},
  };
  // Malformed escapes such as %zz, a lone % or a truncated %4 pass through unchanged instead of
  // failing.
  for (const auto& [in, out] : cases) EXPECT_EQ(form_decode(in), out) << in;
  EXPECT_EQ(query_param("grant_type=password&x=1", "grant_type"), "password");
  EXPECT_EQ(query_param("redirect_to=http%3A%2F%2Fa%2Fb%3Fx%3D1", "redirect_to"), "http://a/b?x=1");
  // A key with no = gives an empty string, while an absent key gives nullopt.
  EXPECT_EQ(query_param("flag&y=2", "flag"), "");
  EXPECT_EQ(query_param("a=1", "b"), std::nullopt);
  // Each value is dropped and each key kept, still in its encoded form, so %0A stays as text.
  EXPECT_EQ(query_keys_only("token=secret&type=signup&redirect_to=x"), "token=&type=&redirect_to=");
  EXPECT_EQ(query_keys_only("a%0Ab=1"), "a%0Ab=");
  EXPECT_EQ(form_encode("a b/é"), "a+b%2F%C3%A9");
}

TEST(Principal, ReadsBearerTokens) {
  const std::pair<const char*, const char*> cases[] = {
      {"Bearer abc", "abc"}, {"bearer  abc", "abc"}, {" BEARER abc ", "abc"}, {"Bearer a b", ""},
      {"Basic abc", ""},     {"Bearer", ""},         {"Bearer ", ""},         {"Bearerabc", ""},
  };
  // The scheme matches regardless of case and surrounding spaces, but a token with a space, a
  // missing token or a missing separator gives an empty string.
  for (const auto& [in, out] : cases) EXPECT_EQ(bearer_of(in), out) << in;
}

TEST(Principal, BuildsWhoIsCalling) {
  const std::string secret(40, 's');
  const int64_t now = 1767225600;
  ApiRequest req;
  req.headers["apikey"] = "pk";
  req.headers["x-tallo-session"] = "staff-token";
  // With only apikey and the session header, the result is an unauthenticated Principal that still
  // carries the staff token.
  auto anon = std::get<Principal>(authenticate(req, "pk", secret, now));
  EXPECT_FALSE(anon.authenticated());
  EXPECT_EQ(anon.staff_token, "staff-token");

  // A bearer equal to the API key itself counts as anonymous, not as a user.
  req.headers["authorization"] = "Bearer pk";
  EXPECT_FALSE(std::get<Principal>(authenticate(req, "pk", secret, now)).authenticated());

  req.headers["authorization"] = "Bearer " + auth::jwt_sign_hs256({{"sub", "u1"},
                                                                   {"email", "a@b.test"},
                                                                   {"aud", "authenticated"},
                                                                   {"role", "authenticated"},
                                                                   {"exp", now + 60}},
                                                                  secret);
  auto user = std::get<Principal>(authenticate(req, "pk", secret, now));
  EXPECT_EQ(user.user_id, "u1");
  EXPECT_EQ(user.email, "a@b.test");

  // Each claim set is refused with 401 and its own code in the body: an expired exp, a role other
  // than authenticated, and a missing sub.
  const std::pair<nlohmann::json, const char*> refused[] = {
      {{{"sub", "u1"}, {"aud", "authenticated"}, {"role", "authenticated"}, {"exp", now - 1}},
       "PGRST303"},
      {{{"sub", "u1"}, {"aud", "authenticated"}, {"role", "service_role"}, {"exp", now + 60}},
       "PGRST301"},
      {{{"aud", "authenticated"}, {"role", "authenticated"}, {"exp", now + 60}}, "PGRST301"},
  };
  for (const auto& [claims, code] : refused) {
    req.headers["authorization"] = "Bearer " + auth::jwt_sign_hs256(claims, secret);
    auto r = authenticate(req, "pk", secret, now);
    ASSERT_TRUE(std::holds_alternative<ApiResponse>(r)) << claims.dump();
    EXPECT_EQ(std::get<ApiResponse>(r).status, 401);
    EXPECT_NE(std::get<ApiResponse>(r).body.find(code), std::string::npos) << claims.dump();
  }
}

TEST(ApiKey, RefusesMissingAndUnknownKeys) {
  ApiRequest req;
  EXPECT_EQ(check_api_key(req, "pk")->status, 401);
  req.query = "apikey=pk";
  // The key can come from the query string instead of the header.
  EXPECT_FALSE(check_api_key(req, "pk").has_value());
  // A wrong header key is refused even with the right key still in the query.
  req.headers["apikey"] = "other";
  EXPECT_NE(check_api_key(req, "pk")->body.find("Invalid API key"), std::string::npos);
}

TEST(Cors, AllowsListedOriginsOnly) {
  Cors cors({"http://127.0.0.1:5173", "tallo://app"});
  auto ok = cors.preflight("http://127.0.0.1:5173", "apikey, content-type");
  EXPECT_EQ(ok["Access-Control-Allow-Origin"], "http://127.0.0.1:5173");
  EXPECT_EQ(ok["Access-Control-Allow-Headers"], "apikey, content-type");
  // An unlisted origin gets no Allow-Origin header, and neither does an empty origin on an actual
  // request.
  EXPECT_FALSE(cors.preflight("http://evil.example", "").count("Access-Control-Allow-Origin"));
  EXPECT_FALSE(cors.actual("").count("Access-Control-Allow-Origin"));
  // Requested header names containing CR LF are echoed without the carriage return.
  auto odd = cors.preflight("tallo://app", "x\r\nSet-Cookie: a=b");
  EXPECT_EQ(odd["Access-Control-Allow-Headers"].find('\r'), std::string::npos);
  // A * entry answers any origin with * itself.
  Cors any({"*"});
  EXPECT_EQ(any.actual("http://x.example")["Access-Control-Allow-Origin"], "*");
}

TEST(Files, JoinsOnlyInsideTheRoot) {
  // The PID in the name keeps parallel runs of the test binary apart.
  fs::path root = fs::temp_directory_path() / ("tallo-files-" + std::to_string(::getpid()));
  fs::create_directories(root / "web" / "assets");
  fs::create_directories(root / "secret");
  std::ofstream(root / "web" / "assets" / "a.js") << "x";
  // The link lives under web but points at secret, so a path through it must be refused even
  // though it looks inside the root.
  fs::create_symlink(root / "secret", root / "web" / "link");
  fs::path web = root / "web";
  EXPECT_EQ(safe_join(web, "/assets/a.js"), web / "assets" / "a.js");
  // Refused inputs are an empty path or bare root, any .. segment, . segments, doubled slashes,
  // backslashes, the symlink and control characters.
  for (const char* bad : {"/", "", "/../secret", "/assets/../../secret", "/./a", "/assets//a.js",
                          "/a\\..\\b", "/link/x", "/assets/a\x01.js"}) {
    EXPECT_FALSE(safe_join(web, bad).has_value()) << bad;
  }
  // Extension matching ignores case.
  EXPECT_EQ(media_type("x/INDEX.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(media_type("a.woff2"), "font/woff2");
  EXPECT_EQ(media_type("a.unknown"), "application/octet-stream");
  auto facts = regular_file_facts(web / "assets" / "a.js");
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->size, 1u);
  // The Last-Modified text parses back to the same whole-second mtime.
  EXPECT_EQ(parse_http_date(facts->last_modified), facts->mtime_s);
  // A directory is not a regular file, so it has no facts.
  EXPECT_FALSE(regular_file_facts(web / "assets").has_value());
  fs::remove_all(root);
}

TEST(Email, NormalizesOrRefuses) {
  // Surrounding spaces are trimmed and the whole address is lowercased.
  EXPECT_EQ(auth::normalize_email("  Ana@Example.TEST "), "ana@example.test");
  // Refused inputs lack a local part or domain, have a domain without a dot, two @, an empty
  // label, a space, CR LF, or angle brackets.
  for (const char* bad : {"", "ana", "@x.test", "ana@", "ana@x", "a@b@c.test", "ana@x..test",
                          "ana @x.test", "ana@x.test\r\nBcc: b@c.test", "a<b>@x.test"}) {
    EXPECT_FALSE(auth::normalize_email(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace tallo::http
