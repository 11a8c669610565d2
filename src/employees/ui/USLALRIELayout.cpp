// The register's controls and their places; behaviour lives in USLALRIE.cpp.
#include "widgets/TickedDateEdit.h"
#include "employees/ui/USLALRIE.h"
#include "dm/DM.h"
#include "widgets/DatasetGrid.h"
#include "widgets/OptionalDateEdit.h"
#include "widgets/TextColumnLimit.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

using EditorChrome::captionFor;
using EditorChrome::makeButton;
using EditorChrome::makeEdit;

// Starts with no items. With the box not editable, only the items it is given can be chosen.
QComboBox* makeList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);   // not editable: a drop-down list takes no typed text
    c->setObjectName(QLatin1String(name));
    return c;
}

// The "..." button of a look-up list, named after the editor it opens.
QPushButton* makeEditorButton(QWidget* parent, const char* name, const QString& opens) {
    // The caption "..." says nothing by itself, so the editor's title goes into the tooltip and
    // the accessible name.
    QPushButton* b = makeButton(parent, name, QStringLiteral("..."));
    b->setAccessibleName(opens);
    b->setToolTip(opens);
    return b;
}

OptionalDateEdit* makeOptionalDate(QWidget* parent, const char* name) {
    auto* d = new OptionalDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    return d;
}

// A look-up list with its "..." button beside it.
QLayout* withButton(QComboBox* list, QPushButton* button) {
    // Zero margins keep the row level with the form's single-widget fields. Stretch 1 gives all
    // the spare width to the list, and the button stays at 30 pixels.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    button->setFixedWidth(30);
    row->addWidget(list, 1);
    row->addWidget(button);
    return row;
}

// AllNonFixedFieldsGrow widens every field, including the list-and-button rows, to the page's
// width. The captions stay left-aligned in each tab, but the Arabic page's right-to-left direction
// mirrors them.
QFormLayout* tabForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

} // namespace

// Describes the register to EditorFormBase. The dataset is null when DataModule1 does not exist,
// so the frame can still be built without a data module.
EditorFrame TFormSLARIE::frame() {
    EditorFrame f;
    f.caption = QStringLiteral("Gestion des Salariés");
    f.searchHint = QStringLiteral("Matricule, Nom, Prénom...");
    f.dataset = DataModule1 ? DataModule1->FDTQuerySALARIES : nullptr;
    // Each entry is a field name, its heading and its width in pixels. The Arabic-name fields
    // NOM_A and PRENOM_A get Arabic headings.
    f.columns = {{QStringLiteral("MATRICULE"), QStringLiteral("Matricule"), 70},
                 {QStringLiteral("NOM"), QStringLiteral("Nom"), 100},
                 {QStringLiteral("PRENOM"), QStringLiteral("Prénom"), 100},
                 {QStringLiteral("NOM_A"), QStringLiteral("اللقب"), 100},
                 {QStringLiteral("PRENOM_A"), QStringLiteral("الاسم"), 100},
                 {QStringLiteral("DATE_DE_NAISSANCE"), QStringLiteral("Date Naiss."), 90},
                 {QStringLiteral("SEXE"), QStringLiteral("Sexe"), 40},
                 {QStringLiteral("FONCTION"), QStringLiteral("Fonction"), 100},
                 {QStringLiteral("CATEGORIE"), QStringLiteral("Catégorie"), 100},
                 {QStringLiteral("DATE_ENTREE"), QStringLiteral("Date Entrée"), 90},
                 {QStringLiteral("DATE_SORTIE"), QStringLiteral("Date Sortie"), 90},
                 {QStringLiteral("SIT_FAM"), QStringLiteral("Situation"), 80},
                 {QStringLiteral("BLOCK"), QStringLiteral("Block"), 50}};
    f.listName = QStringLiteral("Liste des salariés");
    f.yesNoColumns = {{QStringLiteral("BLOCK"), QStringLiteral("Oui"), QStringLiteral("Non")}};   // as cbBlock
    f.clientSize = QSize(1200, 720);
    f.entryPanelWidth = 0;   // the user shares the width between the tabs and the list
    f.buttonCaptions = {.add = QStringLiteral("Ajouter (F11)"),
                        .edit = QStringLiteral("Modifier (F10)"),
                        .remove = QStringLiteral("Supprimer (F9)")};
    f.statusPanels = {250, 200, 150, 100};
    return f;
}

