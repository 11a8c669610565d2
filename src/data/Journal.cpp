/*
 * Writes the program's own journal entries, and the mark of which entry the current transaction
 * undoes, choosing by engine. When the connection has a server, each call is a single query on it,
 * so the server's clock, session settings and role fill the entry. Otherwise the undo mark goes
 * through FileJournal and events are an INSERT into [JOURNAL] with the local Clock and
 * JournalIdentity. Both recordRestore overloads key the entry by the backup's file name and store
 * its absolute path as the after-values.
 */
#include "data/Journal.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/FileJournal.h"
#include "data/JournalIdentity.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Journal {

namespace {
// Compact JSON of the map, one line with no spacing, as stored in the after-values column.
QString json(const QVariantMap& what) { return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(what)).toJson(QJsonDocument::Compact)); }
// The absolute path is stored, so the entry names the backup even when source was given relative
// to the working folder.
QVariantMap restoredFrom(const QString& source) { return {{QStringLiteral("SAUVEGARDE"), QFileInfo(source).absoluteFilePath()}}; }
}

// On a server the mark is the setting tolve.annule, set with is_local true so it ends with the
// transaction; an entry of 0 or below is sent as an empty text.
void setUndone(Connection& c, long long entry) {
    if (ServerConnection* server = c.server()) {
        // Local to the transaction, as the file's mark is.
        server->query(QStringLiteral("SELECT pg_catalog.set_config('tolve.annule', $1, true)"),
                      {entry > 0 ? QString::number(entry) : QString()});
        return;
    }
    FileJournal::setUndone(c, entry);
}

// Key, person and desk are cut to 255 characters and the table name is left empty. On a server, a
// missing or empty tolve.personne or tolve.poste setting gives 'inconnu'. On a file, the time is
// Clock::now written to the second and person and desk come from JournalIdentity.
void recordEvent(Connection& c, const QString& action, const QString& key, const QVariantMap& what) {
    if (ServerConnection* server = c.server()) {
        // The server's clock and role, as its triggers write them.
        server->query(QStringLiteral(
                          "INSERT INTO tolve.journal (date_heure, personne, poste, role_serveur, nom_table, cle, action, apres) "
                          "VALUES (localtimestamp(0), coalesce(nullif(current_setting('tolve.personne', true), ''), 'inconnu'), "
                          "coalesce(nullif(current_setting('tolve.poste', true), ''), 'inconnu'), current_user, '', $1, $2, $3)"),
                      {key.left(255), action, json(what)});
        return;
    }
    SqlQuery q(c, QStringLiteral("INSERT INTO [JOURNAL] ([DATE_HEURE], [PERSONNE], [POSTE], [NOM_TABLE], [CLE], [ACTION], [APRES]) "
                                 "VALUES (:At, :Person, :Desk, '', :Key, :Action, :After)"));
    q.bind(QStringLiteral("At"), Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    q.bind(QStringLiteral("Person"), JournalIdentity::person().left(255));
    q.bind(QStringLiteral("Desk"), JournalIdentity::desk().left(255));
    q.bind(QStringLiteral("Key"), key.left(255));
    q.bind(QStringLiteral("Action"), action);
    q.bind(QStringLiteral("After"), json(what));
    q.exec();
}

// Goes through recordEvent, so the engine choice and the 255-character cut of the key apply here
// too.
void recordRestore(Connection& restored, const QString& source) {
    recordEvent(restored, QStringLiteral("restauration"), QFileInfo(source).fileName(), restoredFrom(source));
}

// The same entry recordEvent gives on a server, written directly for a caller that holds only the
// ServerConnection.
void recordRestore(ServerConnection& restored, const QString& source) {
    // The server's clock and the connection's person and desk, as its triggers write them.
    restored.query(QStringLiteral(
                       "INSERT INTO tolve.journal (date_heure, personne, poste, role_serveur, nom_table, cle, action, apres) "
                       "VALUES (localtimestamp(0), coalesce(nullif(current_setting('tolve.personne', true), ''), 'inconnu'), "
                       "coalesce(nullif(current_setting('tolve.poste', true), ''), 'inconnu'), current_user, '', $1, "
                       "'restauration', $2)"),
                   {QFileInfo(source).fileName().left(255), json(restoredFrom(source))});
}

} // namespace Journal
