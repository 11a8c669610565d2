/*
 * Lays out the two-script variant of the code table editor. A tab widget's French page holds the
 * code, the label and an optional description, and its Arabic page holds the Arabic label. The
 * subclass hooks then load, clear and write those extra boxes. The description box exists only
 * when the setup names a description column, and every later use checks it for null.
 */
#include "reference/ui/ReferenceCodeEditor.h"
#include "widgets/DatasetGrid.h"
#include "widgets/TextColumnLimit.h"
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

ReferenceCodeEditor::ReferenceCodeEditor(const ReferenceEditorSetup& setup, QWidget* parent)
    : CodeTableEditor(setup.editor, parent), m_arabicField(setup.arabicField), m_descriptionField(setup.descriptionField) {
    // The panel wraps the tab widget with no margins and is handed to buildLayout as the entry
    // panel.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(panel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // One stop for the pages: the tab bar (see tabOrder), not the page control around it.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->setFocusProxy(nullptr);
    // The tab bar alone takes Tab focus, so Tab stops once on the tabs.
    PageControl1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->setFocusPolicy(Qt::TabFocus);
    panelLayout->addWidget(PageControl1);

    tsFrancais = new QWidget;
    tsFrancais->setObjectName(QStringLiteral("tsFrancais"));
    auto* fr = new QVBoxLayout(tsFrancais);
    // The base constructor created these boxes; here they are moved onto the French page.
    edtCode->setParent(tsFrancais);
    edtCode->setToolTip(setup.codeHint);
    edtCode->setPlaceholderText(setup.codeHint);
    edtLibelle->setParent(tsFrancais);
    edtLibelle->setToolTip(setup.labelHint);
    edtLibelle->setPlaceholderText(setup.labelHint);
    fr->addWidget(captionFor(edtCode, setup.codeCaption, true));
    fr->addWidget(edtCode);
    fr->addSpacing(6);
    fr->addWidget(captionFor(edtLibelle, setup.labelCaption, true));
    fr->addWidget(edtLibelle);
    if (!m_descriptionField.isEmpty()) {
        mmoDescription = new QPlainTextEdit(tsFrancais);
        mmoDescription->setObjectName(QStringLiteral("mmoDescription"));
        mmoDescription->setFixedSize(220, 80);
        // Tab leaves the memo instead of inserting a tab character.
        mmoDescription->setTabChangesFocus(true);
        TextColumnLimit::apply(mmoDescription);
        fr->addSpacing(6);
        fr->addWidget(captionFor(mmoDescription, QStringLiteral("DESCRIPTION :")));
        fr->addWidget(mmoDescription);
    }
    fr->addStretch(1);
    PageControl1->addTab(tsFrancais, QStringLiteral("Français"));

    tsArabe = new QWidget;
    tsArabe->setObjectName(QStringLiteral("tsArabe"));
    tsArabe->setLayoutDirection(Qt::RightToLeft);   // Arabic reads from the right
    auto* ar = new QVBoxLayout(tsArabe);
    edtLibelleA = new QLineEdit(tsArabe);
    edtLibelleA->setObjectName(QStringLiteral("edtLibelleA"));
    TextColumnLimit::apply(edtLibelleA);
    const QString arabicHint = QStringLiteral("التسمية بالعربية");
    edtLibelleA->setToolTip(arabicHint);
    edtLibelleA->setPlaceholderText(arabicHint);
    ar->addWidget(captionFor(edtLibelleA, QStringLiteral("التسمية :"), true));
    ar->addWidget(edtLibelleA);
    ar->addStretch(1);
    PageControl1->addTab(tsArabe, QStringLiteral("العربية"));

    buildLayout(panel);
}

// Leaves selectRowToEdit, selectRowToDelete, deleteQuestion, deleted and refreshCountWord empty,
// for each editor's setup to fill.
CodeTableTexts ReferenceCodeEditor::familyTexts() {
    CodeTableTexts t;
    t.codeRequired = QStringLiteral("Le code est obligatoire");
    t.labelRequired = QStringLiteral("Le libellé est obligatoire");
    t.duplicateCode = QStringLiteral("Ce code existe déjà");
    t.saved = QStringLiteral("Données sauvegardées avec succès");
    t.saveErrorPrefix = QStringLiteral("Erreur lors de la sauvegarde: ");
    t.deleteErrorPrefix = QStringLiteral("Erreur lors de la suppression: ");
    t.refreshErrorPrefix = QStringLiteral("Erreur de rafraîchissement: ");
    return t;
}

QList<QWidget*> ReferenceCodeEditor::entryControls() const {
    // Order: code, label, description when present, then the Arabic label.
    QList<QWidget*> controls{edtCode, edtLibelle};
    if (mmoDescription) controls << mmoDescription;
    controls << edtLibelleA;
    return controls;
}

QList<QWidget*> ReferenceCodeEditor::tabOrder() const {
    QList<QWidget*> order{edtSearch};
    // The page tabs lead into the panel, as they stand above it.
    if (auto* tabs = PageControl1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) order << tabs;
    // Search box, page tabs, entry boxes, grid, then every button.
    order << entryControls() << DBGrid1;
    for (QPushButton* b : buttons()) order << b;
    return order;
}

void ReferenceCodeEditor::clearExtraFields() {
    edtLibelleA->clear();
    if (mmoDescription) mmoDescription->clear();
}

// Called by loadCurrentRow only once it has found a current row.
void ReferenceCodeEditor::loadExtraFields() {
    edtLibelleA->setText(ds().fieldByName(m_arabicField).asString());
    if (mmoDescription) mmoDescription->setPlainText(ds().fieldByName(m_descriptionField).asString());
}

void ReferenceCodeEditor::extraColumns(CodeTableStore::Columns& columns) const {
    // Appended after the code and label that writeRow puts first; the description column is
    // written only when its box exists.
    columns.append({m_arabicField, edtLibelleA->text()});
    if (mmoDescription) columns.append({m_descriptionField, mmoDescription->toPlainText()});
}
