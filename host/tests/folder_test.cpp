/*
 * Checks that loading the interface from a folder on disk gives the same kind of table as the
 * embedded build. The table holds files sorted by path, a media type per file, the index page's
 * inline-script digests, and a flag for whether the index carries the captcha marker. The helpers
 * write files, creating parent folders as needed, and unwrap the load result, which is either the
 * loaded files or a reason string.
 */
#include "serve/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "serve/inline_scripts.h"
#include "temp_folder.h"

namespace {

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::unique_ptr<serve::FolderFiles> load(const std::filesystem::path& folder) {
  auto loaded = serve::FolderFiles::load(folder);
  // A reason is reported as a failure; std::get then throws bad_variant_access, which ends the
  // test.
  if (auto* reason = std::get_if<std::string>(&loaded)) ADD_FAILURE() << *reason;
  return std::get<std::unique_ptr<serve::FolderFiles>>(std::move(loaded));
}

}  // namespace

TEST(FolderFiles, ReadsATableLikeTheEmbeddedOne) {
  TempFolder folder;
  const std::string index =
      "<head><meta name=\"tallo-captcha\" content=\"turnstile\"></head>"
      "<script>go()</script>";
  write(folder.path() / "index.html", index);
  write(folder.path() / "assets" / "a.js", "export {}");
  write(folder.path() / "assets" / "b.css", "p{}");

  auto files = load(folder.path());
  ASSERT_NE(files, nullptr);
  EXPECT_TRUE(files->uses_captcha());
  const auto table = files->files();
  // The order is by path bytes: "/assets/a.js", then "/assets/b.css", then "/index.html".
  ASSERT_EQ(table.size(), 3U);
  EXPECT_EQ(table[0].path, "/assets/a.js");
  EXPECT_EQ(table[0].media_type, "text/javascript");
  EXPECT_EQ(table[1].media_type, "text/css");
  EXPECT_EQ(table[2].path, "/index.html");
  EXPECT_EQ(table[2].content, index);
  ASSERT_EQ(table[2].script_digests.size(), 1U);
  EXPECT_EQ(table[2].script_digests[0], serve::inline_script_digests(index)[0]);
}

TEST(FolderFiles, RefusesAFolderWithoutIndexAndKnowsAnInterfaceWithoutCaptcha) {
  TempFolder empty;
  // Both an empty existing folder and a folder that does not exist give a reason instead of files.
  EXPECT_TRUE(std::holds_alternative<std::string>(serve::FolderFiles::load(empty.path())));
  EXPECT_TRUE(
      std::holds_alternative<std::string>(serve::FolderFiles::load(empty.path() / "missing")));

  TempFolder plain;
  write(plain.path() / "index.html", "<p>till</p>");
  auto files = load(plain.path());
  ASSERT_NE(files, nullptr);
  EXPECT_FALSE(files->uses_captcha());
}
