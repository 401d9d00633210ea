#pragma once
// A scene object: name, tag, active flag, a place in the hierarchy, a transform and components.
// Objects are owned by the Engine and reached elsewhere through ObjectRef, which knows when its
// object is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.hpp"
#include "platform/tag_id.hpp"
#include "platform/transform.hpp"

namespace dl {

class BodyComponent;
class Engine;
class GameObject;

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(Engine* engine, std::uint32_t index, std::uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    // The object, or null once it has been destroyed.
    [[nodiscard]] GameObject* get() const noexcept;
    [[nodiscard]] GameObject* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
    // Index and generation in one number, for places that carry a plain integer (physics bodies).
    [[nodiscard]] std::uint64_t Pack() const noexcept {
        return (static_cast<std::uint64_t>(index_) << 32) | generation_;
    }

  private:
    Engine* engine_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// The lists every object keeps take their memory from the recycler: objects come and go all
// through a run.
template <class T>
using RecycledVector = std::vector<T, recycler::Allocator<T>>;

class GameObject : public recycler::Recycled {
  public:
    GameObject(Engine& engine, std::string_view name, std::uint32_t index,
               std::uint32_t generation);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    [[nodiscard]] const std::string& name() const noexcept { return *name_; }
    void SetName(std::string_view name);
    [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
    // The tag's text, and the game's number for it (kept on the bodies of the object's colliders,
    // made after this call).
    void SetTag(std::string tag, TagId id = 0) {
        tag_ = std::move(tag);
        tagId_ = id;
    }
    [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return tag_ == tag; }
    [[nodiscard]] TagId tagId() const noexcept { return tagId_; }

    [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    void SetActive(bool active);

    [[nodiscard]] Transform& transform() noexcept { return transform_; }
    [[nodiscard]] const Transform& transform() const noexcept { return transform_; }
    [[nodiscard]] GameObject* parent() const noexcept { return parent_; }
    [[nodiscard]] const RecycledVector<GameObject*>& children() const noexcept { return children_; }
    // Re-parents; with worldPositionStays the object keeps its world position.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // A descendant by path of child names ("Spwan Point", "Body/Model"), active or not.
    [[nodiscard]] GameObject* FindChild(std::string_view path) const;
    // The first descendant of that name at any depth, depth first, active or not.
    [[nodiscard]] GameObject* FindDescendant(std::string_view name) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    [[nodiscard]] const RecycledVector<std::unique_ptr<Component>>& components() const noexcept {
        return components_;
    }

    [[nodiscard]] Engine& engine() const noexcept { return *engine_; }
    [[nodiscard]] ObjectRef ref() const noexcept;
    // Set once Destroy was asked for; the object goes at the end of the frame.
    [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }
    // Whether colliders of this object are registered with the engine (they follow the transform).
    [[nodiscard]] bool HasLiveBodies() const noexcept { return !liveBodies_.empty(); }

  private:
    friend class Engine;

    void AttachComponent(std::unique_ptr<Component> component, std::uint8_t hooks,
                         std::size_t registry);
    void RefreshActiveInHierarchy(bool parentActive);

    Engine* engine_;
    // The engine keeps one copy of every name (see Engine::InternName): objects are made all
    // through a run, and a name longer than a string keeps in place would take the heap each time.
    const std::string* name_;
    std::string tag_ = "Untagged";
    std::uint32_t index_;
    std::uint32_t generation_;
    std::uint64_t sequence_ = 0;  // creation order among all objects
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keepOnLoad_ = false;
    TagId tagId_ = 0;
    std::uint32_t orderAt_ = 0;  // where the engine's creation-order list holds it
    Transform transform_;
    GameObject* parent_ = nullptr;
    RecycledVector<GameObject*> children_;
    RecycledVector<std::unique_ptr<Component>> components_;
    RecycledVector<BodyComponent*> liveBodies_;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    std::size_t registry = static_cast<std::size_t>(-1);
    if constexpr (requires { typename T::RegisteredAs; })
        registry = RegistrySlot<typename T::RegisteredAs>();
    AttachComponent(std::move(owned), Component::HooksOf<T>(), registry);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_) {
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto* child : children_) child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Here rather than in a source file: every component's update asks for these.
inline Transform& Component::transform() const noexcept { return owner_->transform(); }
inline Engine& Component::engine() const noexcept { return owner_->engine(); }

}  // namespace dl
