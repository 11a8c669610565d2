// The journal of changes:
//   BM_SaveAbsenceJournaled  an absence added and deleted through the table as absence entry
//                            does, on the file (engine 0) or the server (1), with its journal
//                            entries (1) or without them (0): what the journal costs a save
//   BM_JournalList           the journal's window list at 1,000,000 entries, on the file (0) or
//                            the server (1): opened with its count and first screen, newest
//                            first (filter 0), for one employee (1), for a table and a month (2)
#include "BenchDatabases.h"
#include "BenchServer.h"
#include "absences/AbsenceStore.h"
#include "data/FileJournal.h"
#include "data/QueryDataset.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/TableDataset.h"
#include "journal/JournalQuery.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kEmployees = 1000;

// A copy of the company of its own (a file in a temporary folder, a server database),
// so that what the benchmark writes reaches no other.
struct OwnCopy {
    QTemporaryDir dir;
    QString path;
    QString server;
    OwnCopy(int engine, const QString& name) {
        const QString source = BenchDatabases::path(kEmployees);
        if (engine == 0) {
            path = dir.filePath(QStringLiteral("TOLVE.mdb"));
            QFile::copy(source, path);
            return;
        }
        server = copyToServer(source, name);
    }
    void open(Connection& c) const {
        if (server.isEmpty()) {
            c.setDatabase(path);
            c.open();
        } else {
            c.openServer(server);
        }
    }
};

// The journal switched off for the run: the file's triggers dropped, the server's disabled.
class JournalOff {
public:
    JournalOff(Connection& c, bool off) : m_conn(c), m_server(off && c.isServer()) {
        if (off && !m_server) m_file = std::make_unique<FileJournal::Suspended>(c);
        if (m_server) setServerTrigger("DISABLE");
    }
    ~JournalOff() {
        if (m_server) setServerTrigger("ENABLE");
    }

private:
    void setServerTrigger(const char* state) {
        m_conn.server()->exec(QStringLiteral("ALTER TABLE abssences %1 TRIGGER \"%2\"")
                                  .arg(QLatin1String(state), QLatin1String(ServerSchema::kJournalTrigger)));
    }
    Connection& m_conn;
    bool m_server;
    std::unique_ptr<FileJournal::Suspended> m_file;
};

void BM_SaveAbsenceJournaled(benchmark::State& state) {
    const int engine = int(state.range(0));
    const bool journaled = state.range(1) != 0;
    const OwnCopy copy(engine, QStringLiteral("bench_journal_save"));
    Connection c;
    copy.open(c);
    const JournalOff off(c, !journaled);
    const QString matricule = SqlQuery::scalar(c, QStringLiteral("SELECT MIN(MATRICULE) FROM SALARIES")).toString();
    const QString code = SqlQuery::scalar(c, QStringLiteral("SELECT MIN(CODE_NA) FROM NATURE_ABS WHERE DUPLICATE = True")).toString();
    TableDataset table(&c, QStringLiteral("FDTableABSSENCE"), QStringLiteral("ABSSENCES"));
    table.open();
    benchmark::DoNotOptimize(table.recordCount());
    AbsenceStore store(table);
    const qint64 before = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).toLongLong();
    int day = 0;
    for (auto _ : state) {
        const QDate date = QDate(2030, 1, 1).addDays(day++);
        store.add({matricule, code, date, 1.0});
        store.remove(matricule, QDateTime(date, QTime(0, 0)));
    }
    const qint64 entries = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).toLongLong() - before;
    if (entries != (journaled ? 2 * day : 0)) state.SkipWithError("the journal did not hold what was saved");
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_SaveAbsenceJournaled)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// A million entries over ten years: mostly absences, of the company's employees, by five clerks.
void fillJournal(Connection& c, int entries) {
    if (c.isServer()) {
        c.server()->exec(QStringLiteral(
            "INSERT INTO journal (date_heure, personne, poste, nom_table, cle, matricule, action, avant, apres) "
            "SELECT timestamp '2016-03-01' + (i * interval '5 minutes'), 'commis' || (i % 5), 'POSTE-' || (i % 5), "
            "CASE WHEN i % 10 = 0 THEN 'SALARIES' ELSE 'ABSSENCES' END, (i % 50000)::text, s.matricule, "
            "CASE i % 3 WHEN 0 THEN 'ajout' WHEN 1 THEN 'modification' ELSE 'suppression' END, '{\"ABS\":1}', '{\"ABS\":2}' "
            "FROM generate_series(1, %1) i JOIN (SELECT matricule, row_number() OVER (ORDER BY matricule) - 1 AS n FROM salaries) s "
            "ON s.n = i % %2; ANALYZE journal").arg(entries).arg(kEmployees));
        return;
    }
    c.exec(QStringLiteral(
        "WITH RECURSIVE i(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM i WHERE n < %1), "
        "s AS (SELECT MATRICULE, ROW_NUMBER() OVER (ORDER BY MATRICULE) - 1 AS k FROM SALARIES) "
        "INSERT INTO JOURNAL (DATE_HEURE, PERSONNE, POSTE, NOM_TABLE, CLE, MATRICULE, ACTION, AVANT, APRES) "
        "SELECT datetime('2016-03-01', '+' || (n * 5) || ' minutes'), 'commis' || (n % 5), 'POSTE-' || (n % 5), "
        "CASE WHEN n % 10 = 0 THEN 'SALARIES' ELSE 'ABSSENCES' END, CAST(n % 50000 AS TEXT), s.MATRICULE, "
        "CASE n % 3 WHEN 0 THEN 'ajout' WHEN 1 THEN 'modification' ELSE 'suppression' END, '{\"ABS\":1}', '{\"ABS\":2}' "
        "FROM i JOIN s ON s.k = n % %2; ANALYZE").arg(entries).arg(kEmployees));
}

void BM_JournalList(benchmark::State& state) {
    const int engine = int(state.range(0));
    static std::unique_ptr<OwnCopy> copies[2];
    if (!copies[engine]) {
        copies[engine] = std::make_unique<OwnCopy>(engine, QStringLiteral("bench_journal_list"));
        Connection c;
        copies[engine]->open(c);
        fillJournal(c, 1000000);
    }
    Connection c;
    copies[engine]->open(c);
    JournalFilter filter;
    if (state.range(1) == 1) filter.employee = SqlQuery::scalar(c, QStringLiteral("SELECT MIN(MATRICULE) FROM SALARIES")).toString();
    if (state.range(1) == 2) {
        filter.table = QStringLiteral("SALARIES");
        filter.from = QDate(2020, 5, 1);
        filter.to = QDate(2020, 5, 31);
    }
    int rows = 0;
    for (auto _ : state) {
        const JournalQuery::Text text = JournalQuery::list(filter);
        QueryDataset ds(&c, QStringLiteral("FDQueryJournal"), text.sql);
        ds.setKeyField(QStringLiteral("ID"));
        for (auto it = text.params.cbegin(); it != text.params.cend(); ++it) ds.setParam(it.key(), it.value());
        ds.open();
        rows = ds.recordCount();
        // The window's first screen.
        for (int r = 0; r < std::min(rows, 40); ++r) benchmark::DoNotOptimize(ds.visibleValue(r, 1));
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_JournalList)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
