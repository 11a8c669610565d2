/*
 * Maps Holiday values to and from rows of JOURS_FERIES through bound SQL parameters on the shared
 * Connection. Reads select kColumns in a fixed order that read() takes by position. A day is
 * stored as a timestamp and looked up as the range from its midnight up to the next one. Every
 * write runs inside atomically(), validates first and reads the row back, so the caller gets what
 * the database holds. propose() adds the year's proposed holidays through insert(), skipping those
 * already present by code or by label on the day.
 */
#include "holidays/HolidayStore.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "data/TableStore.h"
#include "holidays/HolidayProposal.h"
#include "holidays/HolidayValidation.h"

namespace {

// read() takes these by index, 0 to 6, so the order here must match it.
const QString kColumns = QStringLiteral("ID, [DATE], LIBELLE, LIBELLE_A, RELIGIEUX, CONFIRME, CODE_JF");

// Every lookup by day uses this midnight and the next one as bounds, so a stored value at any time
// of that day falls inside the range.
QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// An empty text is stored as NULL rather than as an empty string.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

Holiday read(const SqlQuery& q) {
    Holiday h;
    h.id = q.intValue(0);
    h.date = SqlValue::toDateTime(q.value(1)).date();
    h.label = q.textValue(2);
    h.labelArabic = q.textValue(3);
    h.religious = q.value(4).toBool();
    h.confirmed = q.value(5).toBool();
    h.code = q.textValue(6);
    return h;
}

std::vector<Holiday> readAll(SqlQuery& q) {
    std::vector<Holiday> all;
    while (q.next()) all.push_back(read(q));
    return all;
}

QString quotedLabel(const Holiday& h) { return QStringLiteral("« %1 » du %2").arg(h.label, Regional::shortDate(h.date)); }

} // namespace

std::vector<Holiday> HolidayStore::between(const QDate& first, const QDate& last) const {
    // A file opened read-only keeps the layout of the build that wrote it: no holiday then.
    if (!m_conn.hasTable(QLatin1String(kTable))) return {};
    SqlQuery q(m_conn, QStringLiteral("SELECT %1 FROM JOURS_FERIES WHERE [DATE] >= :First AND [DATE] < :After ORDER BY [DATE], ID")
                           .arg(kColumns));
    q.bind(QStringLiteral("First"), midnight(first));
    // The upper bound is exclusive. For first = last = 5 July 2025, the range runs from 5 July
    // 00:00 up to, but not including, 6 July 00:00: exactly one day.
    q.bind(QStringLiteral("After"), midnight(last.addDays(1)));
    return readAll(q);
}

std::vector<Holiday> HolidayStore::ofYear(int year) const { return between(QDate(year, 1, 1), QDate(year, 12, 31)); }

// An invalid date gives an empty list without querying.
std::vector<Holiday> HolidayStore::on(const QDate& date) const { return date.isValid() ? between(date, date) : std::vector<Holiday>{}; }

std::optional<Holiday> HolidayStore::byId(qint64 id) const {
    SqlQuery q(m_conn, QStringLiteral("SELECT %1 FROM JOURS_FERIES WHERE ID = :Id").arg(kColumns));
    q.bind(QStringLiteral("Id"), id);
    // No row, for instance one deleted by another desk, gives nullopt, which callers turn into
    // their own message.
    if (!q.next()) return std::nullopt;
    return read(q);
}

