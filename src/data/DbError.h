#pragma once
#include <QString>
#include <stdexcept>

// Error raised by the data layer; text() is what the windows append to their messages.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
