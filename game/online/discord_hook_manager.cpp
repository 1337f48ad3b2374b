/*
 * Turns game events into JSON posts for two Discord webhooks. The static calls reach the notifier
 * through Instance and fill a sentence template, which goes through SendDiscordMessage and
 * PostStyledLine to BuildStyledLine, where the wording alone decides emoji and colour. Mission and
 * ban notices skip that step and build their own embeds. These paths end in the PostEmbed
 * coroutine, while the notice at quit is sent without waiting. Awake must have filled the webhook
 * fields from the settings before a channel left blank in the asset can post.
 */
#include "game/online/discord_hook_manager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "engine/settings/settings.h"
#include "engine/text/clock.h"
#include "engine/text/trim.h"
#include "game/core/single_instance.h"
#include "game/online/discord_records.h"
#include "game/online/online_request.h"

namespace palmgrove {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The cast matters: std::tolower is undefined for negative values, which the bytes of emoji and
// accented letters can be where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Where `marker` first occurs in `text`, letter case ignored.
std::size_t FindIgnoringCase(std::string_view text, std::string_view marker) {
  if (marker.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + marker.size() <= text.size(); ++i) {
    if (std::equal(marker.begin(), marker.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                   [](char a, char b) { return Lower(a) == Lower(b); })) {
      return i;
    }
  }
  return std::string_view::npos;
}

// With equal sizes a match at 0 covers the whole text. Two empty strings are equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FindIgnoringCase(a, b) == 0;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // The size test must come first, because the unsigned subtraction would wrap for a text shorter
  // than the suffix.
  return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty: it would match at every position and the loop would
// not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string Trimmed(std::string_view text) { return std::string(Trim(text)); }

// A field that is not blank wins over the setting. With neither, the result is empty and the
// channel stays off.
std::string SettingOrField(const std::string& field, const char* key) {
  if (!IsBlank(field)) return field;
  return Settings::GetOr(key, "");
}

std::string CompactBody(const DiscordHookManager::StyledLine& styled) {
  return json::ToJsonText(DiscordWebhookCompactEmbedPayload{{DiscordCompactEmbed{styled.line, styled.color}}}, false);
}

std::string TimestampNow() { return FormatUtcIso8601(WallClock::UnixMillisNow()); }

// BuildStyledLine finds these in sentences made from sellFruitFormat, buyItemFormat and
// exitGameFormat, so a template and its marker must change together; a sentence that matches
// nothing gets the plain info style. The surrounding spaces belong to the markers, so cutting at
// them leaves the name without its separator.
constexpr std::string_view kSoldMarker = " berhasil menjual ";   // 18 characters
constexpr std::string_view kBoughtMarker = " berhasil membeli ";  // 18 characters
constexpr std::string_view kExitSuffix = " keluar game";          // 12 characters

}  // namespace

// --- The one notifier ---------------------------------------------------------------------

DiscordHookManager* DiscordHookManager::Instance() {
  if (DiscordHookManager* registered = instance_.get()) return registered;
  // No notifier is created while the game is ending or has quit; callers get null and drop their
  // notice.
  if (!Runtime::HasCurrent() || Runtime::Current().hasQuit() || Runtime::Current().ending()) return nullptr;
  if (DiscordHookManager* found = FindObjectOfType<DiscordHookManager>()) return found;
  GameObject* go = CreateGameObject("DiscordHookManager");
  // Registered before Awake, so that a build in progress cannot make a second one.
  return go->AddComponent<DiscordHookManager>([](DiscordHookManager& n) { instance_ = &n; });
}

void DiscordHookManager::EnsureExistsAtStartUp() { Instance(); }

void DiscordHookManager::Awake() {
  // A duplicate leaves here, before it reads the settings or marks its object to outlive the
  // scene.
  if (!RegisterSingleInstance(instance_, *this)) return;
  if (dontDestroyOnLoad && !gameObject().transform().parent()) DontDestroyOnLoad(&gameObject());
  webhookUrl = SettingOrField(webhookUrl, kWebhookUrlSetting);
  banWebhookUrl = SettingOrField(banWebhookUrl, kBanWebhookUrlSetting);
}

void DiscordHookManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void DiscordHookManager::Start() {
  // The presence of the key decides, not its value.
  if (!PlayerPrefs::HasKey(online::kUsernameKey)) {
    // BuildStyledLine compares against this exact sentence to choose the new player style, so the
    // two texts must stay the same apart from letter case.
    SendDiscordMessage("Player baru terdeteksi");
    return;
  }
  SendDiscordMessageFormat("{0} : Login kembali", GetSavedUsername());
}

void DiscordHookManager::OnApplicationQuit() { SendExitNotice(); }

// --- Notices ------------------------------------------------------------------------------

void DiscordHookManager::SendDiscordMessage(std::string_view message) {
  // Tested before Instance, so a blank message does not create a notifier.
  if (IsBlank(message)) return;
  if (DiscordHookManager* notifier = Instance()) notifier->PostStyledLine(Trim(message));
}

void DiscordHookManager::SendFormatted(std::string_view format, const FormatArg* args, std::size_t count) {
  if (IsBlank(format)) return;
  SendDiscordMessage(FormatWith(NumberCulture::Indonesian(), format, args, count));
}

void DiscordHookManager::SendSellFruitMessage(std::int32_t fruitCount, std::int32_t totalMoney) {
  if (DiscordHookManager* notifier = Instance()) notifier->SendSellSuccessMessage(fruitCount, totalMoney);
}

void DiscordHookManager::SendBuyItemMessage(const std::string& itemName, std::int32_t quantity,
                                            std::int32_t totalMoney) {
  if (DiscordHookManager* notifier = Instance()) notifier->SendBuyItemNotice(itemName, quantity, totalMoney);
}

void DiscordHookManager::SendMissionCompleteMessage(const std::string& missionTitle,
                                                    const std::string& missionDescription,
                                                    std::int32_t rewardMoney) {
  if (DiscordHookManager* notifier = Instance()) {
    notifier->SendMissionCompletedNotification(missionTitle, missionDescription, rewardMoney);
  }
}

void DiscordHookManager::SendBanStatusMessage(const std::string& gameTitle, const std::string& username,
                                              const std::string& reason, bool isBanned) {
  if (DiscordHookManager* notifier = Instance()) notifier->SendBanStatusNotice(gameTitle, username, reason, isBanned);
}

void DiscordHookManager::SendExitMessage() {
  if (DiscordHookManager* notifier = Instance()) notifier->SendExitGameMessage();
}

void DiscordHookManager::SendExitGameMessage() {
  SendDiscordMessageFormat(exitGameFormat, GetSavedUsername());
}

void DiscordHookManager::SendCustomMessageFromButton(const std::string& message) {
  // A player name that itself contains "{username}" is inserted as it is and not expanded again.
  SendDiscordMessage(ReplaceAll(message, "{username}", GetSavedUsername()));
}

void DiscordHookManager::SendSellSuccessMessage(std::int32_t fruitCount, std::int32_t totalMoney) {
  // Negative amounts are reported as 0: a count of -3 reads as 0 in the sentence.
  SendDiscordMessageFormat(sellFruitFormat, GetSavedUsername(), std::max(0, fruitCount), std::max(0, totalMoney));
}

void DiscordHookManager::SendBuyItemNotice(const std::string& itemName, std::int32_t quantity,
                                           std::int32_t totalMoney) {
  std::string item = ToSingleLine(itemName);
  // The dash keeps the sentence whole when the item has no name.
  if (item.empty()) item = "-";
  SendDiscordMessageFormat(buyItemFormat, GetSavedUsername(), std::max(0, quantity), item, std::max(0, totalMoney));
}

