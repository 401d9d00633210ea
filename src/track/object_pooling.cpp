#include "track/object_pooling.hpp"

#include <algorithm>
#include <cassert>

namespace dl {

void ObjectPooling::Awake() {
    // Room for a long run's worth of copies, so a warm track does not reallocate.
    objectArrayList.reserve(std::max<std::size_t>(64, prefill));
    // The copies are handed out lowest-numbered first, so making them now hands out the same copy
    // as making each when first needed would.
    while (objectArrayList.size() < prefill) MakeCopy();
}

GameObject& ObjectPooling::GetObject() {
    for (const ObjectRef& ref : objectArrayList) {
        // Nothing should destroy a pooled copy; one that is gone is simply skipped.
        GameObject* copy = ref.get();
        if (copy && !copy->destroyPending() && !copy->activeSelf()) return *copy;
    }
    return MakeCopy();
}

GameObject& ObjectPooling::MakeCopy() {
    assert(objectToPool && "a pool needs a template");
    static const Template kEmpty{"Pooled", nullptr, false};
    GameObject& copy = engine().Instantiate(objectToPool ? *objectToPool : kEmpty, glm::vec3(0.0f),
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &gameObject());
    objectArrayList.push_back(copy.ref());
    return copy;
}

}  // namespace dl
