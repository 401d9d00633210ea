#include "platform/trace.hpp"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/time.hpp"

namespace dl {

bool Trace::Open(const std::string& path) {
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        failure_ = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return false;
    }
    out_.reset(out);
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
    // Texts come from outside too (a script's button name): bytes that are no UTF-8 are replaced,
    // not thrown over.
    Line(e.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void Trace::Line(std::string_view json) {
    if (!out_) return;
    // Flushed per line so a trace survives a crash up to its last happening.
    errno = 0;
    const bool written = std::fwrite(json.data(), 1, json.size(), out_.get()) == json.size() &&
                         std::fputc('\n', out_.get()) != EOF && std::fflush(out_.get()) == 0;
    if (lineListener_) lineListener_(json);
    if (!written) {
        // A full disk, say: the trace stops here and the game goes on; the app reports it.
        failure_ = errno != 0 ? std::strerror(errno) : "the write failed";
        out_.reset();
    }
}

}  // namespace dl
