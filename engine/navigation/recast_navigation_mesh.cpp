/*
 * Turns ground triangles into a tiled polygon mesh, answers path and nearest-point queries on it,
 * and carves obstacles into it afterwards. Build runs Recast for each tile and stores the
 * resulting height layers in the tile cache, which makes from them the Detour polygons that the
 * queries search. Obstacle changes wait in a queue until Update hands them to the cache in batches
 * and has the touched tiles remade from their stored layers, so a query sees a change only after
 * Update has worked through it.
 */
#include "engine/navigation/recast_navigation_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

constexpr int kLayersPerTile = 4;     // room for ground under ground (bridges, overhangs)
constexpr int kMaxPathPolygons = 512;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 4096;
// Obstacle changes handed to the tile cache at once: each touches at most 8 tiles, and the cache
// queues at most 64 tile rebuilds.
constexpr int kChangesPerBatch = 8;
constexpr unsigned short kWalkableFlag = 1;
// How far from a point the nearest polygon is looked for, across and up.
constexpr float kSearchAcross = 2;
// Both are half extents: the box reaches 2 m to each side and 4 m above as well as below the
// point.
constexpr float kSearchUp = 4;

std::array<float, 3> Raw(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromRaw(const float* v) { return {v[0], v[1], v[2]}; }

// Layers are small (a tile's cells, one byte per cell and field): kept as they are.
struct StoredLayers final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every polygon the tile cache builds is walkable ground; carved cells make no polygons.
struct MarkWalkable final : dtTileCacheMeshProcess {
  // The default query filter passes only polygons with some flag set, so one left at zero here
  // would be invisible to findNearestPoly and findPath.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyFlags[i] = kWalkableFlag;
    }
  }
};

// Recast's build steps report through a context; failures are logged here.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("[Navigation] Recast: " + std::string(message, static_cast<std::size_t>(length)));
  }
};

