/*
 * Lets the user edit the slide show's stored settings in controls that hold the only working copy.
 * The page's constructor lays them out and ends with undo, which fills them from the profile; the
 * directory dialog changes the controls alone; save copies them back, and the destructor sees to
 * that through store. So a change reaches the file when the page goes, and undo before then brings
 * back what the file holds. The help page is fixed, read-only text with no link to the settings.
 */
#include "slideshow/slideshow_pages.hpp"

#include "slideshow/slideshow_settings.hpp"

#include "module/bitmap_button.hpp"
#include "module/settings_dialog.hpp"
#include "platform/controls/icheckbox.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/controls/inotebook.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/resource.hpp"
#include "slideshow/directory_dialog.hpp"

namespace {

const IFont pageFont("WarpSans", 9);

const char* const helpLines[] = {
    "Search Directory:  directory which is searched for valid images",
    "Include Subdirectories:  indicates whether or not sub-directories should be searched as well",
    "Delay:  time in seconds between images",
    "Scale:  maximum scaling of images",
    "Undo:  undo all changes",
};

// The search begins with the window itself, so a frame is its own answer. The result is null when
// no frame is found, and also for a null window.
IFrameWindow* frameOf(IWindow* window)
{
    for (; window; window = window->parent())
        if (auto* frame = dynamic_cast<IFrameWindow*>(window)) return frame;
    return nullptr;
}

}  // namespace

void addSlideShowSettingsPages(ModuleSettingsDialog* dialog)
{
    INotebook* notebook = dialog->notebook;
    notebook->addLastPage(INotebook::PageSettings("Settings", "Image display settings"),
                          new SlideShowSettingsPage(notebook));
    notebook->addLastPage(INotebook::PageSettings("Help", "Help Page"), new SlideShowHelpPage(notebook));
}

SlideShowSettingsPage::SlideShowSettingsPage(INotebook* notebook) : StoredSettingsPage(notebook)
{
    setDefaultCell(ISize(5, 5));
    setColumnWidth(4, 5);
    setRowHeight(12, 5);

    auto* title = autoDelete(new IStaticText(titleId, this, this));
    title->setText("Search Directory");
    title->setAlignment(IStaticText::centerCenter);
    addToCell(title, 2, 2, 4, 1);

    // No text limit of its own: the field must hold whatever the dialog returns or the file holds.
    directory_ = autoDelete(new IEntryField(directoryId, this, this));
    addToCell(directory_, 2, 3, 3, 1);

    // The system-menu bitmaps, raised and pressed.
    directoryButton_ =
        autoDelete(new BitmapButton(directoryButtonId, this, this, IGBitmap(systemBitmapModule(), SBMP_SYSMENU),
                                    IGBitmap(systemBitmapModule(), SBMP_SYSMENUDEP), IRectangle()));
    addToCell(directoryButton_, 5, 3);

    subdirectories_ = autoDelete(new ICheckBox(subdirectoriesId, this, this));
    subdirectories_->setBackgroundColor(IColor(IColor::dialogBackground));
    subdirectories_->setText("Include Subdirectories");
    addToCell(subdirectories_, 3, 4, 3, 1);

    const ULONG spinStyle = SPBS_MASTER | SPBS_READONLY | SPBS_JUSTRIGHT | WS_TABSTOP | WS_VISIBLE;
    // The spin fields are read-only, so the arrows alone change a value and it stays within the
    // range. The range has to agree with the limits that SlideShow clamps to: 5 to 300 here, 1 to
    // 12 for the scale.
    delay_ = autoDelete(new INumericSpinButton(delayId, this, this, IRectangle(), spinStyle | SPBS_FASTSPIN));
    delay_->setLimit(3);
    delay_->setRange(5, 300);
    addToCell(delay_, 2, 6);
    auto* delayLabel = autoDelete(new IStaticText(delayLabelId, this, this));
    delayLabel->setText("Delay (seconds)");
    delayLabel->setAlignment(IStaticText::centerLeft);
    addToCell(delayLabel, 4, 6, 2, 1);

    scale_ = autoDelete(new INumericSpinButton(scaleId, this, this, IRectangle(), spinStyle));
    scale_->setLimit(3);
    scale_->setRange(1, 12);
    addToCell(scale_, 2, 8);
    auto* scaleLabel = autoDelete(new IStaticText(scaleLabelId, this, this));
    scaleLabel->setText("Scale (x times)");
    scaleLabel->setAlignment(IStaticText::centerLeft);
    addToCell(scaleLabel, 4, 8, 2, 1);

    auto* undoButton =
        autoDelete(new IPushButton(undoId, this, this, IRectangle(), WS_GROUP | WS_TABSTOP | WS_VISIBLE));
    undoButton->setText("Undo");
    addToCell(undoButton, 2, 11, 4, 1);

    // Column 4 now becomes the one that grows. The directory field covers columns 2 to 4, so a
    // wider page lengthens the field and keeps the button in column 5 beside it.
    setColumnWidth(4, 1, true);
    setColumnWidth(6, defaultCell().width());
    setRowHeight(12, defaultCell().height());
    // This comes last because undo writes into the controls made above. The class is final, so the
    // virtual call reaches this class's undo even from the constructor.
    undo();
}

// The call belongs here and not in the base destructor, where the override of save and the control
// pointers would already be gone.
SlideShowSettingsPage::~SlideShowSettingsPage() { store(); }

void SlideShowSettingsPage::undo()
{
    SlideShowSettings settings;
    // The lambda holds settings by reference, so its second call shows what read has put there.
    auto show = [&] {
        delay_->setValue(settings.delay);
        scale_->setValue(settings.scale);
        directory_->setText(settings.directory);
        subdirectories_->select(settings.includeSubdirectories);
    };
    show();  // the defaults first, should the file not open
    IProfile profile(GLSettings::fileName);
    settings = SlideShowSettings::read(profile);
    show();
}

void SlideShowSettingsPage::save()
{
    IProfile profile(GLSettings::fileName);
    profile.setDefaultApplicationName(SlideShowSettings::application);
    profile.addOrReplaceElementWithKey("Delay", delay_->value());
    profile.addOrReplaceElementWithKey("Scale", scale_->value());
    profile.addOrReplaceElementWithKey("Dir", directory_->text());
    profile.addOrReplaceElementWithKey("Sub", subdirectories_->isSelected() ? 1L : 0L);
}

void SlideShowSettingsPage::chooseDirectory()
{
    // The constructor runs the dialog to its end, as the outcome is asked for at once. After a
    // cancel both controls keep what they had.
    DirectorySelector selector(directory_->text(), subdirectories_->isSelected(), frameOf(this));
    if (!selector.accepted()) return;
    directory_->setText(selector.directory());
    subdirectories_->select(selector.includeSubdirectories());
}

bool SlideShowSettingsPage::command(ICommandEvent& event)
{
    // Other commands, that of the Undo button among them, go on to the base class.
    if (event.commandId() != directoryButtonId) return StoredSettingsPage::command(event);
    chooseDirectory();
    return true;
}

SlideShowHelpPage::SlideShowHelpPage(INotebook* notebook) : IMultiLineEdit(pageId, notebook, notebook)
{
    // The object goes together with its window, so its creator keeps no pointer to delete.
    setAutoDeleteObject(true);
    setFont(pageFont);
    enableReadOnly();
    for (std::size_t i = 0; i < std::size(helpLines); ++i) {
        if (i) addLineAsLast("");
        addLineAsLast(helpLines[i]);
    }
}
