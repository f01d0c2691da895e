#include "models/registration.hpp"

// The registry order: after the slide show, each model in this order.
void registerModels()
{
}
