/*
 * Each class reads a global setting's current value when it is built, installs a new one, and puts
 * the old value back in its destructor. Because the restore happens in the destructor, it still
 * runs when an assertion returns early from the test. Copying is deleted so that one object
 * restores the value exactly once.
 */
#pragma once
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "data/Regional.h"

// The program's seams set for one scope and restored as they were when it ends, even
// when an assertion ends a test early.

class ScopedClock {
public:
    // m_before is initialised before the body runs, so it captures the fixed time that was in
    // place before setFixed replaces it.
    explicit ScopedClock(const QDateTime& at) : m_before(Clock::fixedTime()) { Clock::setFixed(at); }
    ~ScopedClock() { Clock::setFixed(m_before); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    // set leaves m_before as it is, so the destructor still restores the value from before
    // construction, not from the last set.
    void set(const QDateTime& at) { Clock::setFixed(at); }

private:
    QDateTime m_before;
};

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_before(Regional::localeOverride()) { set(locale); }
    // The override is optional. When none was set before, the destructor clears it rather than
    // setting a locale, so no override is left behind.
    ~ScopedLocale() {
        if (m_before) Regional::setLocaleOverride(*m_before);
        else Regional::clearLocaleOverride();
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    void set(const QLocale& locale) { Regional::setLocaleOverride(locale); }

private:
    std::optional<QLocale> m_before;
};

class ScopedExecutableFolder {
public:
    explicit ScopedExecutableFolder(const QString& folder) : m_before(AppPaths::executableFolderOverride()) {
        AppPaths::setExecutableFolderOverride(folder);
    }
    ~ScopedExecutableFolder() { AppPaths::setExecutableFolderOverride(m_before); }
    ScopedExecutableFolder(const ScopedExecutableFolder&) = delete;
    ScopedExecutableFolder& operator=(const ScopedExecutableFolder&) = delete;

private:
    QString m_before;
};

// An environment variable set for one scope, then set back or removed.
class ScopedEnvironment {
public:
    // m_had tells a variable set to an empty value apart from an unset one, so the destructor
    // either writes the old bytes back or removes the variable. Only the name's pointer is kept,
    // so it must outlive the object, as a string literal does.
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment() {
        if (m_had) qputenv(m_name, m_before);
        else qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_before;
};
