#include "data/DataTransfer.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/FileJournal.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include <charconv>
#include <cstdlib>

namespace DataTransfer {

namespace {

const Schema::Table& tableNamed(const QString& name) {
    for (const Schema::Table& t : Schema::tables())
        if (t.name == name) return t;
    throw AppError(QStringLiteral("Table inconnue : %1").arg(name));
}

QString columnList(const Schema::Table& t, QChar open, QChar close) {
    QStringList cols;
    for (const Schema::Column& c : t.columns) cols << open + c.name + close;
    return cols.join(QStringLiteral(", "));
}

// A single-precision value as the shortest decimal that gives back the same float, the
// way the server writes a REAL.
double singleValue(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, float(d));
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// One value carried to the column's kind, the same whichever side it was read from.
QVariant normalised(const Schema::Table& t, const Schema::Column& c, const QVariant& v) {
    if (v.isNull()) return {};
    const auto unreadable = [&] {
        return AppError(QStringLiteral("Valeur illisible dans la table %1, colonne %2 : « %3 »")
                            .arg(t.name, c.name, v.toString()));
    };
    bool ok = true;
    switch (c.kind) {
    case Schema::Kind::Key: case Schema::Kind::Text: case Schema::Kind::Memo: return v.toString();
    case Schema::Kind::DateTime: {
        if (!SqlValue::parseDateTime(v.toString()).isValid()) throw unreadable();
        return SqlValue::dateTimeText(v);
    }
    case Schema::Kind::Integer: case Schema::Kind::Counter: case Schema::Kind::Boolean: {
        const qlonglong n = v.toLongLong(&ok);
        if (!ok) throw unreadable();
        return c.kind == Schema::Kind::Boolean ? QVariant(qlonglong(n != 0)) : QVariant(n);
    }
    case Schema::Kind::Double: case Schema::Kind::Single: {
        const double d = v.toDouble(&ok);
        if (!ok) throw unreadable();
        return c.kind == Schema::Kind::Single ? singleValue(d) : d;
    }
    }
    return v;
}

// FNV-1a over a row's values; rows are summed, so their order does not count.
quint64 rowHash(const QVariantList& row) {
    quint64 h = 1469598103934665603ULL;
    const auto mix = [&h](const QByteArray& b) {
        for (char ch : b) h = (h ^ quint8(ch)) * 1099511628211ULL;
        h = (h ^ 0x1f) * 1099511628211ULL;
    };
    for (const QVariant& v : row) {
        if (v.isNull()) mix(QByteArrayLiteral("\x01null"));
        else if (v.typeId() == QMetaType::Double) mix("d" + QByteArray::number(v.toDouble(), 'g', 17));
        else if (v.typeId() == QMetaType::LongLong) mix("i" + QByteArray::number(v.toLongLong()));
        else mix("t" + v.toString().toUtf8());
    }
    return h;
}

QVariantList normalisedRow(const Schema::Table& t, const QVariantList& raw) {
    QVariantList row;
    row.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) row << normalised(t, t.columns[i], raw[i]);
    return row;
}

// For the server: booleans as booleans.
QVariantList serverRow(const Schema::Table& t, QVariantList row) {
    for (int i = 0; i < row.size(); ++i)
        if (t.columns[i].kind == Schema::Kind::Boolean && !row[i].isNull()) row[i] = QVariant(row[i].toLongLong() != 0);
    return row;
}

template <typename Fn>
void readFile(Connection& c, const Schema::Table& t, Fn&& fn) {
    SqlQuery q(c, QStringLiteral("SELECT %1 FROM [%2]").arg(columnList(t, u'[', u']'), t.name));
    QVariantList raw;
    while (q.next()) {
        raw.clear();
        for (int i = 0; i < t.columns.size(); ++i) raw << q.value(i);
        fn(normalisedRow(t, raw));
    }
}

// On the server, names are in lower case.
QString serverColumns(const Schema::Table& t) { return columnList(t, u'"', u'"').toLower(); }

template <typename Fn>
void readServer(ServerConnection& c, const Schema::Table& t, Fn&& fn) {
    c.forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(serverColumns(t), t.name.toLower()),
                 [&](const QVariantList& raw) { fn(normalisedRow(t, raw)); });
}

qint64 fileCount(Connection& c, const QString& table) {
    return SqlQuery::scalar(c, QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
}
qint64 serverCount(ServerConnection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.toLower())).toLongLong();
}

struct Tally {
    qint64 rows = 0;
    quint64 digest = 0;
    void add(const QVariantList& row) {
        ++rows;
        digest += rowHash(row);
    }
};

