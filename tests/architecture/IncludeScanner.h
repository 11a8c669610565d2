#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// An #include (or #include_next, #import) as the preprocessor reads it. `name` is
// empty when the directive names its file through a macro.
struct IncludeDirective {
    int line;   // the line of its '#', from 1
    bool quoted;
    QString name;
};

// The directives of a source text: continued lines joined and comments dropped first,
// so that neither hides a directive and none is found inside a comment or a literal.
QList<IncludeDirective> includeDirectives(const QByteArray& text);

// Where the compiler finds an included file: a quoted name beside the including file
// first, then in the source folder (the one include folder of the program), then among
// Qt's headers.
class IncludeResolver {
public:
    IncludeResolver(QString sourceFolder, QString qtHeaders);

    struct Found {
        QString path;            // relative to the source folder when inSource
        bool inSource = false;
        bool widgets = false;    // a header of Qt's widgets or printing modules
    };
    // `file` is relative to the source folder.
    Found resolve(const QString& file, bool quoted, const QString& name) const;

private:
    QString m_source;
    QString m_qt;
};
