#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class ServerConnection;
struct pg_result;

// One statement of the program's SQL run on the server (translated by ServerDialect):
// parameters bound by position, or by name through parameterNames(); run at the first
// next(), its whole result then read row by row. Values read as the embedded engine
// gives them: booleans as 0/1, date-times as "YYYY-MM-DD HH:MM:SS", numbers, text.
class ServerStatement {
public:
    ServerStatement(ServerConnection& c, const QString& sql);
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    QStringList parameterNames() const { return m_names; }   // for $1, $2...; empty when positional
    void bind(int index1, const QVariant& value);           // throws AppError out of range
    bool next();                                             // throws AppError (ServerError)
    void reset();                                            // to run again, bindings kept

    // Columns are known from the server's description of the statement, without running it.
    int columnCount() const;
    QString columnName(int i) const;
    QString declaredType(int i) const;   // the embedded engine's name of the column's type
    bool isNull(int i) const;
    const char* utf8(int i) const;       // null for a null value
    int bytes(int i) const;
    double real(int i) const;
    qint64 integer(int i) const;
    QVariant value(int i) const;

private:
    void run();
    void describe() const;
    std::vector<unsigned> types() const;
    bool m_describedOnly = false;
    ServerConnection& m_conn;
    QString m_text;
    QStringList m_names;
    QList<int> m_untyped;   // parameters whose type comes from their value
    QVariantList m_params;
    pg_result* m_result = nullptr;
    int m_row = -1;
};