template <class T, void (*Free)(T*)>
struct Freed {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freed<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freed<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using LayerSet = std::unique_ptr<rcHeightfieldLayerSet, Freed<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, Freed<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Freed<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using TileCachePtr = std::unique_ptr<dtTileCache, Freed<dtTileCache, dtFreeTileCache>>;

unsigned int NextPowerOfTwo(unsigned int v) {
  unsigned int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(unsigned int v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

}  // namespace

// The order of the members matters: the cache holds pointers to the allocator, compressor and mesh
// process, and the query one to the mesh, so these are declared first and destroyed last. For the
// same reason an Impl must stay at its address once Build has set it up; only the unique_ptr
// around it moves.
struct RecastNavigationMesh::Impl {
  RecastSettings settings;
  rcConfig config{};
  int tilesX = 0;
  int tilesZ = 0;
  dtTileCacheAlloc allocator;
  StoredLayers compressor;
  MarkWalkable meshProcess;
  NavMeshPtr navMesh;
  QueryPtr query;
  TileCachePtr tileCache;
  dtQueryFilter filter;

  struct Change {
    NavObstacleId id = 0;
    bool add = true;
    NavObstacleShape shape;
  };
  std::deque<Change> queued;
  std::unordered_map<NavObstacleId, dtObstacleRef> carved;
  bool cacheBusy = false;  // the tile cache has requests or tile rebuilds left
  std::uint64_t revision = 0;
  bool warnedFull = false;

  bool BuildTileLayers(BuildContext& ctx, const NavMeshGeometry& ground, const std::vector<int>& triangles, int tx,
                       int tz);
  void Hand(const Change& change);
  bool Nearest(const Vector3& point, const float* extents, dtPolyRef& ref, Vector3& nearest) const;
};

RecastNavigationMesh::RecastNavigationMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RecastNavigationMesh::~RecastNavigationMesh() = default;

// Makes the cached layers of one tile: triangles become a voxel heightfield, unfit spans are
// filtered out, and the rest is eroded and split into layers that do not overlap themselves.
// Returns false at the first failing step, and Build then gives up the whole mesh.
bool RecastNavigationMesh::Impl::BuildTileLayers(BuildContext& ctx, const NavMeshGeometry& ground,
                                                 const std::vector<int>& triangles, int tx, int tz) {
  rcConfig cfg = config;
  const float tileSize = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The border lets the filters and the erosion see the ground beyond the tile's edge, so that
  // neighbours agree along their seam. With the default settings tile 1 runs from x = -40.4 to
  // -30.8 and is rasterised from -41.4 to -29.8, which is 58 cells of 0.2 m.
  cfg.bmin[0] = settings.boundsMin.x + static_cast<float>(tx) * tileSize - border;
  cfg.bmin[2] = settings.boundsMin.z + static_cast<float>(tz) * tileSize - border;
  cfg.bmax[0] = settings.boundsMin.x + static_cast<float>(tx + 1) * tileSize + border;
  cfg.bmax[2] = settings.boundsMin.z + static_cast<float>(tz + 1) * tileSize + border;

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return false;
  }
  if (!triangles.empty()) {
    const int count = static_cast<int>(triangles.size() / 3);
    // Zero means unwalkable. rcMarkWalkableTriangles raises only triangles that face up and are
    // gentle enough; the others are rasterised too, so steep ground still takes up its space.
    std::vector<unsigned char> areas(static_cast<std::size_t>(count), 0);
    // Reads the vertices as a plain run of floats, which holds only while Vector3 is exactly x, y
    // and z without padding.
    const auto* vertices = reinterpret_cast<const float*>(ground.vertices.data());
    const int vertexCount = static_cast<int>(ground.vertices.size());
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices, vertexCount, triangles.data(), count, areas.data());
    if (!rcRasterizeTriangles(&ctx, vertices, vertexCount, triangles.data(), areas.data(), count, *solid,
                              cfg.walkableClimb)) {
      return false;
    }
  }
  // The order counts: this filter makes low steps within the climb height walkable, while the next
  // two only take spans away, at ledges and where the headroom is too low.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
    return false;
  }
  solid.reset();
  // Pulls the ground's edges in by the agent's radius, so the polygons bound the agent's centre
  // and not its body. This is stored in the layers once; obstacles carved later are not eroded, so
  // Hand grows them instead.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return false;
  LayerSet layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&ctx, *compact, cfg.borderSize, cfg.walkableHeight, *layers)) {
    return false;
  }
  for (int i = 0; i < std::min(layers->nlayers, kLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // Detour numbers tiles by x and y in the ground plane, so its y is the world's z; `miny` and
    // `maxy` below follow suit.
    header.ty = tz;
    header.tlayer = i;
    std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
    std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
    // A layer has the tile's size without the border, and the limit of 200 cells in Build keeps it
    // within one byte.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
      return false;
    }
    // With the free flag the cache owns `data` once it accepts the tile; when it refuses, the
    // buffer is still ours to free.
    if (dtStatusFailed(tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  return true;
}

std::unique_ptr<RecastNavigationMesh> RecastNavigationMesh::Build(const NavMeshGeometry& ground,
                                                                  const RecastSettings& settings) {
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  rcConfig& cfg = impl->config;
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Metres become whole cells, rounded to the cautious side: height and radius up, climb down. A
  // radius of 0.3 with cells of 0.2 becomes 2 cells, or 0.4 m.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = std::clamp(settings.tileCells, 16, 200);
  // The heightfield's own rim counts as an edge when eroding, so the border has to be wider than
  // the radius to keep that false edge out of the tile. A radius of 2 cells gives a border of 5,
  // and a 48-cell tile is built 58 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.bmin[1] = settings.boundsMin.y;
  cfg.bmax[1] = settings.boundsMax.y;

  const float tileSize = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Rounded up, so the last tile may reach past the box: 100 m in tiles of 9.6 m gives 11 tiles,
  // covering 105.6 m. The max leaves at least one tile for a box without width.
  impl->tilesX = std::max(1, static_cast<int>(std::ceil((settings.boundsMax.x - settings.boundsMin.x) / tileSize)));
  impl->tilesZ = std::max(1, static_cast<int>(std::ceil((settings.boundsMax.z - settings.boundsMin.z) / tileSize)));
  const auto tiles = static_cast<unsigned int>(impl->tilesX * impl->tilesZ);

  dtTileCacheParams cacheParams{};
  std::memcpy(cacheParams.orig, Raw(settings.boundsMin).data(), sizeof(cacheParams.orig));
  cacheParams.cs = cfg.cs;
  cacheParams.ch = cfg.ch;
  cacheParams.width = cfg.tileSize;
  cacheParams.height = cfg.tileSize;
  cacheParams.walkableHeight = settings.agentHeight;
  cacheParams.walkableRadius = settings.agentRadius;
  cacheParams.walkableClimb = settings.agentMaxClimb;
  cacheParams.maxSimplificationError = cfg.maxSimplificationError;
  cacheParams.maxTiles = static_cast<int>(tiles) * kLayersPerTile;
  cacheParams.maxObstacles = std::max(1, settings.maxObstacles);
  impl->tileCache.reset(dtAllocTileCache());
  if (!impl->tileCache ||
      dtStatusFailed(impl->tileCache->init(&cacheParams, &impl->allocator, &impl->compressor, &impl->meshProcess))) {
    Log::Error("[Navigation] The tile cache could not be made.");
    return nullptr;
  }

  // Polygon references hold the tile, the polygon and a salt in 32 bits: the tile bits come from
  // the tile count, the polygons get what is left beside at least 10 bits of salt.
  const unsigned int maxTiles = NextPowerOfTwo(tiles * kLayersPerTile);
  // For example, 121 tiles of 4 layers need 484 slots, rounded up to 512: 9 bits for the tile, 13
  // for the polygon (8192 per tile) and 10 for the salt. More than 16384 tiles leave fewer than 6
  // polygon bits, and the build is refused.
  const int polygonBits = std::min(14, 22 - Log2(maxTiles));
  if (polygonBits < 6) {
    Log::Error("[Navigation] The area has too many tiles for one navigation mesh.");
    return nullptr;
  }
  dtNavMeshParams meshParams{};
  // Origin and tile size have to match the cache's, since the cache puts its tiles into this mesh
  // under the same tile numbers.
  std::memcpy(meshParams.orig, Raw(settings.boundsMin).data(), sizeof(meshParams.orig));
  meshParams.tileWidth = tileSize;
  meshParams.tileHeight = tileSize;
  meshParams.maxTiles = static_cast<int>(maxTiles);
  meshParams.maxPolys = 1 << polygonBits;
  impl->navMesh.reset(dtAllocNavMesh());
  if (!impl->navMesh || dtStatusFailed(impl->navMesh->init(&meshParams))) {
    Log::Error("[Navigation] The navigation mesh could not be made.");
    return nullptr;
  }
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->navMesh.get(), kQueryNodes))) {
    Log::Error("[Navigation] The navigation query could not be made.");
    return nullptr;
  }

  // Each triangle goes to the tiles its box (grown by the tiles' border) overlaps.
  std::vector<std::vector<int>> byTile(tiles);
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  const auto tileOf = [&](float v, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / tileSize)), 0, count - 1);
  };
  // Left-over indices that make no full triangle are ignored, and `at` throws on an index outside
  // the vertices. With a border of 1 m, a triangle from x = -42 to -41 lies within tile 0 but goes
  // to tile 1 as well, because its grown box reaches -40.
  for (std::size_t t = 0; t + 2 < ground.triangles.size(); t += 3) {
    const Vector3& a = ground.vertices.at(static_cast<std::size_t>(ground.triangles[t]));
    const Vector3& b = ground.vertices.at(static_cast<std::size_t>(ground.triangles[t + 1]));
    const Vector3& c = ground.vertices.at(static_cast<std::size_t>(ground.triangles[t + 2]));
    const float minX = std::min({a.x, b.x, c.x}) - border, maxX = std::max({a.x, b.x, c.x}) + border;
    const float minZ = std::min({a.z, b.z, c.z}) - border, maxZ = std::max({a.z, b.z, c.z}) + border;
    if (maxX < settings.boundsMin.x || minX > settings.boundsMax.x) continue;
    if (maxZ < settings.boundsMin.z || minZ > settings.boundsMax.z) continue;
    for (int tz = tileOf(minZ, settings.boundsMin.z, impl->tilesZ); tz <= tileOf(maxZ, settings.boundsMin.z, impl->tilesZ);
         ++tz) {
      for (int tx = tileOf(minX, settings.boundsMin.x, impl->tilesX);
           tx <= tileOf(maxX, settings.boundsMin.x, impl->tilesX); ++tx) {
        std::vector<int>& list = byTile[static_cast<std::size_t>(tz * impl->tilesX + tx)];
        list.insert(list.end(), {ground.triangles[t], ground.triangles[t + 1], ground.triangles[t + 2]});
      }
    }
  }

  BuildContext ctx;
  for (int tz = 0; tz < impl->tilesZ; ++tz) {
    for (int tx = 0; tx < impl->tilesX; ++tx) {
      if (!impl->BuildTileLayers(ctx, ground, byTile[static_cast<std::size_t>(tz * impl->tilesX + tx)], tx, tz)) {
        Log::Error("[Navigation] A tile of the navigation mesh could not be built.");
        return nullptr;
      }
    }
  }
  for (int tz = 0; tz < impl->tilesZ; ++tz) {
    for (int tx = 0; tx < impl->tilesX; ++tx) impl->tileCache->buildNavMeshTilesAt(tx, tz, impl->navMesh.get());
  }
  return std::unique_ptr<RecastNavigationMesh>(new RecastNavigationMesh(std::move(impl)));
}

