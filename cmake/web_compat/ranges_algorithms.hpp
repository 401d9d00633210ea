#pragma once
// The libc++ of Debian's emscripten (13) has no std::ranges algorithms. The game's code uses a few
// over whole ranges; this header, force-included in the web build only (cmake/web.cmake), gives
// them the standard's meaning for that use. A newer libc++ has its own and skips these.
#include <algorithm>
#include <iterator>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

namespace web_compat {
struct Find {
    template <class R, class T>
    constexpr auto operator()(R&& r, const T& value) const {
        return std::find(std::begin(r), std::end(r), value);
    }
};
struct FindIf {
    template <class R, class P>
    constexpr auto operator()(R&& r, P pred) const {
        return std::find_if(std::begin(r), std::end(r), std::move(pred));
    }
};
struct Count {
    template <class R, class T>
    constexpr auto operator()(R&& r, const T& value) const {
        return std::count(std::begin(r), std::end(r), value);
    }
};
struct CountIf {
    template <class R, class P>
    constexpr auto operator()(R&& r, P pred) const {
        return std::count_if(std::begin(r), std::end(r), std::move(pred));
    }
};
struct Replace {
    template <class R, class T, class U>
    constexpr auto operator()(R&& r, const T& from, const U& to) const {
        std::replace(std::begin(r), std::end(r), from, to);
        return std::end(r);
    }
};
struct AllOf {
    template <class R, class P>
    constexpr bool operator()(R&& r, P pred) const {
        return std::all_of(std::begin(r), std::end(r), std::move(pred));
    }
};
struct AnyOf {
    template <class R, class P>
    constexpr bool operator()(R&& r, P pred) const {
        return std::any_of(std::begin(r), std::end(r), std::move(pred));
    }
};
struct NoneOf {
    template <class R, class P>
    constexpr bool operator()(R&& r, P pred) const {
        return std::none_of(std::begin(r), std::end(r), std::move(pred));
    }
};
}  // namespace web_compat

inline constexpr web_compat::Find find{};
inline constexpr web_compat::FindIf find_if{};
inline constexpr web_compat::Count count{};
inline constexpr web_compat::CountIf count_if{};
inline constexpr web_compat::Replace replace{};
inline constexpr web_compat::AllOf all_of{};
inline constexpr web_compat::AnyOf any_of{};
inline constexpr web_compat::NoneOf none_of{};

}  // namespace std::ranges
#endif
