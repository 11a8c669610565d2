/*
 * Lists journal entries as CSV or JSON, optionally starting from a date and limited to one table.
 * The filter is built and checked before the database opens. JournalQuery::list then turns it into
 * SQL with parameters. Every row is read into memory before writeTable prints it with the twelve
 * declared columns.
 */
#include "cli/CliCommands.h"
#include "cli/CliTable.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "journal/JournalQuery.h"
#include <stdexcept>

int cliJournal(const QStringList& args, QTextStream& out) {
    const char* synopsis = "journal (--db PATH | --server CONN) [--from DATE] [--table T] [--format csv|json]";
    const auto o = CliSupport::parse(args, {"db", "server", "from", "table", "format"}, {});
    CliTable::require(o, {}, synopsis);
    const CliTable::Format format = CliTable::formatOption(o);
    JournalFilter filter;
    if (o.has("from")) {
        filter.from = QDate::fromString(o.value("from"), Qt::ISODate);
        if (!filter.from.isValid())
            throw std::invalid_argument(QStringLiteral("--from attend une date AAAA-MM-JJ (reçu « %1 »)").arg(o.value("from")).toStdString());
    }
    if (o.has("table")) {
        // The match is case-insensitive and keeps the schema's own spelling. The journal table
        // itself never matches, so passing its name to --table is refused as unknown.
        for (const QString& name : Schema::tableNames())
            if (name.compare(o.value("table"), Qt::CaseInsensitive) == 0 && name != QLatin1String(Schema::kJournal)) filter.table = name;
        if (filter.table.isEmpty())
            throw std::invalid_argument(QStringLiteral("--table : table inconnue « %1 »").arg(o.value("table")).toStdString());
    }
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    const JournalQuery::Text text = JournalQuery::list(filter, true);
    SqlQuery q(c, text.sql);
    q.bindAll(text.params);
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(q.columnCount()));
        for (int i = 0; i < q.columnCount(); ++i) row.push_back(q.value(i));
        // The second column, DATE_HEURE, is rewritten as text through SqlValue::dateTimeText.
        row[1] = SqlValue::dateTimeText(row[1]);
        rows.push_back(std::move(row));
    }
    QList<FieldDef> fields;
    for (const char* name : {"ID", "DATE_HEURE", "PERSONNE", "POSTE", "ROLE_SERVEUR", "NOM_TABLE", "CLE", "MATRICULE", "ACTION",
                             "ANNULE", "AVANT", "APRES"})
        fields.push_back({QString::fromLatin1(name), FieldType::String, false});
    // ID and ANNULE are integers, so JSON prints them as numbers; every other column is a string.
    fields[0].type = fields[9].type = FieldType::Integer;
    CliTable::writeTable(out, format, fields, rows.size(), [&](size_t i) { return rows[i]; });
    return 0;
}