void HolidayStore::checkWritable(const Holiday& h, qint64 ignoredId) const {
    // Validation comes before the query, so an invalid date is never bound.
    if (const auto failure = HolidayValidation::firstFailure(h)) throw AppError(failure->message);
    // Labels are compared under the FRENCH_NOCASE collation. ID <> :Id leaves out the row being
    // edited; insert passes 0, the id of a holiday not yet stored.
    SqlQuery q(m_conn, QStringLiteral("SELECT COUNT(*) FROM JOURS_FERIES WHERE [DATE] >= :Day AND [DATE] < :Next "
                                      "AND LIBELLE = :Label COLLATE FRENCH_NOCASE AND ID <> :Id"));
    q.bind(QStringLiteral("Day"), midnight(h.date));
    q.bind(QStringLiteral("Next"), midnight(h.date.addDays(1)));
    // Trimmed the way insert and update store it, so " Achoura " is found as a duplicate of a
    // stored "Achoura".
    q.bind(QStringLiteral("Label"), h.label.trimmed());
    q.bind(QStringLiteral("Id"), ignoredId);
    if (q.next() && q.intValue(0) > 0)
        throw AppError(QStringLiteral("Le jour férié %1 existe déjà").arg(quotedLabel(h)));
}

Holiday HolidayStore::insert(const Holiday& h) {
    Holiday stored;
    atomically(m_conn, [&] {
        checkWritable(h, 0);
        const TableStore table(&m_conn, QLatin1String(kTable));
        // Values follow the table's own field list. A column not matched below keeps an empty
        // QVariant.
        const QList<FieldDef> fields = table.describe();
        Row values(size_t(fields.size()));
        for (int i = 0; i < fields.size(); ++i) {
            const QString& name = fields[i].name;
            QVariant& v = values[size_t(i)];
            // Names are compared without case, so a field described as "date" still matches.
            if (name.compare(u"DATE", Qt::CaseInsensitive) == 0) v = midnight(h.date);
            else if (name.compare(u"LIBELLE", Qt::CaseInsensitive) == 0) v = h.label.trimmed();
            else if (name.compare(u"LIBELLE_A", Qt::CaseInsensitive) == 0) v = textOrNull(h.labelArabic.trimmed());
            else if (name.compare(u"RELIGIEUX", Qt::CaseInsensitive) == 0) v = h.religious;
            else if (name.compare(u"CONFIRME", Qt::CaseInsensitive) == 0) v = h.confirmed;
            else if (name.compare(u"CODE_JF", Qt::CaseInsensitive) == 0) v = textOrNull(h.code);
        }
        // The row returned carries the key. The holiday is read back by that key, so its id and
        // stored values reach the caller; without a key field, stored stays a default Holiday with
        // id 0.
        const Row row = table.insert(fields, values);
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].isKey) stored = byId(row[size_t(i)].toLongLong()).value_or(Holiday{});
    });
    return stored;
}

Holiday HolidayStore::update(const Holiday& before, const Holiday& after) {
    Holiday stored;
    atomically(m_conn, [&] {
        // before.id is excluded, so saving a holiday whose label and day are unchanged does not
        // collide with itself.
        checkWritable(after, before.id);
        // Written only over the row as it was read, so a change another desk made
        // meanwhile is never overwritten: the row read back then differs.
        SqlQuery q(m_conn, QStringLiteral(
            "UPDATE JOURS_FERIES SET [DATE] = :Date, LIBELLE = :Label, LIBELLE_A = :LabelA, RELIGIEUX = :Religious, "
            "CONFIRME = :Confirmed WHERE ID = :Id AND [DATE] = :OldDate AND COALESCE(LIBELLE, '') = :OldLabel "
            "AND COALESCE(LIBELLE_A, '') = :OldLabelA AND RELIGIEUX = :OldReligious AND CONFIRME = :OldConfirmed"));
        q.bind(QStringLiteral("Date"), midnight(after.date));
        q.bind(QStringLiteral("Label"), after.label.trimmed());
        q.bind(QStringLiteral("LabelA"), textOrNull(after.labelArabic.trimmed()));
        q.bind(QStringLiteral("Religious"), after.religious);
        q.bind(QStringLiteral("Confirmed"), after.confirmed);
        q.bind(QStringLiteral("Id"), before.id);
        q.bind(QStringLiteral("OldDate"), midnight(before.date));
        // Compared against COALESCE(LIBELLE, ''), so a NULL column matches an empty label in
        // `before`; the same holds for the Arabic label below.
        q.bind(QStringLiteral("OldLabel"), before.label);
        q.bind(QStringLiteral("OldLabelA"), before.labelArabic);
        q.bind(QStringLiteral("OldReligious"), before.religious);
        q.bind(QStringLiteral("OldConfirmed"), before.confirmed);
        // When another desk changed or deleted the row, the WHERE matches nothing and the UPDATE
        // changes nothing without error. The read-back below tells these cases apart.
        q.exec();
        const std::optional<Holiday> now = byId(before.id);
        if (!now) throw AppError(QStringLiteral("Le jour férié %1 a été supprimé par un autre poste entre-temps").arg(quotedLabel(before)));
        // The expected row is `after` normalised the way the UPDATE stored it: id of `before`,
        // labels trimmed. CODE_JF is not written, so it is taken from the row itself.
        Holiday expected = after;
        expected.id = before.id;
        expected.label = after.label.trimmed();
        expected.labelArabic = after.labelArabic.trimmed();
        expected.code = now->code;
        // Compares every field, the date included. Any difference means the UPDATE did not apply
        // and the row holds another desk's values.
        if (*now != expected)
            throw AppError(QStringLiteral("Le jour férié %1 a été modifié par un autre poste depuis qu'il a été lu : "
                                          "vos modifications n'ont pas été enregistrées").arg(quotedLabel(before)));
        stored = *now;
    });
    return stored;
}

