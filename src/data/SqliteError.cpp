/*
 * Turns the engine's last failure on a connection into a French sentence. message takes the
 * engine's text and passes a trigger's refusal through unchanged. It names the file, or "en
 * mémoire", and asks sentence for wording chosen by the primary error code. For codes without a
 * sentence of their own, missingPart recognises a missing table or column. The engine's own text
 * follows in parentheses.
 */
#include "data/SqliteError.h"
#include "data/SystemError.h"
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace SqliteError {

namespace {

// "no such table: X", "no such column: X", "table X has no column named Y": what a
// database made by another program, or an older one, lacks.
QString missingPart(const QString& engine, const QString& where) {
    // Static, so each pattern is compiled once. The anchors make each one match the whole engine
    // message, and the captured names go into the sentence.
    static const QRegularExpression table(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression column(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression named(QStringLiteral("^table (\\S+) has no column named (.+)$"));
    if (const auto m = table.match(engine); m.hasMatch())
        return QStringLiteral("La table « %1 » est absente de la base de données %2.").arg(m.captured(1), where);
    if (const auto m = column.match(engine); m.hasMatch())
        return QStringLiteral("La colonne « %1 » est absente de la base de données %2.").arg(m.captured(1), where);
    if (const auto m = named.match(engine); m.hasMatch())
        return QStringLiteral("La table « %1 » n'a pas de colonne « %2 » dans la base de données %3.").arg(m.captured(1), m.captured(2), where);
    return QString();
}

QString sentence(int code, const QString& engine, const QString& where) {
    QString text;
    // Extended codes keep the primary code in their low byte, so a code such as SQLITE_IOERR_READ
    // falls under SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL: text = QStringLiteral("Il n'y a plus de place sur le disque pour la base de données %1."); break;
    case SQLITE_IOERR: text = QStringLiteral("Erreur d'entrée/sortie sur le support de la base de données %1."); break;
    case SQLITE_CORRUPT: text = QStringLiteral("La base de données %1 est endommagée."); break;
    case SQLITE_NOTADB: text = QStringLiteral("Le fichier %1 n'est pas une base de données."); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: text = QStringLiteral("La base de données %1 est utilisée par un autre programme."); break;
    case SQLITE_READONLY:
    case SQLITE_PERM: text = QStringLiteral("La base de données %1 ne peut pas être modifiée."); break;
    case SQLITE_CANTOPEN: text = QStringLiteral("La base de données %1 ne peut pas être ouverte."); break;
    case SQLITE_NOMEM: text = QStringLiteral("Mémoire insuffisante pour la base de données %1."); break;
    case SQLITE_CONSTRAINT: text = QStringLiteral("La base de données %1 refuse l'écriture : une de ses règles n'est pas respectée."); break;
    case SQLITE_INTERRUPT: text = QStringLiteral("La lecture de la base de données %1 a été interrompue."); break;
    default:
        if (QString missing = missingPart(engine, where); !missing.isEmpty()) return missing;
        text = QStringLiteral("Erreur de la base de données %1.");
    }
    return text.arg(where);
}

} // namespace

QString message(sqlite3* db) {
    // A null handle gives a fixed sentence without the engine text.
    if (!db) return QStringLiteral("La connexion à la base de données est fermée");
    QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    // A trigger's refusal is the program's own message for its rule.
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER) return engine;
    const char* file = sqlite3_db_filename(db, "main");
    // An in-memory or temporary database has no file name for "main", so it is described as "en
    // mémoire".
    const QString where = file && *file ? SystemError::quoted(QFile::decodeName(file)) : QStringLiteral("en mémoire");
    return sentence(sqlite3_extended_errcode(db), engine, where) + QStringLiteral(" (") + engine + QLatin1Char(')');
}

} // namespace SqliteError
