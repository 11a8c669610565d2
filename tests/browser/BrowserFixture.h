/*
 * Gives browser tests a report browser over a throwaway executable folder, with fake message and
 * window services that record what the browser says and opens. The temporary directory is made
 * first, then the executable folder is pointed at it, so every path the fixture builds lands
 * inside it. Helpers write and read files in the mission report folder, open a browser, and read
 * or set the list's entries through the widget named lstReports. The list helpers are public and
 * static so modal handlers, which get only the dialog, can use them too.
 */
#pragma once
#include "missions/ui/UGestionDrapports.h"
#include "report/ReportTemplateFile.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/ScopedOverrides.h"
#include "support/WindowDriver.h"
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A browser over the report folder of a temporary executable folder, with the message
// and window services scripted.
class BrowserFixture : public ::testing::Test {
protected:
    // Declared before exe, so the folder exists when the override is built, and since members are
    // destroyed in reverse order, the override goes before the folder does.
    QTemporaryDir exeDir;
    ScopedExecutableFolder exe{exeDir.path()};
    FakeMessageService messages;
    FakeWindowService windows;

    // Beside whatever stands for the executable now (a test database's folder, once made).
    QString folder() const { return AppPaths::dataFile(QStringLiteral("rapports/missions/")); }
    QString file(const QString& name) const { return folder() + name; }

    // The folder is made here because a test may write files before any browser has opened; an
    // ASSERT inside this void helper returns only from the helper, not from the test.
    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void putTemplate(const QString& name, const ReportTemplate& t) { put(name, ReportTemplateFile::toJson(t)); }
    // A file that is missing or cannot be opened reads as an empty array.
    QByteArray bytes(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

public:
    static QListWidget* list(TFormReportBrowser& b) { return b.findChild<QListWidget*>("lstReports"); }
    static QStringList entries(TFormReportBrowser& b) {
        QStringList out;
        for (int i = 0; i < list(b)->count(); ++i) out << list(b)->item(i)->text();
        return out;
    }
    static void click(TFormReportBrowser& b, const char* button) { WindowDriver(&b).click(button); }

protected:
    std::unique_ptr<TFormReportBrowser> open() {
        auto browser = std::make_unique<TFormReportBrowser>();
        WindowDriver::activate(browser.get());
        return browser;
    }
    static QString selected(TFormReportBrowser& b) {
        const QListWidgetItem* item = list(b)->currentItem();
        // A current row that is not selected counts as no selection, so this returns empty.
        return item && item->isSelected() ? item->text() : QString();
    }
    static void select(TFormReportBrowser& b, const QString& entry) {
        // Requires exactly one exact match, so a name listed twice or not at all fails with the
        // name shown instead of selecting the wrong row.
        const auto found = list(b)->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        list(b)->setCurrentItem(found.first());
    }
};
