#include "app/TolveApplication.h"
#include "data/AppError.h"
#include "services/MessageService.h"
#include <QFont>

TolveApplication::TolveApplication(int& argc, char** argv) : QApplication(argc, argv) { applyLookAndFeel(); }

void TolveApplication::applyLookAndFeel() {
    QApplication::setApplicationName(QStringLiteral("TOLVE"));
    QApplication::setApplicationDisplayName(QStringLiteral("TOLVE"));
    // The windows name Tahoma, Segoe UI and Arial; use the metric-compatible fonts installed with the program.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    QApplication::setFont(f);
}

bool TolveApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Msg::error(e.text());
    } catch (const std::exception& e) {
        Msg::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
