#pragma once
// What happened, as JSON lines: the app points it at a file (--trace); components report notable
// happenings through Event(). Without a file every call is a cheap no-op.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dl {

class Time;

class Trace {
public:
    explicit Trace(const Time& time) : time_(time) {}

    // Opens the trace file; false (and no tracing) if it cannot be written.
    bool Open(const std::string& path);
    [[nodiscard]] bool enabled() const noexcept { return out_ != nullptr; }

    // {"kind":"event","frame":F,"t":…,"rt":…,"name":NAME, …fields}; a field may not reuse one
    // of those five keys.
    void Event(std::string_view name, const nlohmann::json& fields = nlohmann::json::object());
    // Writes one whole record as it is (the frame records), keys in the order given.
    void Record(const nlohmann::ordered_json& record);

private:
    const Time& time_;
    std::unique_ptr<std::ofstream> out_;
};

}  // namespace dl
