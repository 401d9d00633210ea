#pragma once
// The only include of the coroutine header: the web toolchain ships just the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace dl::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace dl::coro
#else
#include <experimental/coroutine>
namespace dl::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace dl::coro
#endif
