#pragma once
// The engine layer's centre: owns the scene objects, the clock, the scheduler, input, the random
// source and the trace, and runs the frame.
//
// The frame, in this order:
//   1. Start for every live component that has not started yet (made before this frame began)
//   2. physics steps for the game time that has passed: FixedUpdate, then trigger contacts
//   3. Update
//   4. timed sequences and delayed calls whose wait is over
//   5. LateUpdate
//   6. end of frame: destroys that were asked for, then a requested scene load, then the store's
//      held-back writes whose interval is over
// Objects made during a frame get their Start at the next frame's step 1. Destroy never removes an
// object in the middle of a pass; activation changes take effect at once, and a pass skips a
// component that stopped being live before its turn.
#include <cstdint>
#include <functional>
#include <glm/ext/vector_double3.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/scheduler.hpp"
#include "platform/signal.hpp"
#include "platform/time.hpp"
#include "platform/trace.hpp"

namespace dl {

// A stored object to copy: `build` fills a fresh root object with components and children.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool active = true;  // the copy's own active flag
};

using SceneBuilder = std::function<void(Engine&)>;

// The live components of one registered type, in creation order of their objects; a view of the
// engine's list, valid until the next lifecycle change.
template <class T>
class LiveView {
  public:
    explicit LiveView(const std::vector<Component*>* items) noexcept : items_(items) {}
    class iterator {
      public:
        explicit iterator(Component* const* at) noexcept : at_(at) {}
        T* operator*() const noexcept { return static_cast<T*>(*at_); }
        iterator& operator++() noexcept {
            ++at_;
            return *this;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

      private:
        Component* const* at_;
    };
    [[nodiscard]] iterator begin() const noexcept {
        return iterator(items_ ? items_->data() : nullptr);
    }
    [[nodiscard]] iterator end() const noexcept {
        return iterator(items_ ? items_->data() + items_->size() : nullptr);
    }
    [[nodiscard]] std::size_t size() const noexcept { return items_ ? items_->size() : 0; }

  private:
    const std::vector<Component*>* items_;
};

class Camera;
class BodyComponent;

// A number per type kept in an engine's context (see Engine::Context).
[[nodiscard]] std::size_t NextContextSlot() noexcept;
template <class T>
[[nodiscard]] std::size_t ContextSlot() noexcept {
    static const std::size_t slot = NextContextSlot();
    return slot;
}

class Engine {
  public:
    // Free recycled blocks per size class (32 B to 2 KiB) held after a scene loads, 2.3 MB in
    // all: room for the largest thing a run makes at once, the super jump's coin set at top speed
    // (two objects, five components and their lists a coin, three lanes along the whole flight).
    static constexpr std::size_t kSceneReserveBytes = 128 * 1024;
    static constexpr std::size_t kSceneReserveBlocks = 512;

    Engine(Log& log, Prefs& prefs, std::uint32_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] Time& time() noexcept { return time_; }
    [[nodiscard]] TaskScheduler& scheduler() noexcept { return scheduler_; }
    [[nodiscard]] Log& log() noexcept { return log_; }
    [[nodiscard]] Prefs& prefs() noexcept { return prefs_; }
    [[nodiscard]] Random& random() noexcept { return random_; }
    [[nodiscard]] Input& input() noexcept { return input_; }
    [[nodiscard]] Trace& trace() noexcept { return trace_; }

    // --- objects ---
    GameObject& CreateObject(std::string_view name, GameObject* parent = nullptr);
    // A copy of `tmpl` at a world position and rotation; Awake runs once the whole copy is built.
    GameObject& Instantiate(const Template& tmpl, glm::vec3 position = glm::vec3(0.0f),
                            glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            GameObject* parent = nullptr);
    // Removes the object and its children at the end of this frame (or after `delay` game seconds).
    void Destroy(GameObject& object, float delay = 0.0f);
    // The object (a root) survives the loading of another scene.
    void DontDestroyOnLoad(GameObject& object);

