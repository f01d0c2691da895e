/*
 * Keeps the display modules in one owning array that grows by a fixed step and is searched
 * linearly by name. Modules are only appended, which keeps an index valid after growth.
 */
#include "module/registry.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

ScreenSaverModules::ScreenSaverModules() : items_(std::make_unique<std::unique_ptr<ScreenSaverModule>[]>(growthStep)) {}

ScreenSaverModules::~ScreenSaverModules()
{
    for (std::int32_t i = 0; i < count_; ++i) items_[i].reset();  // in the order they were added
}

void ScreenSaverModules::add(ScreenSaverModule* module)
{
    if (!module) return;
    // Ownership is taken before the array may grow, so a module is deleted, not leaked, if the
    // allocation throws.
    std::unique_ptr<ScreenSaverModule> owned(module);
    if (count_ == capacity_) {
        // Allocate first, so a failed allocation leaves the old array as it was.
        auto grown = std::make_unique<std::unique_ptr<ScreenSaverModule>[]>(capacity_ + growthStep);
        // Only the owning pointers move, for example from 64 slots to 128; the modules stay at
        // their addresses.
        std::move(items_.get(), items_.get() + count_, grown.get());
        items_ = std::move(grown);
        capacity_ += growthStep;
    }
    items_[count_++] = std::move(owned);
}

std::int32_t ScreenSaverModules::indexOf(const char* name) const
{
    if (!name) return -1;
    for (std::int32_t i = 0; i < count_; ++i) {
        const char* candidate = items_[i]->name();
        // A module without a name is skipped but still occupies its index.
        if (candidate && std::strcmp(candidate, name) == 0) return i;
    }
    return -1;
}

std::int32_t ScreenSaverModules::indexOfIgnoringCase(const char* name) const
{
    if (!name) return -1;
    for (std::int32_t i = 0; i < count_; ++i) {
        const char* candidate = items_[i]->name();
        if (candidate && strcasecmp(candidate, name) == 0) return i;
    }
    return -1;
}

extern "C" void addModule(ScreenSaverModule* module) { screenSaverModules().add(module); }
