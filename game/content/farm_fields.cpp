// The planted land: a grid of planting plots beside the start (numbered as the plot grid tool
// numbers them), the planting services, the well that refills the watering can with its
// progress slider on the HUD, and the palm the plots plant: the game's palm, with a collider on
// its seedling for the watering can.

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/building_models.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/palm_templates.h"
#include "game/content/prop_models.h"
#include "game/content/sounds.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/planting_area_checker.h"
#include "game/plantation/plot_behavior.h"
#include "game/plantation/plot_interaction_manager.h"
#include "game/tools/sumur.h"

namespace palmgrove {

namespace {

using farm_field::kPlotSize;

constexpr Vector3 kWellPosition{-8, 0, 1};

// A growth preset outside the five named ones keeps the durations the palm is given.
constexpr auto kSettingGrowthPreset = static_cast<PalmTreeGrowth::GrowthPreset>(5);

constexpr const char* kPalmTag = "pohon_sawit";
constexpr double kMaxGrowthMinutes = 100000;  // some ten weeks: more is a typing mistake

// "farm.palmGrowthMinutes" (settings.json in the data folder, or PALMGROVE_FARM_PALMGROWTHMINUTES):
// the minutes that trunk, crown and each fruit of the field's palms take instead of their preset,
// so that a test or a demonstration sees a harvest within a minute. 0 or absent: the preset.
float SettingGrowthMinutes() {
  const auto minutes = Settings::GetNumber("farm.palmGrowthMinutes", 0, kMaxGrowthMinutes);
  if (!minutes || *minutes <= 0) return 0;
  return std::max(static_cast<float>(*minutes), 0.1f);  // the palm's shortest duration
}

// The watering can finds a palm by its colliders; in the seedling phase only the seedling shows
// (the trunk's collider is hidden with the grown tree), so the seedling carries a trigger of
// its own that the player walks through.
void AddSeedlingCollider(GameObject& root) {
  Transform* seedling = root.transform().Find("Seedling");
  if (!seedling) return;
  seedling->gameObject().SetTag(kPalmTag);
  seedling->gameObject().AddComponent<SphereCollider>([](SphereCollider& c) {
    c.isTrigger = true;
    c.radius = 0.3f;
    c.center = {0, 0.22f, 0};
  });
}

Template FieldPalmTemplate() {
  const Template palm = PalmTreeTemplate();
  const float minutes = SettingGrowthMinutes();
  return Template{palm.name, [palm, minutes](GameObject& root) {
                    palm.build(root);
                    AddSeedlingCollider(root);
                    auto* growth = root.GetComponent<PalmTreeGrowth>();
                    if (!growth || minutes <= 0) return;
                    growth->growthPreset = kSettingGrowthPreset;
                    growth->trunkGrowthDuration = growth->leafGrowthDuration = minutes;
                    growth->fruitGrowthDurationMin = growth->fruitGrowthDurationMax = minutes;
                  }};
}

// A plot's parts on its object: the tap trigger, the brown marker and the plot itself.
void BuildPlotParts(GameObject& plot, const std::string& id, const Template& palm) {
  // A flat trigger: taps find the plot, feet pass over it.
  plot.AddComponent<BoxCollider>([](BoxCollider& c) {
    c.isTrigger = true;
    c.size = {kPlotSize, 0.1f, kPlotSize};
    c.center = {0, 0.05f, 0};
  });
  GameObject* marker = Child(plot, "PlotMarker");
  // A mound of tilled soil, shared by every plot.
  static const MeshRef mound = BuildingModels::PlotMound(kPlotSize * 0.95f);
  marker->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.mesh = mound;
    m.texture = Textures::Get("soil");
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
  plot.AddComponent<PlotBehavior>([&](PlotBehavior& p) {
    p.plotId = id;
    p.treePrefab = palm;
    p.plotVisual = marker;
    p.plantSound = Sounds::Get("plant");
  });
}

void BuildPlot(GameObject& field, int number, const Vector3& localPosition, const Template& palm) {
  const std::string id = "Plot_" + std::to_string(number);
  BuildPlotParts(*Child(field, id, localPosition), id, palm);
}

Slider* BuildRefillSlider() {
  GameObject* hud = GameObject::Find("HUD");
  if (!hud) {
    hud = CreateGameObject("SumurHUD");
    hud->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
    hud->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  }
  GameObject* bar = Child(*hud, "RefillSlider");
  bar->AddComponent<UiRect>([](UiRect& r) {
    r.Place({0.5f, 0}, {0, 110}, {420, 28});
    r.pivot = {0.5f, 0};
  });
  return bar->AddComponent<Slider>([](Slider& s) { s.interactable = false; });
}

void BuildWell() {
  GameObject* well = CreateGameObject("Sumur");
  well->transform().SetPosition(kWellPosition);
  // The stone ring, and the posts with their little roof over the windlass.
  well->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.mesh = PropModels::WellRing();
    m.texture = Textures::Get("stone");
  });
  Child(*well, "RangkaSumur")->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.mesh = PropModels::WellFrame();
    m.texture = Textures::Get("wood");
  });
  well->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = {1.6f, 0.9f, 1.6f};
    c.center = {0, 0.45f, 0};
  });
  GameObject* water = Child(*well, "AirSumur", {0, 0.86f, 0});
  water->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.mesh = PropModels::WellWater();
    m.color = {0.16f, 0.36f, 0.55f, 1};
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
  Slider* slider = BuildRefillSlider();
  well->AddComponent<Sumur>([&](Sumur& s) {
    s.refillSlider = slider;
    s.cameraFocusTarget = &water->transform();
  });
}

}  // namespace

Template FarmPlotTemplate() {
  const Template palm = FieldPalmTemplate();
  return Template{"Plot", [palm](GameObject& root) { BuildPlotParts(root, "Plot_1", palm); }};
}

void BuildFarmFields() {
  CreateGameObject("PlotInteractionManager")->AddComponent<PlotInteractionManager>();
  CreateGameObject("PlantingAreaChecker")->AddComponent<PlantingAreaChecker>();

  GameObject* field = CreateGameObject("LahanSawit");
  field->transform().SetPosition(farm_field::kCorner);
  const Template palm = FieldPalmTemplate();
  for (int row = 0; row < farm_field::kRows; ++row) {
    for (int column = 0; column < farm_field::kColumns; ++column) {
      const Vector3 at{farm_field::kPlotSpacing * static_cast<float>(column), 0,
                       farm_field::kPlotSpacing * static_cast<float>(row)};
      BuildPlot(*field, 1 + row * farm_field::kColumns + column, at, palm);
    }
  }
  BuildWell();
}

}  // namespace palmgrove
