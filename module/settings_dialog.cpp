/*
 * Shows a settings list as controls in a notebook dialog and stores it when the dialog goes.
 * SettingsPage builds one control and one link for each setting, and the links carry values both
 * ways: refresh() after a load or reset, commit() before a save. Destroying the page's window
 * triggers store(), which commits the links and writes the list to the profile. The frame
 * registered through SettingsDialogOwner owns the dialogs and the error box.
 */
#include "module/settings_dialog.hpp"

#include "platform/controls/icheckbox.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/frame/imessagebox.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/window/monitors.hpp"

namespace {

IFrameWindow* dialogOwner = nullptr;  // touched by the main thread only
const IFont dialogFont("WarpSans", 9);
constexpr ULONG saveFailedStringId = 770;
constexpr ULONG titleStringId = 256;

const char* const fixedHelp[] = {
    "Enable DIVE for screen saver: Use direct video access for the screen saver window. If you are having "
    "trouble using DIVE, try disabling it. The default is enabled.",
    "Enable DIVE for preview window:  Use direct video access for the preview window. Warning this may result "
    "in a non-responsive mouse if you are using colored pointers. The default is disabled.",
    "DIVE uses direct video access to render the animations faster and smoother. Some video drivers may have a "
    "problem with this mode due to incompatibilities. Using DIVE may also affect the mouse while in preview "
    "mode. If you are having problems running Nimbra GL, try disabling DIVE. It is recommended that you also "
    "try the full screen preview when using DIVE before locking up your system.",
    "Undo: undo all changes",
    "Default: reset to defaults",
};

}  // namespace

// Owners nest: each remembers the frame it replaced, so they must be destroyed in the reverse
// order of their construction.
SettingsDialogOwner::SettingsDialogOwner(IFrameWindow* frame) : previous_(dialogOwner) { dialogOwner = frame; }

SettingsDialogOwner::~SettingsDialogOwner() { dialogOwner = previous_; }

IFrameWindow* SettingsDialogOwner::current() { return dialogOwner; }

// The owner is read here, once; a SettingsDialogOwner made later has no effect on this dialog.
ModuleSettingsDialog::ModuleSettingsDialog(const IString& title)
    : IFrameWindow(dialogTemplate(templateId), SettingsDialogOwner::current())
{
    setTitle(title);
    notebook = new INotebook(notebookId, this);
    notebook->setFont(dialogFont);
}

unsigned long ModuleSettingsDialog::showModally()
{
    // The frame is shown with no size and gets its real place and size only after the notebook has
    // been measured.
    sizeTo(ISize(0, 0));
    show();
    IRectangle monitor = platformWindowMonitor();
    ISize minimum = notebook->minimumSize();
    // The larger of the two counts in each direction: on a 1920 x 1080 monitor a notebook with a
    // minimum of 700 x 300 gets a page of 700 x 360.
    ISize page(std::max(minimum.width(), monitor.width() / 3), std::max(minimum.height(), monitor.height() / 3));
    IRectangle frame = frameRectFor(IRectangle(IPoint(0, 0), page));
    notebook->sizeTo(page);
    moveTo(centredIn(monitor, frame.size()));
    sizeTo(frame.size());
    return IFrameWindow::showModally();
}

void CheckBoxLink::refresh() { box_->select(setting_->value != 0); }

// Writes only 0 or 1. A stored 5 shows as a checked box and goes back to the file as 1.
void CheckBoxLink::commit() { setting_->value = box_->isSelected() ? 1 : 0; }

void SpinButtonLink::refresh() { spin_->setValue(setting_->value); }

void SpinButtonLink::commit() { setting_->value = static_cast<std::int32_t>(spin_->value()); }

StoredSettingsPage::StoredSettingsPage(INotebook* notebook) : IMultiCellCanvas(pageId, notebook, notebook)
{
    ICommandHandler::handleEventsFor(this);
    setAutoDeleteObject(true);
    setFont(dialogFont);
}

StoredSettingsPage::~StoredSettingsPage() { ICommandHandler::stopHandlingEventsFor(this); }

MRESULT StoredSettingsPage::defaultProcedure(IEvent& event)
{
    // Runs before the base class handles the message, because save() still has to read the
    // controls. The event is passed on in either case.
    if (event.eventId() == WM_DESTROY) store();
    return IMultiCellCanvas::defaultProcedure(event);
}

void StoredSettingsPage::store()
{
    if (stored_) return;
    // Set before saving, so a save that fails is not tried again when the destructor calls store()
    // after the window's destruction.
    stored_ = true;
    ICommandHandler::stopHandlingEventsFor(this);  // the page is going
    // This may run inside a page's destructor, where an escaping exception would end the process;
    // a failed write is therefore reported here.
    try {
        save();
    } catch (const IException& error) {
        reportSettingsNotSaved(error);
    }
}

bool StoredSettingsPage::command(ICommandEvent& event)
{
    if (event.commandId() != undoId) return false;
    undo();
    return true;
}

