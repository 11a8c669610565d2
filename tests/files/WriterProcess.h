#pragma once
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The program's writers run as processes of their own: tolve-cli, and tolve-test-writer
// for what the windows write (backup, restore, template, date memory).
struct WriterCommand {
    QString program;
    QStringList args;
};

inline WriterCommand cliCommand(const QStringList& args) { return {QStringLiteral(TOLVE_CLI_PROGRAM), args}; }
inline WriterCommand writerCommand(const QStringList& args) { return {QStringLiteral(TOLVE_TEST_WRITER), args}; }

struct WriterResult {
    int code = -1;
    bool killed = false;
    QString out, err;
    qint64 milliseconds = 0;
};

// Runs the command to its end, or kills it (SIGKILL) after killAfterMs when that is given.
inline WriterResult runWriter(const WriterCommand& c, int killAfterMs = -1) {
    QProcess p;
    p.setProgram(c.program);
    p.setArguments(c.args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start();
    p.waitForStarted();
    WriterResult r;
    if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs)) {
        p.kill();
        r.killed = true;
    }
    p.waitForFinished(-1);
    r.milliseconds = clock.elapsed();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// What a writer may leave in a folder once it is done: hidden temporary files and
// database journals are leftovers.
inline QStringList leftovers(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name.startsWith(u'.') || name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")))
            found << name;
    return found;
}
