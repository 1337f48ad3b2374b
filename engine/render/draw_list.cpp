/*
 * Turns a scene into two lists of instanced batches, one for the camera's view and one for the
 * shadow map. Gather sets the culling state, walks the renderers and hands each candidate to Add,
 * which must therefore run after that state is set. Survivors become small sortable items, while
 * their matrices and colours stay in a separate array reached by index. After sorting, Fill runs
 * once per pass and joins neighbours that can share a draw. Batches point at the mesh and texture
 * references they were given, so those must outlive the use of the list.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"

namespace engine {

namespace {

glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first.
glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The object's world pose, read again only when its transform (or one above it) moved.
const Renderer::PoseCache& PoseOf(const Renderer& r) {
  Renderer::PoseCache& c = r.poseCache;
  const Transform& t = r.transform();
  if (c.stamp != t.changeStamp()) {
    c.stamp = t.changeStamp();
    c.position = t.position();
    c.rotation = t.rotation();
    c.scale = t.lossyScale();
  }
  return c;
}

// Translation, rotation, scale, then a local offset and an extra scale.
glm::mat4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale, const Vector3& offset,
                  const Vector3& size) {
  const glm::mat3 r = glm::mat3_cast(ToGlm(rotation));
  const glm::vec3 s = ToGlm(scale);
  glm::mat4 m(1.0f);
  for (int c = 0; c < 3; ++c) m[c] = glm::vec4(r[c] * s[c], 0.0f);
  m[3] = glm::vec4(ToGlm(position), 1.0f);
  // The offset is applied before the columns take the extra size, so it follows the object's scale
  // but not that size. With scale 2, offset 1 and size 3 on one axis, the shift is 2 and the
  // stretch 6.
  m[3] += m[0] * offset.x + m[1] * offset.y + m[2] * offset.z;
  m[0] *= size.x;
  m[1] *= size.y;
  m[2] *= size.z;
  return m;
}

using Planes = std::array<std::array<float, 4>, 6>;

// The six planes of a clip space (left, right, bottom, top, near, far), facing inward.
Planes PlanesOf(const std::array<float, 16>& matrix) {
  const glm::mat4 m = glm::make_mat4(matrix.data());
  // glm stores columns, so a row is collected across them. A clip-space point is inside when -w <=
  // x <= w, and likewise for y and z; x + w >= 0 gives the left plane as row 3 plus row 0.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  Planes out{};
  for (std::size_t i = 0; i < 6; ++i) {
    // Unit normals make the plane result a true distance that can be compared with a radius.
    const float length = glm::length(glm::vec3(planes[i]));
    const glm::vec4 p = length > 0 ? planes[i] / length : planes[i];
    out[i] = {p.x, p.y, p.z, p.w};
  }
  return out;
}

// Rejects only a sphere wholly behind one plane: at distance -2 a radius of 3 stays, at -4 it
// goes. A sphere just outside a corner may pass, which costs a draw but loses nothing visible.
bool SphereInside(const Planes& planes, const glm::vec3& centre, float radius) {
  for (const auto& p : planes) {
    if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
  }
  return true;
}

// No reference and a reference holding no texture count as the same.
bool SameTexture(const TextureRef* a, const TextureRef* b) {
  return (a ? a->get() : nullptr) == (b ? b->get() : nullptr);
}

const void* Pointee(const MeshRef* m) { return m ? m->get() : nullptr; }
const void* Pointee(const TextureRef* t) { return t ? t->get() : nullptr; }

}  // namespace

void DrawList::Add(const MeshRef& mesh, const TextureRef* texture, std::uint32_t flags, int sortingOrder,
                   bool castsShadow, const std::array<float, 16>& model, const Color& colour) {
  ++considered_;
  // Empty meshes count as considered but not as culled.
  if (!mesh || mesh->indices.empty()) return;
  const glm::mat4 m = glm::make_mat4(model.data());
  const glm::vec3 centre = glm::vec3(m * glm::vec4(ToGlm(mesh->bounds.center), 1.0f));
  // The matrix's longest column is its largest axis scale, so the sphere still encloses an
  // unevenly scaled mesh. Scale (1, 3, 1) turns a radius of 2 into 6.
  const float stretch = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                  glm::length(glm::vec3(m[2]))});
  const float radius = mesh->bounds.extents.magnitude() * stretch;
  const float distance = glm::distance(centre, ToGlm(eye_));
  // The nearest point of the sphere decides: at distance 105 with radius 10, a draw distance of
  // 100 keeps it.
  const bool inView = distance - radius <= drawDistance_ && SphereInside(viewPlanes_, centre, radius);
  // Tested apart from the view, since an object off screen can still throw a shadow into it. The
  // draw distance does not apply here.
  const bool inShadow = shadows_ && castsShadow && SphereInside(shadowPlanes_, centre, radius);
  if (!inView && !inShadow) {
    ++culled_;
    return;
  }
  if (mesh->doubleSided) flags |= kDrawDoubleSided;
  const int group = (flags & kDrawOverlay) ? 2 : ((flags & kDrawTransparent) ? 1 : 0);
  // The index is the size of all_ before the push below, so the two pushes must stay paired and in
  // this order.
  items_.push_back({&mesh, texture, flags, group, sortingOrder, distance, inView, inShadow,
                    static_cast<std::uint32_t>(all_.size())});
  all_.push_back({model, {colour.r, colour.g, colour.b, colour.a}});
}

void DrawList::Gather(const Scene& scene, const DrawView& view, const std::array<float, 16>* shadowViewProjection) {
  items_.clear();
  all_.clear();
  considered_ = culled_ = 0;
  viewPlanes_ = PlanesOf(view.viewProjection);
  shadows_ = shadowViewProjection != nullptr;
  // Without a shadow matrix the old planes remain, but Add checks shadows_ before reading them.
  if (shadows_) shadowPlanes_ = PlanesOf(*shadowViewProjection);
  eye_ = view.eye;
  drawDistance_ = view.drawDistance;
  const SpriteLibrary* sprites = Runtime::Current().FindSystem<SpriteLibrary>();

  // One buffer serves every object, because Add copies it before the next overwrites it.
  std::array<float, 16> model{};
  auto store = [&model](const glm::mat4& m) { std::copy_n(glm::value_ptr(m), 16, model.begin()); };

  scene.ForEachObjectOfType<MeshRenderer>([&](const MeshRenderer& r) {
    if (!r.enabled()) return;
    const Renderer::PoseCache& pose = PoseOf(r);
    store(Compose(pose.position, pose.rotation, pose.scale, r.offset, r.size));
    // Measured from the object's position, without its offset. An object with no far mesh keeps
    // its usual one at any distance.
    const bool far = r.farMesh && Vector3::Distance(pose.position, eye_) > r.farDistance;
    const MeshRef& mesh = far ? r.farMesh : (r.mesh ? r.mesh : UnitMesh(r.shape));
    std::uint32_t flags = kDrawLit;
    if (r.receiveShadows) flags |= kDrawReceivesShadows;
    if (r.color.a < 0.999f) flags |= kDrawTransparent;
    Add(mesh, r.texture ? &r.texture : nullptr, flags, 0, r.shadowCastingMode == ShadowCastingMode::On, model,
        r.color);
  });
  scene.ForEachObjectOfType<SpriteRenderer>([&](const SpriteRenderer& r) {
    if (!r.enabled()) return;
    const Renderer::PoseCache& pose = PoseOf(r);
    // A billboard copies the camera's rotation, so it stays parallel to the screen instead of
    // turning towards the eye.
    store(Compose(pose.position, r.billboard ? view.cameraRotation : pose.rotation, pose.scale, {},
                  {r.width, r.height, 1}));
    const TextureRef* texture = sprites && !r.sprite.empty() ? sprites->Find(r.sprite) : nullptr;
    std::uint32_t flags = 0;
    // Overlay wins over transparency, so a see-through overlay is still ordered with the overlays.
    if (r.overlay) {
      flags |= kDrawOverlay;
    } else if (texture || r.color.a < 0.999f) {
      flags |= kDrawTransparent;  // an image's own edges are see-through
    }
    Add(SpriteQuadMesh(), texture, flags, r.sortingOrder, false, model, r.color);
  });
  scene.ForEachObjectOfType<ParticleSystem>([&](const ParticleSystem& r) {
    if (!r.enabled()) return;
    const bool casts = r.shadowCastingMode == ShadowCastingMode::On;
    const std::uint32_t flags = kDrawLit | (r.color.a < 0.999f ? kDrawTransparent : 0u);
    // Each particle is culled and counted on its own, as an unrotated box.
    for (const ParticleSystem::Particle& p : r.particles()) {
      store(Compose(p.position, Quaternion::identity(), Vector3::one() * p.size, {}, Vector3::one()));
      Add(UnitMesh(MeshShape::Box), nullptr, flags, 0, casts, model, r.color);
    }
  });

  // Opaque items are ordered by mesh, texture and flags so that equal ones become neighbours for
  // Fill. Transparent ones go far to near, as blending needs what lies behind drawn first.
  // Overlays come last, by sortingOrder and then far to near; the other groups ignore
  // sortingOrder. std::less is used because plain < gives no guaranteed order for unrelated
  // pointers.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 1) return a.distance > b.distance;
    if (a.group == 2) return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.distance > b.distance;
    const std::less<const void*> before;
    if (Pointee(a.mesh) != Pointee(b.mesh)) return before(Pointee(a.mesh), Pointee(b.mesh));
    if (Pointee(a.texture) != Pointee(b.texture)) return before(Pointee(a.texture), Pointee(b.texture));
    if (a.flags != b.flags) return a.flags < b.flags;
    return a.instance < b.instance;
  });
  Fill(view_, false);
  Fill(shadow_, true);
}

// Only neighbours merge, so the sorted order survives: meshes A, A, B, A with equal texture and
// flags give batches starting at 0, 2 and 3 with counts 2, 1 and 1.
void DrawList::Fill(DrawPass& pass, bool shadowPass) {
  pass.Clear();
  if (shadowPass && !shadows_) return;
  for (const Item& item : items_) {
    // The shadow pass takes opaque casters only.
    if (shadowPass ? !(item.inShadow && item.group == 0) : !item.inView) continue;
    // Shadows need neither texture nor lighting flags, so items that differ only in those can
    // share a batch.
    const std::uint32_t flags = shadowPass ? (item.flags & kDrawDoubleSided) : item.flags;
    const TextureRef* texture = shadowPass ? nullptr : item.texture;
    DrawBatch* last = pass.batches.empty() ? nullptr : &pass.batches.back();
    if (last && Pointee(last->mesh) == Pointee(item.mesh) && SameTexture(last->texture, texture) &&
        last->flags == flags) {
      ++last->count;
    } else {
      // The start index is read before this item's instance is appended, so it points at that
      // instance.
      pass.batches.push_back({item.mesh, texture, flags, static_cast<std::uint32_t>(pass.instances.size()), 1});
    }
    pass.instances.push_back(all_[item.instance]);
  }
}

}  // namespace engine
