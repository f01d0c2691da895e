// The slide show's pages of its settings dialog: "Settings" and "Help".
//
// The settings page reads the application "SlideShow" of nimgl.ini when it is built and writes
// all four keys back when it goes with the dialog; there is no OK or Cancel.
#pragma once
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/controls/imultilineedit.hpp"
#include "platform/window/ihandler.hpp"

class BitmapButton;
class ICheckBox;
class IEntryField;
class INotebook;
class INumericSpinButton;
class ModuleSettingsDialog;

// Adds the pages to the dialog's notebook, in that order.
void addSlideShowSettingsPages(ModuleSettingsDialog* dialog);

class SlideShowSettingsPage : public IMultiCellCanvas, public ICommandHandler {
public:
    static constexpr ULONG pageId = 64;
    static constexpr ULONG titleId = 22;
    static constexpr ULONG directoryId = 23;
    static constexpr ULONG directoryButtonId = 1056;
    static constexpr ULONG subdirectoriesId = 24;
    static constexpr ULONG delayId = 25;
    static constexpr ULONG delayLabelId = 26;
    static constexpr ULONG scaleId = 27;
    static constexpr ULONG scaleLabelId = 28;
    static constexpr ULONG undoId = 99;

    explicit SlideShowSettingsPage(INotebook* notebook);
    SlideShowSettingsPage(const SlideShowSettingsPage&) = delete;
    SlideShowSettingsPage& operator=(const SlideShowSettingsPage&) = delete;
    // Writes the four keys (once; see store).
    ~SlideShowSettingsPage() override;

    // Puts the stored values into the controls, the defaults where nothing is stored.
    void undo();
    // Writes the four keys, once: when the page's window is destroyed this runs before the
    // controls go. A file that cannot be written is reported in a message box.
    void store();

protected:
    bool command(ICommandEvent& event) override;
    MRESULT defaultProcedure(IEvent& event) override;

private:
    void chooseDirectory();

    IEntryField* directory_;
    BitmapButton* directoryButton_;
    ICheckBox* subdirectories_;
    INumericSpinButton* delay_;
    INumericSpinButton* scale_;
    bool stored_ = false;
};

class SlideShowHelpPage : public IMultiLineEdit {
public:
    static constexpr ULONG pageId = 65;
    explicit SlideShowHelpPage(INotebook* notebook);
};
