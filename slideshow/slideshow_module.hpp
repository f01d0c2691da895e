// The slide-show module, always the registry's first entry.
#pragma once
#include "module/module.hpp"

class SlideShowModule : public ScreenSaverWindowModule {
public:
    SlideShowModule() : ScreenSaverWindowModule("Slide Show") {}
    void reserved1() override {}
    void reserved2() override {}
    // The "Settings" and "Help" pages of the slide show.
    void addSettingsPages(ModuleSettingsDialog* dialog) override;
    // A new SlideShow filling the parent.
    IWindow* newWindow(IWindow* parent) override;
};
