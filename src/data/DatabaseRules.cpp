/*
 * Tells which of the database's own rules a refused write broke, in the same terms whichever
 * engine refused it. A ServerError counts only as a unique violation, read by its constraint name.
 * A FileConstraintError is read by SQLite's extended code and message text. fromName turns the two
 * absence rules' names into their rule; primary-key and unique refusals become KeyTaken with the
 * table taken from the constraint or message. throwFileError is what raises FileConstraintError on
 * the file side.
 */
#include "data/DatabaseRules.h"
#include "data/SqliteError.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include <sqlite3.h>

namespace {
// Only the two absence rules are known by name; any other name gives a BrokenRule whose rule is
// None.
BrokenRule fromName(const QString& name, const QString& detail) {
    if (name == QLatin1String(Schema::kOneAbsenceADay))
        return {DatabaseRule::OneAbsenceADay, QStringLiteral("ABSSENCES"), detail};
    if (name == QLatin1String(Schema::kNatureHeldOnce))
        return {DatabaseRule::NatureHeldOnce, QStringLiteral("ABSSENCES"), detail};
    return {};
}
}

BrokenRule brokenRule(const AppError& e) {
    if (const auto* s = dynamic_cast<const ServerError*>(&e)) {
        if (!s->isUniqueViolation()) return {};
        // "Erreur du serveur : duplicate key value violates ..." : the server's words alone.
        const QString detail = s->text().section(QStringLiteral(" : "), 1);
        BrokenRule rule = fromName(s->constraint(), detail);
        // A named absence rule wins over the key test below: constraint salaries_pkey loses its
        // five-letter suffix, giving table SALARIES.
        if (rule.rule != DatabaseRule::None) return rule;
        // A table's key is its primary key, named "<table>_pkey" by the server.
        if (s->constraint().endsWith(QLatin1String("_pkey")))
            return {DatabaseRule::KeyTaken, s->constraint().chopped(5).toUpper(), detail};
        return {};
    }
    if (const auto* f = dynamic_cast<const FileConstraintError*>(&e)) {
        // A trigger's refusal carries the rule's name as SQLite's whole message, so the detail
        // stays empty.
        if (f->extendedCode() == SQLITE_CONSTRAINT_TRIGGER) return fromName(f->text(), QString());
        // "UNIQUE constraint failed: SALARIES.MATRICULE"
        if (f->extendedCode() == SQLITE_CONSTRAINT_PRIMARYKEY || f->extendedCode() == SQLITE_CONSTRAINT_UNIQUE)
            return {DatabaseRule::KeyTaken, f->text().section(QStringLiteral(": "), 1).section(u'.', 0, 0).toUpper(), QString()};
    }
    // Any other error, or a file constraint of another kind such as NOT NULL, gives rule None.
    return {};
}

QString withServerDetail(const QString& message, const BrokenRule& broken) {
    if (broken.detail.isEmpty()) return message;
    return message + QStringLiteral("\n\nRéponse du serveur : ") + broken.detail;
}

void throwFileError(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    // The low byte of an extended code is its primary code, so every SQLITE_CONSTRAINT_* variant
    // lands here.
    if ((code & 0xff) == SQLITE_CONSTRAINT) throw FileConstraintError(QString::fromUtf8(sqlite3_errmsg(db)), code);
    throw AppError(SqliteError::message(db));
}
