/*
 * Stores each pose as values local to the parent and derives world values by walking up the parent
 * chain on every call, so no cached world pose can go stale. World setters convert into the
 * parent's space and then store local values. Pose changes end in MarkChanged, which stamps the
 * whole subtree so observers can detect movement by comparing numbers.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Stamps begin at 1, so a changeStamp_ of 0 means never changed.
std::uint64_t nextChangeStamp = 1;

// A zero scale flattens its axis and cannot be undone, so that axis yields 0 instead of infinity
// or NaN: (6, 5, 4) over (2, 0, 4) gives (3, 0, 1).
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

// Descendants share the stamp because their world pose moves although their local values do not.
void Transform::MarkChanged() { StampSubtree(nextChangeStamp++); }

void Transform::StampSubtree(std::uint64_t stamp) {
  // Hierarchies are shallow: recursing allocates nothing, unlike an explicit stack.
  changeStamp_ = stamp;
  for (Transform* c : children_) c->StampSubtree(stamp);
}

std::uint64_t Transform::latestChangeStamp() { return nextChangeStamp - 1; }

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Products and inverses elsewhere rely on the stored rotation having unit length.
  localRotation_ = q.normalized();
  MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkChanged();
}

// Scales, rotates, then translates at each level: with scale 2, no rotation and position (5, 0,
// 0), local (1, 0, 0) becomes (7, 0, 0) in the parent's space.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: the recursion peels off the outermost ancestor first, then
// each level subtracts, unrotates and divides.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

// localPosition_ is already in the parent's space, so this object's own rotation and scale play no
// part.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
  // Solves parent * local = q for local.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // One change for both (the physics world writes every moving body this way each step).
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  MarkChanged();
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion r = Quaternion::Euler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about world axes; on the right, as below, about the object's
    // own axes.
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(localRotation_ * r);
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, bool worldSpace) {
  if (worldSpace) {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  } else {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the pivot: from (1, 0, 0), 180 degrees about y at the origin leads to
  // (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make every walk up the parent chain endless.
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
  // Must be read before parent_ changes, since all three are derived through it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRot : worldRot).normalized();
    // World scale 6 under a parent of scale 3 is stored as 2.
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  MarkChanged();
  // Activity follows the new parent.
  gameObject().scene().OnActiveChanged(gameObject());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name != head) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name, so a failed descent moves on to the next match instead of giving
    // up.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Changes only the order among siblings, so no stamp is given; a root is left alone.
void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
}

}  // namespace engine
