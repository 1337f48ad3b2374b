#pragma once
// The templates of the player's screens (built in farm_screens.cpp and farm_food_bag.cpp).

#include "engine/core/scene.h"

namespace palmgrove {

// One row of the mission panel, carrying MissionItemUI.
engine::Template MissionRowTemplate();
// One item of the food-and-drink shop: a button with "NameText", "PriceText",
// "DescriptionText", "RestoreText" and "Icon".
engine::Template ShopItemButtonTemplate();
// One item of the food-and-drink bag: a button with "NameText", "CountText", "RestoreText" and
// "Icon".
engine::Template BagItemButtonTemplate();

}  // namespace palmgrove