// The controls must exist before undo() at the end, which loads the list again and refreshes every
// link. The page thus opens with what the file holds now, even if the list was loaded earlier.
SettingsPage::SettingsPage(INotebook* notebook, GLSettings* settings)
    : StoredSettingsPage(notebook), settings_(settings)
{
    setDefaultCell(ISize(4, 4));
    setColumnWidth(4, 5);
    setRowHeight(12, 5);
    buildControls();

    auto* buttons = autoDelete(new IMultiCellCanvas(65, this, this));
    auto* undoButton = autoDelete(new IPushButton(undoId, buttons, buttons, IRectangle(),
                                                  IPushButton::classDefaultStyle | WS_TABSTOP | WS_GROUP));
    undoButton->setText("Undo");
    auto* defaultButton = autoDelete(
        new IPushButton(defaultId, buttons, buttons, IRectangle(), IPushButton::classDefaultStyle | WS_TABSTOP));
    defaultButton->setText("Default");
    buttons->addToCell(undoButton, 1, 1).addToCell(defaultButton, 2, 1);
    buttons->setColumnWidth(1, 1, true).setColumnWidth(2, 1, true);
    // Row 20 bounds the list: settings take every second row from 2, so nine of them reach row 18
    // and a tenth would land on the buttons.
    addToCell(buttons, 2, 20, 4, 1);

    // The outer columns 1 and 6 and row 19 take the spare room, which keeps the controls centred
    // and the buttons at the bottom.
    setColumnWidth(1, 1, true).setColumnWidth(6, 1, true);
    setRowHeight(19, 1, true).setRowHeight(21, defaultCell().height());
    undo();
}

// The base destructor could not do this in its place: by then the links and the list are gone, and
// save() no longer resolves to this class.
SettingsPage::~SettingsPage() { store(); }

// Every link commits first, since settings_->save() writes the settings' values and knows nothing
// of the controls.
void SettingsPage::save()
{
    for (auto& link : links_) link->commit();
    settings_->save();
}

void reportSettingsNotSaved(const IException& error)
{
    const IResourceLibrary& resources = IApplication::current().userResourceLibrary();
    IString text = resources.loadString(saveFailedStringId) + "\n\n" + error.text();
    IMessageBox box(SettingsDialogOwner::current());
    box.setTitle(resources.loadString(titleStringId));
    box.show(text, IMessageBox::okButton | IMessageBox::errorIcon);
}

void SettingsPage::buildControls()
{
    if (settings_->count() == 0) {
        auto* text = autoDelete(new IStaticText(22, this, this));
        text->setLimit(50);
        text->setText("No options at this time");
        text->setAlignment(IStaticText::centerCenter);
        addToCell(text, 2, 2, 4, 1);
        return;
    }
    // A numeric setting uses two ids, spin button then label, and a check box one. For
    // WarpSettings the walk gives "Count" 36 and 37 in row 2, "Scale" 38 and 39 in row 4,
    // "Reposition" 40 and 41 in row 6.
    ULONG id = firstControlId;
    unsigned long row = 2;
    for (const auto& setting : settings_->settings()) {
        if (setting->kind() == Setting::numeric) {
            // The cast relies on the kind: a class that passes Setting::numeric to its base must
            // derive from NumericSetting.
            auto* numeric = static_cast<NumericSetting*>(setting.get());
            // Read-only means the number can be spun but not typed, so the range set below also
            // bounds what commit() reads.
            auto* spin = autoDelete(new INumericSpinButton(
                id++, this, this, IRectangle(),
                WS_VISIBLE | WS_TABSTOP | SPBS_READONLY | SPBS_JUSTRIGHT | SPBS_MASTER | SPBS_FASTSPIN));
            spin->setLimit(5);
            spin->setRange(numeric->minimum, numeric->maximum);
            links_.push_back(std::make_unique<SpinButtonLink>(spin, setting.get()));
            links_.back()->refresh();
            addToCell(spin, 2, row);
            auto* label = autoDelete(new IStaticText(id++, this, this));
            label->setText(setting->label());
            label->setAlignment(IStaticText::centerLeft);
            addToCell(label, 4, row, 2, 1);
            row += 2;
        } else if (setting->kind() == Setting::boolean) {
            auto* box =
                autoDelete(new ICheckBox(id++, this, this, IRectangle(), ICheckBox::classDefaultStyle | WS_TABSTOP));
            box->setBackgroundColor(IColor(IColor::dialogBackground));
            box->setText(setting->label());
            links_.push_back(std::make_unique<CheckBoxLink>(box, setting.get()));
            links_.back()->refresh();
            addToCell(box, 2, row, 3, 1);
            row += 2;
        }
    }
}

void SettingsPage::undo()
{
    settings_->load();
    for (auto& link : links_) link->refresh();
}

// The file is untouched until the page is stored, so "Undo" after "Default" still brings the
// stored values back.
void SettingsPage::setDefaults()
{
    settings_->reset();
    for (auto& link : links_) link->refresh();
}

bool SettingsPage::command(ICommandEvent& event)
{
    if (event.commandId() != defaultId) return StoredSettingsPage::command(event);
    setDefaults();
    return true;
}

// The list is read only during construction, so it must be alive and hold all its settings by
// then.
GLHelpPage::GLHelpPage(INotebook* notebook, GLSettings* settings)
    : IMultiLineEdit(pageId, notebook, notebook), settings_(settings)
{
    setAutoDeleteObject(true);
    setFont(dialogFont);
    enableReadOnly();
    for (const auto& setting : settings_->settings()) {
        addLineAsLast(setting->help());
        addLineAsLast("");
    }
    for (std::size_t i = 0; i < std::size(fixedHelp); ++i) {
        // The loop above ends with an empty line, so a separator is needed only from the second
        // text on.
        if (i) addLineAsLast("");
        addLineAsLast(fixedHelp[i]);
    }
}