void compare(const QString& table, const Tally& read, qint64 writtenRows, quint64 writtenDigest) {
    if (read.rows != writtenRows)
        throw AppError(QStringLiteral("La copie de la table %1 a échoué : %2 ligne(s) lue(s), %3 écrite(s). Rien n'a été écrit.")
                           .arg(table).arg(read.rows).arg(writtenRows));
    if (read.digest != writtenDigest)
        throw AppError(QStringLiteral("La copie de la table %1 a échoué : les valeurs écrites diffèrent des valeurs lues. "
                                      "Rien n'a été écrit.").arg(table));
}

AppError notEmpty(const QString& where, const QString& table, qint64 rows) {
    return AppError(QStringLiteral("La %1 contient déjà des données (%2 ligne(s) dans %3) : rien n'a été écrit. "
                                   "Pour la remplacer, demandez-le expressément.").arg(where, QString::number(rows), table));
}

} // namespace

quint64 fileDigest(Connection& c, const QString& table) {
    Tally t;
    readFile(c, tableNamed(table), [&](const QVariantList& row) { t.add(row); });
    return t.digest;
}

quint64 serverDigest(ServerConnection& c, const QString& table) {
    Tally t;
    readServer(c, tableNamed(table), [&](const QVariantList& row) { t.add(row); });
    return t.digest;
}

namespace {
// Keys the file tells apart that the server's collation holds equal (É1 and é1, an accent
// written composed or not), and two absences an employee would have on one day there:
// each listed by table and key, before anything is copied.
void refuseKeysTheServerWouldMerge(Connection& from, ServerConnection& to) {
    to.exec(QStringLiteral("CREATE TEMP TABLE tolve_cles (t text, k text COLLATE tolve.tolve_fr_ci, d text) ON COMMIT DROP"));
    to.copyIn(QStringLiteral("COPY pg_temp.tolve_cles (t, k, d) FROM STDIN"), [&](ServerConnection::CopyIn& copy) {
        for (const Schema::Table& t : Schema::tables())
            for (const Schema::Column& c : t.columns)
                if (c.kind == Schema::Kind::Key) {
                    SqlQuery q(from, QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] IS NOT NULL").arg(c.name, t.name));
                    while (q.next()) copy.row({QString(t.name + u'.' + c.name), q.value(0), QVariant()});
                }
        SqlQuery q(from, QStringLiteral("SELECT MATRICULE_SA, [DATE] FROM ABSSENCES WHERE MATRICULE_SA IS NOT NULL AND [DATE] IS NOT NULL"));
        while (q.next()) copy.row({QStringLiteral("ABSSENCES (MATRICULE_SA, DATE)"), q.value(0), SqlValue::dateTimeText(q.value(1))});
    });
    const ServerConnection::Result equal = to.query(QStringLiteral(
        "SELECT t || ' ' || pg_catalog.string_agg('« ' || k || ' »', ' = ' ORDER BY k COLLATE \"C\") || coalesce(' le ' || min(d), '') "
        "FROM pg_temp.tolve_cles GROUP BY t, k, d HAVING count(*) > 1 ORDER BY t, min(k COLLATE \"C\")"));
    if (equal.rows.isEmpty()) return;
    constexpr int kShown = 20;
    QStringList listed;
    for (const QVariantList& row : equal.rows.mid(0, kShown)) listed << row.value(0).toString();
    if (equal.rows.size() > kShown) listed << QStringLiteral("et %1 autre(s)").arg(equal.rows.size() - kShown);
    throw AppError(QStringLiteral("Copie impossible vers la %1, rien n'a été écrit : ces clés, distinctes dans le fichier, sont égales "
                                  "pour le serveur, qui ne distingue ni les majuscules des minuscules ni les façons d'écrire un même "
                                  "accent : %2. Corrigez-les dans le fichier, puis recommencez.")
                       .arg(to.describe(), listed.join(QStringLiteral(" ; "))));
}

Report copyFileToServer(Connection& from, ServerConnection& to, bool replace) {
    Report report;
    inServerTransaction(to, [&] {
        const int present = ServerSchema::tableCount(to);
        // The rules are checked by the copy as a whole (below), not row by row while it runs.
        const QString nature = QString::fromLatin1(ServerSchema::kNatureHeldOnce);
        if (present == 0 && SchemaLayout::serverVersion(to) > 0)
            throw AppError(QStringLiteral("La %1 a été faite par une version antérieure de TOLVE : mettez-la d'abord à jour avec "
                                          "« tolve-cli upgrade --server », rien n'a été écrit.").arg(to.describe()));
        if (present == 0) ServerSchema::createTables(to);
        else if (present != Schema::tableNames().size())
            throw AppError(QStringLiteral("La %1 n'a qu'une partie des tables du programme : rien n'a été écrit.").arg(to.describe()));
        for (const Schema::Table& t : Schema::tables()) {
            const qint64 rows = serverCount(to, t.name);
            if (rows > 0 && !replace) throw notEmpty(to.describe(), t.name, rows);
        }
        if (replace) {
            QStringList all;
            for (const QString& name : Schema::tableNames()) all << name.toLower();
            to.exec(QStringLiteral("TRUNCATE ") + all.join(QStringLiteral(", ")));
        }
        refuseKeysTheServerWouldMerge(from, to);
        // A copy is not a change: the journal comes across as it was, nothing added to it.
        const auto journalTriggers = [&](const char* state) {
            for (const Schema::Table& t : Schema::tables())
                if (t.name != QLatin1String(Schema::kJournal))
                    to.exec(QStringLiteral("ALTER TABLE %1 %2 TRIGGER \"%3\"")
                                .arg(t.name.toLower(), QLatin1String(state), QLatin1String(ServerSchema::kJournalTrigger)));
        };
        if (present != 0) {
            to.exec(QStringLiteral("ALTER TABLE abssences DISABLE TRIGGER \"%1\"").arg(nature));
            journalTriggers("DISABLE");
        }
        for (const Schema::Table& t : Schema::tables()) {
            Tally read;
            to.copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t.name.toLower(), serverColumns(t)),
                      [&](ServerConnection::CopyIn& copy) {
                          readFile(from, t, [&](const QVariantList& row) {
                              read.add(row);
                              copy.row(serverRow(t, row));
                          });
                      });
            for (const Schema::Column& c : t.columns)
                if (c.kind == Schema::Kind::Counter)
                    // The next counter follows the highest one copied, as in the file.
                    to.query(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), coalesce(max(%1), 0) + 1, false) FROM %2")
                                 .arg(c.name.toLower(), t.name.toLower()),
                             {t.name.toLower(), c.name.toLower()});
            compare(t.name, read, serverCount(to, t.name), serverDigest(to, t.name));
            report << TableReport{t.name, read.rows};
        }
        if (present == 0) ServerSchema::createRules(to);
        else {
            to.exec(QStringLiteral("ALTER TABLE abssences ENABLE TRIGGER \"%1\"").arg(nature));
            journalTriggers("ENABLE");
        }
    });
    return report;
}
}

