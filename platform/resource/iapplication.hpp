// The class library's application object: one per process.
#pragma once
#include "platform/resource/iresourcelibrary.hpp"

class IApplication {
public:
    static IApplication& current();

    // Makes the named library the user resource library, the one whose resources the class
    // library's objects load by id. A null name sets none. If the library cannot be loaded,
    // IAccessError is raised and the previous choice stays.
    IApplication& setUserResourceLibrary(const char* moduleName);
    // With none set, every lookup through it raises IAccessError.
    const IResourceLibrary& userResourceLibrary() const { return userResources_; }

private:
    IApplication() = default;
    IResourceLibrary userResources_;
};
