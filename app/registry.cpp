/*
 * Keeps an owning, growable array of module pointers in the order they were added and finds a
 * module's index by exact or case-insensitive name. addModule appends to the registry that
 * screenSaverModules() returns. Entries are only appended, so an index stays valid while more
 * modules are added.
 */
#include "app/registry.hpp"

#include <cstring>
#include <memory>
#include <strings.h>

ScreenSaverModules::ScreenSaverModules() : items_(new ScreenSaverModule*[growthStep]) {}

ScreenSaverModules::~ScreenSaverModules()
{
    for (std::int32_t i = 0; i < count_; ++i) delete items_[i];
    delete[] items_;
}

void ScreenSaverModules::add(ScreenSaverModule* module)
{
    // A null module is dropped here, so the searches can call name() on each entry unchecked.
    if (!module) return;
    if (count_ == capacity_) {
        // Allocate first, so a failed allocation leaves the old array as it was.
        std::unique_ptr<ScreenSaverModule*[]> grown(new ScreenSaverModule*[capacity_ + growthStep]);
        std::copy(items_, items_ + count_, grown.get());
        delete[] items_;
        items_ = grown.release();
        capacity_ += growthStep;
    }
    items_[count_++] = module;
}

std::int32_t ScreenSaverModules::indexOf(const char* name) const
{
    if (!name) return -1;
    // With duplicate names, the module added first is found.
    for (std::int32_t i = 0; i < count_; ++i) {
        const char* candidate = items_[i]->name();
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

extern "C" void addModule(ScreenSaverModule* module)
{
    screenSaverModules().add(module);
}
