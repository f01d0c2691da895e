/*
 * Creates the process's one application object on first use and replaces its user resource library
 * on request.
 */
#include "platform/resource/iapplication.hpp"

IApplication& IApplication::current()
{
    static IApplication application;
    return application;
}

IApplication& IApplication::setUserResourceLibrary(const char* moduleName)
{
    userResources_ = moduleName ? IResourceLibrary(moduleName) : IResourceLibrary();
    return *this;
}
