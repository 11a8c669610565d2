#pragma once
#include <QString>

// The month and year of the last saved absence, kept in date_memory.ini beside the
// executable ([DateMemory] LastMois, LastAnnee) so that the next entry, in this run or
// the next, starts from them.
class DateMemory {
public:
    struct Values {
        QString mois;
        QString annee;
    };

    static QString filePath();

    // A missing file or key reads as empty.
    static Values read();
    // Writes both keys at once, through a temporary file, keeping whatever else the file
    // holds. False with a reason when the file cannot be read or written; it is then unchanged.
    static bool write(const Values& values, QString* error = nullptr);
};
