// Which links may leave the game, and that the opener sees exactly the link.

#include "engine/core/external_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Only http and https with something after the scheme pass, in either letter case. A space or line
// break refuses the whole link, and so does a leading dash, which a command-line opener could take
// for an option.
TEST(ExternalLinksTest, OnlyWebAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://palmgrove.example/komunitas", true},
      {"http://127.0.0.1:8080/x?y=1", true},
      {"HTTPS://PALMGROVE.EXAMPLE", true},
      {"https://", false},
      {"ftp://palmgrove.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"https://palmgrove.example/a b", false},
      {"https://palmgrove.example/\n--new-window", false},
      {" https://palmgrove.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ExternalLinks::IsOpenable(c.url), c.openable) << c.url;
}

TEST(ExternalLinksTest, TheOpenerGetsTheLinkAndARefusedLinkNeverReachesIt) {
  std::vector<std::string> opened;
  // SetOpener returns the opener it replaces, kept so that it can be put back at the end.
  const ExternalLinks::Opener previous = ExternalLinks::SetOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return url.find("fail") == std::string::npos;
  });
  EXPECT_TRUE(ExternalLinks::Open("https://palmgrove.example/"));
  EXPECT_FALSE(ExternalLinks::Open("https://palmgrove.example/fail"));
  EXPECT_FALSE(ExternalLinks::Open("mailto:a@b.c"));
  ExternalLinks::SetOpener(previous);
  // The failing link is listed too: the opener was asked, and its false became the result of Open.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://palmgrove.example/", "https://palmgrove.example/fail"}));
}

}  // namespace
