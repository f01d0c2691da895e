// The one table of the models: each one's title and its manager's maker, in the order the module
// registry lists them after the slide show. registerModels registers them from it; the tests, the
// benchmarks and (through the names the program prints) the scripts walk the same table.
#pragma once
#include <span>

class GLModelMgr;

struct ModelEntry {
    const char* title;            // the manager's title(), the module's name
    GLModelMgr* (*newManager)();  // a new manager; the caller owns it
};

// In registry order: entry i is registry index i + 1.
std::span<const ModelEntry> registeredModels();

// Hands a new manager of every entry to addModel, in the table's order.
void registerModels();