    // The first active object of that name, in creation order.
    [[nodiscard]] GameObject* Find(std::string_view name) const;
    // Any object of that name, active or not.
    [[nodiscard]] GameObject* FindIncludingInactive(std::string_view name) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
    // Every component of type T, in creation order of their objects.
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into a buffer the caller keeps, so a lookup made every frame allocates nothing.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    // The live components of T, a type that lists them by declaring `using RegisteredAs = T;`
    // (its subclasses are listed with it): no scan of the scene.
    template <class T>
    [[nodiscard]] LiveView<T> Live() const noexcept {
        const std::size_t slot = RegistrySlot<T>();
        return LiveView<T>(slot < registries_.size() ? &registries_[slot] : nullptr);
    }
    [[nodiscard]] std::size_t ObjectCount() const noexcept { return liveObjects_; }
    // Of those, the ones active in the hierarchy, and the others (pooled copies, templates).
    [[nodiscard]] std::size_t ActiveObjectCount() const noexcept { return activeObjects_; }
    [[nodiscard]] std::size_t InactiveObjectCount() const noexcept {
        return liveObjects_ - activeObjects_;
    }
    [[nodiscard]] GameObject* Resolve(std::uint32_t index, std::uint32_t generation) const noexcept;
    // The one copy of an object name, kept as long as the engine (names come from a fixed set).
    [[nodiscard]] const std::string* InternName(std::string_view name);

    // Runs `build` with lifecycle calls held back, then gives every new live component its Awake
    // and OnEnable in creation order (so Awake may look up objects made later in `build`).
    template <class F>
    void Build(F&& build) {
        ++buildDepth_;
        std::forward<F>(build)();
        FinishBuild();
    }

    // --- context ---
    // One object of type T per engine, for the layers above (the balances' owner): made as
    // T(engine) at the first call and kept as long as the engine, past scene loads. Objects that
    // connect to it at a scene's build make it then, so a frame never does.
    template <class T>
    [[nodiscard]] T& Context() {
        const std::size_t slot = ContextSlot<T>();
        if (slot >= context_.size()) context_.resize(slot + 1);
        if (!context_[slot]) context_[slot] = std::make_shared<T>(*this);
        return *static_cast<T*>(context_[slot].get());
    }

    // --- scenes --- (build index = order of registration)
    void RegisterScene(std::string name, SceneBuilder builder);
    // Takes effect at the end of the frame; an unknown scene logs an error and changes nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    void ReloadScene();
    // Loads at once; for start-up, outside any frame.
    bool LoadSceneNow(std::string_view name);
    [[nodiscard]] const std::string& activeSceneName() const noexcept { return activeScene_; }
    [[nodiscard]] int activeSceneIndex() const noexcept { return activeSceneIndex_; }
    [[nodiscard]] Sink<const std::string&> sceneLoaded() { return sceneLoaded_.sink(); }

    // --- the frame ---
    // Advances the clocks and clears last frame's input; feed this frame's input after it.
    void BeginFrame(double realStep);
    // Instead of BeginFrame and RunFrame while the game is suspended: only the app's clock moves
    // (Time::appTime) and this frame's input is read.
    void BeginSuspendedFrame(double realStep);
    // Runs the frame's passes (see the order above).
    void RunFrame();
    void Frame(double realStep) {
        BeginFrame(realStep);
        RunFrame();
    }
    void Quit() noexcept { quit_ = true; }
    [[nodiscard]] bool quitRequested() const noexcept { return quit_; }

    // What the game runs in: a desktop program can quit and has keys; a browser's page cannot
    // quit, and on a touch screen it has no keys to speak of.
    struct Host {
        bool canQuit = true;
        bool touchScreen = false;
    };
    void SetHost(Host host) noexcept { host_ = host; }
    [[nodiscard]] const Host& host() const noexcept { return host_; }

    // Live cameras, in the order they became live.
    [[nodiscard]] const std::vector<Camera*>& cameras() const noexcept { return cameras_; }
    void RegisterCamera(Camera& c) { cameras_.push_back(&c); }
    void UnregisterCamera(Camera& c) { std::erase(cameras_, &c); }

    // --- floating origin ---
    // An endless world is moved back now and then, so that the positions near the player stay
    // small enough for floats to move them exactly (FloatingOrigin asks for it). worldOrigin() is
    // where the current origin lies in the coordinates the scene was built in: a place there is
    // worldOrigin() + position(). A scene load starts it at zero again.
    [[nodiscard]] glm::dvec3 worldOrigin() const noexcept { return worldOrigin_; }
    // Moves every object by `delta` at the end of this frame, after the destroys: each root and
    // so its children, every collider's body with them, and the origin by -delta; then
    // worldShifted tells whoever keeps world positions of its own (a spawn point). Calls in one
    // frame add up; a scene load asked for in the same frame drops them.
    void ShiftWorld(glm::vec3 delta) noexcept { pendingShift_ += delta; }
    [[nodiscard]] Sink<glm::vec3> worldShifted() { return worldShifted_.sink(); }

