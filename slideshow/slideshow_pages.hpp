// The slide show's pages of its settings dialog: "Settings" and "Help".
#pragma once

class ModuleSettingsDialog;

// Adds the pages to the dialog's notebook, in that order.
void addSlideShowSettingsPages(ModuleSettingsDialog* dialog);
