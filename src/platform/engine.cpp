#include "platform/engine.hpp"

#include <algorithm>

#include "platform/block_recycler.hpp"
#include "platform/launch.hpp"
#include "platform/physics_components.hpp"

namespace dl {

Engine::Engine(Log& log, Prefs& prefs, std::uint32_t seed)
    : log_(log), prefs_(prefs), random_(seed) {
    // A new engine is a new launch: run-wide statics start from scratch.
    LaunchReset::NewLaunch();
    // A run holds about 3500 objects, pooled copies included; the super jump adds a few hundred.
    slots_.reserve(8192);
    order_.reserve(8192);
    freeSlots_.reserve(8192);
    for (auto* list : {&fixedList_, &frameList_, &lateList_, &startList_, &fixedPass_, &framePass_,
                       &latePass_, &startPass_})
        list->reserve(4096);
    triggerEvents_.reserve(512);
    pendingDestroy_.reserve(1024);
    // A super jump's coin set queues a thousand components for their Awake at once.
    pendingAwake_.reserve(4096);
    syncQueue_.reserve(4096);
    destroyBatch_.reserve(1024);
}

// Sorted inserts and removals: a list stays in pass order without a sort per frame.
bool Engine::InPassOrder(const Component* a, const Component* b) noexcept {
    return a->order_ < b->order_;
}

void Engine::Insert(std::vector<Component*>& list, Component& c) {
    list.insert(std::lower_bound(list.begin(), list.end(), &c, InPassOrder), &c);
}

void Engine::Remove(std::vector<Component*>& list, Component& c) {
    const auto at = std::lower_bound(list.begin(), list.end(), &c, InPassOrder);
    if (at != list.end() && *at == &c) list.erase(at);
}

std::size_t NextContextSlot() noexcept {
    static std::size_t next = 0;
    return next++;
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

GameObject& Engine::CreateObject(std::string_view name, GameObject* parent) {
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<GameObject>(*this, name, index, slot.generation);
    GameObject& obj = *slot.object;
    obj.sequence_ = nextSequence_++;
    obj.orderAt_ = static_cast<std::uint32_t>(order_.size());
    order_.push_back(&obj);
    ++liveObjects_;
    ++activeObjects_;
    if (parent) obj.SetParent(parent, false);
    return obj;
}

void Engine::FinishBuild() {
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

const std::string* Engine::InternName(std::string_view name) {
    auto it = objectNames_.find(name);
    if (it == objectNames_.end()) it = objectNames_.emplace(name).first;
    return &*it;
}

void Engine::OnComponentAdded(Component& c) {
    UpdatePasses(c);
    RefreshLive(c);
}

void Engine::OnActivation(GameObject& object) {
    if (object.activeInHierarchy_)
        ++activeObjects_;
    else
        --activeObjects_;
    for (auto& c : object.components_) UpdatePasses(*c);
}

void Engine::UpdatePasses(Component& c) {
    const bool active = c.owner_->activeInHierarchy_;
    if (active != c.inPasses_) {
        c.inPasses_ = active;
        passesChanged_ = true;
        const std::pair<std::uint8_t, std::vector<Component*>*> lists[] = {
            {hooks::Fixed, &fixedList_}, {hooks::Frame, &frameList_}, {hooks::Late, &lateList_}};
        for (auto [bit, list] : lists) {
            if ((c.hooks_ & bit) == 0) continue;
            if (active)
                Insert(*list, c);
            else
                Remove(*list, c);
        }
    }
    const bool waits = active && !c.started_;
    if (waits != c.startQueued_) {
        c.startQueued_ = waits;
        passesChanged_ = true;
        if (waits)
            Insert(startList_, c);
        else
            Remove(startList_, c);
    }
}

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
        if (c.registry_ != kNoRegistry) {
            if (c.registry_ >= registries_.size()) {
                const std::size_t from = registries_.size();
                registries_.resize(c.registry_ + 1);
                // Room for a run's worth (the super jump's coins and looks come on top of the
                // track's), so a list does not grow minutes in.
                for (std::size_t r = from; r < registries_.size(); ++r)
                    registries_[r].reserve(4096);
            }
            Insert(registries_[c.registry_], c);
        }
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        if (c.registry_ != kNoRegistry) Remove(registries_[c.registry_], c);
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

void Engine::CompactOrder() {
    std::erase(order_, nullptr);
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i]->orderAt_ = static_cast<std::uint32_t>(i);
    orderHoles_ = 0;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keepOnLoad_ = true;
}

void Engine::DestroyNow(GameObject& object) {
    // Leave the scene first (OnDisable), then say goodbye (OnDestroy), children before parents.
    object.destroyPending_ = true;
    if (object.activeInHierarchy_) --activeObjects_;
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) {
        UpdatePasses(*c);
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
    if (object.parent_) {
        // Children go last first (above, and when a whole tree goes): no search for those.
        auto& siblings = object.parent_->children_;
        if (!siblings.empty() && siblings.back() == &object)
            siblings.pop_back();
        else
            std::erase(siblings, &object);
    }
    object.parent_ = nullptr;
    order_[object.orderAt_] = nullptr;
    ++orderHoles_;
    Slot& slot = slots_[object.index_];
    ++slot.generation;
    freeSlots_.push_back(object.index_);
    --liveObjects_;
    slot.object.reset();
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto* o : order_) {
        if (o && o->activeInHierarchy_ && !o->destroyPending_ && *o->name_ == name) return o;
    }
    return nullptr;
}

GameObject* Engine::FindIncludingInactive(std::string_view name) const {
    for (auto* o : order_) {
        if (o && !o->destroyPending_ && *o->name_ == name) return o;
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
    // A scene change is a moment to keep: held-back store writes reach the disk.
    prefs_.Flush();
    std::vector<ObjectRef> roots;
    for (auto* o : order_) {
        if (o && !o->parent_ && !o->keepOnLoad_) roots.push_back(o->ref());
    }
    // A root's OnDestroy may take other roots with it; the refs notice.
    for (auto& ref : roots) {
        if (auto* o = ref.get()) DestroyNow(*o);
    }
    CompactOrder();
    // What is kept goes back to the coordinates its scene was built in, as the new one is.
    if (worldOrigin_ != glm::dvec3(0.0)) {
        pendingShift_ = glm::vec3(worldOrigin_);
        ApplyWorldShift();
        worldOrigin_ = glm::dvec3(0.0);
    }
    activeScene_ = scenes_[index].name;
    activeSceneIndex_ = static_cast<int>(index);
    Build([&] { scenes_[index].builder(*this); });
    // Objects made later draw their memory from the recycler (see block_recycler.hpp): with the
    // scene and its pools made, it is topped up with room for what a run makes only now and then.
    recycler::Reserve(32, 2048, kSceneReserveBytes, kSceneReserveBlocks);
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
void Engine::ForEachLive(const std::vector<Component*>& pass, Fn&& fn) {
    for (Component* c : pass) {
        if (c->live_ && c->started_) fn(*c);
    }
}

void Engine::RunFrame() {
    // One snapshot per frame, of the components of the objects active now: components made or
    // activated during the frame wait for the next one, and nothing is freed before the end of the
    // frame. A component in the snapshot is skipped if it is not live when its turn comes.
    // Most frames nobody came or went: last frame's snapshot is this one's.
    if (passesChanged_) {
        passesChanged_ = false;
        startPass_.assign(startList_.begin(), startList_.end());
        fixedPass_.assign(fixedList_.begin(), fixedList_.end());
        framePass_.assign(frameList_.begin(), frameList_.end());
        latePass_.assign(lateList_.begin(), lateList_.end());
    }
    bool anyStarted = false;
    for (Component* c : startPass_) {
        if (c->live_ && !c->started_) {
            c->started_ = true;
            anyStarted = true;
            c->Start();
        }
    }
    if (anyStarted) {
        passesChanged_ = true;
        std::erase_if(startList_, [](Component* c) {
            if (!c->started_) return false;
            c->startQueued_ = false;
            return true;
        });
    }

    fixedAccumulator_ += time_.deltaTime();
    const double step = time_.fixedDeltaTime();
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        time_.SetInFixedStep(true);
        ForEachLive(fixedPass_, [](Component& c) { c.FixedUpdate(); });
        PhysicsStep();
        time_.SetInFixedStep(false);
    }

    ForEachLive(framePass_, [](Component& c) { c.Update(); });
    scheduler_.Tick();
    ForEachLive(latePass_, [](Component& c) { c.LateUpdate(); });
    EndOfFrame();
    prefs_.Poll();
}

GameObject* Engine::ObjectOfBody(std::uint64_t userData) const noexcept {
    return Resolve(static_cast<std::uint32_t>(userData >> 32),
                   static_cast<std::uint32_t>(userData & 0xFFFFFFFFu));
}

void Engine::RegisterCollider(BodyComponent& c) {
    if (c.registration_ != 0) return;
    c.registration_ = ++registrations_;
    c.gameObject().liveBodies_.push_back(&c);
    if (!c.syncPending_) {
        c.syncPending_ = true;
        syncQueue_.push_back(&c);
    }
}

void Engine::UnregisterCollider(BodyComponent& c) {
    if (c.registration_ == 0) return;
    c.registration_ = 0;
    std::erase(c.gameObject().liveBodies_, &c);
    if (c.syncPending_) {
        c.syncPending_ = false;
        std::erase(syncQueue_, &c);
    }
}

void Engine::NoteMoved(GameObject& object) {
    for (BodyComponent* c : object.liveBodies_) {
        if (c->syncPending_) continue;
        c->syncPending_ = true;
        syncQueue_.push_back(c);
    }
}

void Engine::NoteTurned(GameObject& object) {
    for (BodyComponent* c : object.liveBodies_) {
        if (c->syncPending_ || c->InSync()) continue;
        c->syncPending_ = true;
        syncQueue_.push_back(c);
    }
}

void Engine::SyncQueuedBodies() {
    if (syncQueue_.empty()) return;
    std::sort(syncQueue_.begin(), syncQueue_.end(),
              [](const BodyComponent* a, const BodyComponent* b) {
                  return a->registration_ < b->registration_;
              });
    for (BodyComponent* c : syncQueue_) {
        c->syncPending_ = false;
        c->SyncBody();
    }
    syncQueue_.clear();
}

void Engine::PhysicsStep() {
    SyncQueuedBodies();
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
        destroyBatch_.swap(pendingDestroy_);
        for (auto& ref : destroyBatch_) {
            if (auto* o = ref.get()) DestroyNow(*o);
        }
        destroyBatch_.clear();
    }
    // The holes are closed up once they are a quarter of the list, not after every destroy.
    if (orderHoles_ * 4 > order_.size()) CompactOrder();
    if (requestedScene_ >= 0) {
        const auto index = static_cast<std::size_t>(requestedScene_);
        requestedScene_ = -1;
        pendingShift_ = {};
        DoLoadScene(index);
    } else if (pendingShift_ != glm::vec3(0.0f)) {
        ApplyWorldShift();
    }
}

}  // namespace dl
