#pragma once
// Turns the money balance, walked distance and finished waterings into mission reports. Each
// does nothing while the scene has no mission manager.

#include <cstdint>

namespace palmgrove {

class MissionTriggerHelper {
 public:
  // Every active money mission's progress becomes the balance.
  static void TriggerKumpulkanUang(std::int32_t balance);
  // Metres walked in one frame. The fractions of every frame add up, and each whole metre is
  // reported once it has been walked.
  static void TriggerJalanKaki(float metres);
  static void TriggerSiramTanaman(std::int32_t count);
};

}  // namespace palmgrove
