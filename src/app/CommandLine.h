#pragma once
#include <QStringList>
#include <optional>

// What `tolve` answers on its command line without opening a window. --help and
// --version need no display, so main() asks before the application object exists;
// other arguments are Qt's (-style, -platform) and start the program.
namespace CommandLine {

struct Answer {
    int code;
    QString out;
};

std::optional<Answer> answer(const QStringList& args);   // args without the program's name

} // namespace CommandLine
