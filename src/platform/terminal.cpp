// Placeholder until the terminal renderer lands: every run is headless.
#include "platform/terminal.h"

namespace kv::platform {

bool StartScreen() { return false; }
bool ScreenIsShown() { return false; }
void PresentScreen() {}
void AnimationPause() {}
void StopScreen() {}
void InstallSignalHandlers() {}

}  // namespace kv::platform
