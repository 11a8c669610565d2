/*
 * Proposes the next free mission number for a day. It counts the day's orders through a reusable
 * query, then reads every number already carrying that day's prefix and moves the sequence past
 * them. format and numbersOf must build the same year/month/day prefix, or the skip would not see
 * the numbers already taken.
 */
#include "missions/MissionNumber.h"
#include "data/AppError.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"

namespace MissionNumber {

QString format(const QDate& day, int sequence) {
    // %.3d pads to at least three digits and never truncates: 7 gives "007", 1234 gives "1234".
    return QString::asprintf("%d/%d/%d/%.3d", day.year(), day.month(), day.day(), sequence);
}

int freeSequence(const QDate& day, int createdThatDay, const QSet<QString>& taken) {
    // With 2 orders that day and sequences 3 and 4 already taken, this tries 3 and then 4, and
    // returns 5.
    int sequence = createdThatDay + 1;
    while (taken.contains(format(day, sequence))) ++sequence;
    return sequence;
}

QString countSql() {
    return QStringLiteral("SELECT COUNT(*) as NB FROM MISSION_ORDERS WHERE DATE_CREATION >= :START_DATE AND DATE_CREATION < :END_DATE");
}

namespace {

int countCreatedOn(QueryDataset& q, const QDate& day) {
    q.close();
    q.setSql(countSql());
    // Stored date-times are text to the second; the end bound keeps its milliseconds so
    // that an order created at 23:59:59 still counts.
    q.setParam(QStringLiteral("START_DATE"), SqlValue::dateTimeText(QDateTime(day, QTime(0, 0))));
    q.setParam(QStringLiteral("END_DATE"), SqlValue::dateTimeText(QDateTime(day, QTime(23, 59, 59))) + QStringLiteral(".999"));
    q.open();
    // An empty result counts as 0 orders.
    const int count = q.isEmpty() ? 0 : int(q.fieldByName(QStringLiteral("NB")).asInteger());
    q.close();
    return count;
}

QSet<QString> numbersOf(Connection& c, const QDate& day) {
    SqlQuery q(c, QStringLiteral("SELECT N_MISSION FROM MISSION_ORDERS WHERE N_MISSION LIKE :PREFIX"));
    // Same prefix form as format, followed by "%", so only that day's numbers match, whatever the
    // sequence length.
    q.bind(QStringLiteral("PREFIX"), QString::asprintf("%d/%d/%d/", day.year(), day.month(), day.day()) + u'%');
    QSet<QString> numbers;
    while (q.next()) numbers.insert(q.textValue(0));
    return numbers;
}

} // namespace

QString propose(QueryDataset& countQuery, const QDateTime& now) {
    const QDate day = now.date();
    const int count = countCreatedOn(countQuery, day);
    // numbersOf needs the dataset's connection; without it the proposal fails with an AppError.
    if (!countQuery.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return format(day, freeSequence(day, count, numbersOf(*countQuery.connection(), day)));
}

} // namespace MissionNumber
