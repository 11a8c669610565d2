// The register's controls and their places; behaviour lives in USLALRIE.cpp.
#include "employees/ui/CheckedDateEdit.h"
#include "employees/ui/USLALRIE.h"
#include "widgets/DatasetGrid.h"
#include <QBoxLayout>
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
#include <QTabWidget>

namespace {

using EditorChrome::captionFor;
using EditorChrome::makeButton;
using EditorChrome::makeEdit;

QComboBox* makeList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);   // not editable: a drop-down list takes no typed text
    c->setObjectName(QLatin1String(name));
    return c;
}

// A look-up list with its "..." button beside it.
QLayout* withButton(QComboBox* list, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    button->setFixedWidth(30);
    row->addWidget(list, 1);
    row->addWidget(button);
    return row;
}

QFormLayout* tabForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

} // namespace

void TFormSLARIE::buildLayout() {
    setWindowTitle(QStringLiteral("Gestion des Salariés"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlTitle = EditorChrome::makeBanner(this, QStringLiteral("Gestion des Salariés"));
    root->addWidget(pnlTitle);
    root->addWidget(buildSearchStrip());

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildFrancaisTab(), QStringLiteral("Français"));
    PageControl1->addTab(buildArabeTab(), QStringLiteral("العربية"));
    PageControl1->addTab(buildAutresTab(), QStringLiteral("Autres"));

    auto* entryPanel = new QScrollArea;
    entryPanel->setObjectName(QStringLiteral("pnlEntry"));
    entryPanel->setWidgetResizable(true);
    entryPanel->setWidget(PageControl1);
    entryPanel->setMinimumWidth(300);

    DBGrid1 = new DatasetGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(entryPanel);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({450, 1000});
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(splitter);
    root->addLayout(body, 1);

    root->addWidget(buildButtonBar());
    buildStatusBar();
    root->addWidget(StatusBar1);

    QList<QWidget*> order{edtSearch, rbActifs, rbInactifs, rbTous};
    order << entryControls() << DBGrid1 << btnAdd << btnEdit << btnDelete << btnSave << btnCancel << btnRefresh << btnClose;
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    resize(1200, 720);
}

QWidget* TFormSLARIE::buildSearchStrip() {
    edtSearch = makeEdit(this, "edtSearch", QStringLiteral("Matricule, Nom, Prénom..."));
    rbActifs = new QRadioButton(QStringLiteral("Actifs"), this);
    rbActifs->setObjectName(QStringLiteral("rbActifs"));
    rbActifs->setChecked(true);
    rbInactifs = new QRadioButton(QStringLiteral("Inactifs"), this);
    rbInactifs->setObjectName(QStringLiteral("rbInactifs"));
    rbTous = new QRadioButton(QStringLiteral("Tous"), this);
    rbTous->setObjectName(QStringLiteral("rbTous"));
    return EditorChrome::makeSearchStrip(this, edtSearch, {rbActifs, rbInactifs, rbTous}).panel;
}

QWidget* TFormSLARIE::buildFrancaisTab() {
    tsFrancais = new QWidget;
    tsFrancais->setObjectName(QStringLiteral("tsFrancais"));
    QWidget* p = tsFrancais;
    edtMatricule = makeEdit(p, "edtMatricule", QStringLiteral("Matricule (obligatoire)"));
    edtNom = makeEdit(p, "edtNom", QStringLiteral("Nom (obligatoire)"));
    edtPrenom = makeEdit(p, "edtPrenom", QStringLiteral("Prénom (obligatoire)"));
    dtpDateNaiss = makeDatePicker(p, "dtpDateNaiss");
    edtLieuNaiss = makeEdit(p, "edtLieuNaiss", QStringLiteral("Lieu de naissance"));
    cbSexe = makeList(p, "cbSexe");
    edtAdresse = makeEdit(p, "edtAdresse", QStringLiteral("Adresse"));
    dtpDateEntree = makeDatePicker(p, "dtpDateEntree");
    dtpDateSortie = new CheckedDateEdit(p);
    dtpDateSortie->setObjectName(QStringLiteral("dtpDateSortie"));
    cbSitFam = makeList(p, "cbSitFam");
    cbRegime = makeList(p, "cbRegime");
    cbCentreFrais = makeList(p, "cbCentreFrais");
    btnCentreFrais = makeButton(p, "btnCentreFrais", QStringLiteral("..."));
    cbFonction = makeList(p, "cbFonction");
    btnFonction = makeButton(p, "btnFonction", QStringLiteral("..."));
    cbCategorie = makeList(p, "cbCategorie");
    cbTypeContrat = makeList(p, "cbTypeContrat");
    BtnContrat = makeButton(p, "BtnContrat", QStringLiteral("..."));

    QFormLayout* form = tabForm(p);
    form->addRow(captionFor(edtMatricule, QStringLiteral("MATRICULE :"), true), edtMatricule);
    form->addRow(captionFor(edtNom, QStringLiteral("NOM :"), true), edtNom);
    form->addRow(captionFor(edtPrenom, QStringLiteral("PRENOM :"), true), edtPrenom);
    form->addRow(captionFor(dtpDateNaiss, QStringLiteral("DATE NAISSANCE :"), true), dtpDateNaiss);
    form->addRow(captionFor(edtLieuNaiss, QStringLiteral("LIEU NAISSANCE :")), edtLieuNaiss);
    form->addRow(captionFor(cbSexe, QStringLiteral("SEXE :"), true), cbSexe);
    form->addRow(captionFor(edtAdresse, QStringLiteral("ADRESSE :")), edtAdresse);
    form->addRow(captionFor(dtpDateEntree, QStringLiteral("DATE ENTREE :"), true), dtpDateEntree);
    form->addRow(captionFor(dtpDateSortie, QStringLiteral("DATE SORTIE :")), dtpDateSortie);
    form->addRow(captionFor(cbSitFam, QStringLiteral("SITUATION :"), true), cbSitFam);
    form->addRow(captionFor(cbRegime, QStringLiteral("REGIME :"), true), cbRegime);
    form->addRow(captionFor(cbCentreFrais, QStringLiteral("CENTRE FRAIS :"), true), withButton(cbCentreFrais, btnCentreFrais));
    form->addRow(captionFor(cbFonction, QStringLiteral("FONCTION :"), true), withButton(cbFonction, btnFonction));
    form->addRow(captionFor(cbCategorie, QStringLiteral("CATÉGORIE :"), true), cbCategorie);
    form->addRow(captionFor(cbTypeContrat, QStringLiteral("TYPE CONTRAT :"), true), withButton(cbTypeContrat, BtnContrat));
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

QWidget* TFormSLARIE::buildButtonBar() {
    createButtons(this, {.add = QStringLiteral("Ajouter (F11)"),
                         .edit = QStringLiteral("Modifier (F10)"),
                         .remove = QStringLiteral("Supprimer (F9)")});
    return EditorButtonBar::buildButtonBar(this, QMargins(8, 8, 8, 8));
}

void TFormSLARIE::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[] = {250, 200, 150, 100};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panel);
        m_panels << panel;
    }
}

void TFormSLARIE::connectHandlers() {
    connectButtons(this);
    connect(btnCentreFrais, &QPushButton::clicked, this, &TFormSLARIE::btnCentreFraisClick);
    connect(btnFonction, &QPushButton::clicked, this, &TFormSLARIE::btnFonctionClick);
    connect(BtnContrat, &QPushButton::clicked, this, &TFormSLARIE::BtnContratClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &TFormSLARIE::edtSearchChange);
    // Keyboard moves between radio buttons check them too, so follow the checked state.
    connect(rbActifs, &QRadioButton::toggled, this, [this](bool on) { if (on) rbActifsClick(); });
    connect(rbInactifs, &QRadioButton::toggled, this, [this](bool on) { if (on) rbInactifsClick(); });
    connect(rbTous, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTousClick(); });
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &TFormSLARIE::DBGrid1CellClick);
}
