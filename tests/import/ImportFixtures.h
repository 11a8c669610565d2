#pragma once
#include <QString>

// The committed workbooks and text files the import tests read (made by make_fixtures.py
// with other programs' writers).
inline QString fixture(const char* name) { return QStringLiteral(TOLVE_IMPORT_FIXTURES "/") + QLatin1String(name); }
