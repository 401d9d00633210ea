/*
 * Passes a component's requests on to its engine: enabling refreshes the live state, while
 * coroutines and named calls go to the scheduler, mostly keyed by this component.
 */
#include "platform/component.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

// Numbers run from 0 without gaps because the engine indexes its registries by them.
std::size_t NextRegistrySlot() noexcept {
    static std::size_t next = 0;
    return next++;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag must already be set: RefreshLive reads it and may run OnEnable or OnDisable before
    // returning.
    engine().RefreshLive(*this);
}

TaskHandle Component::StartCoroutine(Task task) {
    // Deactivation stops the coroutines running at that moment, so a later start is refused here
    // and yields a default handle.
    if (!owner_->activeInHierarchy()) {
        engine().log().Error("a sequence cannot start on the inactive object \"" + owner_->name() +
                             "\"");
        return {};
    }
    return engine().scheduler().Start(this, std::move(task));
}

void Component::StopCoroutine(TaskHandle handle) { engine().scheduler().Stop(handle); }
void Component::StopAllCoroutines() { engine().scheduler().StopAll(this); }

void Component::Invoke(std::string_view name, float delay, Callback fn) {
    engine().scheduler().Invoke(this, name, delay, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delay, float period, Callback fn) {
    engine().scheduler().InvokeRepeating(this, name, delay, period, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    engine().scheduler().CancelInvoke(this, name);
}
void Component::CancelInvoke() { engine().scheduler().CancelAllInvokes(this); }

bool Component::IsInvoking(std::string_view name) const {
    return owner_->engine().scheduler().IsInvoking(this, name);
}

}  // namespace dl
