/*
 * Looks a system colour up once, when the IColor is constructed.
 */
#include "platform/graphics/icolor.hpp"

#include "platform/graphics/look.hpp"

IColor::IColor(SystemColor system) : IColor(look::systemColor(system)) {}
