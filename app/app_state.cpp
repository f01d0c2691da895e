#include "app/app_state.hpp"

#include "app/nimglr_client.hpp"
#include "module/registry.hpp"
#include "platform/base/log.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/iapplication.hpp"

namespace {

constexpr const char* moduleKey = "Module";
constexpr const char* lockupKey = "Lockup";

// Looks at the low byte alone: 1 gives true, while 256 (0x100) gives false although it is not
// zero.
bool lowByte(long value) { return (value & 0xff) != 0; }

// A user profile that cannot be written (a read-only folder, a file that is no regular file) stops
// nothing: the value lives on in memory for this process.
template <typename Value>
void store(const char* key, const Value& value)
{
    try {
        IProfile::userProfile().addOrReplaceElementWithKey(key, value, appState().applicationName);
    } catch (const IException& e) {
        platformLogOnce("%s; the change is not kept", e.what());
    }
}

}  // namespace

AppState& appState()
{
    static AppState state;
    return state;
}

void loadProfile()
{
    AppState& state = appState();
    state.applicationName = IApplication::current().userResourceLibrary().loadString(applicationNameStringId);
    const char* app = state.applicationName;
    IProfile profile = IProfile::userProfile();

    if (profile.containsApplication(oldApplicationName)) {
        if (profile.containsKeyName(lockupKey, oldApplicationName))
            state.lockupFlag = lowByte(profile.integerWithKey(lockupKey, oldApplicationName));
        IString winPos;
        if (profile.containsKeyName(winPosKey, oldApplicationName))
            winPos = profile.elementWithKey(winPosKey, oldApplicationName);
        // Written under the new name before the old one goes, so a failure loses nothing.
        profile.addOrReplaceElementWithKey(lockupKey, state.lockupFlag ? 1L : 0L, app);
        profile.addOrReplaceElementWithKey(winPosKey, winPos, app);
        profile.deleteElementWithApplication(oldApplicationName);
    }
    // Also after a move: a "Module" already stored under the new name stays the choice.
    if (profile.containsApplication(app)) {
        if (profile.containsKeyName(moduleKey, app)) state.currentModuleName = profile.elementWithKey(moduleKey, app);
        if (profile.containsKeyName(lockupKey, app)) state.lockupFlag = lowByte(profile.integerWithKey(lockupKey, app));
    }
}

void loadProfileOrLog()
{
    try {
        loadProfile();
    } catch (const IException& e) {
        platformLog("%s; the stored choice is not used", e.what());
    }
}

void saveModule(const IString& name)
{
    appState().currentModuleName = name;
    store(moduleKey, name);
}

void setLockup(bool on)
{
    AppState& state = appState();
    if (on == state.lockupFlag) return;
    if (state.saverStarted) {
        NimglrCalls& nimglr = nimglrCalls();
        on ? nimglr.lockupOn() : nimglr.lockupOff();
    }
    state.lockupFlag = on;
    store(lockupKey, on ? 1L : 0L);
}

// indexOf() is negative for an unregistered name, which disarms lock-up.
void checkModule(const IString& name) { setLockup(screenSaverModules().indexOf(name) >= 0); }
