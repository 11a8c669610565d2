/*
 * Reads an Access file through libmdb. The constructor checks the file's signature, opens it,
 * reads its catalog of tables and keeps the handle until destruction. tableNames and read both
 * walk that catalog. read binds one text buffer per column, fetches the rows one by one and turns
 * each value into the Qt type matching the column's library type. Dates are read from the row's
 * raw bytes and converted by dateFromDouble. Failures are thrown as AppError with French messages.
 */
#include "import/AccessFile.h"
#include "data/AppError.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <mdbtools.h>
#include <vector>

namespace {
constexpr size_t kBindSize = 256 * 1024;   // the longest memo read whole

// The name shown with each column; an unlisted type shows as "Type" followed by its number.
QString typeName(int type) {
    switch (type) {
    case MDB_BOOL: return QStringLiteral("Boolean");
    case MDB_BYTE: return QStringLiteral("Byte");
    case MDB_INT: return QStringLiteral("Integer");
    case MDB_LONGINT: return QStringLiteral("Long Integer");
    case MDB_MONEY: return QStringLiteral("Currency");
    case MDB_FLOAT: return QStringLiteral("Single");
    case MDB_DOUBLE: return QStringLiteral("Double");
    case MDB_DATETIME: return QStringLiteral("DateTime");
    case MDB_BINARY: return QStringLiteral("Binary");
    case MDB_TEXT: return QStringLiteral("Text");
    case MDB_OLE: return QStringLiteral("OLE");
    case MDB_MEMO: return QStringLiteral("Memo/Hyperlink");
    case MDB_REPID: return QStringLiteral("Replication ID");
    case MDB_NUMERIC: return QStringLiteral("Numeric");
    default: return QStringLiteral("Type %1").arg(type);
    }
}
}

bool AccessFile::hasAccessSignature(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(32);
    // The 15 bytes from offset 4 are compared with either engine's signature; an unreadable or
    // shorter file is not taken as Access.
    return head.size() >= 19 && head.mid(4, 15) == "Standard Jet DB" ? true : head.mid(4, 15) == "Standard ACE DB";
}

AccessFile::AccessFile(const QString& path) : m_path(path) {
    if (!hasAccessSignature(path))
        throw AppError(QStringLiteral("Le fichier %1 n'est pas une base de données Access.").arg(path));
    MdbHandle* mdb = mdb_open(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), MDB_NOFLAGS);
    // A file that opens but whose table catalog cannot be read is closed before the error is
    // thrown.
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (mdb) mdb_close(mdb);
        throw AppError(QStringLiteral("La base de données Access %1 ne peut pas être lue.").arg(path));
    }
    // The bind size lets read fetch a memo of up to kBindSize bytes; booleans formatted as numbers
    // make a yes arrive as "1".
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(mdb);
    m_handle = mdb;
}

AccessFile::~AccessFile() {
    if (m_handle) mdb_close(static_cast<MdbHandle*>(m_handle));
}

QStringList AccessFile::tableNames() const {
    auto* mdb = static_cast<MdbHandle*>(m_handle);
    QStringList names;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // Entries of other object types and system tables are skipped.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(const_cast<MdbCatalogEntry*>(entry))) continue;
        names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

// Example: -1.25 gives whole -1 and fraction 0.25, so 29/12/1899 06:00; 2.5 gives 01/01/1900
// 12:00.
QDateTime AccessFile::dateFromDouble(double days) {
    // Before 30/12/1899 the whole days count down and the fraction still counts the time forwards.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 d = qint64(whole);
    // A fraction that rounds to a whole day, such as 0.9999999999, carries one day away from zero
    // instead of giving 24:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        d += days < 0 ? -1 : 1;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(d), QTime(0, 0).addMSecs(int(ms)));
}

AccessFile::Table AccessFile::read(const QString& name) const {
    auto* mdb = static_cast<MdbHandle*>(m_handle);
    MdbCatalogEntry* found = nullptr;
    // Names are matched letter case aside, and the first matching table is used.
    for (unsigned int i = 0; i < mdb->num_catalog && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            found = entry;
    }
    if (!found) throw AppError(QStringLiteral("La base de données Access %1 n'a pas de table %2.").arg(m_path, name));
    MdbTableDef* def = mdb_read_table(found);
    if (!def) throw AppError(QStringLiteral("La table %1 de la base Access %2 ne peut pas être lue.").arg(name, m_path));
    // Frees the table definition on every way out of read, thrown errors included.
    struct Free {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } freeDef{def};
    if (!mdb_read_columns(def)) throw AppError(QStringLiteral("Les colonnes de la table %1 ne peuvent pas être lues.").arg(name));
    mdb_rewind_table(def);

    Table table;
    table.name = QString::fromUtf8(def->name);
    const unsigned int n = def->num_cols;
    // One buffer per column, a byte longer than the bind size, plus its length, bound by 1-based
    // column number; each fetch rewrites them.
    std::vector<std::vector<char>> values(n, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(n, 0);
    for (unsigned int c = 0; c < n; ++c) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        table.columns.append({QString::fromUtf8(col->name), col->col_type, typeName(col->col_type)});
        mdb_bind_column(def, int(c) + 1, values[c].data(), &lengths[c]);
    }
    while (mdb_fetch_row(def)) {
        QVariantList row;
        row.reserve(int(n));
        for (unsigned int c = 0; c < n; ++c) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            // A length of zero means null, except for yes/no, where the empty text reads as false.
            if (lengths[c] == 0 && col->col_type != MDB_BOOL) {
                row.append(QVariant());
                continue;
            }
            const QString text = QString::fromUtf8(values[c].data(), lengths[c]);
            switch (col->col_type) {
            case MDB_BOOL: row.append(text == u"1"); break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT: row.append(text.toLongLong()); break;
            case MDB_MONEY:
            case MDB_FLOAT:
            case MDB_DOUBLE:
            case MDB_NUMERIC: row.append(text.toDouble()); break;
            case MDB_DATETIME:
                // Read from the row itself: the library's text of a date before 1900 or after 9999 is wrong.
                row.append(col->cur_value_len == 8 ? QVariant(dateFromDouble(mdb_get_double(def->entry->mdb->pg_buf, col->cur_value_start)))
                                                   : QVariant());
                break;
            // Binary and OLE data are never kept: such columns are null in every row.
            case MDB_OLE:
            case MDB_BINARY: row.append(QVariant()); break;
            default: row.append(text); break;
            }
        }
        table.rows.append(row);
    }
    return table;
}
