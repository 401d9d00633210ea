#include "menus/my_button_script.hpp"

#include <algorithm>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"

namespace dl {

void MyButtonScript::OnMouseDown() {
    if (!scriptToCall) return;
    if (soundOnClick) soundOnClick->Play();
    // The target may be gone by the time the call is due: its object is looked up again then.
    const ObjectRef target = scriptToCall->gameObject().ref();
    const Component* component = scriptToCall;
    Invoke("CallNow", kCallDelay, [this, target, component] { CallNow(target, component); });
}

void MyButtonScript::CallNow(ObjectRef target, const Component* component) {
    GameObject* object = target.get();
    if (!object) return;
    const auto& list = object->components();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [component](const auto& c) { return c.get() == component; });
    if (it == list.end()) return;
    if (!(*it)->CallOperation(methodToInvoke))
        engine().log().Debug(gameObject().name() + ": no operation \"" + methodToInvoke + "\"");
}

}  // namespace dl