void DiscordHookManager::SendMissionCompletedNotification(const std::string& missionTitle,
                                                          const std::string& missionDescription,
                                                          std::int32_t rewardMoney) {
  // This path does not pass through PostStyledLine, so it needs its own test for a channel that is
  // off.
  if (IsBlank(webhookUrl)) return;
  DiscordEmbed embed;
  embed.title = "🎉 Misi Selesai!";
  embed.description = "**" + GetSavedUsername() + "** telah menyelesaikan misi:\n**" + missionTitle + "**\n\n📝 " +
                      missionDescription;
  embed.color = missionCompleteColor;
  embed.footer.text = Format("💰 Reward: +Rp {0:N0}", rewardMoney);
  embed.timestamp = TimestampNow();
  // Copied because the next statement moves the embed into the payload and also builds the log
  // text. The order in which arguments are evaluated is unspecified, so reading embed.title there
  // could find an empty string.
  const std::string title = embed.title;
  StartCoroutine(PostEmbed(webhookUrl, json::ToJsonText(DiscordWebhookEmbedPayload{{std::move(embed)}}, false),
                           "[DiscordHookManager] Embed webhook terkirim: " + title,
                           "[DiscordHookManager] Gagal kirim embed webhook: "));
}

void DiscordHookManager::SendBanStatusNotice(const std::string& gameTitle, const std::string& username,
                                             const std::string& reason, bool isBanned) {
  // Bans use their own address, so this channel can be on while the general one is off, and the
  // reverse.
  if (IsBlank(banWebhookUrl)) return;
  const std::string game = IsBlank(gameTitle) ? std::string("zanthera") : Trimmed(gameTitle);
  const std::string name = IsBlank(username) ? GetSavedUsername() : Trimmed(username);
  // The description puts one field on each line; flattening the reason keeps a line break inside
  // it from looking like a further field.
  std::string why = ToSingleLine(reason);
  if (why.empty()) why = "-";
  DiscordEmbed embed;
  embed.title = game + " - " + (isBanned ? "BAN" : "UNBAN");
  embed.description = "Judul game : " + game + "\nUsername : " + name + "\nAlasan di ban : " + why +
                      "\nWaktu : " + FormatLocalTimeWithOffset(static_cast<std::time_t>(WallClock::UnixNow()));
  embed.color = isBanned ? banColor : unbanColor;
  embed.timestamp = TimestampNow();
  // Copied for the log text, since the embed is moved away in the statement below.
  const std::string title = embed.title;
  StartCoroutine(PostEmbed(banWebhookUrl, json::ToJsonText(DiscordWebhookEmbedPayload{{std::move(embed)}}, false),
                           "[DiscordHookManager] Ban webhook terkirim: " + title,
                           "[DiscordHookManager] Gagal kirim ban webhook: "));
}

// --- Styling ------------------------------------------------------------------------------

std::string DiscordHookManager::ToSingleLine(std::string_view text) {
  // One pass: white space is added as a single space, and just when the result is not empty and
  // does not already end in one. Leading space is therefore dropped and at most one trailing space
  // is left for the trim. For example, "  a \n\t b " gives "a b". IsSpace knows ASCII white space
  // alone, so the bytes of an emoji pass through unchanged.
  if (IsBlank(text)) return {};
  std::string flat;
  flat.reserve(text.size());
  for (const char c : text) {
    if (!IsSpace(c)) {
      flat += c;
    } else if (!flat.empty() && flat.back() != ' ') {
      flat += ' ';
    }
  }
  return Trimmed(flat);
}

