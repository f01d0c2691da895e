// The slide-show module, always the registry's first entry.
#pragma once
#include "app/module.hpp"

class SlideShowModule : public ScreenSaverWindowModule {
public:
    SlideShowModule() : ScreenSaverWindowModule("Slide Show") {}
    void reserved1() override {}
    void reserved2() override {}
    // A black window filling the parent, in which the pictures are shown.
    IWindow* newWindow(IWindow* parent) override;
};
