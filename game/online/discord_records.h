#pragma once
// The bodies the Discord notifier posts to a channel webhook, as compact JSON with the keys in
// declaration order.

#include <cstdint>
#include <string>
#include <vector>

namespace palmgrove {

struct DiscordCompactEmbed {
  std::string description;  // the styled line
  std::int32_t color = 0;
  template <class V>
  void Visit(V& v) {
    v("description", description);
    v("color", color);
  }
};

// Holds exactly one embed.
struct DiscordWebhookCompactEmbedPayload {
  std::vector<DiscordCompactEmbed> embeds;
  template <class V>
  void Visit(V& v) {
    v("embeds", embeds);
  }
};

struct DiscordEmbedFooter {
  std::string text;
  template <class V>
  void Visit(V& v) {
    v("text", text);
  }
};

struct DiscordEmbed {
  std::string title;
  std::string description;
  std::int32_t color = 0;
  DiscordEmbedFooter footer;
  std::string timestamp;  // UTC, "yyyy-MM-ddTHH:mm:ss.fffZ"
  template <class V>
  void Visit(V& v) {
    v("title", title);
    v("description", description);
    v("color", color);
    v("footer", footer);
    v("timestamp", timestamp);
  }
};

// Holds exactly one embed.
struct DiscordWebhookEmbedPayload {
  std::vector<DiscordEmbed> embeds;
  template <class V>
  void Visit(V& v) {
    v("embeds", embeds);
  }
};

}  // namespace palmgrove
