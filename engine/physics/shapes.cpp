// Collider shapes: their world-scale dimensions, the Bullet shapes made from them, and the
// exact geometry (closest points, containment, bounds) that queries answer without Bullet.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/detail/world_state.h"

namespace engine::physics_detail {

namespace {

// Shapes thinner than this are thickened: Bullet's solvers need some volume to work with.
constexpr float kMinDimension = 1e-4f;
// Bullet's default collision margin, shrunk for boxes smaller than it.
constexpr float kBoxMargin = 0.04f;
// The ground plane's bounds: it is endless, a finite box keeps arithmetic finite.
constexpr float kGroundExtent = 1e6f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Local axis index of a capsule, and the two others.
Vector3 AxisVector(int axis) { return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up()); }

// The segment is centred on the origin, so the other two components stay zero: half height 0.5 on
// Y takes (2, 3, 0) to (0, 0.5, 0). `halfHeight` must not be negative.
Vector3 ClosestOnSegment(const Vector3& p, float halfHeight, int axis) {
  Vector3 s{};
  s[axis] = Mathf::Clamp(p[axis], -halfHeight, halfHeight);
  return s;
}

// The capsule's straight part lies along `axis` in the shape's frame; characters stand on Y.
int CapsuleAxis(const ShapeParams& p) { return p.kind == ShapeKind::Character ? 1 : p.axis; }

// Bullet's heightfield over the terrain's samples, holding them (it reads them where they lie)
// and the edge information that keeps bodies sliding over the flat from catching on the seams
// between its triangles.
class TerrainShape final : public btHeightfieldTerrainShape {
 public:
  // The base is built before `heights_`, so it reads the parameter while that still holds the
  // grid. Moving the pointer afterwards leaves the samples where Bullet points.
  explicit TerrainShape(std::shared_ptr<const TerrainHeights> heights)
      : btHeightfieldTerrainShape(heights->columns(), heights->rows(), heights->samples().data(), heights->minHeight(),
                                  heights->maxHeight(), 1, false),
        heights_(std::move(heights)) {
    // Bullet's grid has a spacing of 1, so X and Z are scaled to the cell size and heights are
    // left alone. This precedes the edge information, which is worked out from the scaled
    // triangles.
    setLocalScaling(btVector3(heights_->cellSize(), 1, heights_->cellSize()));
    buildAccelerator();
    btGenerateInternalEdgeInfo(this, &edges_);
  }

 private:
  std::shared_ptr<const TerrainHeights> heights_;
  // Bullet keeps a pointer to this map, so it has to live as long as the shape.
  btTriangleInfoMap edges_;
};

}  // namespace

// The first match wins. Other functions here static_cast the collider by this kind, so a kind must
// only be used with the collider it came from.
ShapeKind KindOf(const Collider& c) {
  if (dynamic_cast<const CharacterController*>(&c)) return ShapeKind::Character;
  if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
  if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
  if (dynamic_cast<const GroundCollider*>(&c)) return ShapeKind::Ground;
  if (dynamic_cast<const TerrainCollider*>(&c)) return ShapeKind::Terrain;
  return ShapeKind::Unknown;
}

