// The slide show's pages of its settings dialog: "Settings" and "Help".
//
// The settings page reads the application "SlideShow" of nimgl.ini when it is built and writes
// all four keys back when it goes with the dialog; there is no OK or Cancel.
#pragma once
#include "module/settings_dialog.hpp"
#include "platform/controls/imultilineedit.hpp"

class BitmapButton;
class ICheckBox;
class IEntryField;
class INotebook;
class INumericSpinButton;

// Adds the pages to the dialog's notebook, in that order.
void addSlideShowSettingsPages(ModuleSettingsDialog* dialog);

class SlideShowSettingsPage final : public StoredSettingsPage {
public:
    static constexpr ULONG titleId = 22;
    static constexpr ULONG directoryId = 23;
    static constexpr ULONG directoryButtonId = 1056;
    static constexpr ULONG subdirectoriesId = 24;
    static constexpr ULONG delayId = 25;
    static constexpr ULONG delayLabelId = 26;
    static constexpr ULONG scaleId = 27;
    static constexpr ULONG scaleLabelId = 28;

    explicit SlideShowSettingsPage(INotebook* notebook);
    SlideShowSettingsPage(const SlideShowSettingsPage&) = delete;
    SlideShowSettingsPage& operator=(const SlideShowSettingsPage&) = delete;
    // Writes the four keys (once; see store).
    ~SlideShowSettingsPage() override;

    // Puts the stored values into the controls, the defaults where nothing is stored.
    void undo() override;

protected:
    // Writes the four keys.
    void save() override;
    bool command(ICommandEvent& event) override;

private:
    void chooseDirectory();

    IEntryField* directory_;
    BitmapButton* directoryButton_;
    ICheckBox* subdirectories_;
    INumericSpinButton* delay_;
    INumericSpinButton* scale_;
};

class SlideShowHelpPage : public IMultiLineEdit {
public:
    static constexpr ULONG pageId = 65;
    explicit SlideShowHelpPage(INotebook* notebook);
};
