#pragma once
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include <QString>

// How a restored database file differs from the backup it came from, beyond the one
// entry its journal gains for the restore: empty when every table holds the backup's rows.
inline QString restoredDifference(const QString& restored, const QString& backup) {
    Connection now, saved;
    now.setDatabase(restored);
    now.openReadOnly();
    saved.setDatabase(backup);
    saved.openReadOnly();
    QStringList differ;
    for (const QString& table : Schema::tableNames())
        if (table != QLatin1String(Schema::kJournal) && DataTransfer::fileDigest(now, table) != DataTransfer::fileDigest(saved, table))
            differ << table;
    const QString before = QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE ACTION <> 'restauration' OR ID < (SELECT MAX(ID) FROM JOURNAL)");
    if (SqlQuery::scalar(now, before).toLongLong() != SqlQuery::scalar(saved, QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).toLongLong()
        || SqlQuery::scalar(now, QStringLiteral("SELECT ACTION FROM JOURNAL ORDER BY ID DESC LIMIT 1")).toString() != u"restauration")
        differ << QStringLiteral("JOURNAL");
    return differ.join(u' ');
}
