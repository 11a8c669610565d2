#pragma once
#include "data/QueryDataset.h"
#include "support/TestDatabase.h"
#include <QVariant>
#include <memory>

// A small company written row by row for the export's rules.
class ExportFixture {
public:
    ExportFixture();

    Connection& connection() { return m_db.connection(); }
    TestDatabase& database() { return m_db; }
    QString folder() const { return m_db.folder(); }

    void employee(const QString& matricule, const QVariant& nom, const QVariant& centre = QVariant(), bool blocked = false);
    // threshold stored as the program stores a single.
    void nature(const QString& code, const QVariant& rubric, const QString& unit = "Jours", bool reducesAllowance = false,
                const QVariant& threshold = QVariant());
    void absence(const QVariant& matricule, const QString& date, const QVariant& code, const QVariant& amount);

    void run(const QString& sql, const QVariantList& values);

    // A dataset on the fixture's connection, standing for FDQueryPCPAIE.
    QueryDataset& dataset();

private:
    TestDatabase m_db;
    std::unique_ptr<QueryDataset> m_dataset;
};
