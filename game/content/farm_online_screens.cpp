// The online layer's blocking screens: the ban screen, kept for the whole run with the ban
// check, and the launch gate's three panels, which live with the farm. Each covers the whole
// screen above the toasts; its image takes every click meant for what lies under it.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/online/api_config.h"
#include "game/online/ban_checker.h"
#include "game/online/maintenance_version_gate.h"

namespace palmgrove {

namespace {
const Color kBanColor{0.28f, 0.05f, 0.06f, 0.97f};
const Color kGateColor{0.08f, 0.1f, 0.12f, 0.96f};
const Color kExitFace{0.6f, 0.16f, 0.14f, 1};

GameObject* ScreenCanvas(GameObject& parent, const std::string& name, int sortingOrder) {
  GameObject* canvas = Child(parent, name);
  canvas->AddComponent<Canvas>([&](Canvas& c) { c.sortingOrder = sortingOrder; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  return canvas;
}

// A panel over the whole screen, shown by its owner.
GameObject* CoveringPanel(GameObject& canvas, const std::string& name, Color color) {
  GameObject* panel = Child(canvas, name);
  panel->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  Background(*panel, color);
  panel->SetActive(false);
  return panel;
}

struct GatePanel {
  GameObject* panel = nullptr;
  Text* text = nullptr;
};

GatePanel BuildGatePanel(GameObject& canvas, const std::string& name, const std::string& title) {
  GatePanel p;
  p.panel = CoveringPanel(canvas, name, kGateColor);
  Label(*p.panel, name + "JudulText", {0.5f, 0.5f}, {0, 150}, {900, 60}, 40, title);
  p.text = Label(*p.panel, name + "Text", {0.5f, 0.5f}, {0, 40}, {900, 140}, 26);
  return p;
}
}  // namespace

void BuildFarmBanScreen() {
  // The checker keeps its screen as its own child, so both live as long as the run does.
  GameObject* root = CreateGameObject("BanChecker");
  GameObject* canvas = ScreenCanvas(*root, "BanCanvas", kToastSortingOrder + 20);
  GameObject* panel = CoveringPanel(*canvas, "BanPanel", kBanColor);
  Label(*panel, "BanJudulText", {0.5f, 0.5f}, {0, 170}, {900, 64}, 44, "Akun Anda Dibanned");
  Text* reason = Label(*panel, "BanReasonText", {0.5f, 0.5f}, {0, 50}, {900, 150}, 28);
  Button* exit = UiTextButton(*panel, "KeluarGameButton", {0.5f, 0.5f}, {-130, -110}, {220, 64}, kExitFace, "Keluar");
  Button* discord = UiTextButton(*panel, "DiscordButton", {0.5f, 0.5f}, {130, -110}, {220, 64}, kButtonColor, "Discord");
  root->AddComponent<BanChecker>([&](BanChecker& b) {
    b.banPanel = panel;
    b.banReasonText = reason;
    b.exitGameButton = exit;
    b.discordButton = discord;
  });
}

void BuildFarmLaunchGate() {
  // Without a backend of its own the game has nobody to ask: the built-in address never
  // resolves, and its failure would hide the farm behind a maintenance notice at every launch.
  if (ApiConfig::DefaultOrigin() == ApiConfig::kBuiltInBaseUrl) return;
  GameObject* root = CreateGameObject("MaintenanceVersionGate");
  GameObject* canvas = ScreenCanvas(*root, "GateCanvas", kToastSortingOrder + 10);

  const GatePanel maintenance = BuildGatePanel(*canvas, "MaintenancePanel", "Maintenance");
  // The exit stays in the middle; the link, shown only with an address, sits under it.
  Button* maintenanceExit = UiTextButton(*maintenance.panel, "MaintenanceExitButton", {0.5f, 0.5f}, {0, -110},
                                         {220, 64}, kExitFace, "Keluar");
  Button* link = UiTextButton(*maintenance.panel, "MaintenanceUrlButton", {0.5f, 0.5f}, {0, -190}, {220, 64},
                              kButtonColor, "Info");

  const GatePanel update = BuildGatePanel(*canvas, "UpdatePanel", "Update");
  Button* store =
      UiTextButton(*update.panel, "UpdateButton", {0.5f, 0.5f}, {-130, -110}, {220, 64}, kButtonColor, "Update");
  Button* updateExit =
      UiTextButton(*update.panel, "UpdateExitButton", {0.5f, 0.5f}, {130, -110}, {220, 64}, kExitFace, "Keluar");

  const GatePanel announcement = BuildGatePanel(*canvas, "AnnouncementPanel", "Pengumuman");
  Button* ok =
      UiTextButton(*announcement.panel, "AnnouncementOkButton", {0.5f, 0.5f}, {0, -110}, {220, 64}, kButtonColor, "OK");

  root->AddComponent<MaintenanceVersionGate>([&](MaintenanceVersionGate& g) {
    g.maintenancePanel = maintenance.panel;
    g.maintenanceText = maintenance.text;
    g.maintenanceUrlButton = link;
    g.maintenanceExitButton = maintenanceExit;
    g.updatePanel = update.panel;
    g.updateText = update.text;
    g.updateButton = store;
    g.updateExitButton = updateExit;
    g.announcementPanel = announcement.panel;
    g.announcementText = announcement.text;
    g.announcementOkButton = ok;
  });
}

}  // namespace palmgrove