// The first matching test wins, so their order is part of the result: a sentence that contains
// "Login kembali" is styled as a login even if it also holds a sale marker. Matching ignores
// letter case and runs on the flattened text.
DiscordHookManager::StyledLine DiscordHookManager::BuildStyledLine(std::string_view message) const {
  const std::string text = ToSingleLine(message);
  if (text.empty()) return {"ℹ️ (pesan kosong)", infoColor};
  if (EqualsIgnoringCase(text, "Player baru terdeteksi")) return {"🆕 " + text, newPlayerColor};
  if (FindIgnoringCase(text, "Login kembali") != std::string_view::npos) {
    const std::size_t colon = text.find(':');
    // "Ayu : Login kembali" has its name before the first colon and becomes "**Ayu** login
    // kembali". With nothing before the colon, as in ": Login kembali", there is no name to put in
    // bold, and the fallback below just removes the colons.
    if (colon != std::string::npos && colon > 0 && !IsBlank(std::string_view(text).substr(0, colon))) {
      return {"🟢 **" + Trimmed(std::string_view(text).substr(0, colon)) + "** login kembali", loginColor};
    }
    return {"🟢 " + Trimmed(ReplaceAll(text, ":", "")), loginColor};
  }
  // "Ayu keluar game" is 15 characters; without the 12 of the suffix "Ayu" is left. A bare "keluar
  // game" lacks the leading space of the suffix and falls through to the info style.
  if (EndsWithIgnoringCase(text, kExitSuffix)) {
    return {"🔴 **" + Trimmed(std::string_view(text).substr(0, text.size() - kExitSuffix.size())) + "** keluar game",
            exitColor};
  }
  if (const std::size_t at = FindIgnoringCase(text, kSoldMarker); at != std::string_view::npos) {
    // For "Ayu berhasil menjual 5 buah sawit dengan total Rp 900" the marker is at 3, so the name
    // is the first 3 characters and the rest starts at 21. The replacements turn that rest into "5
    // sawit — Rp 900". The second and third ones serve sentences where the two phrases do not
    // stand together.
    std::string rest = Trimmed(std::string_view(text).substr(at + kSoldMarker.size()));
    rest = ReplaceAll(std::move(rest), "buah sawit dengan total", "sawit —");
    rest = ReplaceAll(std::move(rest), "buah sawit", "sawit");
    rest = ReplaceAll(std::move(rest), "dengan total", "—");
    return {"💰 **" + Trimmed(std::string_view(text).substr(0, at)) + "** menjual " + rest, sellColor};
  }
  // Cut in the same way as a sale: "Ayu berhasil membeli 2x Pupuk dengan total Rp 900" becomes
  // "**Ayu** membeli 2x Pupuk — Rp 900" behind the [BUY] tag.
  if (const std::size_t at = FindIgnoringCase(text, kBoughtMarker); at != std::string_view::npos) {
    const std::string rest =
        ReplaceAll(Trimmed(std::string_view(text).substr(at + kBoughtMarker.size())), "dengan total", "—");
    return {"[BUY] **" + Trimmed(std::string_view(text).substr(0, at)) + "** membeli " + rest, infoColor};
  }
  return {"ℹ️ " + text, infoColor};
}

std::string DiscordHookManager::GetSavedUsername() const {
  const std::string saved = online::SavedUsername();
  return saved.empty() ? defaultUsername : saved;
}

// --- Posting ------------------------------------------------------------------------------

void DiscordHookManager::PostStyledLine(std::string_view message) {
  // Here a general channel that is off ends the path, before any styling or request.
  if (IsBlank(webhookUrl)) return;
  const StyledLine styled = BuildStyledLine(message);
  StartCoroutine(PostEmbed(webhookUrl, CompactBody(styled), "[DiscordHookManager] Webhook terkirim: " + styled.line,
                           "[DiscordHookManager] Gagal kirim webhook: "));
}

// Works on this object directly and not through Instance, which can return null once the game is
// ending. It also starts no coroutine, since one would need further frames to finish.
void DiscordHookManager::SendExitNotice() {
  try {
    if (IsBlank(webhookUrl)) return;
    const std::string message = Format(exitGameFormat, GetSavedUsername());
    if (IsBlank(message)) return;
    Http::SendAndForget(HttpRequest::Post(webhookUrl, CompactBody(BuildStyledLine(Trim(message))), "application/json",
                                          online::TimeoutSeconds(requestTimeoutSeconds)));
  } catch (const std::exception&) {
    // Best effort: the game is closing either way.
  }
}

// The strings are taken by value because the coroutine outlives the call that starts it;
// references to the callers' temporaries would dangle after the first wait.
Routine DiscordHookManager::PostEmbed(std::string url, std::string body, std::string sentLog, std::string failedLog) {
  ++postsInFlight_;
  const HttpTransferRef transfer = Http::Send(HttpRequest::Post(std::move(url), std::move(body), "application/json",
                                                                online::TimeoutSeconds(requestTimeoutSeconds)));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Lowered for success and failure alike, and before the early return below, so the count stays
  // right with logging off.
  --postsInFlight_;
  // With enableDebugLog off a failed post leaves no trace in the log either.
  if (!enableDebugLog) co_return;
  // The error text never holds the address, so the webhook's token stays out of the log.
  if (result.success) {
    Log::Info(sentLog);
  } else {
    Log::Warning(failedLog + result.error);
  }
}

}  // namespace palmgrove
