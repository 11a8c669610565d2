/*
 * Checks AccessFile's reader against mdb-export on every table of every sample file. Each value is
 * compared as a raw variant with the export's CSV text, and again after CellValue reads it as the
 * program's column of that type would. The test is skipped when the samples folder or mdb-export
 * is absent. A second test checks dateFromDouble on day counts beyond what the export can show,
 * and checks that an xlsx file is not taken for Access.
 */
#include "import/AccessFile.h"
#include "import/CellValue.h"
#include "import/CsvReader.h"
#include "support/QStringPrinter.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {
QString samplesFolder() {
    const QByteArray env = qgetenv("TOLVE_ACCESS_SAMPLES");
    return env.isEmpty() ? QStringLiteral(TOLVE_ACCESS_SAMPLES_DEFAULT) : QString::fromLocal8Bit(env);
}

// The table as mdb-export writes it, dates as yyyy-MM-dd HH:mm:ss, read back as CSV.
SheetData exported(const QString& file, const QString& table) {
    QProcess p;
    // mdb-export names tables and writes text in the locale's character set: UTF-8 whatever the machine's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    // -D and -T write dates and timestamps in the very format that the DateTime branch parses
    // back.
    p.start("mdb-export", {"-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", file, table});
    // Waits up to 60 s. A timeout or a non-zero exit yields an empty sheet, which then fails the
    // row-count check.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return CsvReader::parse(QString::fromUtf8(p.readAllStandardOutput()), table);
}
}

// Every value of every table of the samples, as the reader gives it, against mdb-export's
// text of it, and read as the program's column of that type reads it.
TEST(AccessReading, EverySampleValueAsMdbExportGivesIt) {
    const QDir dir(samplesFolder());
    if (!dir.exists()) GTEST_SKIP() << "Access samples absent: " << dir.path().toStdString();
    if (QProcess::execute("mdb-export", {"--version"}) != 0) GTEST_SKIP() << "mdb-export absent (Debian mdbtools)";
    QSet<QString> typesCompared;
    int values = 0;
    for (const QString& name : dir.entryList({"*.mdb", "*.accdb"}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(AccessFile::hasAccessSignature(path)) << name.toStdString();
        const AccessFile file(path);
        const QStringList tables = file.tableNames();
        EXPECT_FALSE(tables.isEmpty()) << name.toStdString();
        for (const QString& tableName : tables) {
            SCOPED_TRACE((name + " / " + tableName).toStdString());
            const AccessFile::Table table = file.read(tableName);
            const SheetData reference = exported(path, tableName);
            // The export's first row is the header, hence one row more than the reader returns.
            ASSERT_EQ(reference.rows.size(), table.rows.size() + 1);
            for (int c = 0; c < table.columns.size(); ++c) EXPECT_EQ(reference.rows[0].cells.value(c).toString(), table.columns[c].name);
            for (int r = 0; r < table.rows.size(); ++r) {
                const QVariantList& mine = table.rows[r];
                const QVariantList& theirs = reference.rows[r + 1].cells;
                for (int c = 0; c < table.columns.size(); ++c) {
                    const AccessFile::Column& col = table.columns[c];
                    const QVariant& v = mine.value(c);
                    const QString t = theirs.value(c).toString();
                    const std::string where = QStringLiteral("%1 row %2: %3").arg(col.name).arg(r + 1).arg(t).toStdString();
                    const QString h = col.name;
                    // OLE and binary columns come back null from the reader and are not compared
                    // with the export.
                    if (col.typeName == "OLE" || col.typeName == "Binary") {
                        EXPECT_TRUE(v.isNull()) << where;
                        continue;
                    }
                    // Where the export has no value, the reader must give null as well.
                    if (theirs.value(c).isNull()) {
                        EXPECT_TRUE(v.isNull()) << where;
                        continue;
                    }
                    typesCompared << col.typeName;
                    ++values;
                    if (col.typeName == "Text" || col.typeName == "Memo/Hyperlink") {
                        EXPECT_EQ(v.toString(), t) << where;
                        EXPECT_EQ(CellValue::text(v, h, 1 << 20).value, t) << where;
                    } else if (col.typeName == "Boolean") {
                        // True exactly when the export wrote "1".
                        EXPECT_EQ(v, QVariant(t == "1")) << where;
                        EXPECT_EQ(CellValue::yesNo(v, h).value, std::optional<bool>(t == "1")) << where;
                    } else if (col.typeName == "Integer" || col.typeName == "Long Integer" || col.typeName == "Byte") {
                        EXPECT_EQ(v.toLongLong(), t.toLongLong()) << where;
                        // An integer read as text must give the export's digits.
                        EXPECT_EQ(CellValue::text(v, h).value, t) << where;
                    } else if (col.typeName == "Single" || col.typeName == "Double" || col.typeName == "Currency") {
                        EXPECT_DOUBLE_EQ(v.toDouble(), t.toDouble()) << where;
                        // value_or(-1) makes a missing number fail unless the export also wrote
                        // -1.
                        EXPECT_DOUBLE_EQ(CellValue::number(v, h).value.value_or(-1), t.toDouble()) << where;
                    } else if (col.typeName == "DateTime") {
                        // ASSERT stops the test at the first date that the reader did not return
                        // as a QDateTime.
                        ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << where;
                        const QDateTime dt = QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss");
                        // mdb-export's text of a date before 1900 or past 9999 is no date ("1900-01-00").
                        if (dt.isValid()) {
                            EXPECT_EQ(v.toDateTime(), dt) << where;
                            EXPECT_EQ(CellValue::date(v, h).value, std::optional<QDate>(dt.date())) << where;
                        } else {
                            // Outside the export's range only the reader's own value can be
                            // checked, and it must still be a valid date.
                            EXPECT_TRUE(v.toDateTime().isValid()) << where;
                        }
                    } else {
                        ADD_FAILURE() << "type not mapped: " << col.typeName.toStdString();
                    }
                }
            }
        }
    }
    // Guards against the samples ceasing to cover a type, and against the comparison passing on
    // too few values.
    for (const char* type : {"Text", "Memo/Hyperlink", "DateTime", "Boolean", "Integer", "Long Integer", "Single", "Currency"})
        EXPECT_TRUE(typesCompared.contains(type)) << type;
    EXPECT_GT(values, 1000);
}

TEST(AccessReading, DatesBeyondWhatTheLibrarysTextShows) {
    struct Case {
        double days;
        QDateTime expected;
    };
    // Days count from 30 December 1899: 46027.5 is noon on 5 January 2026. A negative count moves
    // back whole days, while its fraction still adds forward as the time of day, so -1.25 is 29
    // December 1899 at 06:00, not 18:00.
    for (const Case& c : {Case{0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))}, Case{46027.5, QDateTime(QDate(2026, 1, 5), QTime(12, 0))},
                          Case{2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
                          Case{-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
                          Case{-657434.0, QDateTime(QDate(100, 1, 1), QTime(0, 0))}})
        EXPECT_EQ(AccessFile::dateFromDouble(c.days), c.expected) << c.days;
    // A spreadsheet fixture lacks the Access signature.
    EXPECT_FALSE(AccessFile::hasAccessSignature(QStringLiteral(TOLVE_IMPORT_FIXTURES "/typed.xlsx")));
}
