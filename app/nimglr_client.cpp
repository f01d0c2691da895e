#include "app/nimglr_client.hpp"

#include <memory>

#include "platform/module/module.hpp"

namespace {

struct Resolved {
    IDynamicLinkLibrary library{"nimglr"};
    NimglrCalls calls{
        library.entry(nimglr::acquireSaverToken), library.entry(nimglr::lockupOn),
        library.entry(nimglr::lockupOff),         library.entry(nimglr::releaseSaverToken),
        library.entry(nimglr::saverStarting),
    };
};

}  // namespace

NimglrCalls& nimglrCalls()
{
    // Resolved on the window thread; kept loaded until the process ends.
    static std::unique_ptr<Resolved> resolved;
    // When construction throws, resolved stays empty and the next call tries again.
    if (!resolved) resolved = std::make_unique<Resolved>();
    return resolved->calls;
}
