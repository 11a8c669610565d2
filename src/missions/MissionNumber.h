#pragma once
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

class QueryDataset;

// Mission numbers: year/month/day/sequence of the day the order is created,
// "2026/4/12/001". The sequence counts the orders created that day; a number that an
// order already holds (one created on another day, or a later one of the day once an
// earlier one was deleted) is passed over, so a proposed number is always free.
namespace MissionNumber {

// "%d/%d/%d/%.3d": no leading zeros in month and day, at least three digits of sequence.
QString format(const QDate& day, int sequence);

// The day's count plus one, or the first sequence above it whose number nobody holds.
int freeSequence(const QDate& day, int createdThatDay, const QSet<QString>& taken);

// The SQL text the count query receives; START_DATE and END_DATE bound the day.
QString countSql();

// The number proposed at `now`: the day's orders counted through countQuery (the data
// module's FDQuery1, whose SQL text is replaced and which is left closed), then the
// numbers already taken skipped. Throws AppError.
QString propose(QueryDataset& countQuery, const QDateTime& now);

} // namespace MissionNumber
