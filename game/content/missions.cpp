/*
 * Builds the game's mission list from a table of calls, one per mission, each filling in and
 * validating a MissionData. The list is made on the first request and then shared, so later calls
 * cost nothing and return the same objects.
 */
#include "game/content/missions.h"

namespace palmgrove {

namespace {
// Target, reward and sort order are three ints in a row, so a swapped pair still compiles. The
// first mission's 3, 5000, 0 means a target of 3, a reward of 5000 in money and first place in the
// order.
MissionAsset Mission(const char* id, const char* title, const char* description, MissionType type, int target,
                     int reward, int sortOrder) {
  auto mission = std::make_shared<MissionData>();
  mission->name = title;
  mission->missionId = id;
  mission->judulMisi = title;
  mission->deskripsiMisi = description;
  mission->tipeMisi = type;
  mission->targetProgress = target;
  mission->hadiahUang = reward;
  mission->sortOrder = sortOrder;
  // Comes last so that the check sees the filled-in fields and not the defaults.
  mission->OnValidate();
  return mission;
}

// The unit of a target depends on the mission's type: 500000 is rupiah for KumpulkanUang, 500 is
// metres for JalanKaki and 5 is a day number for CapaiHari. Descriptions that state the number
// hold it as plain text, so a changed target needs its sentence changed too. The sort orders run
// from 0 in step with the rows.
std::vector<MissionAsset> Make() {
  using T = MissionType;
  // clang-format off
  return {
      Mission("mission_beli_bibit", "Belanja Bibit", "Beli 3 bibit sawit di toko.", T::BeliBarang, 3, 5000, 0),
      Mission("mission_tanam_bibit", "Tanam Bibit Pertama", "Tanam bibit sawit di petak kebun.", T::TanamPohonSawit, 3, 15000, 1),
      Mission("mission_siram_tanaman", "Rajin Menyiram", "Siram bibit sawit sebanyak 3 kali.", T::SiramTanaman, 3, 10000, 2),
      Mission("mission_panen_buah", "Panen Pertama", "Panen 5 tandan buah sawit yang matang.", T::PanenBuah, 5, 20000, 3),
      Mission("mission_buah_ke_mobil", "Muat ke Truk", "Lempar 5 tandan buah ke bak truk.", T::KumpulkanBuahKeMobil, 5, 15000, 4),
      Mission("mission_jual_buah", "Jual ke Pabrik", "Jual 10 tandan buah sawit di pabrik.", T::JualBuah, 10, 50000, 5),
      Mission("mission_kumpulkan_uang", "Juragan Sawit", "Kumpulkan uang sampai Rp 500.000.", T::KumpulkanUang, 500000, 100000, 6),
      Mission("mission_jalan_kaki", "Keliling Kebun", "Berjalan kaki sejauh 500 meter.", T::JalanKaki, 500, 10000, 7),
      Mission("mission_tebang_pohon", "Buka Lahan", "Tebang 5 pohon liar dengan kapak.", T::TebangPohon, 5, 20000, 8),
      Mission("mission_hancurkan_batu", "Bersihkan Batu", "Hancurkan 5 batu di lahan.", T::HancurkanBatu, 5, 20000, 9),
      Mission("mission_usir_tikus", "Usir Tikus", "Pukul 3 tikus yang mencuri buah.", T::UsirTikus, 3, 15000, 10),
      Mission("mission_makan", "Isi Perut", "Makan 3 kali supaya tetap bertenaga.", T::MakanMakanan, 3, 5000, 11),
      Mission("mission_minum", "Jangan Sampai Haus", "Minum 3 kali.", T::MinumAir, 3, 5000, 12),
      Mission("mission_capai_day_5", "Bertahan 5 Hari", "Bertani sampai hari ke-5.", T::CapaiHari, 5, 50000, 13),
  };
  // clang-format on
}
}  // namespace

const std::vector<MissionAsset>& GameMissions() {
  static const std::vector<MissionAsset> missions = Make();
  return missions;
}

}  // namespace palmgrove
