#include "gl/model_module.hpp"

#include "app/registry.hpp"
#include "app/settings.hpp"
#include "gl/model_canvas.hpp"

namespace {

constexpr long fullScreenWidth = 500;

}  // namespace

GLModelModule::GLModelModule(GLModelMgr* manager) : ScreenSaverWindowModule(manager->title()), manager_(manager) {}

GLModelModule::~GLModelModule()
{
    delete manager_;
}

IWindow* GLModelModule::newWindow(IWindow* parent)
{
    GLModel* model = manager_->createModel();
    bool direct;
    {
        DiveSettings dive;
        direct = dive.getInt(parent->size().width() >= fullScreenWidth ? "DIVEFS" : "DIVEPreview") != 0;
    }
    return new ModelCanvas(parent, model, direct);
}

void GLModelModule::addSettingsPages(ModuleSettingsDialog* dialog)
{
    ScreenSaverWindowModule::addSettingsPages(dialog);
#ifdef NIMGL_MODEL_SETTINGS_PAGES
    // The model's own page owns its settings; the help page only reads them while it is built.
    GLSettings* settings = manager_->createSettings();
    INotebook& notebook = dialog->notebook();
    const INotebook::PageSettings pageStyle(INotebook::PageSettings::majorTab | INotebook::PageSettings::statusTextOn |
                                            INotebook::PageSettings::autoPageSize);
    auto addPage = [&](const char* tab, const IString& status, IWindow* page) {
        INotebook::PageSettings info(pageStyle);
        info.setTabText(tab);
        info.setStatusText(status);
        notebook.addLastPage(info, page);
    };
    addPage("Settings", IString(manager_->title()) + " Settings", new SettingsPage(&notebook, settings));
    addPage("DIVE", "DIVE Settings", new SettingsPage(&notebook, new DiveSettings));
    addPage("Help", "Help Page", new GLHelpPage(&notebook, settings));
#endif
}

extern "C" void addModel(GLModelMgr* manager)
{
    if (manager) addModule(new GLModelModule(manager));
}