// The pages sit in a resizable scroll area. When the user narrows the panel with the splitter, the
// pages scroll instead of squeezing, down to the 300-pixel minimum.
QWidget* TFormSLARIE::buildEntryPanel() {
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // One stop for the pages: the tab bar (see tabOrder), not the page control around it.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->setFocusProxy(nullptr);
    // QTabWidget makes its QTabBar as a direct child when it is built, so the lookup finds it
    // here. Only that bar takes Tab focus.
    PageControl1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->setFocusPolicy(Qt::TabFocus);
    PageControl1->addTab(buildFrancaisTab(), QStringLiteral("Français"));
    PageControl1->addTab(buildArabeTab(), QStringLiteral("العربية"));
    PageControl1->addTab(buildAutresTab(), QStringLiteral("Autres"));

    // setWidget hands PageControl1 to the scroll area, which is itself owned by the form.
    auto* entryPanel = new QScrollArea(this);
    entryPanel->setWidgetResizable(true);
    entryPanel->setWidget(PageControl1);
    entryPanel->setMinimumWidth(300);
    entryPanel->setFocusPolicy(Qt::NoFocus);   // a frame, not a stop of the Tab order
    return entryPanel;
}

// The order runs from the search box, through the three status buttons and the page tabs, to the
// entry controls in entryControls' order, then the grid, then the form's buttons.
QList<QWidget*> TFormSLARIE::tabOrder() const {
    QList<QWidget*> order{edtSearch, rbActifs, rbInactifs, rbTous};
    // The page tabs lead into the panel, as they stand above it.
    if (auto* tabs = PageControl1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) order << tabs;
    for (QWidget* w : entryControls()) {
        // The departure control appears as its tick box followed by its date editor, never as the
        // composite, because each part takes focus on its own.
        if (w == dtpDateSortie) order << dtpDateSortie->checkBox() << dtpDateSortie->editor();
        else order << w;
    }
    order << DBGrid1;
    for (QPushButton* b : buttons()) order << b;
    return order;
}

QList<QWidget*> TFormSLARIE::buildStatusFilter() {
    rbActifs = new QRadioButton(QStringLiteral("Actifs"), this);
    rbActifs->setObjectName(QStringLiteral("rbActifs"));
    // No toggled connection to rbActifs can exist yet, since it was created two lines above.
    // Checking it here therefore runs no filter handler and only sets the starting state.
    rbActifs->setChecked(true);
    rbInactifs = new QRadioButton(QStringLiteral("Inactifs"), this);
    rbInactifs->setObjectName(QStringLiteral("rbInactifs"));
    rbTous = new QRadioButton(QStringLiteral("Tous"), this);
    rbTous->setObjectName(QStringLiteral("rbTous"));
    return {rbActifs, rbInactifs, rbTous};
}

