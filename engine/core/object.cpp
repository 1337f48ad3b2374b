/*
 * Gives each object a lifeline shared with its handles and a number that is not reused.
 */
#include "engine/core/object.h"

namespace engine {

namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : lifeline_(std::make_shared<detail::Lifeline>()), instanceId_(nextInstanceId++) {
  lifeline_->target = this;
}

// From here on, every Ref sharing this lifeline reads as null.
Object::~Object() { lifeline_->target = nullptr; }

}  // namespace engine
