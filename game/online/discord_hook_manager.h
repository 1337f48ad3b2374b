#pragma once
// The Discord notifier: short activity notices (a new or returning player, the player leaving,
// sales, purchases, completed missions, bans and unbans) posted to the game's Discord channels
// through their webhooks. A plain Indonesian sentence becomes one styled line with an emoji, the
// player's name in bold and a colour chosen by the kind of sentence; missions and bans get
// fuller embeds with a title. Posting is best effort: one attempt, the outcome only logged.
//
// The two webhook addresses hold their webhooks' secret tokens, so they belong to the
// deployment: the settings "discord.webhookUrl" and "discord.banWebhookUrl" (settings.json, or
// PALMGROVE_DISCORD_WEBHOOKURL and PALMGROVE_DISCORD_BANWEBHOOKURL) fill a blank field. Empty by
// default, which turns the channel off: no request is made. An address is never logged, shown
// or stored, and the HTTP client's error texts never hold it.
//
// One notifier lives for the whole run: a start-up hook makes it before the first scene, and
// Instance makes one on demand, so callers never look for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/text/format.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class DiscordHookManager : public Behaviour {
 public:
  static constexpr const char* kWebhookUrlSetting = "discord.webhookUrl";
  static constexpr const char* kBanWebhookUrlSetting = "discord.banWebhookUrl";

  // Webhook
  std::string webhookUrl;     // the general channel; blank: off
  std::string banWebhookUrl;  // the ban channel; blank: off
  float requestTimeoutSeconds = 10;
  bool dontDestroyOnLoad = true;

  // Templates
  std::string defaultUsername = "Player";
  std::string exitGameFormat = "{0} keluar game";
  std::string sellFruitFormat = "{0} berhasil menjual {1} buah sawit dengan total Rp {2:N0}";
  std::string buyItemFormat = "{0} berhasil membeli {1}x {2} dengan total Rp {3:N0}";

  // Message Colors (RGB)
  std::int32_t infoColor = 5793266;        // #5865F2
  std::int32_t loginColor = 5763719;       // #57F287
  std::int32_t exitColor = 15548997;       // #ED4245
  std::int32_t sellColor = 16705372;       // #FEE75C
  std::int32_t newPlayerColor = 15418782;  // #EB459E
  std::int32_t banColor = 15548997;        // #ED4245
  std::int32_t unbanColor = 5763719;       // #57F287

  // Mission Colors
  std::int32_t missionCompleteColor = 65280;  // #00FF00

  // Debug
  bool enableDebugLog = false;

  // The notifier: the registered one, else one found in the scene, else a new object
  // "DiscordHookManager" carrying one. Null only without a running game (or once it has quit).
  static DiscordHookManager* Instance();
  // Makes sure a notifier exists before the first scene is built.
  static void EnsureExistsAtStartUp();

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // --- Notices, as the game sends them ----------------------------------------------------
  // A blank message sends nothing; else the trimmed message is styled and posted.
  static void SendDiscordMessage(std::string_view message);
  // The composite format filled with `args` (a blank format sends nothing). A format that is not
  // valid for its arguments is posted as written: unknown placeholders stay as plain text.
  template <class... Args>
  static void SendDiscordMessageFormat(std::string_view format, const Args&... args);
  static void SendSellFruitMessage(std::int32_t fruitCount, std::int32_t totalMoney);
  static void SendBuyItemMessage(const std::string& itemName, std::int32_t quantity, std::int32_t totalMoney);
  static void SendMissionCompleteMessage(const std::string& missionTitle, const std::string& missionDescription,
                                         std::int32_t rewardMoney);
  static void SendBanStatusMessage(const std::string& gameTitle, const std::string& username,
                                   const std::string& reason, bool isBanned);
  // The exit line, waited for like every other notice (the game itself sends it at exit
  // without waiting).
  static void SendExitMessage();

  // --- The same on the notifier, for the scene's controls ---------------------------------
  void SendExitGameMessage();
  // Every "{username}" becomes the player's name.
  void SendCustomMessageFromButton(const std::string& message);
  virtual void SendSellSuccessMessage(std::int32_t fruitCount, std::int32_t totalMoney);
  virtual void SendBuyItemNotice(const std::string& itemName, std::int32_t quantity, std::int32_t totalMoney);
  virtual void SendMissionCompletedNotification(const std::string& missionTitle,
                                                const std::string& missionDescription, std::int32_t rewardMoney);
  virtual void SendBanStatusNotice(const std::string& gameTitle, const std::string& username,
                                   const std::string& reason, bool isBanned);

  // --- Styling --------------------------------------------------------------------------
  struct StyledLine {
    std::string line;
    std::int32_t color = 0;
  };
  StyledLine BuildStyledLine(std::string_view message) const;
  // Line breaks and runs of white space become single spaces, the ends trimmed.
  static std::string ToSingleLine(std::string_view text);
  // The saved username, trimmed; defaultUsername while there is none.
  std::string GetSavedUsername() const;

  // Posts in flight.
  int postsInFlight() const { return postsInFlight_; }

 private:
  static void SendFormatted(std::string_view format, const FormatArg* args, std::size_t count);
  void PostStyledLine(std::string_view message);
  void SendExitNotice();
  Routine PostEmbed(std::string url, std::string body, std::string sentLog, std::string failedLog);

  int postsInFlight_ = 0;
  static inline Ref<DiscordHookManager> instance_;
};

template <class... Args>
void DiscordHookManager::SendDiscordMessageFormat(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    SendFormatted(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    SendFormatted(format, list, sizeof...(Args));
  }
}

}  // namespace palmgrove
