#include "app/TolveApplication.h"
#include "data/AppError.h"
#include "services/MessageService.h"
#include "widgets/ComboBoxAccessible.h"
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TolveApplication::TolveApplication(int& argc, char** argv) : QApplication(argc, argv) {
    applyLookAndFeel();
    installFrench();
    installComboBoxAccessible();
}

void TolveApplication::applyLookAndFeel() {
    // No display name: Qt would add it to every window's title ("Gestion des Salariés — TOLVE").
    // Message boxes still read "TOLVE" from the application name.
    QApplication::setApplicationName(QStringLiteral("TOLVE"));
    // The windows name Tahoma, Segoe UI and Arial; use the metric-compatible fonts installed with the program.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    QApplication::setFont(f);
}

bool TolveApplication::installFrench() {
    static QTranslator* translator = nullptr;
    // Qt's widgets follow the default locale; the program's own numbers and dates keep
    // following the user's regional settings (Regional).
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (translator) return true;
    auto* candidate = new QTranslator(qApp);
    if (!candidate->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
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
