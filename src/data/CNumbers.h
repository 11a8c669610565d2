#pragma once

// SQL texts, the server's values, the copy between engines and the export's workbook
// read and write numbers through the C library, always with a full stop. Creating Qt's
// application object sets the C library's locale from the environment, after which a
// French desk would read "12.5" as 12 and write "12,5" into a workbook; so each program
// calls this once its application object exists. Display formats are not concerned:
// they follow the user's settings through Regional.
namespace CNumbers {

void restore();   // the C library's numbers (LC_NUMERIC) back to the C locale's

} // namespace CNumbers
