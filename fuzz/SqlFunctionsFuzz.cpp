// The Access functions and the collation the program registers on SQLite, called with
// any arguments. The input is a function name on the first line, then one argument a
// line: "i:<integer>", "d:<real>", "t:<text>" or "n" for null.
#include "FuzzCheck.h"
#include "data/AppError.h"
#include "data/SqlFunctions.h"
#include "data/SqlValue.h"
#include <QByteArrayList>
#include <QStringList>
#include <cstdint>
#include <sqlite3.h>

namespace {

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        SqlFunctions::registerAll(d);
        return d;
    }();
    return db;
}

// The SQL that calls the function with n arguments.
QByteArray callFor(const QByteArray& name, int n) {
    QByteArrayList marks;
    for (int i = 0; i < n; ++i) marks << "?";
    const QByteArray args = marks.join(',');
    if (name == "LIKE") return "SELECT ? LIKE ?";
    if (name == "COMPARE") return "SELECT ? = ? COLLATE FRENCH_NOCASE, ? < ? COLLATE FRENCH_NOCASE";
    return "SELECT " + name + "(" + args + ")";
}

void bind(sqlite3_stmt* stmt, int index, const QByteArray& arg) {
    const QByteArray v = arg.mid(2);
    if (arg.startsWith("i:")) sqlite3_bind_int64(stmt, index, v.toLongLong());
    else if (arg.startsWith("d:")) sqlite3_bind_double(stmt, index, v.toDouble());
    else if (arg.startsWith("t:")) sqlite3_bind_text(stmt, index, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt, index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArrayList functions = {"Val", "DATEPART", "DATESERIAL", "DAY", "MONTH", "YEAR", "CHOOSE",
                                             "IIF", "CONCAT", "LIKE", "COMPARE"};
    QByteArrayList lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    QByteArray name = lines.takeFirst().trimmed();
    if (!functions.contains(name)) name = functions[name.isEmpty() ? 0 : uchar(name[0]) % functions.size()];
    if (lines.size() > 40) lines = lines.mid(0, 40);

    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = callFor(name, int(lines.size()));
    if (sqlite3_prepare_v2(database(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) return 0;   // wrong argument count
    const int params = sqlite3_bind_parameter_count(stmt);
    for (int i = 0; i < params; ++i) bind(stmt, i + 1, i < lines.size() ? lines[i] : QByteArray("n"));
    if (sqlite3_step(stmt) == SQLITE_ROW && name == "DATESERIAL" && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        // A date the program can store and read back.
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        FUZZ_CHECK(SqlValue::parseDateTime(text).isValid());
    }
    if (name == "COMPARE" && lines.size() >= 2) {
        // The collation is an order: equal both ways, and never less than itself.
        const QString a = QString::fromUtf8(lines[0]), b = QString::fromUtf8(lines[1]);
        FUZZ_CHECK(SqlValue::compareText(a, b) == -SqlValue::compareText(b, a));
        FUZZ_CHECK(SqlValue::compareText(a, a) == 0);
    }
    sqlite3_finalize(stmt);
    return 0;
}
