#pragma once
#include <QString>

class QueryDataset;

// The list of absences with their employee and nature, newest first, narrowed to the
// rows whose matricule, surname, first name or nature label begins with the search text.
// The text is a bound parameter, taken literally (a quote, a per cent sign or an
// underscore is just a character) and compared ignoring letter case.
class AbsenceListQuery {
public:
    static QString sql(const QString& search);
    // Closes the dataset, gives it the text and the search, and opens it. Throws AppError.
    static void load(QueryDataset& list, const QString& search);
};
