#pragma once
// What happened, as JSON lines: the app points it at a file (--trace); components report notable
// happenings through Event(). Without a file every call is a cheap no-op. The JSON library stays
// out of this header, which nearly every file includes through the engine.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_bytes.hpp"

namespace dl {

class Time;

// One field's value: a number, a flag or a text. Texts are views: an event is written before the
// call returns, so a temporary string is fine.
class TraceValue {
  public:
    enum class Kind : std::uint8_t { Int, Real, Bool, Text };

    TraceValue(bool v) noexcept : kind_(Kind::Bool), int_(v ? 1 : 0) {}  // NOLINT
    TraceValue(int v) noexcept : kind_(Kind::Int), int_(v) {}            // NOLINT
    TraceValue(long v) noexcept : kind_(Kind::Int), int_(v) {}           // NOLINT
    TraceValue(long long v) noexcept : kind_(Kind::Int), int_(v) {}      // NOLINT
    TraceValue(unsigned v) noexcept : kind_(Kind::Int), int_(v) {}       // NOLINT
    TraceValue(unsigned long v) noexcept
        : kind_(Kind::Int), int_(static_cast<std::int64_t>(v)) {}  // NOLINT
    TraceValue(unsigned long long v) noexcept
        : kind_(Kind::Int), int_(static_cast<std::int64_t>(v)) {}               // NOLINT
    TraceValue(float v) noexcept : kind_(Kind::Real), real_(v) {}               // NOLINT
    TraceValue(double v) noexcept : kind_(Kind::Real), real_(v) {}              // NOLINT
    TraceValue(const char* v) noexcept : kind_(Kind::Text), text_(v) {}         // NOLINT
    TraceValue(std::string_view v) noexcept : kind_(Kind::Text), text_(v) {}    // NOLINT
    TraceValue(const std::string& v) noexcept : kind_(Kind::Text), text_(v) {}  // NOLINT

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] std::int64_t asInt() const noexcept { return int_; }
    [[nodiscard]] double asReal() const noexcept { return real_; }
    [[nodiscard]] std::string_view asText() const noexcept { return text_; }

  private:
    Kind kind_;
    std::int64_t int_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

struct TraceField {
    std::string_view key;
    TraceValue value;
};

class Trace {
  public:
    explicit Trace(const Time& time) : time_(time) {}

    // Opens the trace file; false (and no tracing, failure() saying why) if it cannot be written.
    bool Open(const std::string& path);
    [[nodiscard]] bool enabled() const noexcept { return out_ != nullptr; }
    // Why writing the file failed (the disk is full, say), or empty. Nothing more is written
    // after a failure.
    [[nodiscard]] const std::string& failure() const noexcept { return failure_; }

    // {"kind":"event","frame":F,"t":…,"rt":…,"name":NAME, …fields}; a field may not reuse one
    // of those five keys.
    void Event(std::string_view name, std::initializer_list<TraceField> fields = {});
    void Event(std::string_view name, const std::vector<TraceField>& fields);
    // Writes one whole record, already serialised as one JSON object (the frame records).
    void Line(std::string_view json);
    // Told every line written (the developer dialog shows the last few); null for nobody.
    void SetLineListener(std::function<void(std::string_view)> listener) {
        lineListener_ = std::move(listener);
    }

  private:
    void WriteEvent(std::string_view name, const TraceField* begin, const TraceField* end);

    const Time& time_;
    UniqueFile out_;
    std::string failure_;
    std::function<void(std::string_view)> lineListener_;
};

}  // namespace dl
