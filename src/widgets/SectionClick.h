#pragma once

class QDateTimeEdit;

// A click in a date or time box selects the part under the pointer (day, month, year,
// hours, minutes), so the digits typed next replace it, as they do after Tab. Without
// it a click leaves a bare cursor inside a full part, and every digit typed there is
// refused. A drag still selects what it covers.
void selectSectionOnClick(QDateTimeEdit* box);
