#pragma once
// A material shared by many renderers: named vector properties that the shaders read. Setting a
// property changes how every renderer drawn with this material looks, which is how the curved
// world bends the whole track at once.
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dl {

class Material {
  public:
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }

    void SetVector(std::string_view property, glm::vec4 value) {
        vectors_[std::string(property)] = value;
    }
    // The property's value, or zero when it was never set.
    [[nodiscard]] glm::vec4 GetVector(std::string_view property) const {
        auto it = vectors_.find(property);
        return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
    }
    [[nodiscard]] bool HasProperty(std::string_view property) const {
        return vectors_.contains(property);
    }

  private:
    std::string name_;
    std::map<std::string, glm::vec4, std::less<>> vectors_;
};

// Copies of a template keep pointing at the same material, so ownership is shared.
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace dl
