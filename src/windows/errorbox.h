#pragma once

namespace veldor {

// Makes the standard error box, over the active window, the default way an
// error that ended a handler is shown.
void installErrorBox();

} // namespace veldor
