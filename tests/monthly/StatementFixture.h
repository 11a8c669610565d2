#pragma once
#include "support/TestDatabase.h"
#include <QVariant>
#include <optional>

// A small company written row by row for the statement's rules.
class StatementFixture {
public:
    StatementFixture();

    Connection& connection() { return m_db.connection(); }
    TestDatabase& database() { return m_db; }

    void hours(std::optional<double> monthly);   // the configuration row ID 1 (none when empty)
    void centre(const QString& code, const QString& label);
    void employee(const QString& matricule, const QVariant& nom, const QVariant& centre = QVariant(), bool blocked = false);
    // unit "Jours", "Heures" or anything else; threshold stored as the program stores a single.
    void nature(const QString& code, const QVariant& unit, bool real = true, bool reducesAllowance = false,
                const QVariant& threshold = QVariant());
    void absence(const QString& matricule, const QString& date, const QVariant& code, const QVariant& amount,
                 const QVariant& id = QVariant());

    void run(const QString& sql, const QVariantList& values);

private:
    TestDatabase m_db;
};
