/*
 * Assertion helpers shared by the statement tests: sameValue compares one cell with an
 * expectation, columnIndex finds a statement column by name, and rowOf returns one employee's row.
 */
#pragma once
#include "monthly/MonthlyStatement.h"
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// Compares a computed value with an expected one: an invalid expectation means
// null; numbers compare as numbers, within rounding.
inline ::testing::AssertionResult sameValue(const QVariant& actual, const QVariant& expected) {
    const bool actualNull = actual.isNull();
    if (!expected.isValid()) {
        if (actualNull) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected null, got " << actual.toString().toStdString();
    }
    if (actualNull) return ::testing::AssertionFailure() << "expected " << expected.toString().toStdString() << ", got null";
    // A numeric or bool expectation accepts any non-string value that converts to a double within
    // a relative tolerance. For e = 160 the tolerance is 1.6e-7.
    switch (expected.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool: {
        bool ok = false;
        const double a = actual.toDouble(&ok), e = expected.toDouble();
        if (ok && actual.typeId() != QMetaType::QString && std::fabs(a - e) <= 1e-9 * std::max(1.0, std::fabs(e)))
            return ::testing::AssertionSuccess();
        break;
    }
    // Any other expectation passes only against a string with the same text.
    default:
        if (actual.typeId() == QMetaType::QString && actual.toString() == expected.toString())
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected.toString().toStdString() << " ("
                                         << expected.typeName() << "), got " << actual.toString().toStdString() << " ("
                                         << actual.typeName() << ")";
}

inline int columnIndex(const QString& name) {
    const auto& f = MonthlyStatement::fields();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name == name) return i;
    ADD_FAILURE() << "no column " << name.toStdString();
    // After recording the failure, returns column 0 so the calling test can go on.
    return 0;
}

// The statement row of one employee, or an empty list when they have none.
inline std::vector<QVariant> rowOf(const MonthlyStatement& s, const QString& matricule) {
    // A linear scan comparing each row's employee matricule as text.
    for (const auto& r : s.rows())
        if (s.employees().value(r.employee, StatementEmployees::Matricule).toString() == matricule) return s.values(r);
    return {};
}
