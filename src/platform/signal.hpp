#pragma once
// Notifications owned by their sender: the sender keeps the Signal private and hands out a Sink;
// listeners hold a ScopedConnection, so a listener that dies disconnects itself and a signal
// that dies first leaves the connection harmless.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dl {

class ScopedConnection {
  public:
    ScopedConnection() = default;
    explicit ScopedConnection(std::function<void()> disconnect)
        : disconnect_(std::move(disconnect)) {}
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept
        : disconnect_(std::exchange(other.disconnect_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect_ = std::exchange(other.disconnect_, {});
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) std::exchange(disconnect_, {})();
    }
    [[nodiscard]] bool connected() const noexcept { return static_cast<bool>(disconnect_); }

  private:
    std::function<void()> disconnect_;
};

template <class... Args>
class Signal;

template <class... Args>
class Sink {
  public:
    [[nodiscard]] ScopedConnection Connect(std::function<void(Args...)> slot);

  private:
    friend class Signal<Args...>;
    explicit Sink(Signal<Args...>& signal) : signal_(&signal) {}
    Signal<Args...>* signal_;
};

template <class... Args>
class Signal {
  public:
    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Sink<Args...> sink() { return Sink<Args...>(*this); }

    // Listeners are called in the order they connected. A listener may disconnect itself or
    // others during the call; listeners connected during the call wait for the next one.
    void Emit(Args... args) {
        auto state = state_;  // keeps the table alive if the owner dies inside a listener
        const std::size_t count = state->slots.size();
        ++state->emitting;
        for (std::size_t i = 0; i < count; ++i) {
            if (state->slots[i].fn) state->slots[i].fn(args...);
        }
        if (--state->emitting == 0)
            std::erase_if(state->slots, [](const Slot& s) { return !s.fn; });
    }

    [[nodiscard]] std::size_t size() const noexcept {
        std::size_t n = 0;
        for (auto& s : state_->slots) n += s.fn ? 1 : 0;
        return n;
    }

  private:
    friend class Sink<Args...>;
    struct Slot {
        std::uint64_t id;
        std::function<void(Args...)> fn;
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextId = 1;
        int emitting = 0;
    };

    ScopedConnection Connect(std::function<void(Args...)> fn) {
        const std::uint64_t id = state_->nextId++;
        state_->slots.push_back({id, std::move(fn)});
        std::weak_ptr<State> weak = state_;
        return ScopedConnection([weak, id] {
            auto state = weak.lock();
            if (!state) return;
            for (auto& s : state->slots) {
                if (s.id == id) s.fn = nullptr;
            }
            if (state->emitting == 0)
                std::erase_if(state->slots, [](const Slot& s) { return !s.fn; });
        });
    }

    std::shared_ptr<State> state_;
};

template <class... Args>
ScopedConnection Sink<Args...>::Connect(std::function<void(Args...)> slot) {
    return signal_->Connect(std::move(slot));
}

}  // namespace dl
