#pragma once
#include <QString>

// The reason behind a failed system call, in French: every reason the user reads is in
// the language of the program, whatever the system's own locale.
namespace SystemError {
QString text(int errnum);
// A path as the user reads it in a message, between double quotes.
QString quoted(const QString& path);
}
