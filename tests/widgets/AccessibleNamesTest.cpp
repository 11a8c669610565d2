// What a screen reader announces in every window: each box and drop-down list by its
// caption (never by what it holds), read-only boxes as read-only.
#include "absences/ui/UABS.h"
#include "app/MENU.h"
#include "core/ui/UConfig.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/ui/UJoursFeries.h"
#include "leave/ui/UConges.h"
#include "leave/ui/UHistorique.h"
#include "journal/ui/UJournal.h"
#include "missions/ui/UGestionDrapports.h"
#include "missions/ui/UMISSION.h"
#include "monthly/ui/USaisieMAP.h"
#include "monthly/ui/USaisieMAPmulti.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct WindowCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> make;
};

template <class Window>
std::function<std::unique_ptr<QWidget>()> maker() {
    return [] { return std::make_unique<Window>(); };
}

std::vector<WindowCase> windows() {
    return {{"TForm5", maker<TForm5>()},
            {"TFormonig", maker<TFormonig>()},
            {"TFormABS", maker<TFormABS>()},
            {"TFormSLARIE", maker<TFormSLARIE>()},
            {"TFormFONCTION", maker<TFormFONCTION>()},
            {"TFormcentredefrais", maker<TFormcentredefrais>()},
            {"TFormTypesContrats", maker<TFormTypesContrats>()},
            {"TFormNATURE_ABS", maker<TFormNATURE_ABS>()},
            {"TFormJoursFeries", maker<TFormJoursFeries>()},
            {"TFormMISSION", maker<TFormMISSION>()},
            {"TFormReportBrowser", maker<TFormReportBrowser>()},
            {"TFormSaisieMAP", maker<TFormSaisieMAP>()},
            {"TFormSaisieMAPmulti", maker<TFormSaisieMAPmulti>()},
            {"TFormConges", maker<TFormConges>()},
            {"TFormHistorique", [] { return std::make_unique<TFormHistorique>(QStringLiteral("1001")); }},
            {"TFormJournal", maker<TFormJournal>()},
            {"ReportPreview", [] { return std::make_unique<ReportPreview>(PreparedReport()); }},
            {"ReportDesigner", [] {
                 return std::make_unique<ReportDesigner>(DataModule1->frxReport_etat_monseuel, DataModule1->reportSources());
             }}};
}

// The caption a user sees for the control: the label whose buddy it is, without its
// mnemonic, or the title of the group box it stands alone in.
QString captionOf(const QWidget* window, const QWidget* control) {
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed();
    if (auto* group = qobject_cast<const QGroupBox*>(control->parentWidget())) return group->title();
    return QString();
}

// The inputs a user types into or chooses from; the text lines inside a list or a
// date box belong to it.
QList<QWidget*> inputsOf(const QWidget* window) {
    QList<QWidget*> inputs;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)) continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            inputs << w;
    }
    return inputs;
}

bool isReadOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->isReadOnly();
    return false;
}

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override { db.openDataModule(); }
    TestDatabase db{TestDatabase::Demo};
    FakeMessageService messages;
    FakeWindowService windowService;
};

TEST_F(AccessibleNames, EveryBoxAndListIsAnnouncedByItsCaptionAndReadOnlyOnesAsSuch) {
    int lists = 0, readOnly = 0;
    for (const WindowCase& c : windows()) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.make();
        window->show();
        for (QWidget* w : inputsOf(window.get())) {
            SCOPED_TRACE(w->objectName().toStdString());
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            const QString caption = captionOf(window.get(), w);
            const QString expected = w->accessibleName().isEmpty() ? caption : w->accessibleName();
            EXPECT_FALSE(expected.isEmpty()) << "neither a caption nor a name";
            EXPECT_EQ(a->text(QAccessible::Name), expected);
            if (auto* list = qobject_cast<QComboBox*>(w)) {
                ++lists;
                EXPECT_EQ(a->role(), QAccessible::ComboBox);
                EXPECT_EQ(a->text(QAccessible::Value), list->currentText()) << "what it holds is its value";
                if (!list->currentText().isEmpty()) {
                    EXPECT_NE(a->text(QAccessible::Name), list->currentText());
                }
                EXPECT_GE(a->childCount(), 1);   // its popup list, which a screen reader walks
            }
            EXPECT_EQ(bool(a->state().readOnly), isReadOnly(w));
            if (isReadOnly(w)) ++readOnly;
        }
    }
    // The statement's month, the preview's zoom, the designer's zone, the register's and
    // the natures editor's lists, among others; the absence entry's looked-up details.
    EXPECT_GE(lists, 20);
    EXPECT_GE(readOnly, 5);
}

} // namespace
