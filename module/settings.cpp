/*
 * Holds lists of integer settings in memory and moves them to and from one application of the
 * profile. A list's constructor adds its settings and then calls load(), which gives each one its
 * stored value or its default; save() and saveSetting() write the values back. Loading has to
 * follow the last add, since a setting added later keeps its initial value. Read errors end in
 * load(), while write errors go on to the caller.
 */
#include "module/settings.hpp"

#include <algorithm>
#include <string>

#include "platform/base/log.hpp"
#include "platform/profile/iprofile.hpp"

Setting::Setting(const char* key, const char* label, Kind kind, const char* help, std::int32_t initial)
    : value(initial), defaultValue(initial), kind_(kind), key_(key), label_(label), help_(help)
{
}

void Setting::write(IProfile& profile) const { profile.addOrReplaceElementWithKey(key_, static_cast<long>(value)); }

void Setting::read(const IProfile& profile)
{
    value = profile.containsKeyName(key_) ? static_cast<std::int32_t>(profile.integerWithKey(key_)) : defaultValue;
}

void NumericSetting::read(const IProfile& profile)
{
    // The clamp runs after the base read, so it bounds the default as well as a stored number:
    // with a range of 50 to 500, a stored 9000 becomes 500 and a stored 7 becomes 50.
    Setting::read(profile);
    value = std::clamp(value, minimum, maximum);
}

GLSettings::GLSettings(const char* application) : application_(application ? application : "")
{
    add(new NumericSetting(
        "Reposition", "Reposition Delay (seconds)",
        "Reposition Delay:  controls the delay, in seconds, between successive repositioning of the "
        "window, 0 will leave the window in the middle of the screen at all times. CAUTION: for models "
        "which have a colored unchanging background, leaving the window in the middle for long periods "
        "of time may cause ghosting on your display.",
        0, 0, 300));
    add(new NumericSetting("Scale", "Scale (1 full screen, 8 partial screen)",
                           "Scale:  controls the size of the window being rendered, 1 gives full screen "
                           "windows, 8 gives 1/8th of a full screen",
                           1, 1, 8));
}

GLSettings::GLSettings(const char* application, Empty) : application_(application ? application : "") {}

// Takes ownership. With two settings of the same key, get() finds the one added last, because it
// stands nearer the front.
void GLSettings::add(Setting* setting)
{
    if (setting) settings_.emplace_front(setting);
}

Setting* GLSettings::get(const char* key) const
{
    if (!key) return nullptr;
    for (const auto& setting : settings_)
        if (setting->key() == key) return setting.get();
    return nullptr;
}

std::int32_t GLSettings::getInt(const char* key) const
{
    const Setting* setting = get(key);
    return setting ? setting->value : 0;
}

// The current value stays as it was until load() or reset() runs. WarpSettings relies on this
// order: "Scale" is built with 1, its default becomes 2, and the load() after that yields 2 when
// nothing is stored.
void GLSettings::setDefault(const char* key, std::int32_t value)
{
    if (Setting* setting = get(key)) setting->defaultValue = value;
}

IProfile GLSettings::openProfile() const
{
    IProfile profile(fileName);
    profile.setDefaultApplicationName(application_.c_str());
    return profile;
}

void GLSettings::save()
{
    IProfile profile = openProfile();
    for (const auto& setting : settings_) setting->write(profile);
}

void GLSettings::saveSetting(const char* key)
{
    const Setting* setting = get(key);
    if (!setting) return;
    IProfile profile = openProfile();
    setting->write(profile);
}

// A settings file that cannot be read (damaged by a hand edit, unreadable, in a folder that cannot
// hold it) costs only the stored values: the list takes its defaults and the reason is said once
// per process, naming the file and the line. The file is left as it is.
void GLSettings::load()
{
    // An exception may come after some settings were already read. Falling through to reset() puts
    // the whole list on its defaults, so stored and default values are not mixed.
    try {
        IProfile profile(fileName);
        if (profile.containsApplication(application_.c_str())) {
            profile.setDefaultApplicationName(application_.c_str());
            for (const auto& setting : settings_) setting->read(profile);
            return;
        }
    } catch (const IException& e) {
        platformLogOnce("%s; the defaults are used", e.what());
    }
    // Also reached without an error, when the file has no application of this name yet.
    reset();
}

// Changes memory only; the file keeps its values until a save.
void GLSettings::reset()
{
    for (const auto& setting : settings_) setting->reset();
}

// Starts from the empty list, so "Reposition" and "Scale" are neither shown nor stored for this
// application.
DiveSettings::DiveSettings() : GLSettings("DIVE", Empty{})
{
    add(new BooleanSetting("DIVEPreview", "Enable DIVE for preview window",
                           "Enable DIVE for preview window:  Use direct video access for the preview "
                           "window. Warning this may cause the mouse to act eratically.",
                           false));
    add(new BooleanSetting("DIVEFS", "Enable DIVE for screen saver",
                           "Enable DIVE for screen saver:  Use direct video access for the screen saver "
                           "window. If you are having trouble using DIVE, try disabling it.",
                           true));
    load();
}
