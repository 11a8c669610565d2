#pragma once
#include <QString>
#include <QVariantMap>

class Connection;
class QueryDataset;

// The list of absences with their employee and nature, newest first, narrowed to the
// rows whose matricule, surname, first name or nature label begins with the search text.
// The text is a bound parameter, taken literally (a quote, a per cent sign or an
// underscore is just a character) and compared ignoring letter case.
class AbsenceListQuery {
public:
    // Two ways to the same rows in the same order: walking the absences newest first
    // through the date index, which stops as soon as a screenful is found, or reading
    // every absence once in the table's order and sorting the few that match.
    enum class Reading { DateOrder, WholeScan };

    static QString sql(const QString& search, Reading reading = Reading::DateOrder);
    // The same rows in the same order for an engine whose planner chooses how to read them
    // (plain joins; the search tested on the joined rows).
    static QString plannedSql(const QString& search);
    // The text the connection's engine reads best for a search, without looking at the data.
    static QString sqlFor(const Connection& c, const QString& search);
    // The reading that answers sooner, from the number of employees the search matches
    // among all of them, the number of absences stored and whether a nature matches.
    static Reading readingFor(qint64 matchedEmployees, qint64 employees, qint64 absences, bool natureMatches);
    // Gives the dataset the text and the search, and reads it; a list that cannot be read
    // again (the database unreachable) keeps the rows it shows. Throws AppError.
    static void load(QueryDataset& list, const QString& search);
    // The same read apart from the window's thread (QueryDataset::reloadInBackground): the
    // list says when it has the rows, or why it could not read them.
    static void loadInBackground(QueryDataset& list, const QString& search);

private:
    struct ListText {
        QString sql;
        QVariantMap params;
    };
    // The text for the search and the engine, with its parameters.
    static ListText textOf(QueryDataset& list, const QString& search);
};
