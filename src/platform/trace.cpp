#include "platform/trace.hpp"

#include <cassert>

#include "platform/time.hpp"

namespace dl {

bool Trace::Open(const std::string& path) {
    auto out = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*out) return false;
    out_ = std::move(out);
    return true;
}

void Trace::Event(std::string_view name, const nlohmann::json& fields) {
    if (!out_) return;
    nlohmann::ordered_json e = {{"kind", "event"},
                        {"frame", time_.frameCount()},
                        {"t", time_.time()},
                        {"rt", time_.realtimeSinceStartup()},
                        {"name", name}};
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            assert(!e.contains(it.key()) && "a trace field reuses a reserved key");
            if (!e.contains(it.key())) e[it.key()] = it.value();
        }
    }
    Record(e);
}

void Trace::Record(const nlohmann::ordered_json& record) {
    if (!out_) return;
    // Flushed per line so a trace survives a crash up to its last happening.
    *out_ << record.dump() << '\n' << std::flush;
}

}  // namespace dl
