#include "game/economy/item_data.h"

#include <algorithm>

namespace palmgrove {

bool ItemData::BisaDiGunakan() const {
  return kategori == KategoriItem::Makanan || kategori == KategoriItem::Minuman || kategori == KategoriItem::Rokok;
}

bool ItemData::HanyaInfo() const { return kategori == KategoriItem::BibitSawit || kategori == KategoriItem::Alat; }

float ItemData::NilaiRestore() const {
  if (!(nilaiRestore > 0.0f)) return 0.0f;  // also a value that is not a number
  return std::min(nilaiRestore, 100.0f);
}

}  // namespace palmgrove
