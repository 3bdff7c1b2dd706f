// Serving the embedded interface: media types, the fallback chain, the security
// policy with per-response nonces and inline-script digests.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "serve/embedded.h"
#include "serve/inline_scripts.h"
#include "serve/media_type.h"
#include "serve/responder.h"

namespace {

using namespace std::string_view_literals;

class Sodium : public ::testing::Environment {
 public:
  // sodium_init returns a negative value on failure, which stops every test in the binary.
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
};
// Registration at namespace scope adds the environment before the tests run.
const auto* const kSodium = ::testing::AddGlobalTestEnvironment(new Sodium);

// Leading bytes are checked before the extension, so a woff signature wins on ".bin". SVG, and
// types without a signature, go by the extension, compared without case (".JSON"). A path with no
// extension, or with a dot only in a folder name, gives application/octet-stream.
TEST(MediaType, SignatureFirstThenExtension) {
  struct Case {
    std::string_view path;
    std::string_view content;
    std::string_view type;
  };
  const Case cases[] = {
      {"/assets/inter.woff2", "wOF2\x00\x01"sv, "font/woff2"},
      {"/assets/font.bin", "wOFF...."sv, "font/woff"},  // content wins over extension
      {"/f.ttf", "\x00\x01\x00\x00rest"sv, "font/ttf"},
      {"/f.otf", "OTTO...."sv, "font/otf"},
      {"/photo", "\xFF\xD8\xFF\xE0"sv, "image/jpeg"},
      {"/icon.ico", "\x89PNG\r\n\x1A\n...."sv, "image/png"},
      {"/logo.svg", "\x89PNG\r\n\x1A\n"sv, "image/svg+xml"},  // SVG is never sniffed
      {"/index.html", "<!doctype html>"sv, "text/html"},
      {"/assets/index-x.js", "export{}"sv, "text/javascript"},
      {"/a.mjs", ""sv, "text/javascript"},
      {"/a.css", "body{}"sv, "text/css"},
      {"/data.JSON", "{}"sv, "application/json"},
      {"/x.jsonld", "{}"sv, "application/ld+json"},
      {"/x.csv", "a,b"sv, "text/csv"},
      {"/robots.txt", "User-agent"sv, "text/plain"},
      {"/favicon.ico", "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
      {"/clip.mp4", "...."sv, "video/mp4"},
      {"/doc.rtf", "{\\rtf"sv, "application/rtf"},
      {"/LICENSE", "plain words"sv, "application/octet-stream"},
      {"/dir.v2/file", "x"sv, "application/octet-stream"},
      {"/manifest.webmanifest", "{}"sv, "application/manifest+json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(serve::media_type(c.path, c.content), c.type) << c.path;
  }
}

// Only script elements without a src attribute are digested, with the tag matched without case.
// data-src is not src, so the third element counts; "<scripts>" is not a script tag. Digests come
// in document order, quoted in policy source form.
TEST(InlineScripts, DigestsOnlyInlineScripts) {
  const std::string html =
      "<script type=\"module\" src=\"/a.js\"></script>"
      "<SCRIPT>alert(1)</SCRIPT>"
      "<script data-src=\"x\">\n</script>"
      "<scripts>not a script</scripts>";
  auto digests = serve::inline_script_digests(html);
  // echo -n 'alert(1)' | openssl dgst -sha256 -binary | base64
  ASSERT_EQ(digests.size(), 2U);
  EXPECT_EQ(digests[0], "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
  EXPECT_EQ(digests[1], "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='");
}

// These digests are attached to the index page and end up in its script-src.
const std::string_view kDigests[] = {"'sha256-abc='"};
// The table is in path order, like the embedded table checked at the end. Every occurrence of a
// nonce placeholder in the index page is replaced per response.
const serve::EmbeddedFile kFiles[] = {
    {"/app.html", "text/html", "<p>app</p>", {}},
    {"/assets/a.js", "text/javascript", "export{}", {}},
    {"/docs/index.html", "text/html", "<p>docs</p>", {}},
    {"/index.html", "text/html",
     "<script nonce=\"__HOST_SCRIPT_NONCE__\"></script>"
     "<style nonce=\"__HOST_STYLE_NONCE__\"></style><i>__HOST_STYLE_NONCE__</i>",
     kDigests},
};

serve::Responder responder() {
  return serve::Responder(kFiles, serve::Policy::base("https://api.example.test",
                                                      "https://vendor.example.test", false));
}

// The fallback order is: the exact path, then path plus ".html", then path plus "/index.html"
// (with or without a trailing slash). Any other path, a missing asset or an empty request gets
// "/index.html".
TEST(Responder, FallbackChain) {
  auto r = responder();
  struct Case {
    std::string_view request;
    std::string_view served;
  };
  const Case cases[] = {
      {"/assets/a.js", "/assets/a.js"},
      {"/app", "/app.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/app/sales", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto* file = r.find(c.request);
    ASSERT_NE(file, nullptr) << c.request;
    EXPECT_EQ(file->path, c.served) << c.request;
  }
  // A missing asset served as the index page is typed text/html.
  EXPECT_EQ(r.respond("/assets/missing.js").media_type, "text/html");
}

// Each response draws two new nonces, each 32 lower-case hex characters (16 bytes), and different
// from each other.
TEST(Responder, HtmlGetsFreshNoncesDigestsAndPolicy) {
  auto r = responder();
  serve::Response first = r.respond("/index.html");
  serve::Response second = r.respond("/index.html");
  EXPECT_NE(first.script_nonce, second.script_nonce);
  EXPECT_NE(first.style_nonce, second.style_nonce);
  EXPECT_NE(first.script_nonce, first.style_nonce);
  EXPECT_EQ(first.script_nonce.size(), 32U);
  EXPECT_TRUE(std::all_of(first.script_nonce.begin(), first.script_nonce.end(),
                          [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); }));
  EXPECT_EQ(first.body(), "<script nonce=\"" + first.script_nonce + "\"></script><style nonce=\"" +
                              first.style_nonce + "\"></style><i>" + first.style_nonce + "</i>");
  // script-src carries the script nonce and the file's digests; style-src carries only the style
  // nonce. connect-src lists localhost:8080 over http and ws, the first origin over https and wss,
  // and the second origin as given.
  EXPECT_EQ(first.policy,
            "default-src 'self'; "
            "script-src 'self' 'unsafe-inline' 'nonce-" +
                first.script_nonce +
                "' 'sha256-abc='; "
                "style-src 'self' 'unsafe-inline' 'nonce-" +
                first.style_nonce +
                "'; "
                "img-src 'self' data: blob: https:; font-src 'self' data:; "
                "connect-src 'self' http://localhost:8080 ws://localhost:8080 "
                "https://api.example.test wss://api.example.test https://vendor.example.test; "
                "frame-src 'none'; media-src 'self' blob:; "
                "object-src 'none'; base-uri 'self'; form-action 'self'");
}

// The captcha origin appears only when the flag is set. It then sits inside script-src,
// connect-src and frame-src, before each directive's closing ';', and frame-src is no longer
// 'none'.
TEST(Policy, CaptchaProviderOnlyWithASiteKey) {
  const std::string provider = "https://challenges.cloudflare.com";
  for (bool with_captcha : {false, true}) {
    const std::string text =
        serve::Policy::base("https://a.test", "https://v.test", with_captcha).text();
    EXPECT_EQ(text.find(provider) != std::string::npos, with_captcha) << text;
    if (with_captcha) {
      for (const char* directive : {"script-src", "connect-src", "frame-src"}) {
        const auto start = text.find(directive);
        ASSERT_NE(start, std::string::npos) << directive;
        EXPECT_LT(text.find(provider, start), text.find(';', start)) << directive;
      }
      EXPECT_EQ(text.find("frame-src 'none'"), std::string::npos);
    }
  }
}

// Non-HTML responses point at the embedded bytes themselves and carry no policy.
TEST(Responder, OtherFilesAreServedAsEmbedded) {
  serve::Response script = responder().respond("/assets/a.js");
  EXPECT_EQ(script.body().data(), kFiles[1].content.data());  // no copy
  EXPECT_TRUE(script.policy.empty());
}

// http maps to ws and https to wss; host and port are kept.
TEST(Policy, PlainHttpBackendGetsPlainWebSocket) {
  EXPECT_EQ(serve::websocket_origin("http://127.0.0.1:54321"), "ws://127.0.0.1:54321");
  EXPECT_EQ(serve::websocket_origin("https://x.test"), "wss://x.test");
}

// Checks the real build: the index page holds the style nonce placeholder, the captcha flag
// matches the marker in the index, paths are sorted, and every .js file is typed text/javascript.
TEST(EmbeddedFiles, HoldTheInterfaceBuild) {
  auto files = serve::embedded_files();
  ASSERT_FALSE(files.empty());
  const auto* index =
      serve::Responder(files, serve::Policy::base("", "", false)).find("/index.html");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->path, "/index.html");
  EXPECT_EQ(index->media_type, "text/html");
  EXPECT_NE(index->content.find("__HOST_STYLE_NONCE__"), std::string_view::npos);
  EXPECT_EQ(serve::embedded_interface_uses_captcha(),
            index->content.find(serve::kCaptchaMarker) != std::string_view::npos);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
  for (const auto& file : files) {
    if (file.path.ends_with(".js")) {
      EXPECT_EQ(file.media_type, "text/javascript") << file.path;
    }
  }
}

}  // namespace
