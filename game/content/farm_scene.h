#pragma once
// The built-in farm, assembled in code as the editor would have made it. Each area of the
// farm has its own builder; the scene calls them in order.

#include "engine/core/scene.h"
#include "engine/math/vector3.h"

namespace palmgrove {

// The planted field beside the start: 3 columns by 4 rows of square plots 6 m apart, the first
// plot at the corner. The road to the factory begins beyond its far edge.
namespace farm_field {
inline constexpr engine::Vector3 kCorner{-15, 0, 6};
inline constexpr int kColumns = 3;
inline constexpr int kRows = 4;
inline constexpr float kPlotSpacing = 6;
inline constexpr float kPlotSize = 2;  // m, edge of a plot's square
inline constexpr float kFarEdgeZ = kCorner.z + kPlotSpacing * (kRows - 1) + kPlotSize / 2;
}  // namespace farm_field

// The sun's angles (pitch down from the horizon, then yaw) and the haze: nothing is drawn past
// the fog's end, which the render distance setting may bring nearer.
namespace farm_sky {
inline constexpr engine::Vector3 kSunAngles{50, -35, 0};
inline constexpr float kFogStart = 45;
inline constexpr float kFogEnd = 230;
}  // namespace farm_sky

// Toasts are drawn over every panel and HUD of the farm; every other screen canvas sorts below.
inline constexpr int kToastSortingOrder = 100;

void BuildFarmScene();

// Areas of the farm (one file each).
void BuildFarmServices();        // sound pool, interface sounds, small-values saver
void BuildFarmHud();             // screen canvases: the HUD, and the toasts above everything
void BuildFarmEconomy();         // money, missions, items, the shop and the money label
void BuildFarmSky();             // the sun, the sky, the ambient light and the haze
void BuildFarmGround();          // the terrain, the fence, the woods beyond and loose props
void BuildFarmPlayer();          // the player, its hand tools with their levels, and HUD
void BuildFarmPlantation();      // palm templates and the demo palm
void BuildFarmObstacles();       // the rocks and wild trees still to clear
void BuildFarmFields();          // the planting plots, the planting services and the well
void BuildFarmVehicles();        // the pickup truck, the road, the factory's sell point and their HUD
void BuildFarmScreens();         // the inventory screen and the mission panel, with their HUD buttons
void BuildFarmStatistics();      // the day clock on the HUD, the lifetime statistics and their panel
void BuildFarmFoodBag();         // the food-and-drink bag, its keyboard shop and screen, the quick keys
void BuildFarmPointerRelease();  // frees the pointer in PC control for the HUD and panels; Escape
void BuildFarmControls();        // the on-screen controls shown, the crosshair, PC/Mobile toggle
void BuildFarmDialog();          // Nenek Sumi's house, the eviction negotiation and its dialog screen
void BuildFarmRats();            // the rat, its burrow and the navigation mesh it runs on
void BuildFarmOnline();          // presence, the players-online label and the username panel
void BuildFarmBanScreen();       // the ban check with its ban screen (kept for the whole run)
void BuildFarmLaunchGate();      // the launch gate's panels, when a backend is configured
void BuildFarmSettings();        // the settings panels, the field's loading panel and the reward money
void BuildFarmDeveloperTools();  // time speed-up, profiler, terrain detail, plot grid tool

// A planting plot of the field, with the field's palm (the plot grid tool lays these out).
engine::Template FarmPlotTemplate();

}  // namespace palmgrove
