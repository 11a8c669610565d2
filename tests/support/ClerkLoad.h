#pragma once
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <thread>
#include <vector>

// Several clerks saving at once on one server, each on a connection of its own, as fast
// as they can: absences for employees and days drawn at random (so that some collide),
// and mission orders numbered by reading the highest number and adding one, saved again
// with the next number when another clerk took it first. Shared by a test and a benchmark.
namespace ClerkLoad {

struct Result {
    qint64 absencesSaved = 0;
    QMap<QString, qint64> refusedBy;   // constraint -> absences refused by it
    qint64 missionsSaved = 0;
    qint64 missionRetries = 0;
    QStringList failures;              // anything else: must stay empty
    std::vector<double> saveMs;        // one a save, retries included
    double percentileMs(double p) const {
        if (saveMs.empty()) return 0;
        std::vector<double> v = saveMs;
        const size_t k = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
        std::nth_element(v.begin(), v.begin() + k, v.end());
        return v[k];
    }
};

// The program's tables, `employees` employees, a nature that allows duplication (CP)
// and one held once (MAT).
inline void prepare(ServerConnection& c, int employees) {
    ServerSchema::create(c);
    c.query(QStringLiteral("INSERT INTO salaries (matricule, nom) "
                           "SELECT 'S' || i, 'Nom ' || i FROM generate_series(1, $1) i"), {employees});
    c.exec(QStringLiteral("INSERT INTO nature_abs (code_na, duplicate) VALUES ('CP', true), ('MAT', false)"));
}

inline Result run(const QString& conninfo, int clerks, int absencesEach, int missionsEach, int employees, quint32 seed) {
    Result total;
    QMutex mutex;
    std::vector<std::thread> threads;
    for (int clerk = 0; clerk < clerks; ++clerk) {
        threads.emplace_back([&, clerk] {
            Result mine;
            try {
                ServerConnection c(conninfo);
                QRandomGenerator random(seed + quint32(clerk));
                QElapsedTimer t;
                for (int i = 0; i < absencesEach; ++i) {
                    const QString matricule = QStringLiteral("S%1").arg(random.bounded(employees) + 1);
                    const QDate day = QDate(2026, 1, 1).addDays(random.bounded(60));
                    const QString code = random.bounded(10) == 0 ? QStringLiteral("MAT") : QStringLiteral("CP");
                    t.start();
                    try {
                        c.query(QStringLiteral("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) "
                                               "VALUES ($1, $2, $3, 1)"),
                                {matricule, QDateTime(day, QTime(0, 0)), code});
                        ++mine.absencesSaved;
                    } catch (const ServerError& e) {
                        if (e.isUniqueViolation()) ++mine.refusedBy[e.constraint()];
                        else mine.failures << e.text();
                    }
                    mine.saveMs.push_back(double(t.nsecsElapsed()) / 1e6);
                }
                for (int i = 0; i < missionsEach; ++i) {
                    t.start();
                    for (;;) {
                        const qlonglong next = c.scalar(QStringLiteral(
                            "SELECT coalesce(max(substr(n_mission, 6)::integer), 0) + 1 FROM mission_orders")).toLongLong();
                        try {
                            c.query(QStringLiteral("INSERT INTO mission_orders (n_mission, matricule_sa) VALUES ($1, $2)"),
                                    {QStringLiteral("2026/%1").arg(next, 5, 10, QLatin1Char('0')), QStringLiteral("S1")});
                            ++mine.missionsSaved;
                            break;
                        } catch (const ServerError& e) {
                            if (!e.isUniqueViolation()) {
                                mine.failures << e.text();
                                break;
                            }
                            ++mine.missionRetries;
                        }
                    }
                    mine.saveMs.push_back(double(t.nsecsElapsed()) / 1e6);
                }
            } catch (const AppError& e) {
                mine.failures << e.text();
            }
            QMutexLocker lock(&mutex);
            total.absencesSaved += mine.absencesSaved;
            for (auto it = mine.refusedBy.cbegin(); it != mine.refusedBy.cend(); ++it) total.refusedBy[it.key()] += it.value();
            total.missionsSaved += mine.missionsSaved;
            total.missionRetries += mine.missionRetries;
            total.failures << mine.failures;
            total.saveMs.insert(total.saveMs.end(), mine.saveMs.begin(), mine.saveMs.end());
        });
    }
    for (auto& t : threads) t.join();
    return total;
}

} // namespace ClerkLoad