// --- queries --------------------------------------------------------------------------------

bool RecastNavigationMesh::Impl::Nearest(const Vector3& point, const float* extents, dtPolyRef& ref,
                                         Vector3& nearest) const {
  const auto raw = Raw(point);
  float found[3] = {0, 0, 0};
  ref = 0;
  // A search that finds nothing still reports success and leaves `ref` at 0, so both are tested.
  // `nearest` is written only on a hit.
  if (dtStatusFailed(query->findNearestPoly(raw.data(), extents, &filter, &ref, found)) || !ref) return false;
  nearest = FromRaw(found);
  return true;
}

// Snaps both ends to the mesh, finds the run of polygons between them and pulls it taut into
// corners. `corners` is emptied first, so a failure leaves nothing of an earlier path in it.
bool RecastNavigationMesh::CalculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners) {
  corners.clear();
  const float extents[3] = {kSearchAcross, kSearchUp, kSearchAcross};
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 from, to;
  if (!impl_->Nearest(start, extents, startRef, from)) return false;
  if (!impl_->Nearest(end, extents, endRef, to)) {
    // The end lies off the mesh: head for the mesh's point nearest it within a wider search.
    const float wide[3] = {kSearchAcross * 8, kSearchUp * 2, kSearchAcross * 8};
    // Reaches 16 m to each side and 8 m up and down. Only the end gets this second try; a start
    // outside the first box fails at once.
    if (!impl_->Nearest(end, wide, endRef, to)) return false;
  }
  std::array<dtPolyRef, kMaxPathPolygons> polygons{};
  int polygonCount = 0;
  const auto rawFrom = Raw(from);
  auto rawTo = Raw(to);
  // findPath also succeeds when the end cannot be reached or the path outgrows the array, and
  // gives the part it has; the check of the last polygon below tells such a path apart.
  if (dtStatusFailed(impl_->query->findPath(startRef, endRef, rawFrom.data(), rawTo.data(), &impl_->filter,
                                            polygons.data(), &polygonCount, kMaxPathPolygons)) ||
      polygonCount == 0) {
    return false;
  }
  if (polygons[static_cast<std::size_t>(polygonCount - 1)] != endRef) {
    // Cut off: the path ends at the point of its last polygon nearest the end.
    float closest[3];
    if (dtStatusSucceed(impl_->query->closestPointOnPoly(polygons[static_cast<std::size_t>(polygonCount - 1)],
                                                         rawTo.data(), closest, nullptr))) {
      std::memcpy(rawTo.data(), closest, sizeof(closest));
    }
  }
  std::array<float, kMaxCorners * 3> points{};
  int pointCount = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(rawFrom.data(), rawTo.data(), polygons.data(), polygonCount,
                                                    points.data(), nullptr, nullptr, &pointCount, kMaxCorners)) ||
      pointCount == 0) {
    return false;
  }
  corners.reserve(static_cast<std::size_t>(pointCount));
  for (int i = 0; i < pointCount; ++i) corners.push_back(FromRaw(&points[static_cast<std::size_t>(i) * 3]));
  return true;
}

