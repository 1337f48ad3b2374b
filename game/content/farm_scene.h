#pragma once
// The built-in farm, assembled in code as the editor would have made it. Each area of the
// farm has its own builder; the scene calls them in order.

namespace palmgrove {

void BuildFarmScene();

// Areas of the farm (one file each).
void BuildFarmServices();        // sound pool, interface sounds, small-values saver
void BuildFarmHud();             // screen canvas: toasts
void BuildFarmEconomy();         // money, missions, items, the shop and the money label
void BuildFarmGround();          // the field and loose props
void BuildFarmPlayer();          // the player, its hand tools and HUD
void BuildFarmPlantation();      // palm templates and the demo palm
void BuildFarmFields();          // the planting plots, the planting services and the well
void BuildFarmVehicles();        // the pickup truck, the road, the factory's sell point and their HUD
void BuildFarmScreens();         // the inventory screen and the mission panel, with their HUD buttons
void BuildFarmFoodBag();         // the food-and-drink bag, its keyboard shop and screen, the quick keys
void BuildFarmPointerRelease();  // frees the pointer in PC control for the HUD and panels

}  // namespace palmgrove