QWidget* TFormSLARIE::buildFrancaisTab() {
    tsFrancais = new QWidget;
    tsFrancais->setObjectName(QStringLiteral("tsFrancais"));
    QWidget* p = tsFrancais;
    edtMatricule = makeEdit(p, "edtMatricule", QStringLiteral("Matricule (obligatoire)"));
    edtNom = makeEdit(p, "edtNom", QStringLiteral("Nom (obligatoire)"));
    edtPrenom = makeEdit(p, "edtPrenom", QStringLiteral("Prénom (obligatoire)"));
    dtpDateNaiss = makeOptionalDate(p, "dtpDateNaiss");
    edtLieuNaiss = makeEdit(p, "edtLieuNaiss", QStringLiteral("Lieu de naissance"));
    cbSexe = makeList(p, "cbSexe");
    edtAdresse = makeEdit(p, "edtAdresse", QStringLiteral("Adresse"));
    dtpDateEntree = makeOptionalDate(p, "dtpDateEntree");
    // Unlike the other controls, this one takes its object name through its constructor.
    dtpDateSortie = new TickedDateEdit(TickedDateEdit::Kind::Date, QStringLiteral("dtpDateSortie"), p);
    // The caption names the tick box; each part says what it is to a screen reader.
    dtpDateSortie->checkBox()->setAccessibleName(QStringLiteral("DATE SORTIE"));
    dtpDateSortie->checkBox()->setAccessibleDescription(QStringLiteral("Cochée : le salarié a quitté l'entreprise"));
    dtpDateSortie->editor()->setAccessibleName(QStringLiteral("Date de sortie"));
    cbSitFam = makeList(p, "cbSitFam");
    cbRegime = makeList(p, "cbRegime");
    cbCentreFrais = makeList(p, "cbCentreFrais");
    btnCentreFrais = makeEditorButton(p, "btnCentreFrais", QStringLiteral("Gestion des Centres de Frais"));
    cbFonction = makeList(p, "cbFonction");
    btnFonction = makeEditorButton(p, "btnFonction", QStringLiteral("Gestion des Fonctions"));
    cbCategorie = makeList(p, "cbCategorie");
    cbTypeContrat = makeList(p, "cbTypeContrat");
    BtnContrat = makeEditorButton(p, "BtnContrat", QStringLiteral("Gestion des Types de Contrats"));

    QFormLayout* form = tabForm(p);
    form->addRow(captionFor(edtMatricule, QStringLiteral("MATRICULE :"), true), edtMatricule);
    form->addRow(captionFor(edtNom, QStringLiteral("NOM :"), true), edtNom);
    form->addRow(captionFor(edtPrenom, QStringLiteral("PRENOM :"), true), edtPrenom);
    form->addRow(captionFor(dtpDateNaiss, QStringLiteral("DATE NAISSANCE :"), true), dtpDateNaiss);
    form->addRow(captionFor(edtLieuNaiss, QStringLiteral("LIEU NAISSANCE :")), edtLieuNaiss);
    form->addRow(captionFor(cbSexe, QStringLiteral("SEXE :"), true), cbSexe);
    form->addRow(captionFor(edtAdresse, QStringLiteral("ADRESSE :")), edtAdresse);
    form->addRow(captionFor(dtpDateEntree, QStringLiteral("DATE ENTREE :"), true), dtpDateEntree);
    // The row holds the whole composite, while its caption belongs to the tick box, which is the
    // first of its two stops.
    form->addRow(captionFor(dtpDateSortie->checkBox(), QStringLiteral("DATE SORTIE :")), dtpDateSortie);
    form->addRow(captionFor(cbSitFam, QStringLiteral("SITUATION :"), true), cbSitFam);
    form->addRow(captionFor(cbRegime, QStringLiteral("REGIME :"), true), cbRegime);
    form->addRow(captionFor(cbCentreFrais, QStringLiteral("CENTRE FRAIS :"), true), withButton(cbCentreFrais, btnCentreFrais));
    form->addRow(captionFor(cbFonction, QStringLiteral("FONCTION :"), true), withButton(cbFonction, btnFonction));
    form->addRow(captionFor(cbCategorie, QStringLiteral("CATÉGORIE :"), true), cbCategorie);
    form->addRow(captionFor(cbTypeContrat, QStringLiteral("TYPE CONTRAT :"), true), withButton(cbTypeContrat, BtnContrat));
    // Only these five free-text boxes of the page get the column limit. The date and list controls
    // are left without it.
    for (QLineEdit* e : {edtMatricule, edtNom, edtPrenom, edtLieuNaiss, edtAdresse}) TextColumnLimit::apply(e);
    return p;
}