bool RecastNavigationMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& onSurface) {
  const float reach = std::max(0.0f, maxDistance);
  const float extents[3] = {reach, reach, reach};
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!impl_->Nearest(point, extents, ref, nearest)) return false;
  // The corners of the search box lie beyond `reach`: with a reach of 1, a point 0.9 off in both x
  // and z is inside the box but about 1.27 m away. On failure `onSurface` stays as it was.
  if ((nearest - point).sqrMagnitude() > reach * reach) return false;
  onSurface = nearest;
  return true;
}

// --- obstacles ------------------------------------------------------------------------------

void RecastNavigationMesh::AddObstacle(NavObstacleId id, const NavObstacleShape& shape) {
  impl_->queued.push_back(Impl::Change{id, true, shape});
}

void RecastNavigationMesh::RemoveObstacle(NavObstacleId id) {
  // One still waiting to be carved is simply forgotten.
  for (auto it = impl_->queued.begin(); it != impl_->queued.end(); ++it) {
    if (it->id == id && it->add) {
      impl_->queued.erase(it);
      return;
    }
  }
  // No add is waiting, so the obstacle was handed over earlier; Hand ignores the removal if the
  // cache never took it.
  impl_->queued.push_back(Impl::Change{id, false, {}});
}

void RecastNavigationMesh::Impl::Hand(const Change& change) {
  if (!change.add) {
    const auto found = carved.find(change.id);
    if (found == carved.end()) return;
    tileCache->removeObstacle(found->second);
    carved.erase(found);
    return;
  }
  // The tile cache marks the obstacle's own cells; the agent's radius keeps its middle that much
  // farther off, as the ground's edges are kept.
  const NavObstacleShape& s = change.shape;
  const float grow = settings.agentRadius;
  dtObstacleRef ref = 0;
  dtStatus status = DT_FAILURE;
  if (s.kind == NavObstacleShape::Kind::Cylinder) {
    const auto base = Raw(s.position);
    status = tileCache->addObstacle(base.data(), s.radius + grow, s.height, &ref);
  } else {
    const auto centre = Raw(s.position);
    const auto half = Raw(s.halfExtents + Vector3{grow, 0, grow});
    status = tileCache->addBoxObstacle(centre.data(), half.data(), s.yawDegrees * Mathf::Deg2Rad, &ref);
  }
  if (dtStatusFailed(status)) {
    if (!warnedFull) Log::Warning("[Navigation] No room for more obstacles in the navigation mesh.");
    warnedFull = true;
    return;
  }
  carved[change.id] = ref;
}

