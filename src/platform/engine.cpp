#include "platform/engine.hpp"

#include <algorithm>

#include "platform/launch.hpp"
#include "platform/physics_components.hpp"

namespace dl {

Engine::Engine(Log& log, Prefs& prefs, std::uint32_t seed)
    : log_(log), prefs_(prefs), random_(seed) {
    // A new engine is a new launch: run-wide statics start from scratch.
    LaunchReset::NewLaunch();
    slots_.reserve(1024);
    order_.reserve(1024);
    pass_.reserve(2048);
}

Engine::~Engine() {
    // Tear down roots first so OnDisable/OnDestroy still see a whole engine.
    std::vector<ObjectRef> roots;
    for (auto* o : order_) {
        if (o && !o->parent()) roots.push_back(o->ref());
    }
    for (auto& ref : roots) {
        if (auto* o = ref.get()) DestroyNow(*o);
    }
}

GameObject* Engine::Resolve(std::uint32_t index, std::uint32_t generation) const noexcept {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object.get() : nullptr;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name), index, slot.generation);
    GameObject& obj = *slot.object;
    order_.push_back(&obj);
    ++liveObjects_;
    if (parent) obj.SetParent(parent, false);
    return obj;
}

void Engine::Build(const std::function<void()>& build) {
    ++buildDepth_;
    build();
    if (--buildDepth_ > 0) return;
    // Awake/OnEnable may build more; those queue behind and are handled in this same loop.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        if (!c) continue;
        c->queued_ = false;
        RefreshLive(*c);
    }
    pendingAwake_.clear();
}

GameObject& Engine::Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                                GameObject* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(tmpl.name);
        if (tmpl.build) tmpl.build(*root);
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
        if (parent) root->SetParent(parent, true);
        root->SetActive(tmpl.active);
    });
    return *root;
}

void Engine::OnComponentAdded(Component& c) { RefreshLive(c); }

void Engine::RefreshLive(Component& c) {
    GameObject& owner = *c.owner_;
    if (!c.awoken_ && owner.activeInHierarchy_) {
        if (buildDepth_ > 0) {
            if (!c.queued_) {
                c.queued_ = true;
                pendingAwake_.push_back(&c);
            }
            return;
        }
        // Awake runs for an active object even when the component itself is disabled.
        c.awoken_ = true;
        c.Awake();
    }
    const bool shouldLive =
        c.awoken_ && c.enabled_ && owner.activeInHierarchy_ && !owner.destroyPending_;
    if (shouldLive && !c.live_) {
        c.live_ = true;
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

void Engine::RefreshLiveTree(GameObject& root) {
    const ObjectRef ref = root.ref();
    // Callbacks may change the tree; walk by index and stop if the object went away.
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        RefreshLive(c);
        if (!root.activeInHierarchy_) {
            scheduler_.StopAll(&c);
            scheduler_.CancelRepeatingInvokes(&c);
        }
        if (!ref) return;
    }
    for (std::size_t i = 0; i < root.children_.size(); ++i) RefreshLiveTree(*root.children_[i]);
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        const ObjectRef ref = object.ref();
        scheduler_.Invoke(this, "Destroy", delay, [this, ref] {
            if (auto* o = ref.get()) Destroy(*o);
        });
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroy_.push_back(object.ref());
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keepOnLoad_ = true;
}

void Engine::DestroyNow(GameObject& object) {
    // Leave the scene first (OnDisable), then say goodbye (OnDestroy), children before parents.
    object.destroyPending_ = true;
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) {
        RefreshLive(*c);
        scheduler_.StopAll(c.get());
        scheduler_.CancelAllInvokes(c.get());
    }
    while (!object.children_.empty()) DestroyNow(*object.children_.back());
    for (auto& c : object.components_) {
        if (c->awoken_) c->OnDestroy();
        scheduler_.StopAll(c.get());
        scheduler_.CancelAllInvokes(c.get());
        if (c->queued_)
            std::replace(pendingAwake_.begin(), pendingAwake_.end(), c.get(),
                         static_cast<Component*>(nullptr));
    }
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    std::replace(order_.begin(), order_.end(), &object, static_cast<GameObject*>(nullptr));
    Slot& slot = slots_[object.index_];
    ++slot.generation;
    freeSlots_.push_back(object.index_);
    --liveObjects_;
    slot.object.reset();
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto* o : order_) {
        if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o;
    }
    return nullptr;
}

GameObject* Engine::FindIncludingInactive(std::string_view name) const {
    for (auto* o : order_) {
        if (o && !o->destroyPending_ && o->name_ == name) return o;
    }
    return nullptr;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
}

