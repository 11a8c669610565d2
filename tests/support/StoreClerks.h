#pragma once
#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseRules.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "data/TableDataset.h"
#include "missions/MissionRecord.h"
#include "missions/MissionStore.h"
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Clerks working through the program's own stores and tables, each on a connection of
// its own in a thread of its own: absences added (some colliding with another clerk's,
// some of a nature held once), modified and deleted, mission orders added. When the
// server does not answer, a clerk keeps what was typed and saves it again once it does,
// as a clerk would; a save whose answer was lost is looked for before being saved again.
// Every absence a clerk writes carries an amount of its own, which tells its rows apart.
namespace StoreClerks {

struct Absence {
    QString matricule;
    QDate day;
    QString code;
    double amount;
};

struct Result {
    std::vector<Absence> kept;        // what every clerk was told is stored
    std::vector<double> refused;      // amounts the rules refused
    QStringList missions;             // numbers saved
    qint64 unreachable = 0;           // answers lost to the outage, saved again afterwards
    QStringList failures;             // anything else: must stay empty
    std::vector<double> saveMs;       // each save, its waits for the server included
    double percentileMs(double p) const {
        if (saveMs.empty()) return 0;
        std::vector<double> v = saveMs;
        const size_t k = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
        std::nth_element(v.begin(), v.begin() + qsizetype(k), v.end());
        return v[k];
    }
};

inline bool isOutage(const AppError& e) { return dynamic_cast<const ServerUnreachableError*>(&e) != nullptr; }

// Runs one clerk's work; `progress` counts the saves of every clerk.
inline Result clerk(const QString& conninfo, int index, int saves, int employees, std::atomic<int>& progress) {
    Result mine;
    QRandomGenerator random(quint32(1000 + index));
    QElapsedTimer deadline;
    deadline.start();
    constexpr qint64 kGiveUpMs = 90000;
    // Tries until the server answers; false when it never did.
    const auto untilAnswered = [&](const std::function<void()>& action) {
        for (;;) {
            try {
                action();
                return true;
            } catch (const AppError& e) {
                if (!isOutage(e)) throw;
                if (deadline.elapsed() > kGiveUpMs) return false;
                QThread::msleep(50);
            }
        }
    };
    Connection c;
    if (!untilAnswered([&] { c.openServer(conninfo); })) {
        mine.failures << QStringLiteral("clerk %1 never connected").arg(index);
        return mine;
    }
    TableDataset absences(&c, QStringLiteral("FDTableABSSENCE"), QStringLiteral("ABSSENCES"));
    TableDataset missions(&c, QStringLiteral("FDTableMISSION"), QStringLiteral("MISSION_ORDERS"));
    AbsenceStore store(absences);
    MissionStore orders(missions);
    const auto stored = [&](double amount) {
        return SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES WHERE ABS = :A"), {{QStringLiteral("A"), amount}}).toInt();
    };
    int sequence = 0;
    QElapsedTimer t;
    for (int i = 0; i < saves && deadline.elapsed() < kGiveUpMs; ++i, ++progress) {
        const int kind = random.bounded(10);
        t.start();
        try {
            untilAnswered([&] {
                if (!absences.active()) absences.open();
                if (!missions.active()) missions.open();
            });
            if (kind < 6 || mine.kept.empty()) {   // a new absence
                const Absence a{QStringLiteral("S%1").arg(random.bounded(employees) + 1), QDate(2026, 1, 1).addDays(random.bounded(40)),
                                random.bounded(8) == 0 ? QStringLiteral("MAT") : QStringLiteral("CP"), index * 100000.0 + ++sequence};
                bool done = false;
                while (!done) {
                    try {
                        store.add({a.matricule, a.code, a.day, a.amount});
                        mine.kept.push_back(a);
                        done = true;
                    } catch (const RuleRefusal&) {   // the absence rules, in their own words
                        mine.refused.push_back(a.amount);
                        done = true;
                    } catch (const AppError& e) {
                        if (!isOutage(e)) throw;
                        ++mine.unreachable;
                        int found = 0;
                        if (!untilAnswered([&] { found = stored(a.amount); })) throw;
                        if (found > 0) {   // the answer was lost, not the save
                            mine.kept.push_back(a);
                            done = true;
                        }
                    }
                }
            } else if (kind < 8) {   // one of the clerk's absences modified
                Absence& a = mine.kept[size_t(random.bounded(int(mine.kept.size())))];
                const double amount = index * 100000.0 + ++sequence;
                bool modified = false, done = false;
                while (!done) {
                    try {
                        modified = store.modify(a.matricule, QDateTime(a.day, QTime(0, 0)), {a.matricule, a.code, a.day, amount});
                        done = true;
                    } catch (const AppError& e) {
                        if (!isOutage(e)) throw;
                        ++mine.unreachable;
                        // The answer may be what was lost: a retry would then meet its own change.
                        int found = 0;
                        if (!untilAnswered([&] { found = stored(amount); })) throw;
                        if (found > 0) modified = done = true;
                    }
                }
                if (!modified) mine.failures << QStringLiteral("absence %1 lost").arg(a.amount);
                a.amount = amount;
            } else if (kind < 9) {   // one deleted
                const size_t k = size_t(random.bounded(int(mine.kept.size())));
                const Absence a = mine.kept[k];
                bool gone = false;
                while (!gone) {
                    try {
                        store.remove(a.matricule, QDateTime(a.day, QTime(0, 0)));
                        gone = true;
                    } catch (const AppError& e) {
                        if (!isOutage(e)) throw;
                        ++mine.unreachable;
                        int found = 1;
                        if (!untilAnswered([&] { found = stored(a.amount); })) throw;
                        gone = found == 0;
                    }
                }
                mine.kept.erase(mine.kept.begin() + qsizetype(k));
            } else {   // a mission order
                MissionRecord m;
                m.number = QStringLiteral("2026/1/%1/%2").arg(index + 1).arg(++sequence, 3, 10, QLatin1Char('0'));
                m.matricule = QStringLiteral("S1");
                m.created = QDateTime(QDate(2026, 1, 2), QTime(9, 0));
                m.startDate = QDate(2026, 1, 3);
                m.place = QStringLiteral("Oran");
                bool done = false;
                while (!done) {
                    try {
                        orders.add(m);
                        done = true;
                    } catch (const AppError& e) {
                        if (!isOutage(e)) throw;
                        ++mine.unreachable;
                        if (!untilAnswered([&] { done = orders.exists(m.number); })) throw;
                    }
                }
                mine.missions << m.number;
            }
        } catch (const AppError& e) {
            mine.failures << QStringLiteral("clerk %1: %2").arg(index).arg(e.text());
        }
        mine.saveMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return mine;
}

// Runs the clerks at once, and `meanwhile` (in this thread) once `after` saves are done.
inline Result run(const QString& conninfo, int clerks, int savesEach, int employees, int after,
                  const std::function<void()>& meanwhile) {
    Result total;
    QMutex mutex;
    std::atomic<int> progress{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int k = 0; k < clerks; ++k) {
        threads.emplace_back(QThread::create([&, k] {
            const Result mine = clerk(conninfo, k, savesEach, employees, progress);
            QMutexLocker lock(&mutex);
            total.kept.insert(total.kept.end(), mine.kept.begin(), mine.kept.end());
            total.refused.insert(total.refused.end(), mine.refused.begin(), mine.refused.end());
            total.missions << mine.missions;
            total.unreachable += mine.unreachable;
            total.failures << mine.failures;
            total.saveMs.insert(total.saveMs.end(), mine.saveMs.begin(), mine.saveMs.end());
        }));
        threads.back()->start();
    }
    QElapsedTimer waited;
    waited.start();
    while (progress < after && waited.elapsed() < 60000) QThread::msleep(10);
    if (meanwhile) meanwhile();
    for (auto& t : threads) t->wait();
    return total;
}

} // namespace StoreClerks
