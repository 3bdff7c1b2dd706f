// open_external acceptance and save_file: name cleaning, the filter, payload
// checks before any dialog, and the file written, with the dialog faked.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <sstream>

#include "bridge/rejected.h"
#include "temp_folder.h"
#include "tools/open_external.h"
#include "tools/save_file.h"

namespace {

// Records every call. open_uri returns open_error, where nothing means success. choose_save_path
// returns chosen, so an empty chosen acts as a cancelled dialog.
class FakeDesktop : public platform::Desktop {
 public:
  std::optional<std::string> open_uri(const std::string& uri) override {
    opened.push_back(uri);
    return open_error;
  }
  std::optional<std::string> choose_save_path(
      const std::string& name, const std::optional<platform::FileFilter>& filter) override {
    proposed = name;
    offered = filter;
    ++dialogs;
    return chosen;
  }

  std::vector<std::string> opened;
  std::optional<std::string> open_error;
  std::optional<std::string> chosen;
  std::string proposed;
  std::optional<platform::FileFilter> offered;
  int dialogs = 0;
};

// Returns the rejection text, or "no rejection" when the call returns normally; other exception
// types pass through.
std::string rejection_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const bridge::Rejected& rejected) {
    return rejected.what();
  }
  return "no rejection";
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Surrounding whitespace is trimmed, then only the lower-case schemes http, https and mailto are
// accepted. A quote, CR, LF or NUL inside the address refuses it. The NUL case gives an explicit
// length of 19, so the view keeps the byte after the NUL.
TEST(OpenExternal, AcceptsOnlyWebAndMailAddresses) {
  struct Case {
    std::string_view url;
    std::optional<std::string> accepted;
  };
  const Case cases[] = {
      {"  https://wa.me/265999?text=hi \n", "https://wa.me/265999?text=hi"},
      {"http://tallo.mw", "http://tallo.mw"},
      {"mailto:help@tallo.mw", "mailto:help@tallo.mw"},
      {"HTTPS://tallo.mw", std::nullopt},
      {"tel:+265999", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"tallo://app/index.html", std::nullopt},
      {"https://tallo.mw/\"onload", std::nullopt},
      {"https://tallo.mw/a\nb", std::nullopt},
      {"https://tallo.mw/a\rb", std::nullopt},
      {std::string_view("https://tallo.mw/\0x", 19), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tools::accepted_external_url(c.url), c.accepted) << c.url;
  }
}

// Link clicks also accept tel and an upper-case scheme, but still refuse sms and an address with a
// quote.
TEST(OpenExternal, LinkClicksAlsoTakeTelephoneAddresses) {
  EXPECT_TRUE(tools::accepted_link_click("tel:+265999"));
  EXPECT_TRUE(tools::accepted_link_click("HTTPS://tallo.mw"));
  EXPECT_FALSE(tools::accepted_link_click("sms:+265999"));
  EXPECT_FALSE(tools::accepted_link_click("tel:\"x"));
}