void Engine::LoadScene(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            requestedScene_ = static_cast<int>(i);
            return;
        }
    }
    log_.Error("no scene named \"" + std::string(name) + "\"");
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes_.size()) {
        log_.Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    requestedScene_ = buildIndex;
}

void Engine::ReloadScene() {
    if (activeSceneIndex_ >= 0) requestedScene_ = activeSceneIndex_;
}

bool Engine::LoadSceneNow(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            DoLoadScene(i);
            return true;
        }
    }
    log_.Error("no scene named \"" + std::string(name) + "\"");
    return false;
}

void Engine::DoLoadScene(std::size_t index) {
    std::vector<ObjectRef> roots;
    for (auto* o : order_) {
        if (o && !o->parent_ && !o->keepOnLoad_) roots.push_back(o->ref());
    }
    // A root's OnDestroy may take other roots with it; the refs notice.
    for (auto& ref : roots) {
        if (auto* o = ref.get()) DestroyNow(*o);
    }
    std::erase(order_, nullptr);
    activeScene_ = scenes_[index].name;
    activeSceneIndex_ = static_cast<int>(index);
    Build([&] { scenes_[index].builder(*this); });
    sceneLoaded_.Emit(activeScene_);
}

void Engine::BeginFrame(double realStep) {
    time_.BeginFrame(realStep);
    input_.BeginFrame();
}

void Engine::BeginSuspendedFrame(double realStep) {
    time_.BeginSuspendedFrame(realStep);
    input_.BeginFrame();
}

template <class Fn>
void Engine::ForEachLive(Fn&& fn) {
    for (Component* c : pass_) {
        if (c->live_ && c->started_) fn(*c);
    }
}

void Engine::RunFrame() {
    // One snapshot per frame: components made during the frame are not started yet and wait for
    // the next one, and nothing is freed before the end of the frame.
    pass_.clear();
    for (auto* o : order_) {
        if (!o || !o->activeInHierarchy_) continue;
        for (auto& c : o->components_) pass_.push_back(c.get());
    }
    for (Component* c : pass_) {
        if (c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }

    fixedAccumulator_ += time_.deltaTime();
    const double step = time_.fixedDeltaTime();
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        time_.SetInFixedStep(true);
        ForEachLive([](Component& c) { c.FixedUpdate(); });
        PhysicsStep();
        time_.SetInFixedStep(false);
    }

    ForEachLive([](Component& c) { c.Update(); });
    scheduler_.Tick();
    ForEachLive([](Component& c) { c.LateUpdate(); });
    EndOfFrame();
}

GameObject* Engine::ObjectOfBody(std::uint64_t userData) const noexcept {
    return Resolve(static_cast<std::uint32_t>(userData >> 32),
                   static_cast<std::uint32_t>(userData & 0xFFFFFFFFu));
}

void Engine::RegisterCollider(BodyComponent& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
        colliders_.push_back(&c);
}

void Engine::UnregisterCollider(BodyComponent& c) { std::erase(colliders_, &c); }

void Engine::PhysicsStep() {
    for (BodyComponent* c : colliders_) c->SyncBody();
    physics_.Step();
    physics_.TakeTriggerEvents(triggerEvents_);
    // Delivered after the step, in the order found; a participant that went away or was
    // deactivated by an earlier delivery is skipped.
    for (const auto& e : triggerEvents_) {
        GameObject* trigger = ObjectOfBody(e.triggerUserData);
        GameObject* visitor = ObjectOfBody(e.visitorUserData);
        if (!trigger || !visitor) continue;
        for (GameObject* self : {visitor, trigger}) {
            GameObject* other = self == visitor ? trigger : visitor;
            for (std::size_t i = 0; i < self->components_.size(); ++i) {
                if (!self->activeInHierarchy_ || !other->activeInHierarchy_) break;
                Component& comp = *self->components_[i];
                if (comp.live_ && comp.started_) comp.OnTriggerEnter(*other);
            }
        }
    }
    triggerEvents_.clear();
}

void Engine::EndOfFrame() {
    // Destroys may ask for more destroys (OnDestroy); take them all.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : batch) {
            if (auto* o = ref.get()) DestroyNow(*o);
        }
    }
    std::erase(order_, nullptr);
    if (requestedScene_ >= 0) {
        const auto index = static_cast<std::size_t>(requestedScene_);
        requestedScene_ = -1;
        DoLoadScene(index);
    }
}

}  // namespace dl
