#include "widgets/TextColumnLimit.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace TextColumnLimit {

void apply(QLineEdit* box) { box->setMaxLength(Length); }

void apply(QPlainTextEdit* memo) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const qsizetype excess = memo->toPlainText().size() - Length;
        if (excess <= 0) return;
        // What was just typed or pasted ends at the cursor: take back its end.
        QTextCursor cursor = memo->textCursor();
        const int from = int(std::max<qsizetype>(0, cursor.position() - excess));
        cursor.setPosition(from, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (memo->toPlainText().size() > Length) {   // the cursor stood too near the start: cut the end
            cursor.movePosition(QTextCursor::End);
            cursor.setPosition(Length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        memo->setTextCursor(cursor);
        QApplication::beep();
    });
}

} // namespace TextColumnLimit