Report fileToServer(Connection& from, ServerConnection& to, bool replace) {
    if (!Schema::hasAllTables(from))
        throw AppError(QStringLiteral("La base de données %1 n'a pas toutes les tables du programme.").arg(from.database()));
    Report report;
    // One snapshot of the file for the whole copy, whatever the program writes meanwhile.
    from.exec(QStringLiteral("BEGIN"));
    try {
        report = copyFileToServer(from, to, replace);
    } catch (...) {
        try { from.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
    from.exec(QStringLiteral("COMMIT"));
    // The rows copied marked visible to all at once, as the server's autovacuum would mark
    // them later: the absence search reads an employee's absences from an index alone only
    // then. Only speed is at stake: a refusal (a role that does not own a table) is no failure.
    QStringList tables;
    for (const QString& name : Schema::tableNames()) tables << name.toLower();
    try {
        to.exec(QStringLiteral("VACUUM (ANALYZE) ") + tables.join(QStringLiteral(", ")));
    } catch (const AppError&) {
    }
    return report;
}

Report serverToFile(ServerConnection& from, Connection& to, bool replace) {
    if (!ServerSchema::hasAllTables(from))
        throw AppError(QStringLiteral("La %1 n'a pas toutes les tables du programme.").arg(from.describe()));
    Report report;
    // One snapshot of the server for the whole copy, whatever other clerks write meanwhile.
    inServerTransaction(from, [&] {
        from.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // A copy is not a change: the journal comes across as it was, nothing added to it.
        const FileJournal::Suspended quiet(to);
        inTransaction(to, [&] {
            for (const Schema::Table& t : Schema::tables()) {
                const qint64 rows = fileCount(to, t.name);
                if (rows > 0 && !replace) throw notEmpty(QStringLiteral("base de données %1").arg(to.database()), t.name, rows);
            }
            // The rules are checked by the copy as a whole, not row by row while it runs:
            // a history an earlier program wrote comes back as it was.
            to.exec(Schema::dropRulesSql());
            for (const Schema::Table& t : Schema::tables()) {
                if (replace) to.exec(QStringLiteral("DELETE FROM [%1]").arg(t.name));
                QStringList marks;
                for (int i = 1; i <= t.columns.size(); ++i) marks << QStringLiteral("?%1").arg(i);
                SqlQuery insert(to, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                        .arg(t.name, columnList(t, u'[', u']'), marks.join(u',')));
                Tally read;
                readServer(from, t, [&](const QVariantList& row) {
                    read.add(row);
                    for (int i = 0; i < row.size(); ++i) insert.bind(i + 1, row[i]);
                    insert.exec();
                    insert.reset();
                });
                compare(t.name, read, fileCount(to, t.name), fileDigest(to, t.name));
                report << TableReport{t.name, read.rows};
            }
            to.exec(Schema::rulesSql());
        });
    });
    return report;
}

} // namespace DataTransfer
