#pragma once
#include <QList>
#include <QString>

class Connection;
class ServerConnection;

// Copies the program's tables between a database file and a PostgreSQL server,
// in one transaction on the side written: rows, keys and counters as they are, dates,
// booleans and numbers carried to the other engine's types. Before committing it reads
// the written side again and compares, table by table, the number of rows and a digest
// of their values with the side read; any difference, like any error, leaves the
// written side as it was. A side already holding rows is refused unless `replace`, which
// empties it first (in the same transaction).
namespace DataTransfer {

struct TableReport {
    QString table;
    qint64 rows = 0;
};
using Report = QList<TableReport>;

Report fileToServer(Connection& from, ServerConnection& to, bool replace);    // throws AppError
Report serverToFile(ServerConnection& from, Connection& to, bool replace);    // throws AppError

// The digest of one table's rows, whatever their order, as the copy compares them.
quint64 fileDigest(Connection& c, const QString& table);
quint64 serverDigest(ServerConnection& c, const QString& table);

} // namespace DataTransfer
