/*
 * Wraps a model's manager as a display module, from registration through its settings pages to its
 * windows. The manager belongs to the module, and each canvas keeps a reference to it for
 * restarts, so the module must outlive its windows.
 */
#include "gl/model_module.hpp"

#include "gl/model_canvas.hpp"
#include "module/registry.hpp"
#include "module/settings.hpp"
#include "module/settings_dialog.hpp"

GLModelModule::GLModelModule(GLModelMgr* manager) : ScreenSaverWindowModule(manager->title()), manager_(manager) {}

GLModelModule::~GLModelModule() { delete manager_; }

IWindow* GLModelModule::newWindow(IWindow* parent)
{
    bool direct;
    {
        DiveSettings dive;
        // Read anew for each window: a parent 500 wide uses "DIVEFS", one of 499 "DIVEPreview";
        // nonzero means direct.
        direct = dive.getInt(parent->size().width() >= ModelCanvas::fullScreenWidth ? "DIVEFS" : "DIVEPreview") != 0;
    }
    return new ModelCanvas(parent, *manager_, direct);
}

void GLModelModule::addSettingsPages(ModuleSettingsDialog* dialog)
{
    ScreenSaverWindowModule::addSettingsPages(dialog);
    INotebook* notebook = dialog->notebook;
    constexpr unsigned attributes = INotebook::PageSettings::majorTab | INotebook::PageSettings::statusTextOn |
                                    INotebook::PageSettings::autoPageSize;
    // The first page owns the model's settings; the help page only reads them while it is built.
    GLSettings* settings = manager_->createSettings();
    // This list is a new one, separate from the settings a running model holds.
    notebook->addLastPage({"Settings", IString(manager_->title()) + " Settings", attributes},
                          new SettingsPage(notebook, settings));
    notebook->addLastPage({"DIVE", "DIVE Settings", attributes}, new SettingsPage(notebook, new DiveSettings));
    notebook->addLastPage({"Help", "Help Page", attributes}, new GLHelpPage(notebook, settings));
}

extern "C" void addModel(GLModelMgr* manager)
{
    // Null adds nothing; otherwise the module deletes the manager, so the caller must not.
    if (manager) addModule(new GLModelModule(manager));
}
