#include "track/object_pooling.hpp"

#include <cassert>

namespace dl {

void ObjectPooling::Awake() {
    // Room for a long run's worth of copies, so a warm track does not reallocate.
    objectArrayList.reserve(64);
}

GameObject& ObjectPooling::GetObject() {
    for (const ObjectRef& ref : objectArrayList) {
        // Nothing should destroy a pooled copy; one that is gone is simply skipped.
        GameObject* copy = ref.get();
        if (copy && !copy->destroyPending() && !copy->activeSelf()) return *copy;
    }
    assert(objectToPool && "a pool needs a template");
    static const Template kEmpty{"Pooled", nullptr, false};
    GameObject& copy = engine().Instantiate(objectToPool ? *objectToPool : kEmpty, glm::vec3(0.0f),
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &gameObject());
    objectArrayList.push_back(copy.ref());
    return copy;
}

}  // namespace dl
