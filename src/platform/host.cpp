#include "platform/host.h"

#include <atomic>

#include "platform/file_identity.h"

namespace kv::platform {
namespace {

// The host a test stood in. A global because the signal handlers and every call of the file
// layer reach the host without being handed one; an atomic pointer, safe to read in a handler.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<Host*> chosenHost{nullptr};

}  // namespace

Host& HostInUse() {
  Host* chosen = chosenHost.load();
  return chosen != nullptr ? *chosen : SystemHost();
}

void UseHost(Host* host) {
  chosenHost.store(host);
  ForgetFollowedDirectories();  // what one host showed says nothing of another
}

}  // namespace kv::platform
