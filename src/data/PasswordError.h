#pragma once
#include "data/AppError.h"

// The server asked for a password: none was available (passwordGiven false), or the one
// given did not open the connection (the text says why).
class ServerPasswordError : public AppError {
public:
    ServerPasswordError(const QString& text, const QString& user, const QString& where, bool passwordGiven)
        : AppError(text), m_user(user), m_where(where), m_given(passwordGiven) {}
    const QString& user() const { return m_user; }
    const QString& where() const { return m_where; }   // "base « … » sur le serveur …"
    bool passwordGiven() const { return m_given; }

private:
    QString m_user, m_where;
    bool m_given;
};
