// Typed settings stored in the settings file "nimgl.ini", one application per settings list.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/base/istring.hpp"

class IProfile;

class Setting {
public:
    enum Kind : std::uint8_t { boolean = 1, numeric = 2 };

    virtual ~Setting() = default;
    // Stores value under key as a 4-byte integer in the profile's default application.
    virtual void write(IProfile& profile) const;
    // value := the stored integer, or the default when the key is missing.
    virtual void read(const IProfile& profile);
    virtual void reset() { value = defaultValue; }

    Kind kind() const { return kind_; }
    const IString& key() const { return key_; }
    const IString& label() const { return label_; }
    const IString& help() const { return help_; }

    // Holders read and assign these directly (a settings page commits its controls here).
    std::int32_t value;
    std::int32_t defaultValue;

protected:
    Setting(const char* key, const char* label, Kind kind, const char* help, std::int32_t initial);

private:
    Kind kind_;
    IString key_;
    IString label_;
    IString help_;
};

class BooleanSetting : public Setting {
public:
    BooleanSetting(const char* key, const char* label, const char* help, bool initial)
        : Setting(key, label, boolean, help, initial ? 1 : 0)
    {
    }
};

// The range bounds what the settings page offers and what a read takes from the file: a hand-edited
// value outside it loads as the nearer end, as the page would hold it.
class NumericSetting : public Setting {
public:
    NumericSetting(const char* key, const char* label, const char* help, std::int32_t initial, std::int32_t minimum,
                   std::int32_t maximum)
        : Setting(key, label, numeric, help, initial), minimum(minimum), maximum(maximum)
    {
    }
    void read(const IProfile& profile) override;
    std::int32_t minimum;
    std::int32_t maximum;
};

// The settings of one owner. `add` inserts at the front and every walk runs front to back,
// so walks meet the settings in the reverse order of addition: a class that adds "Count" and
// then "Quality" is walked "Quality", "Count", "Scale", "Reposition".
class GLSettings {
public:
    using List = std::list<std::unique_ptr<Setting>>;

    // Adds the built-in "Reposition" and then "Scale".
    explicit GLSettings(const char* application);
    virtual ~GLSettings() = default;

    virtual void save();
    virtual void load();
    virtual void reset();
    // Writes the one setting with that key and leaves every other key of the file as it is
    // (what another process saved meanwhile, too); nothing when no setting has the key.
    void saveSetting(const char* key);

    void add(Setting* setting);
    unsigned count() const { return static_cast<unsigned>(settings_.size()); }
    Setting* get(const char* key) const;
    std::int32_t getInt(const char* key) const;            // 0 when no setting has the key
    void setDefault(const char* key, std::int32_t value);  // the default only, not the value

    const List& settings() const { return settings_; }
    const std::string& application() const { return application_; }

    static constexpr const char* fileName = "nimgl.ini";

protected:
    struct Empty {};
    GLSettings(const char* application, Empty);

private:
    // The settings file, open with the list's application as its default.
    IProfile openProfile() const;

    List settings_;
    std::string application_;
};

// How OpenGL draws: "DIVEPreview" for the preview pane, "DIVEFS" for savers.
class DiveSettings : public GLSettings {
public:
    DiveSettings();
};
