#pragma once
// Who calls the frames. On the desktop and under node the loop simply runs until `frame` returns
// false. In the browser nothing may block: each animation frame calls `frame` once, and
// RunFrameLoop returns at once, leaving `frame` (and what it holds) with the page.
#include <functional>

namespace dl {

void RunFrameLoop(std::function<bool()> frame);

}  // namespace dl
