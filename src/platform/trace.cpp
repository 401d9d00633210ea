#include "platform/trace.hpp"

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
    nlohmann::json e = {{"kind", "event"},
                        {"frame", time_.frameCount()},
                        {"t", time_.time()},
                        {"rt", time_.realtimeSinceStartup()},
                        {"name", name}};
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    }
    Record(e);
}

void Trace::Record(const nlohmann::json& record) {
    if (!out_) return;
    // Flushed per line so a trace survives a crash up to its last happening.
    *out_ << record.dump() << '\n' << std::flush;
}

}  // namespace dl
