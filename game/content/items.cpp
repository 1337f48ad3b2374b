/*
 * Turns a fixed table of rows into the shared item objects the rest of the game reads. Each row
 * becomes one ItemData, in table order, and the finished list is made on the first request and
 * kept for the whole run.
 */
#include "game/content/items.h"

namespace palmgrove {

namespace {
// The table fills these fields by position, so a new field belongs at the end: one put in the
// middle would shift the values of the existing rows. Neighbours of the same type, such as the
// three texts, can be swapped without the compiler noticing.
struct Entry {
  const char* id;
  const char* nama;
  const char* deskripsi;
  KategoriItem kategori;
  // For the watering can the stack is its water in percent, so its 100 stands for a full can and
  // not for a hundred cans.
  int maxStack;
  float nilaiRestore;
  TipeRestore tipeRestore;
  bool dijual;
  int harga;
  // Defaults to false so that rows may leave it out; only the watering can's row sets it.
  bool penyiram = false;
};

ItemAsset Make(const Entry& e) {
  auto item = std::make_shared<ItemData>();
  item->itemId = e.id;
  item->namaItem = e.nama;
  item->deskripsi = e.deskripsi;
  item->kategori = e.kategori;
  item->maxStack = e.maxStack;
  item->nilaiRestore = e.nilaiRestore;
  item->tipeRestore = e.tipeRestore;
  item->dijualDiToko = e.dijual;
  item->harga = e.harga;
  // The shop category is derived, not listed: seedlings get their own and everything else falls
  // under food and drink. That includes the axe, which stays off sale through its dijual of false
  // and not through its category.
  item->kategoriToko = e.kategori == KategoriItem::BibitSawit ? KategoriToko::BibitSawit : KategoriToko::MakananMinuman;
  item->adalahPenyiram = e.penyiram;
  return item;
}

std::vector<ItemAsset> MakeAll() {
  using K = KategoriItem;
  using R = TipeRestore;
  // A seedling costs a fifth of what one ripe bunch fetches at the factory, so the starting
  // money buys a first row of palms with plenty left for food and drink.
  // clang-format off
  const Entry entries[] = {
      {kItemBibitSawit, "Bibit Sawit", "Bibit kelapa sawit unggul. Tanam di petak kebun, siram, lalu tunggu sampai berbuah.", K::BibitSawit, 99, 0, R::Makan, true, 5000},
      {"nasi_bungkus", "Nasi Bungkus", "Nasi dengan lauk sederhana. Mengisi perut cukup lama.", K::Makanan, 20, 40, R::Makan, true, 12000},
      {"roti_manis", "Roti Manis", "Roti empuk untuk mengganjal perut di kebun.", K::Makanan, 20, 20, R::Makan, true, 6000},
      {"pisang_goreng", "Pisang Goreng", "Camilan hangat, sedikit menambah tenaga.", K::Makanan, 20, 10, R::Makan, true, 3000},
      {"air_mineral", "Air Mineral", "Sebotol air putih dingin pelepas dahaga.", K::Minuman, 20, 20, R::Minum, true, 3000},
      {"es_teh_manis", "Es Teh Manis", "Teh manis dengan es batu, segar di siang hari.", K::Minuman, 20, 30, R::Minum, true, 5000},
      {"kopi_hitam", "Kopi Hitam", "Kopi pekat yang memulihkan stamina sampai penuh.", K::Minuman, 10, 0, R::Stamina, true, 8000},
      {"rokok_kretek", "Rokok Kretek", "Sebatang kretek untuk istirahat sejenak. Stamina pulih penuh.", K::Rokok, 12, 0, R::Stamina, true, 10000},
      {"kapak", "Kapak", "Untuk menebang pohon liar dan memecah batu.", K::Alat, 1, 0, R::Makan, false, 0},
      {"bambu_runcing", "Bambu Runcing", "Galah bambu tajam untuk memanen tandan buah sawit.", K::Alat, 1, 0, R::Makan, false, 0},
      {"penyiram", "Penyiram Air", "Isi air penyiram dalam persen. Isi ulang di sumur.", K::Alat, 100, 0, R::Makan, false, 0, true},
  };
  // clang-format on
  std::vector<ItemAsset> items;
  for (const Entry& e : entries) items.push_back(Make(e));
  return items;
}
}  // namespace

// The reference stays valid until the program ends, and repeated calls give the same item objects,
// not fresh copies.
const std::vector<ItemAsset>& GameItems() {
  static const std::vector<ItemAsset> items = MakeAll();
  return items;
}

}  // namespace palmgrove
