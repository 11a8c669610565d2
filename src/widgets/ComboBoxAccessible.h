#pragma once

// Makes screen readers announce every drop-down list by its caption (its accessible
// name, else the label whose buddy it is) and give its current entry as its value. Qt's
// own description of a list on Linux names it by its current entry, so "Mois :" would
// be read "Janvier", and an empty list not at all. Installed once, with the application.
void installComboBoxAccessible();
