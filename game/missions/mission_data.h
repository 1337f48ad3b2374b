#pragma once
// What a mission is (an editor data asset) and how its progress is kept.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace palmgrove {

// The gameplay event a mission counts.
enum class MissionType {
  TanamPohonSawit = 0,
  UsirTikus = 1,
  MakanMakanan = 2,
  MinumAir = 3,
  PanenBuah = 4,
  JualBuah = 5,
  BeliBarang = 6,
  JalanKaki = 7,
  SiramTanaman = 8,
  KumpulkanUang = 9,
  TebangPohon = 10,
  HancurkanBatu = 11,
  CapaiHari = 12,
  Merokok = 13,
  KumpulkanBuahKeMobil = 14,
  Custom = 15,
};

// A mission asset ("Game/Mission Data").
struct MissionData {
  std::string name = "New Mission";  // the asset's name
  std::string missionId;
  std::string judulMisi;
  std::string deskripsiMisi;
  MissionType tipeMisi = MissionType::TanamPohonSawit;
  std::int32_t targetProgress = 1;  // at least 1
  std::int32_t hadiahUang = 10000;  // at least 0
  bool isActive = true;
  std::int32_t sortOrder = 0;
  std::string ikonMisi;  // sprite name, optional

  // What the editor does when the asset is edited: an empty id becomes "mission_" and the
  // asset's name in lower case with blanks as "_", and the numbers are kept in range.
  void OnValidate();
  std::int32_t Target() const { return targetProgress < 1 ? 1 : targetProgress; }
  std::int32_t Reward() const { return hadiahUang < 0 ? 0 : hadiahUang; }
};

using MissionAsset = std::shared_ptr<const MissionData>;

struct MissionProgressData {
  std::string missionId;
  std::int32_t currentProgress = 0;
  bool isClaimed = false;

  template <class V>
  void Visit(V& v) {
    v("missionId", missionId);
    v("currentProgress", currentProgress);
    v("isClaimed", isClaimed);
  }
};

// The stored form, entries in the order they were first made. Entries of missions that no
// longer exist are kept and written back.
struct MissionSaveData {
  std::vector<MissionProgressData> missionProgressList;

  // The first entry with the id, or none.
  MissionProgressData* GetProgress(const std::string& id);
  // Overwrites that entry's values or appends a new entry.
  void SetProgress(const std::string& id, std::int32_t progress, bool claimed);

  template <class V>
  void Visit(V& v) {
    v("missionProgressList", missionProgressList);
  }
};

}  // namespace palmgrove
