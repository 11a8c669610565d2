#pragma once
#include "data/Engine.h"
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
class ServerStatement : public EngineStatement {
public:
    ServerStatement(ServerConnection& c, const QString& sql);
    ~ServerStatement() override;
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    QStringList parameterNames() const override { return m_names; }   // for $1, $2...; empty when positional
    void bind(int index1, const QVariant& value) override;           // throws AppError out of range
    void bindText(int index1, const QByteArray& utf8) override { bind(index1, QString::fromUtf8(utf8)); }
    bool next() override;                                             // throws AppError (ServerError)
    void reset() override;                                            // to run again, bindings kept
    void clearBindings() override;

    // Columns are known from the server's description of the statement, without running it.
    int columnCount() const override;
    QString columnName(int i) const override;
    QString declaredType(int i) const override;   // the embedded engine's name of the column's type
    bool isNull(int i) const override;
    const char* utf8(int i) const override;       // null for a null value
    int bytes(int i) const override;
    double real(int i) const override;
    qint64 integer(int i) const override;
    QVariant value(int i) const override;

private:
    void run();
    void translate();
    void describe() const;
    std::vector<unsigned> types() const;
    bool m_describedOnly = false;
    ServerConnection& m_conn;
    QString m_sql;     // the program's text
    QString m_text;    // as the server reads it
    QChar m_separator; // the regional decimal separator it was translated with
    QStringList m_names;
    QList<int> m_untyped;   // parameters whose type comes from their value
    QVariantList m_params;
    pg_result* m_result = nullptr;
    int m_row = -1;
};
