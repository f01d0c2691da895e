// A model as a display module: its name is the manager's title, and its window is a model
// canvas with a new model.
#pragma once
#include "gl/model.hpp"
#include "module/module.hpp"

class GLModelModule : public ScreenSaverWindowModule {
public:
    // Takes ownership of the manager.
    explicit GLModelModule(GLModelMgr* manager);
    GLModelModule(const GLModelModule&) = delete;
    GLModelModule& operator=(const GLModelModule&) = delete;
    ~GLModelModule() override;

    void reserved1() override {}
    void reserved2() override {}
    void addSettingsPages(ModuleSettingsDialog* dialog) override;
    // A canvas with a new model and freshly loaded settings; the "DIVE" settings choose the
    // direct context: "DIVEFS" for parents at least ModelCanvas::fullScreenWidth wide, else
    // "DIVEPreview".
    IWindow* newWindow(IWindow* parent) override;

    GLModelMgr& manager() const { return *manager_; }

private:
    GLModelMgr* manager_;
};

// Export ordinal 2: wraps the manager in a module and appends it to the registry.
extern "C" void addModel(GLModelMgr* manager);
