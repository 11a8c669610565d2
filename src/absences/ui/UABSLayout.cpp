// Controls and layout of the absence entry window.
#include "absences/ui/UABS.h"
#include "dm/DM.h"
#include "widgets/DatasetGrid.h"
#include "widgets/DecimalEdit.h"
#include "widgets/TextColumnLimit.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

using EditorChrome::captionFor;
using EditorChrome::makeButton;
using EditorChrome::makeEdit;

// Read-only boxes that show what a look-up found, shaded like a tip.
QLineEdit* makeInfo(QWidget* parent, const char* name) {
    // Read-only, and reachable by click only, so neither Tab nor Enter stops on a box that only
    // shows what a look-up found.
    QLineEdit* e = makeEdit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    e->setPalette(p);
    return e;
}

QLineEdit* makeDigits(QWidget* parent, const char* name, const QString& hint) {
    QLineEdit* e = makeEdit(parent, name, hint);
    // The pattern accepts an empty text and any number of digits. Ranges such as a day up to 31
    // are left to AbsenceDate.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

EditorFrame TFormABS::frame() {
    EditorFrame f;
    f.caption = QStringLiteral("Gestion des Absences - Saisie Rapide");
    f.banner = QStringLiteral("Gestion des Absences ");
    f.searchHint = QStringLiteral("Tapez votre recherche...");
    // With no data module, the frame gets no dataset.
    f.dataset = DataModule1 ? DataModule1->FDQueryAbsence : nullptr;
    // The column widths sum to 620. Beside the 380-wide entry panel that makes 1000, more than the
    // 950 of clientSize.
    f.columns = {{QStringLiteral("MATRICULE"), QStringLiteral("Matricule"), 80},
                 {QStringLiteral("NOM"), QStringLiteral("Nom"), 100},
                 {QStringLiteral("PRENOM"), QStringLiteral("Prénom"), 100},
                 {QStringLiteral("DATE"), QStringLiteral("Date"), 90},
                 {QStringLiteral("CODE_NA"), QStringLiteral("Code NA"), 70},
                 {QStringLiteral("LIBELLE_NA"), QStringLiteral("Nature Absence"), 130},
                 {QStringLiteral("ABS"), QStringLiteral("Jours"), 50}};
    f.listName = QStringLiteral("Liste des absences");
    // At the window's width the columns are wider together than the list: narrowed, the
    // amount stays in view.
    f.fitColumnsToList = true;
    f.clientSize = QSize(950, 600);
    // buildEntryPanel fixes the same 380 by itself, so the two numbers are changed together.
    f.entryPanelWidth = 380;
    // Ajouter, Modifier and Supprimer stay usable during an entry.
    f.lockNavigationWhileEntering = false;
    // The keys in the captions are the ones FormKeyDown and pressFunctionKey act on, so a caption
    // changes only with its key.
    f.buttonCaptions = {.add = QStringLiteral("Ajouter (F11)"),
                        .edit = QStringLiteral("Modifier (F10)"),
                        .remove = QStringLiteral("Supprimer (F9)"),
                        .save = QStringLiteral("Sauvegarder (F12)")};
    f.searchStripHeight = 40;
    // The first panel names the public holiday the chosen date falls on; the second tells
    // the employee's annual leave when the nature counts as such.
    f.statusPanels = {320, 600};
    f.buttonBarHeight = 45;
    f.bodyMargins = QMargins(8, 4, 8, 4);
    f.buttonBarMargins = QMargins(8, 6, 8, 6);
    return f;
}

QList<QWidget*> TFormABS::entryControls() const {
    // The info boxes are left out because they only show look-up results.
    return {edtMatricule, btnMatricule, edtJour, edtMois, edtAnnee, edtCodeNA, btnCodeNA, edtABS};
}

QList<QWidget*> TFormABS::tabOrder() const {
    // Tab follows the Enter chain, each "..." right after its box.
    return {edtSearch, edtMatricule, btnMatricule, edtJour, edtMois, edtAnnee, edtCodeNA, btnCodeNA,
            edtABS, btnSave, btnCancel, btnAdd, btnEdit, btnDelete, btnRefresh, btnHistorique, btnClose, DBGrid1};
}

QWidget* TFormABS::buildEntryPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlEntry"));
    panel->setFixedWidth(380);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildEmployeeGroup(panel));
    column->addWidget(buildAbsenceGroup(panel));
    // The stretch keeps both groups at the top of the panel when the window grows taller.
    column->addStretch(1);
    return panel;
}

