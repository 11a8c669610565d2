#pragma once
#include "support/QStringPrinter.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// A small company for the register's tests, on a fresh database with the data module open:
//   cost centres 100, 200; functions 1, 2; contract types CDI, CDD and "A - B";
//   employees 1 BENALI Karim (active), 2 O'NEIL Sean (active, sex stored "m", situation "CÉLIBATAIRE", cost
//   centre 999 that does not exist), 3 MANSOURI Omar (active, no dates, situation "célibataire"),
//   10 HADDAD Leila (left), 11 BENSALAH Nadia (left).
// "Today" is fixed at 9 March 2026, 10:00.
class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A column of one employee, read from the database itself.
    QVariant stored(const QString& matricule, const QString& column);
    int employeeCount();

    static QDate today() { return QDate(2026, 3, 9); }

    FakeMessageService messages;
    std::unique_ptr<TestDatabase> db;
};