void HolidayStore::remove(const Holiday& h) {
    atomically(m_conn, [&] {
        // Checked first, so deleting a row that is already gone is reported instead of silently
        // deleting nothing.
        if (!byId(h.id)) throw AppError(QStringLiteral("Le jour férié %1 a été supprimé par un autre poste entre-temps").arg(quotedLabel(h)));
        SqlQuery q(m_conn, QStringLiteral("DELETE FROM JOURS_FERIES WHERE ID = :Id"));
        q.bind(QStringLiteral("Id"), h.id);
        q.exec();
    });
}

std::vector<Holiday> HolidayStore::propose(int year) {
    // The same range forYear accepts, checked before the transaction opens.
    if (year < HolidayProposal::kFirstYear || year > HolidayProposal::kLastYear)
        throw AppError(QStringLiteral("L'année doit être comprise entre %1 et %2").arg(HolidayProposal::kFirstYear).arg(HolidayProposal::kLastYear));
    std::vector<Holiday> added;
    atomically(m_conn, [&] {
        for (const Holiday& h : HolidayProposal::forYear(year)) {
            // A proposal is skipped when its code is anywhere in the table, so AID_FITR_1/1447
            // moved a day later by the clerk is still found. It is also skipped when the same
            // label already stands on that day.
            SqlQuery q(m_conn, QStringLiteral("SELECT COUNT(*) FROM JOURS_FERIES WHERE CODE_JF = :Code OR ([DATE] >= :Day AND "
                                              "[DATE] < :Next AND LIBELLE = :Label COLLATE FRENCH_NOCASE)"));
            q.bind(QStringLiteral("Code"), h.code);
            q.bind(QStringLiteral("Day"), midnight(h.date));
            q.bind(QStringLiteral("Next"), midnight(h.date.addDays(1)));
            q.bind(QStringLiteral("Label"), h.label);
            if (q.next() && q.intValue(0) > 0) continue;
            // Each holiday added is read back with its new id. Since forYear sorts by date,
            // `added` is in date order too.
            added.push_back(insert(h));
        }
    });
    return added;
}

QString HolidayStore::describe(const std::vector<Holiday>& holidays) {
    QStringList parts;
    // An unconfirmed holiday gets the suffix, so the status line shows what still waits for
    // confirmation.
    for (const Holiday& h : holidays) parts << (h.confirmed ? h.label : h.label + QStringLiteral(" (à confirmer)"));
    return parts.join(QStringLiteral(" ; "));
}
