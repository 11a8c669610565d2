#pragma once

class QDateEdit;
class QWidget;

// A date box as the program's windows show one: the regional short date with the year in
// full, a calendar to drop down, dates from 1900, a click putting the cursor on the part
// under it.
QDateEdit* makeDatePicker(QWidget* parent, const char* name);