QWidget* TFormABS::buildEmployeeGroup(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Informations Salarié"), parent);
    group->setObjectName(QStringLiteral("grpSalarie"));
    auto* grid = new QGridLayout(group);
    edtMatricule = makeEdit(group, "edtMatricule", QStringLiteral("Tapez le matricule... (Enter → Jour)"));
    TextColumnLimit::apply(edtMatricule);
    btnMatricule = makeButton(group, "btnMatricule", QStringLiteral("..."));
    btnMatricule->setFixedWidth(30);
    btnMatricule->setAccessibleName(QStringLiteral("Registre des salariés"));
    edtNom = makeInfo(group, "edtNom");
    edtPrenom = makeInfo(group, "edtPrenom");
    edtDateNaiss = makeInfo(group, "edtDateNaiss");
    edtRegime = makeInfo(group, "edtRegime");
    grid->addWidget(captionFor(edtMatricule, QStringLiteral("MATRICULE_SA :")), 0, 0);
    grid->addWidget(edtMatricule, 0, 1);
    grid->addWidget(btnMatricule, 0, 2);
    const std::pair<QLineEdit*, const char*> details[] = {
        {edtNom, "Nom :"}, {edtPrenom, "Prénom :"}, {edtDateNaiss, "Date Naissance :"}, {edtRegime, "Régime :"}};
    int row = 1;
    // The four details take rows 1 to 4, each box spanning the box and button columns.
    for (const auto& [box, caption] : details) {
        // The captions are UTF-8 char literals with accents, so they are decoded explicitly.
        grid->addWidget(captionFor(box, QString::fromUtf8(caption)), row, 0);
        grid->addWidget(box, row++, 1, 1, 2);
    }
    return group;
}

QWidget* TFormABS::buildAbsenceGroup(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Informations Absence"), parent);
    group->setObjectName(QStringLiteral("grpAbsence"));
    auto* grid = new QGridLayout(group);
    edtJour = makeDigits(group, "edtJour", QStringLiteral("JJ (Enter → Mois)"));
    edtMois = makeDigits(group, "edtMois", QStringLiteral("MM (Enter → Année)"));
    edtAnnee = makeDigits(group, "edtAnnee", QStringLiteral("AAAA (Enter → Code)"));
    auto* date = new QHBoxLayout;
    for (const auto& [box, caption] : {std::pair<QLineEdit*, QString>{edtJour, QStringLiteral("Jour :")},
                                       {edtMois, QStringLiteral("Mois :")},
                                       {edtAnnee, QStringLiteral("Année :")}}) {
        date->addWidget(captionFor(box, caption));
        date->addWidget(box);
    }
    // The three date pairs share row 0 across all three columns of the grid.
    grid->addLayout(date, 0, 0, 1, 3);

    edtCodeNA = makeEdit(group, "edtCodeNA", QStringLiteral("Tapez le code..."));
    TextColumnLimit::apply(edtCodeNA);
    btnCodeNA = makeButton(group, "btnCodeNA", QStringLiteral("..."));
    btnCodeNA->setFixedWidth(30);
    btnCodeNA->setAccessibleName(QStringLiteral("Natures d'absence"));
    edtLibNA = makeInfo(group, "edtLibNA");
    // edtABS is a DecimalEdit built directly, so its name and hint are set by hand here instead of
    // through makeEdit.
    edtABS = new DecimalEdit(group);
    edtABS->setObjectName(QStringLiteral("edtABS"));
    edtABS->setToolTip(QStringLiteral("Ex: 0,5"));
    edtABS->setPlaceholderText(QStringLiteral("Ex: 0,5"));
    grid->addWidget(captionFor(edtCodeNA, QStringLiteral("CODE_NA :")), 1, 0);
    grid->addWidget(edtCodeNA, 1, 1);
    grid->addWidget(btnCodeNA, 1, 2);
    grid->addWidget(captionFor(edtLibNA, QStringLiteral("Libellé :")), 2, 0);
    grid->addWidget(edtLibNA, 2, 1, 1, 2);
    grid->addWidget(captionFor(edtABS, QStringLiteral("Jours :")), 3, 0);
    grid->addWidget(edtABS, 3, 1, 1, 2);
    return group;
}

void TFormABS::connectHandlers() {
    connect(btnMatricule, &QPushButton::clicked, this, &TFormABS::btnMatriculeClick);
    connect(btnCodeNA, &QPushButton::clicked, this, &TFormABS::btnCodeNAClick);
    // textChanged also fires on setText, so loading or clearing the panel refreshes the looked-up
    // details as well.
    connect(edtMatricule, &QLineEdit::textChanged, this, &TFormABS::edtMatriculeChange);
    connect(edtCodeNA, &QLineEdit::textChanged, this, &TFormABS::edtCodeNAChange);
    // textEdited fires only on user edits, so the setText in loadSelectedAbsence never marks the
    // amount as touched.
    connect(edtABS, &QLineEdit::textEdited, this, [this] { m_shownAmount.touch(); });
    // Any change to a date box, including readDateMemory's, recomputes the holiday line.
    for (QLineEdit* box : {edtJour, edtMois, edtAnnee}) connect(box, &QLineEdit::textChanged, this, &TFormABS::showHolidayOfDate);
    connect(btnHistorique, &QPushButton::clicked, this, &TFormABS::btnHistoriqueClick);
    // The leave panel follows the employee, the nature and the amount.
    for (QLineEdit* box : {edtMatricule, edtCodeNA, static_cast<QLineEdit*>(edtABS)})
        connect(box, &QLineEdit::textChanged, this, &TFormABS::showLeaveBalance);
}