// Applies the scale `s` to the collider's own sizes, dropping its sign so that mirrored objects
// keep positive dimensions. Solid shapes are held to at least kMinDimension.
ShapeParams ComputeParams(const Collider& c, ShapeKind kind, const Vector3& s) {
  ShapeParams p;
  p.kind = kind;
  switch (kind) {
    case ShapeKind::Character: {
      const auto& cc = static_cast<const CharacterController&>(c);
      // Characters stand on Y, so only the X and Z scales widen them.
      p.radius = std::max(kMinDimension, cc.radius * MaxAbs(s.x, s.z));
      // The height includes both caps and cannot be less than the two radii. Radius 0.5 and height
      // 2 give a half height of 0.5; height 0.6 is raised to 1, leaving 0, a plain sphere.
      const float height = std::max(cc.height * std::fabs(s.y), 2.0f * p.radius);
      p.halfHeight = height * 0.5f - p.radius;
      p.skin = std::max(0.0f, cc.skinWidth);
      break;
    }
    case ShapeKind::Box: {
      const Vector3 size = Vector3::Scale(static_cast<const BoxCollider&>(c).size, s);
      p.halfExtents = {std::max(kMinDimension, std::fabs(size.x) * 0.5f),
                       std::max(kMinDimension, std::fabs(size.y) * 0.5f),
                       std::max(kMinDimension, std::fabs(size.z) * 0.5f)};
      break;
    }
    case ShapeKind::Sphere:
      // A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      p.radius = std::max(kMinDimension, std::fabs(static_cast<const SphereCollider&>(c).radius) *
                                             std::max(MaxAbs(s.x, s.y), std::fabs(s.z)));
      break;
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      p.axis = Mathf::Clamp(capsule.direction, 0, 2);
      const float along = std::fabs(s[p.axis]);
      // The radius follows the larger scale across the axis, the height the scale along it. On Y
      // with scale (1, 2, 3), radius 0.5 and height 2 become 1.5 and 4, so the half height is 0.5.
      const float across = p.axis == 0 ? MaxAbs(s.y, s.z) : (p.axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
      p.radius = std::max(kMinDimension, std::fabs(capsule.radius) * across);
      const float height = std::max(std::fabs(capsule.height) * along, 2.0f * p.radius);
      p.halfHeight = height * 0.5f - p.radius;
      break;
    }
    case ShapeKind::Terrain:
      // Shares the grid, which may be null; the scale is not applied to it.
      p.terrain = static_cast<const TerrainCollider&>(c).heights;
      break;
    case ShapeKind::Ground:
    case ShapeKind::Unknown:
      break;
  }
  return p;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) {
  switch (p.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(p.halfExtents));
      const float smallest = std::min({p.halfExtents.x, p.halfExtents.y, p.halfExtents.z});
      // Bullet's box keeps its outer size when the margin changes, and the margin must fit inside
      // it: a smallest half size of 0.02 gets 0.01 in place of 0.04.
      box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(p.radius);
    case ShapeKind::Capsule:
      // Bullet's capsule height is the distance between the cap centres, not the full height,
      // hence twice the half height.
      if (p.axis == 0) return std::make_unique<btCapsuleShapeX>(p.radius, 2.0f * p.halfHeight);
      if (p.axis == 2) return std::make_unique<btCapsuleShapeZ>(p.radius, 2.0f * p.halfHeight);
      return std::make_unique<btCapsuleShape>(p.radius, 2.0f * p.halfHeight);
    case ShapeKind::Character:
      return std::make_unique<btCapsuleShape>(p.radius, 2.0f * p.halfHeight);
    case ShapeKind::Terrain:
      if (p.terrain) return std::make_unique<TerrainShape>(p.terrain);
      // A terrain with no heights collides with nothing.
      return std::make_unique<btEmptyShape>();
    case ShapeKind::Ground:
    case ShapeKind::Unknown:
      break;
  }
  // The plane through the shape's origin, facing up.
  return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
}

float ShapeVolume(const ShapeParams& p) {
  switch (p.kind) {
    case ShapeKind::Box:
      return 8.0f * p.halfExtents.x * p.halfExtents.y * p.halfExtents.z;
    case ShapeKind::Sphere:
      return 4.0f / 3.0f * Mathf::PI * p.radius * p.radius * p.radius;
    case ShapeKind::Capsule:
    case ShapeKind::Character:
      // A cylinder plus the two caps as one sphere: radius 0.5 and half height 0.5 give about
      // 1.31.
      return Mathf::PI * p.radius * p.radius * (2.0f * p.halfHeight + 4.0f / 3.0f * p.radius);
    case ShapeKind::Ground:
    case ShapeKind::Terrain:
    case ShapeKind::Unknown:
      break;
  }
  return 0.0f;
}

btTransform ColliderWorldPose(const Collider& c, ShapeKind kind) {
  const Transform& t = c.transform();
  const Vector3 origin = t.TransformPoint(c.center);
  // An endless level plane is placed by its height alone, so X, Z and rotation are dropped.
  if (kind == ShapeKind::Ground) return btTransform(btQuaternion::getIdentity(), btVector3(0, origin.y, 0));
  if (kind == ShapeKind::Terrain) {
    // Unrotated, and centred on its grid's box, where Bullet centres a heightfield.
    const auto* terrain = static_cast<const TerrainCollider&>(c).heights.get();
    return btTransform(btQuaternion::getIdentity(), ToBt(t.position() + (terrain ? terrain->Centre() : Vector3{})));
  }
  // Characters stay upright however their object is turned.
  if (kind == ShapeKind::Character) return btTransform(btQuaternion::getIdentity(), ToBt(origin));
  return ToBt(origin, t.rotation());
}

// Prefers the collider's own Bullet object, then its place in the body's compound, and only then
// the pose worked out from its transform.
btTransform LivePose(const ColliderEntry& e) {
  if (e.object) return e.object->getWorldTransform();
  if (e.inCompound && e.body) return e.body->ObjectPose() * e.offset;
  return ColliderWorldPose(*e.collider, e.kind);
}