    // --- physics ---
    [[nodiscard]] physics::PhysicsWorld& physics() noexcept { return physics_; }
    // The object a body's user data names, or null if it is gone.
    [[nodiscard]] GameObject* ObjectOfBody(std::uint64_t userData) const noexcept;
    // Colliders register while live so their bodies follow their transforms: a registered one is
    // synced at the next step, and again at the first step after its transform moved.
    void RegisterCollider(BodyComponent& c);
    void UnregisterCollider(BodyComponent& c);
    // The transform of an object with registered colliders went stale.
    void NoteMoved(GameObject& object);
    // The object turned in place (its own world position unchanged): queues only the bodies
    // that no longer stand where their collider says.
    void NoteTurned(GameObject& object);

  private:
    // The end of the outermost Build: Awake and OnEnable for what it made.
    void FinishBuild();
    friend class GameObject;
    friend class Component;

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentAdded(Component& c);
    void RefreshLive(Component& c);
    // The object's activeInHierarchy changed: its components join or leave the frame's passes.
    void OnActivation(GameObject& object);
    void UpdatePasses(Component& c);
    static bool InPassOrder(const Component* a, const Component* b) noexcept;
    static void Insert(std::vector<Component*>& list, Component& c);
    static void Remove(std::vector<Component*>& list, Component& c);
    static constexpr std::size_t kNoRegistry = static_cast<std::size_t>(-1);
    void RefreshLiveTree(GameObject& root);
    void DestroyNow(GameObject& object);
    void DoLoadScene(std::size_t index);
    void EndOfFrame();
    template <class Fn>
    static void ForEachLive(const std::vector<Component*>& pass, Fn&& fn);

    Log& log_;
    Prefs& prefs_;
    Time time_;
    TaskScheduler scheduler_{time_};
    Random random_;
    Input input_;
    Trace trace_{time_};

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> order_;  // creation order, for lookups and passes
    std::size_t orderHoles_ = 0;      // nulls destroyed objects left in order_
    bool passesChanged_ = true;       // a list of the passes changed since its last snapshot
    void CompactOrder();
    std::size_t liveObjects_ = 0;
    std::size_t activeObjects_ = 0;
    std::uint64_t nextSequence_ = 0;
    // Components of active objects that override each hook, and those of active objects not
    // started yet, kept in pass order as objects change; each frame works on copies taken at its
    // start, so that what changes during the frame waits for the next one.
    std::vector<Component*> fixedList_, frameList_, lateList_, startList_;
    std::vector<Component*> fixedPass_, framePass_, latePass_, startPass_;
    // Live components of each registered type (by RegistrySlot), in pass order.
    std::vector<std::vector<Component*>> registries_;
    std::vector<Component*> pendingAwake_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>, recycler::Allocator<std::string>>
        objectNames_;
    std::vector<ObjectRef> pendingDestroy_;
    std::vector<ObjectRef> destroyBatch_;  // the batch being destroyed (kept for its capacity)
    int buildDepth_ = 0;

    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeSceneIndex_ = -1;
    int requestedScene_ = -1;
    Signal<const std::string&> sceneLoaded_;

    void PhysicsStep();
    void SyncQueuedBodies();
    void ApplyWorldShift();

    physics::PhysicsWorld physics_;
    // Registered colliders waiting for a sync; synced in the order they were registered, so that
    // new bodies are made in that order.
    std::vector<BodyComponent*> syncQueue_;
    std::uint64_t registrations_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<physics::TriggerEvent> triggerEvents_;
    double fixedAccumulator_ = 0.0;
    glm::dvec3 worldOrigin_{0.0};
    glm::vec3 pendingShift_{0.0f};
    Signal<glm::vec3> worldShifted_;
    bool quit_ = false;
    Host host_;
    // Last, so that it goes after the objects, whose OnDestroy may still use it.
    std::vector<std::shared_ptr<void>> context_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto* o : order_) {
        if (!o || o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    // A kind that is listed while live is one of its list's (every T is): the others need no
    // look at their type.
    constexpr bool listed = requires { typename T::RegisteredAs; };
    std::size_t slot = 0;
    if constexpr (listed) slot = RegistrySlot<typename T::RegisteredAs>();
    for (auto* o : order_) {
        if (!o || o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components()) {
            if (listed && c->registry_ != slot) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
}

}  // namespace dl