TEST(OpenExternal, CommandPassesTheDesktopError) {
  FakeDesktop desktop;
  bridge::WorkerPool pool(1);
  // Main-thread answers run inline, so answer is set by the time call returns.
  bridge::Dispatcher dispatcher(pool, [](auto task) { task(); });
  tools::register_open_external(dispatcher, desktop);
  bridge::Answer answer;
  auto call = [&](const char* request) {
    dispatcher.invoke_wire(request, [&](bridge::Answer a) { answer = std::move(a); });
  };
  // Spaces are trimmed before the desktop sees the address.
  call(R"({"command":"open_external","args":{"url":" https://tallo.mw "}})");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://tallo.mw"});
  // The desktop's error text becomes the rejection message unchanged.
  desktop.open_error = "no handler for https";
  call(R"({"command":"open_external","args":{"url":"https://tallo.mw"}})");
  EXPECT_EQ(answer.message, "no handler for https");
  // tel is accepted for link clicks but not by this command.
  call(R"({"command":"open_external","args":{"url":"tel:1"}})");
  EXPECT_EQ(answer.message, "only web links can be opened outside the till");
  call(R"({"command":"open_external","args":{}})");
  EXPECT_EQ(answer.message, R"(missing argument "url" for command "open_external")");
}

// Cleaning keeps what follows the last / or \, drops the listed characters and control characters,
// and trims; "dir/" leaves nothing, so the default name is used. The filter depends only on a pdf,
// csv or txt extension in any case; xlsx, png and names without an extension get none.
TEST(SaveFile, CleansTheProposedNameAndPicksTheFilter) {
  struct Case {
    std::string_view proposed;
    std::string_view cleaned;
    std::optional<std::string> filter;  // label
  };
  const Case cases[] = {
      {R"(C:\Users\till\Documents\receipt-42.pdf)", "receipt-42.pdf", "PDF"},
      {"../../etc/sales.csv", "sales.csv", "Spreadsheet"},
      {"stock: list?.csv", "stock list.csv", "Spreadsheet"},
      {"a\"b*c<d>e|f\x01g.txt", "abcdefg.txt", "Text"},
      {"  \n\t  ", "tallo-document", std::nullopt},
      {"", "tallo-document", std::nullopt},
      {"dir/", "tallo-document", std::nullopt},
      {"stock.XLSX", "stock.XLSX", std::nullopt},
      {"REPORT.PDF", "REPORT.PDF", "PDF"},
      {"qr.png", "qr.png", std::nullopt},
      {"notes", "notes", std::nullopt},
      {"x.pdf ", "x.pdf", "PDF"},
      {"archive.longextension", "archive.longextension", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string cleaned = tools::clean_file_name(c.proposed);
    EXPECT_EQ(cleaned, c.cleaned) << c.proposed;
    auto filter = tools::filter_for(cleaned);
    EXPECT_EQ(filter ? std::optional(filter->label) : std::nullopt, c.filter) << c.proposed;
  }
  EXPECT_EQ(tools::filter_for("a.csv")->extension, "csv");
}

class SaveFileTest : public ::testing::Test {
 protected:
  // libsodium is initialised before save_file is called; a negative result stops the test.
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
  TempFolder temp_;
  FakeDesktop desktop_;
};

// The older, longer file must be truncated: reading back gives exactly the 11 decoded bytes,
// including a NUL and 0xFF. The dialog is shown the cleaned name.
TEST_F(SaveFileTest, WritesTheDecodedBytesReplacingAnExistingFile) {
  auto target = temp_.path() / "receipt.pdf";
  std::ofstream(target) << "an older and much longer content";
  desktop_.chosen = target.string();
  auto path = tools::save_file(desktop_, "C:\\x\\receipt.pdf", "JVBERi0xLjQKAP8=");
  EXPECT_EQ(path, target.string());
  EXPECT_EQ(read_file(target), std::string("%PDF-1.4\n\0\xFF", 11));
  EXPECT_EQ(desktop_.proposed, "receipt.pdf");
  ASSERT_TRUE(desktop_.offered.has_value());
  EXPECT_EQ(desktop_.offered->label, "PDF");
}

// Empty data decodes to zero bytes and still writes a file. With chosen empty, the dialog counts
// as cancelled: save_file returns nothing and creates no file.
TEST_F(SaveFileTest, EmptyDataSavesAnEmptyFileAndCancelWritesNothing) {
  desktop_.chosen = (temp_.path() / "empty.txt").string();
  EXPECT_TRUE(tools::save_file(desktop_, "empty.txt", "").has_value());
  EXPECT_EQ(std::filesystem::file_size(temp_.path() / "empty.txt"), 0U);
  desktop_.chosen.reset();
  EXPECT_EQ(tools::save_file(desktop_, "other.txt", "aGk="), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "other.txt"));
}

// Each payload fails to decode: unknown symbols, missing padding, data after padding, an inner
// space and a trailing newline.
TEST_F(SaveFileTest, BadPayloadsAreRefusedBeforeAnyDialog) {
  desktop_.chosen = (temp_.path() / "x.pdf").string();
  for (std::string_view data : {"@@@@", "aGk", "aGk=aGk=x", "aG k=", "aGk=\n"}) {
    EXPECT_TRUE(rejection_of([&] {
                  tools::save_file(desktop_, "x.pdf", data);
                }).starts_with("invalid file payload: "))
        << data;
  }
  // 64 MiB is accepted; one byte more is not.
  std::string limit = std::string(tools::kMaxSavedBytes / 3 * 4, 'A') + "AQ==";
  // kMaxSavedBytes / 3 * 4 symbols decode to 67108863 bytes (22369621 groups of three), and "AQ=="
  // adds one more, for exactly 67108864. Symbols after the padding are refused as an invalid
  // symbol at the offset just past it, before any size check.
  EXPECT_EQ(rejection_of([&] { tools::save_file(desktop_, "big.pdf", limit + "AAAA"); }),
            "invalid file payload: invalid symbol at offset " + std::to_string(limit.size()));
  // "AAA=" adds two bytes, one past the limit; the size check runs before the dialog, as the count
  // of 0 dialogs below shows.
  std::string over = std::string(tools::kMaxSavedBytes / 3 * 4, 'A') + "AAA=";
  EXPECT_EQ(rejection_of([&] { tools::save_file(desktop_, "big.pdf", over); }),
            "document is too large to save");
  EXPECT_EQ(desktop_.dialogs, 0);
  std::string exact = std::string(tools::kMaxSavedBytes / 3 * 4, 'A') + "AA==";
  // This payload is exactly 64 MiB and is written to the path still set in chosen, x.pdf.
  EXPECT_TRUE(tools::save_file(desktop_, "big.pdf", exact).has_value());
  EXPECT_EQ(std::filesystem::file_size(temp_.path() / "x.pdf"), tools::kMaxSavedBytes);
}

// The chosen path is used as given. A missing parent folder fails on create, while /dev/full opens
// but fails on write; each message ends with the system's error text.
TEST_F(SaveFileTest, CreateAndWriteFailuresAreReported) {
  desktop_.chosen = (temp_.path() / "missing" / "x.csv").string();
  EXPECT_EQ(rejection_of([&] { tools::save_file(desktop_, "x.csv", "YSxi"); }),
            "could not create file: No such file or directory");
  desktop_.chosen = "/dev/full";
  EXPECT_EQ(rejection_of([&] { tools::save_file(desktop_, "x.csv", "YSxi"); }),
            "could not write file: No space left on device");
}

}  // namespace
