// The one registry of display modules of a process. Indices never change while the library is
// loaded, so an index is how other code remembers a module; -1 means no module.
#pragma once
#include <cstdint>
#include <memory>

#include "module/module.hpp"

class ScreenSaverModules {
public:
    static constexpr std::int32_t growthStep = 64;

    ScreenSaverModules();
    virtual ~ScreenSaverModules();  // deletes every module
    ScreenSaverModules(const ScreenSaverModules&) = delete;
    ScreenSaverModules& operator=(const ScreenSaverModules&) = delete;

    // Appends and takes ownership. A null module is ignored.
    void add(ScreenSaverModule* module);

    std::int32_t count() const { return count_; }
    std::int32_t capacity() const { return capacity_; }
    ScreenSaverModule* item(std::int32_t index) const
    {
        return index >= 0 && index < count_ ? items_[index].get() : nullptr;
    }
    // First module whose name equals `name` byte for byte; -1 when none.
    std::int32_t indexOf(const char* name) const;
    // First module whose name equals `name` with ASCII letters compared ignoring case; -1 when none.
    std::int32_t indexOfIgnoringCase(const char* name) const;

private:
    std::int32_t count_ = 0;
    std::int32_t capacity_ = growthStep;
    std::unique_ptr<std::unique_ptr<ScreenSaverModule>[]> items_;
};

// The process's registry: entry 0 is the slide show, then the models in registration order.
ScreenSaverModules& screenSaverModules();

extern "C" void addModule(ScreenSaverModule* module);
