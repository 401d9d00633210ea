#pragma once
// The base of every behaviour. Lifecycle, in order: Awake (once, when the object is first active),
// OnEnable (each time it becomes live), Start (once, before its first frame), then FixedUpdate /
// Update / LateUpdate every step or frame while live, OnDisable when it stops being live, and
// OnDestroy. Live = enabled and its object active in the hierarchy.
#include <functional>
#include <string_view>

#include "platform/scheduler.hpp"
#include "platform/task.hpp"

namespace dl {

class Engine;
class GameObject;
class Transform;

class Component {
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

    // Timed sequences owned by this component; deactivating the object stops them.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle handle);
    void StopAllCoroutines();

    // Named delayed calls in game time. A repeating call ends when the object is deactivated.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float delay, float period,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view name) const;

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool queued_ = false;  // waiting for the end of an Engine::Build
};

}  // namespace dl
