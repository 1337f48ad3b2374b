// Links the game opens: only http and https addresses with a host, never another scheme, a
// relative path or text with white space or control characters in it.

#include "engine/net/open_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_runtime.h"

namespace {

using namespace engine;

TEST(OpenUrlTest, OnlyWebLinksAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://toko.example/palmgrove", true},
      {"http://toko.example", true},
      {"HTTPS://Toko.Example/App?id=1&x=%20", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://toko.example", false},
      {"market://details?id=x", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"//toko.example", false},
      {"toko.example", false},
      {"", false},
      {"https://toko.example/a b", false},
      {"https://toko.example/\n--help", false},
      {"-https://toko.example", false},
      {" https://toko.example", false},
      {"--help", false},
  };
  testing_support::TempDir dir;
  Runtime runtime(RuntimeOptions{dir.path(), true});
  std::vector<std::string> opened;
  runtime.System<UrlOpener>().SetHandler([&](const std::string& url) { opened.push_back(url); });
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebLink(c.url), c.opened) << c.url;
    EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    if (c.opened) expected.push_back(c.url);
  }
  EXPECT_EQ(opened, expected);
}

}  // namespace