void RecastNavigationMesh::Update(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // A batch that one frame's budget left half done is finished by the next call before new changes
  // are handed over.
  while (impl_->cacheBusy || !impl_->queued.empty()) {
    if (!impl_->cacheBusy) {
      // The cache takes new requests only once its tiles are rebuilt.
      for (int i = 0; i < kChangesPerBatch && !impl_->queued.empty(); ++i) {
        impl_->Hand(impl_->queued.front());
        impl_->queued.pop_front();
      }
    }
    bool done = false;
    // One call rebuilds at most one tile, which makes it the unit of work between two looks at the
    // clock.
    impl_->tileCache->update(0, impl_->navMesh.get(), &done);
    impl_->cacheBusy = !done;
    ++impl_->revision;
    // Checked after the work, so even a budget of 0 moves one step forward each call; a negative
    // one runs until nothing is left, as Flush needs.
    if (budgetSeconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) break;
  }
}

bool RecastNavigationMesh::upToDate() const { return !impl_->cacheBusy && impl_->queued.empty(); }

std::uint64_t RecastNavigationMesh::revision() const { return impl_->revision; }

int RecastNavigationMesh::tileCount() const { return impl_->tilesX * impl_->tilesZ; }

// Includes obstacles whose tiles still wait to be rebuilt, but not those still in `queued`.
int RecastNavigationMesh::carvedObstacleCount() const { return static_cast<int>(impl_->carved.size()); }

}  // namespace engine