QWidget* TFormSLARIE::buildArabeTab() {
    tsArabe = new QWidget;
    tsArabe->setObjectName(QStringLiteral("tsArabe"));
    // The whole page is mirrored: captions on the right, boxes typed and shown right to left.
    tsArabe->setLayoutDirection(Qt::RightToLeft);
    QWidget* p = tsArabe;
    edtNomA = makeEdit(p, "edtNomA", QStringLiteral("اللقب"));
    edtPrenomA = makeEdit(p, "edtPrenomA", QStringLiteral("الاسم"));
    edtLieuNaissA = makeEdit(p, "edtLieuNaissA", QStringLiteral("مكان الميلاد"));
    edtAdresseA = makeEdit(p, "edtAdresseA", QStringLiteral("العنوان"));
    edtVilleA = makeEdit(p, "edtVilleA", QStringLiteral("المدينة"));
    QFormLayout* form = tabForm(p);
    form->addRow(captionFor(edtNomA, QStringLiteral("اللقب :"), true), edtNomA);
    form->addRow(captionFor(edtPrenomA, QStringLiteral("الاسم :"), true), edtPrenomA);
    form->addRow(captionFor(edtLieuNaissA, QStringLiteral("مكان الميلاد :")), edtLieuNaissA);
    form->addRow(captionFor(edtAdresseA, QStringLiteral("العنوان :")), edtAdresseA);
    form->addRow(captionFor(edtVilleA, QStringLiteral("المدينة :")), edtVilleA);
    for (QLineEdit* e : {edtNomA, edtPrenomA, edtLieuNaissA, edtAdresseA, edtVilleA}) {
        TextColumnLimit::apply(e);
        // AlignRight alone would flip to the left under a right-to-left direction; AlignAbsolute
        // keeps it on the right.
        e->setLayoutDirection(Qt::RightToLeft);
        e->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);   // right whatever the direction
    }
    return p;
}

QWidget* TFormSLARIE::buildAutresTab() {
    tsAutres = new QWidget;
    tsAutres->setObjectName(QStringLiteral("tsAutres"));
    QWidget* p = tsAutres;
    edtVille = makeEdit(p, "edtVille", QStringLiteral("Ville"));
    TextColumnLimit::apply(edtVille);
    edtNbrEnfScolarise = makeEdit(p, "edtNbrEnfScolarise", QStringLiteral("Nombre d'enfants scolaris's"));
    // Digits only; nine of them stay within the column's 32-bit range.
    edtNbrEnfScolarise->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtNbrEnfScolarise));
    edtNbrEnfScolarise->setMaxLength(9);
    cbBlock = makeList(p, "cbBlock");
    cbGroupeSanguin = makeList(p, "cbGroupeSanguin");
    QFormLayout* form = tabForm(p);
    form->addRow(captionFor(edtVille, QStringLiteral("VILLE :")), edtVille);
    form->addRow(captionFor(edtNbrEnfScolarise, QStringLiteral("NBR ENF SCOLARISE :")), edtNbrEnfScolarise);
    form->addRow(captionFor(cbBlock, QStringLiteral("BLOCK :")), cbBlock);
    form->addRow(captionFor(cbGroupeSanguin, QStringLiteral("GROUPE SANGUIN :")), cbGroupeSanguin);
    return p;
}

// The three "..." buttons open their editors. The status buttons are followed through toggled
// rather than clicked.
void TFormSLARIE::connectHandlers() {
    connect(btnCentreFrais, &QPushButton::clicked, this, &TFormSLARIE::btnCentreFraisClick);
    connect(btnFonction, &QPushButton::clicked, this, &TFormSLARIE::btnFonctionClick);
    connect(BtnContrat, &QPushButton::clicked, this, &TFormSLARIE::BtnContratClick);
    // Keyboard moves between radio buttons check them too, so follow the checked state.
    connect(rbActifs, &QRadioButton::toggled, this, [this](bool on) { if (on) rbActifsClick(); });
    connect(rbInactifs, &QRadioButton::toggled, this, [this](bool on) { if (on) rbInactifsClick(); });
    connect(rbTous, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTousClick(); });
}
