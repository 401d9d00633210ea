#include "platform/trace.hpp"

#include <cassert>
#include <nlohmann/json.hpp>

#include "platform/time.hpp"

namespace dl {

bool Trace::Open(const std::string& path) {
    auto out = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*out) return false;
    out_ = std::move(out);
    return true;
}

void Trace::Event(std::string_view name, std::initializer_list<TraceField> fields) {
    WriteEvent(name, fields.begin(), fields.end());
}

void Trace::Event(std::string_view name, const std::vector<TraceField>& fields) {
    WriteEvent(name, fields.data(), fields.data() + fields.size());
}

void Trace::WriteEvent(std::string_view name, const TraceField* begin, const TraceField* end) {
    if (!out_) return;
    nlohmann::ordered_json e = {{"kind", "event"},
                                {"frame", time_.frameCount()},
                                {"t", time_.time()},
                                {"rt", time_.appTime()},
                                {"name", name}};
    for (const TraceField* f = begin; f != end; ++f) {
        const std::string key(f->key);
        assert(!e.contains(key) && "a trace field reuses a reserved key");
        if (e.contains(key)) continue;
        switch (f->value.kind()) {
            case TraceValue::Kind::Int:
                e[key] = f->value.asInt();
                break;
            case TraceValue::Kind::Real:
                e[key] = f->value.asReal();
                break;
            case TraceValue::Kind::Bool:
                e[key] = f->value.asInt() != 0;
                break;
            case TraceValue::Kind::Text:
                e[key] = std::string(f->value.asText());
                break;
        }
    }
    Line(e.dump());
}

void Trace::Line(std::string_view json) {
    if (!out_) return;
    // Flushed per line so a trace survives a crash up to its last happening.
    *out_ << json << '\n' << std::flush;
    if (lineListener_) lineListener_(json);
}

}  // namespace dl
