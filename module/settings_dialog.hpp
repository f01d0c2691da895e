// A module's settings, edited in a modal notebook dialog. There is no OK or Cancel: whatever the
// controls show when the dialog closes is stored, because each settings page saves its list when
// it is destroyed with the dialog. "Undo" re-reads the stored values, "Default" puts the defaults.
#pragma once
#include <list>
#include <memory>

#include "module/settings.hpp"
#include "platform/base/iexception.hpp"
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/controls/imultilineedit.hpp"
#include "platform/controls/inotebook.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/window/ihandler.hpp"

class ICheckBox;
class INumericSpinButton;

class ModuleSettingsDialog : public IFrameWindow {
public:
    static constexpr unsigned long templateId = 60;
    static constexpr unsigned long notebookId = 256;

    // The dialog of template 60, owned by the configuration window, titled `title`.
    explicit ModuleSettingsDialog(const IString& title);
    // Sizes the notebook to at least a third of the desktop, centres the dialog and runs it.
    unsigned long showModally() override;

    INotebook* notebook;
};

// Makes a frame the owner of the settings dialogs and their message boxes while this object lives:
// the configuration window holds one, so the dialogs open over it; with none they are top-level.
// A member of the frame, so the place is given back also when the frame's construction fails.
class SettingsDialogOwner {
public:
    explicit SettingsDialogOwner(IFrameWindow* frame);
    ~SettingsDialogOwner();
    SettingsDialogOwner(const SettingsDialogOwner&) = delete;
    SettingsDialogOwner& operator=(const SettingsDialogOwner&) = delete;

    static IFrameWindow* current();

private:
    IFrameWindow* previous_;
};

// Tells the user, in a message box owned by the configuration window, that a page's settings could
// not be stored and why. The pages' dialogs close all the same.
void reportSettingsNotSaved(const IException& error);

// Ties one control to one setting.
class SettingLink {
public:
    explicit SettingLink(Setting* setting) : setting_(setting) {}
    virtual ~SettingLink() = default;
    virtual void refresh() {}  // control := setting
    virtual void commit() {}   // setting := control

protected:
    Setting* setting_;
};

class CheckBoxLink : public SettingLink {
public:
    CheckBoxLink(ICheckBox* box, Setting* setting) : SettingLink(setting), box_(box) {}
    void refresh() override;
    void commit() override;

private:
    ICheckBox* box_;
};

class SpinButtonLink : public SettingLink {
public:
    SpinButtonLink(INumericSpinButton* spin, Setting* setting) : SettingLink(setting), spin_(spin) {}
    void refresh() override;
    void commit() override;

private:
    INumericSpinButton* spin_;
};

// The "Settings" page of a dialog without OK or Cancel: what its controls show is stored once,
// when its window is destroyed with the dialog (before the controls go; the object itself is
// deleted only after them), and its "Undo" button puts the stored values back. A store that fails
// is reported in a message box; the dialog closes all the same.
class StoredSettingsPage : public IMultiCellCanvas, public ICommandHandler {
public:
    static constexpr ULONG pageId = 64;
    static constexpr ULONG undoId = 99;

    StoredSettingsPage(const StoredSettingsPage&) = delete;
    StoredSettingsPage& operator=(const StoredSettingsPage&) = delete;
    ~StoredSettingsPage() override;

    // Stores, once. A page's destructor calls it as well, while what it stores is still there.
    void store();
    // Puts the stored values into the controls.
    virtual void undo() = 0;

protected:
    explicit StoredSettingsPage(INotebook* notebook);
    // Writes what the controls show; throws IException when it cannot.
    virtual void save() = 0;
    // "Undo"; a page passes the commands of its other buttons on to it.
    bool command(ICommandEvent& event) override;
    MRESULT defaultProcedure(IEvent& event) override;

private:
    bool stored_ = false;
};

// One settings list as rows of spin buttons and check boxes, with "Undo" and "Default".
class SettingsPage final : public StoredSettingsPage {
public:
    static constexpr ULONG firstControlId = 36;
    static constexpr ULONG defaultId = 100;

    // Takes ownership of the list.
    SettingsPage(INotebook* notebook, GLSettings* settings);
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;
    // Stores (once), then deletes the list.
    ~SettingsPage() override;

    // Re-reads the stored values into the controls.
    void undo() override;
    void setDefaults();

protected:
    // Commits every control and saves the list.
    void save() override;
    bool command(ICommandEvent& event) override;

private:
    void buildControls();

    std::unique_ptr<GLSettings> settings_;
    std::list<std::unique_ptr<SettingLink>> links_;
};

// The help texts of a settings list, then the texts of the dialog's own switches and buttons.
class GLHelpPage : public IMultiLineEdit {
public:
    static constexpr ULONG pageId = 65;
    GLHelpPage(INotebook* notebook, GLSettings* settings);

private:
    GLSettings* settings_;  // the "Settings" page owns it
};
