/*
 * Keeps an object's parent links, cached active flag and component list in step with each other,
 * and tells the engine when they change. SetActive and SetParent both recompute the flag down the
 * subtree through RefreshActiveInHierarchy, and only then call RefreshLiveTree, so that the whole
 * subtree already has its new state. An ObjectRef holds no object pointer and asks the engine
 * again on each use.
 */
#include "platform/game_object.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace dl {

GameObject* ObjectRef::get() const noexcept {
    return engine_ ? engine_->Resolve(index_, generation_) : nullptr;
}

GameObject::GameObject(Engine& engine, std::string_view name, std::uint32_t index,
                       std::uint32_t generation)
    : engine_(&engine),
      name_(engine.InternName(name)),
      index_(index),
      generation_(generation),
      transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string_view name) { name_ = engine_->InternName(name); }

ObjectRef GameObject::ref() const noexcept { return ObjectRef(engine_, index_, generation_); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    engine_->RefreshLiveTree(*this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = parentActive && activeSelf_;
    if (was != activeInHierarchy_) engine_->OnActivation(*this);
    // Children come after their parent's flag is settled, since each combines it with its own
    // activeSelf_.
    for (auto* child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // The world placement is read while the old parent is still linked, because it depends on the
    // parent chain.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.MarkDirty();
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    const bool wasActive = activeInHierarchy_;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (wasActive != activeInHierarchy_) engine_->RefreshLiveTree(*this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto* child : children_) {
        if (*child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        // A dead end does not stop the search: with two children named Body, "Body/Model" is tried
        // under the second as well.
        if (auto* found = child->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (auto* child : children_) {
        if (*child->name_ == name) return child;
        if (auto* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint8_t hooks,
                                 std::size_t registry) {
    component->owner_ = this;
    // Sorts by object first, then by order of adding: the second component of the object with
    // sequence 3 gets 3 * 65536 + 1 = 196609.
    component->order_ = (sequence_ << 16) | components_.size();
    component->hooks_ = hooks;
    component->registry_ = registry;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // Told last, once the component is in the list with its owner, order and hooks set.
    engine_->OnComponentAdded(ref);
}

}  // namespace dl
