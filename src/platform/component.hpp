#pragma once
// The base of every behaviour. Lifecycle, in order: Awake (once, when the object is first active),
// OnEnable (each time it becomes live), Start (once, before its first frame), then FixedUpdate /
// Update / LateUpdate every step or frame while live, OnDisable when it stops being live, and
// OnDestroy. Live = enabled and its object active in the hierarchy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/block_recycler.hpp"
#include "platform/scheduler.hpp"
#include "platform/task.hpp"

namespace dl {

class Engine;
class GameObject;
class Transform;

// Which per-frame hooks a component type overrides, found at compile time so that the frame only
// visits components that do something there. A hook that cannot be named from outside (declared
// private) counts as overridden.
namespace hooks {
inline constexpr std::uint8_t Fixed = 1u << 0;
inline constexpr std::uint8_t Frame = 1u << 1;
inline constexpr std::uint8_t Late = 1u << 2;
}  // namespace hooks

// A number per type that keeps a live list of its components (see Engine::Live).
[[nodiscard]] std::size_t NextRegistrySlot() noexcept;
template <class T>
[[nodiscard]] std::size_t RegistrySlot() noexcept {
    static const std::size_t slot = NextRegistrySlot();
    return slot;
}

class Component : public recycler::Recycled {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }
    [[nodiscard]] Transform& transform() const noexcept;
    [[nodiscard]] Engine& engine() const noexcept;

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool on);
    [[nodiscard]] bool isActiveAndEnabled() const noexcept { return live_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger volume and this object's body began to overlap (delivered after the physics step).
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    // The primary pointer went down on this object's collider and on no button or text field
    // over it (EventSystem, in its Update).
    virtual void OnMouseDown() {}
    // Calls the operation of this component that the scene binds by `name`: false when it has
    // none of that name.
    virtual bool CallOperation(std::string_view /*name*/) { return false; }

    // Timed sequences owned by this component; deactivating the object stops them.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle handle);
    void StopAllCoroutines();

    // Named delayed calls in game time. A repeating call ends when the object is deactivated.
    void Invoke(std::string_view name, float delay, Callback fn);
    void InvokeRepeating(std::string_view name, float delay, float period, Callback fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view name) const;

    // Which hooks of `T` differ from the base's.
    template <class T>
    [[nodiscard]] static constexpr std::uint8_t HooksOf() noexcept;

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    // Creation order of the object, then place among its components: the order of every pass.
    std::uint64_t order_ = 0;
    std::uint8_t hooks_ = hooks::Fixed | hooks::Frame | hooks::Late;
    bool inPasses_ = false;     // in the hook lists (its object is active)
    bool startQueued_ = false;  // in the list of components waiting for Start
    // Registry of live components this one is listed in (RegisteredAs), or none.
    std::size_t registry_ = static_cast<std::size_t>(-1);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool queued_ = false;  // waiting for the end of an Engine::Build
};

template <class T>
constexpr std::uint8_t Component::HooksOf() noexcept {
    std::uint8_t mask = 0;
    if constexpr (!requires { &T::FixedUpdate; }) {
        mask |= hooks::Fixed;
    } else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        mask |= hooks::Fixed;
    }
    if constexpr (!requires { &T::Update; }) {
        mask |= hooks::Frame;
    } else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        mask |= hooks::Frame;
    }
    if constexpr (!requires { &T::LateUpdate; }) {
        mask |= hooks::Late;
    } else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        mask |= hooks::Late;
    }
    return mask;
}

}  // namespace dl
