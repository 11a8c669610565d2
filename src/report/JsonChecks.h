#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reads the values of a JSON file of ours with checks: a value of the wrong kind, out
// of its range or too long ends the reading with an AppError that names the file and
// where the value was ("Le modèle de rapport « f » est illisible : pages[0].width …").
// Nothing read is trusted before it is checked, since the files may come from anywhere.
class JsonChecks {
public:
    // `document` says what the file is ("Le modèle de rapport").
    JsonChecks(QString document, QString source) : m_document(std::move(document)), m_source(std::move(source)) {}

    [[noreturn]] void fail(const QString& why) const;

    QJsonObject object(const QJsonValue& v, const QString& where) const;
    // An absent list reads as empty.
    QJsonArray list(const QJsonValue& v, const QString& where, qsizetype max) const;
    double number(const QJsonValue& v, double min, double max, const QString& where) const;
    bool flag(const QJsonValue& v, const QString& where) const;
    QString text(const QJsonValue& v, qsizetype maxLength, const QString& where) const;
    // The file's "version": a whole number from 1 up to the latest this program reads.
    void checkVersion(const QJsonObject& root, int latest) const;

private:
    QString m_document;
    QString m_source;
};
