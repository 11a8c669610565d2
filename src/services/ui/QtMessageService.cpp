/*
 * Implements the message service with Qt's standard message boxes and file and input dialogs. Each
 * one is parented on the application's active window. Yes/No questions default to No, and
 * cancelled file and text dialogs give an empty result or false, as the interface promises.
 */
#include "services/ui/QtMessageService.h"
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

// May be null when no window of the application is active; the dialog is then shown without a
// parent.
static QWidget* parentWindow() { return QApplication::activeWindow(); }

void QtMessageService::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

void QtMessageService::showError(const QString& text) {
    QMessageBox::critical(parentWindow(), QApplication::applicationDisplayName(), text);
}

bool QtMessageService::confirm(const QString& text) {
    return QMessageBox::question(parentWindow(), QStringLiteral("Confirmation"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtMessageService::warningYesNo(const QString& text) {
    return QMessageBox::warning(parentWindow(), QStringLiteral("Avertissement"), text,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString QtMessageService::getOpenFileName(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), title, dir, filter);
}

QString QtMessageService::getSaveFileName(const QString& title, const QString& suggestedPath, const QString& filter) {
    // DontConfirmOverwrite skips Qt's overwrite question, so the path returned may name an
    // existing file.
    return QFileDialog::getSaveFileName(parentWindow(), title, suggestedPath, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtMessageService::getExistingDirectory(const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(parentWindow(), title, dir);
}

bool QtMessageService::inputQuery(const QString& title, const QString& prompt, QString& value) {
    bool ok = false;
    QString v = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, value, &ok);
    // The value changes only on OK, so a cancel keeps the caller's default.
    if (ok) value = v;
    return ok;
}

bool QtMessageService::inputPassword(const QString& title, const QString& prompt, QString& value) {
    bool ok = false;
    QString v = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Password, value, &ok);
    if (ok) value = v;
    return ok;
}