// Works in the shape's frame and converts back; the pose has no scale, so distances hold. A point
// already inside is its own closest point, which ShapeContains relies on.
Vector3 ClosestPointOnShape(const ShapeParams& p, const btTransform& pose, const Vector3& point) {
  const Vector3 local = FromBt(pose.invXform(ToBt(point)));
  Vector3 closest = local;
  switch (p.kind) {
    case ShapeKind::Box:
      closest = {Mathf::Clamp(local.x, -p.halfExtents.x, p.halfExtents.x),
                 Mathf::Clamp(local.y, -p.halfExtents.y, p.halfExtents.y),
                 Mathf::Clamp(local.z, -p.halfExtents.z, p.halfExtents.z)};
      break;
    case ShapeKind::Sphere:
      if (local.sqrMagnitude() > p.radius * p.radius) closest = local.normalized() * p.radius;
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Character: {
      // From here the capsule is a sphere around the nearest point of its segment: with radius and
      // half height 0.5 on Y, (0, 2, 0) goes to (0, 0.5, 0) and then out to (0, 1, 0).
      const Vector3 s = ClosestOnSegment(local, p.halfHeight, CapsuleAxis(p));
      const Vector3 d = local - s;
      if (d.sqrMagnitude() > p.radius * p.radius) closest = s + d.normalized() * p.radius;
      break;
    }
    case ShapeKind::Ground:
      // A half-space: everything under the surface is inside.
      closest.y = std::min(local.y, 0.0f);
      break;
    case ShapeKind::Terrain:
      // Under the surface is inside; elsewhere the surface straight below or above (near enough
      // on gentle slopes), at the nearest edge beyond the grid.
      if (p.terrain) {
        const TerrainHeights& terrain = *p.terrain;
        // The shape's frame starts at the middle of the grid's box, but HeightAt counts from the
        // object, so the centre is added here and taken off again below.
        const Vector3 at = local + terrain.Centre();  // from the terrain's object
        const float x = std::clamp(at.x, terrain.origin().x, terrain.origin().x + terrain.width());
        const float z = std::clamp(at.z, terrain.origin().z, terrain.origin().z + terrain.depth());
        const float h = terrain.HeightAt(x, z);
        // Left as it is only if no clamping took place and the point is on or under the surface.
        if (!(x == at.x && z == at.z && at.y <= h)) closest = Vector3{x, h, z} - terrain.Centre();
      }
      break;
    case ShapeKind::Unknown:
      break;
  }
  return FromBt(pose * ToBt(closest));
}

bool ShapeContains(const ShapeParams& p, const btTransform& pose, const Vector3& point) {
  // The limit is squared, so it allows 1e-6 of distance for rounding on the way through the pose.
  return (ClosestPointOnShape(p, pose, point) - point).sqrMagnitude() <= 1e-12f;
}

Bounds ShapeBounds(const ShapeParams& p, const btTransform& pose) {
  Bounds b;
  b.center = FromBt(pose.getOrigin());
  const btMatrix3x3& r = pose.getBasis();
  switch (p.kind) {
    case ShapeKind::Box: {
      for (int row = 0; row < 3; ++row) {
        // Each world axis sums the reach of the three turned half sizes: a half size of 1 all
        // round, turned 45 degrees about Y, reaches about 1.41 along X.
        b.extents[row] = std::fabs(r[row][0]) * p.halfExtents.x + std::fabs(r[row][1]) * p.halfExtents.y +
                         std::fabs(r[row][2]) * p.halfExtents.z;
      }
      break;
    }
    case ShapeKind::Sphere:
      b.extents = Vector3::one() * p.radius;
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Character: {
      // The turned half segment's reach plus the radius on every axis: lying along X with half
      // height 1 and radius 0.5, the extents are (1.5, 0.5, 0.5).
      const Vector3 axis = FromBt(r * ToBt(AxisVector(CapsuleAxis(p)))) * p.halfHeight;
      b.extents = Vector3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)} + Vector3::one() * p.radius;
      break;
    }
    case ShapeKind::Ground:
      // Flat in Y: the box covers the surface, not the half-space below that ClosestPointOnShape
      // counts as inside.
      b.extents = {kGroundExtent, 0.0f, kGroundExtent};
      break;
    case ShapeKind::Terrain:
      if (p.terrain) {
        // Half sizes are enough, as ColliderWorldPose puts the terrain unrotated at its grid's
        // centre.
        b.extents = {p.terrain->width() * 0.5f, (p.terrain->maxHeight() - p.terrain->minHeight()) * 0.5f,
                     p.terrain->depth() * 0.5f};
      }
      break;
    case ShapeKind::Unknown:
      break;
  }
  return b;
}

}  // namespace engine::physics_detail
