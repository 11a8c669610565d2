#pragma once
#include <QString>
#include <stdexcept>

// The one error the program raises itself, from the database as from the files it
// reads and writes; text() is what the windows append to their messages.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
