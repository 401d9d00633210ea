#pragma once
// A call to make later (the scheduler's delayed calls): a copyable callable taking and returning
// nothing, kept in place up to 48 bytes. std::function keeps only 16 bytes in place, so a call
// capturing an object and a member function (a power-up's end) took the heap each time it was
// scheduled and each time it ran. A larger callable goes to a recycled block.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/block_recycler.hpp"

namespace dl {

class Callback {
  public:
    static constexpr std::size_t kInlineBytes = 48;

    Callback() noexcept = default;
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_r_v<void, D&>>>
    Callback(F&& f) {  // NOLINT: converts from any callable, as std::function does
        if constexpr (kFitsInPlace<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &kInPlace<D>;
        } else {
            Boxed<D>::Set(storage_, new (Boxed<D>::Block()) D(std::forward<F>(f)));
            ops_ = &kBoxed<D>;
        }
    }
    Callback(const Callback& other) {
        if (other.ops_) {
            other.ops_->copy(other.storage_, storage_);
            ops_ = other.ops_;
        }
    }
    Callback(Callback&& other) noexcept : ops_(other.ops_) {
        if (ops_) ops_->move(other.storage_, storage_);
        other.ops_ = nullptr;
    }
    Callback& operator=(const Callback& other) {
        if (this != &other) *this = Callback(other);
        return *this;
    }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            ops_ = other.ops_;
            if (ops_) ops_->move(other.storage_, storage_);
            other.ops_ = nullptr;
        }
        return *this;
    }
    ~Callback() { Reset(); }

    [[nodiscard]] explicit operator bool() const noexcept { return ops_ != nullptr; }
    // Calling an empty Callback does nothing.
    void operator()() {
        if (ops_) ops_->invoke(storage_);
    }

  private:
    struct Ops {
        void (*invoke)(void* self);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` empty of any resource
        void (*destroy)(void* self) noexcept;
    };

    template <class D>
    static constexpr bool kFitsInPlace =
        sizeof(D) <= kInlineBytes &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static constexpr Ops kInPlace{
        [](void* self) { (*static_cast<D*>(self))(); },
        [](const void* from, void* to) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };

    template <class D>
    struct Boxed {
        static D* Get(const void* storage) noexcept { return *static_cast<D* const*>(storage); }
        static void Set(void* storage, D* box) noexcept { *static_cast<D**>(storage) = box; }
        static void* Block() {
            static_assert(alignof(D) <= 16, "recycled blocks are aligned to 16");
            void* p = recycler::Allocate(static_cast<int>(sizeof(D)));
            if (!p) throw std::bad_alloc();
            return p;
        }
        static void Free(D* box) noexcept {
            box->~D();
            recycler::Release(box);
        }
    };
    template <class D>
    static constexpr Ops kBoxed{
        [](void* self) { (*Boxed<D>::Get(self))(); },
        [](const void* from, void* to) {
            Boxed<D>::Set(to, new (Boxed<D>::Block()) D(*Boxed<D>::Get(from)));
        },
        [](void* from, void* to) noexcept { Boxed<D>::Set(to, Boxed<D>::Get(from)); },
        [](void* self) noexcept { Boxed<D>::Free(Boxed<D>::Get(self)); },
    };

    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace dl
