// Registers every model with addModel, in the order the module registry lists them.
#pragma once

void registerModels();
