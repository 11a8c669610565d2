// The mission window's controls and their places; behaviour lives in UMISSION.cpp.
#include "missions/ui/UMISSION.h"
#include "widgets/TickedDateEdit.h"
#include "data/Regional.h"
#include "dm/DM.h"
#include "widgets/DatasetGrid.h"
#include "widgets/SectionClick.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

namespace {

using EditorChrome::captionFor;
using EditorChrome::makeButton;
using EditorChrome::makeEdit;

// Boxes the program fills, shaded in the info-tip colour.
void shade(QWidget* w) {
    // Works on a copy of the widget's own palette, so no other widget changes colour; Base and
    // Text are the roles an edit box paints its field and its text with.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The regional short date, the year in full.
QString dateFormat() { return Regional::shortDateFormat(); }

// Builds any of the date and time pickers: it sets the object name and display format and makes a
// click select the section under it; Picker must have setDisplayFormat, as QDateEdit, QTimeEdit
// and QDateTimeEdit do.
template <class Picker>
Picker* picker(QWidget* parent, const char* name, const QString& format) {
    auto* p = new Picker(parent);
    p->setObjectName(QLatin1String(name));
    p->setDisplayFormat(format);
    selectSectionOnClick(p);
    return p;
}

// A multi-line box of fixed height: 45 for the object and 55 for the means, as buildEntryPanel
// asks.
QPlainTextEdit* memo(QWidget* parent, const char* name, int height) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setFixedHeight(height);
    m->setTabChangesFocus(true);   // Tab leaves the box; it never types a tab
    return m;
}

} // namespace

// Describes the whole editor to EditorFormBase: captions, grid columns as field name, heading and
// width, sizes, margins and button captions. When DataModule1 is null, the frame carries no
// dataset.
EditorFrame TFormMISSION::frame() {
    EditorFrame f;
    f.caption = QStringLiteral("Gestion des Missions - Saisie Rapide");
    f.banner = QStringLiteral("Gestion des Missions");
    f.searchHint = QStringLiteral("N° Mission, Matricule, Lieu...");
    f.dataset = DataModule1 ? DataModule1->FDTableMISSION : nullptr;
    f.columns = {{QStringLiteral("N_MISSION"), QStringLiteral("N° Mission"), 120},
                 {QStringLiteral("MATRICULE_SA"), QStringLiteral("Matricule"), 100},
                 {QStringLiteral("DATE_CREATION"), QStringLiteral("Date Création"), 100},
                 {QStringLiteral("DATE_DB"), QStringLiteral("Date Début"), 90},
                 {QStringLiteral("DATE_FN"), QStringLiteral("Date Fin"), 90},
                 {QStringLiteral("LIEU_MISSION"), QStringLiteral("Lieu"), 120},
                 {QStringLiteral("MOYENS_DISPOSTION"), QStringLiteral("Moyens"), 120}};
    f.clientSize = QSize(1100, 650);
    f.entryPanelWidth = 400;
    f.buttonCaptions = {.add = QStringLiteral("Ajouter (F11)"),
                        .edit = QStringLiteral("Modifier (F10)"),
                        .remove = QStringLiteral("Supprimer (F9)"),
                        .save = QStringLiteral("Sauvegarder (F12)")};
    // Three status panels; letTheModePanelRunOn later lifts the width limit of the last one.
    f.statusPanels = {200, 150, 50};
    f.statusLineAboveButtons = true;
    f.searchStripHeight = 40;
    f.buttonBarHeight = 45;
    f.bodyMargins = QMargins(8, 4, 8, 4);
    f.buttonBarMargins = QMargins(8, 6, 8, 6);
    return f;
}

// Creates the panel's controls inside the group box and returns the scroll area that holds it;
// connectHandlers, entryControls and tabOrder use the pointers set here, so this must run before
// them.
QWidget* TFormMISSION::buildEntryPanel() {
    grpMission = new QGroupBox(QStringLiteral("Informations Mission"));
    grpMission->setObjectName(QStringLiteral("grpMission"));
    QWidget* g = grpMission;

    edtNumMission = makeEdit(g, "edtNumMission");
    // The number comes from the program, so the box is read-only; ClickFocus keeps it out of Tab
    // and Enter moves, while a click can still focus it.
    edtNumMission->setReadOnly(true);
    edtNumMission->setFocusPolicy(Qt::ClickFocus);
    shade(edtNumMission);
    edtMatricule = makeEdit(g, "edtMatricule", QStringLiteral("Tapez le matricule..."));
    btnMatricule = makeButton(g, "btnMatricule", QStringLiteral("..."));
    btnMatricule->setFixedWidth(30);
    btnMatricule->setAccessibleName(QStringLiteral("Ouvrir la liste des salariés"));
    // The creation time shows seconds and stays disabled: the user never edits it.
    dtpDateCreation = picker<QDateTimeEdit>(g, "dtpDateCreation", dateFormat() + QStringLiteral(" HH:mm:ss"));
    dtpDateCreation->setEnabled(false);
    shade(dtpDateCreation);
    dtpDateDebut = picker<QDateEdit>(g, "dtpDateDebut", dateFormat());
    dtpDateDebut->setCalendarPopup(true);
    // The end date and end time are TickedDateEdit pairs: their check box and editor are separate
    // widgets, each with its own accessible name and each given its own place in tabOrder.
    dtpDateFin = new TickedDateEdit(TickedDateEdit::Kind::Date, QStringLiteral("dtpDateFin"), g);
    dtpDateFin->checkBox()->setAccessibleName(QStringLiteral("Date de fin renseignée"));
    dtpDateFin->editor()->setAccessibleName(QStringLiteral("DATE_FIN"));
    edtLieu = makeEdit(g, "edtLieu", QStringLiteral("Ex: Alger, Oran, Constantine..."));
    mmoObjet = memo(g, "mmoObjet", 45);
    mmoMoyens = memo(g, "mmoMoyens", 55);
    dtpHeureDebut = picker<QTimeEdit>(g, "dtpHeureDebut", QStringLiteral("HH:mm"));
    dtpHeureFin = new TickedDateEdit(TickedDateEdit::Kind::Time, QStringLiteral("dtpHeureFin"), g);
    dtpHeureFin->checkBox()->setAccessibleName(QStringLiteral("Heure de fin"));
    dtpHeureFin->editor()->setAccessibleName(QStringLiteral("HEURE_FN"));
    // The end time starts ticked, unlike the end date.
    dtpHeureFin->setChecked(true);

    // The matricule edit takes the row's spare width; the button keeps its fixed width of 30.
    auto* matriculeRow = new QHBoxLayout;
    matriculeRow->setContentsMargins(0, 0, 0, 0);
    matriculeRow->addWidget(edtMatricule, 1);
    matriculeRow->addWidget(btnMatricule);

    // Built with the group box as parent, the form becomes its layout.
    auto* form = new QFormLayout(g);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(captionFor(edtNumMission, QStringLiteral("N_MISSION :")), edtNumMission);
    form->addRow(captionFor(edtMatricule, QStringLiteral("MATRICULE :")), matriculeRow);
    form->addRow(captionFor(dtpDateCreation, QStringLiteral("DATE_CREATION :")), dtpDateCreation);
    form->addRow(captionFor(dtpDateDebut, QStringLiteral("DATE_DÉBUT :")), dtpDateDebut);
    form->addRow(captionFor(dtpDateFin, QStringLiteral("DATE_FIN :")), dtpDateFin);
    form->addRow(captionFor(edtLieu, QStringLiteral("LIEU_MISSION :")), edtLieu);
    form->addRow(captionFor(mmoObjet, QStringLiteral("OBJET_MISSION :")), mmoObjet);
    form->addRow(captionFor(mmoMoyens, QStringLiteral("MOYENS_DISPOSITION :")), mmoMoyens);
    form->addRow(captionFor(dtpHeureDebut, QStringLiteral("HEURE_DB :")), dtpHeureDebut);
    form->addRow(captionFor(dtpHeureFin, QStringLiteral("HEURE_FN :")), dtpHeureFin);

    // The group box keeps its rows together at the top; room left over stays below it.
    auto* content = new QWidget;
    // The stretch under the group box takes the extra height, so the rows do not spread out when
    // the panel is taller than they need.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grpMission);
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrMission"));
    // The content follows the area's width, so a scroll bar shows only when the panel is shorter
    // than the rows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);   // Tab goes to the controls, not to the area holding them
    scroll->setWidget(content);
    return scroll;
}

// The controls handed to EditorFormBase as the entry fields; the order number and creation date
// are not among them, since the program fills those.
QList<QWidget*> TFormMISSION::entryControls() const {
    return {edtMatricule, btnMatricule, dtpDateDebut, dtpDateFin, edtLieu, mmoObjet, mmoMoyens, dtpHeureDebut, dtpHeureFin};
}

QList<QWidget*> TFormMISSION::tabOrder() const {
    // Enter leads from the matricule to the place, and Tab goes the same way; the
    // pickers follow the texts.
    QList<QWidget*> order{edtSearch,
                          edtMatricule,
                          btnMatricule,
                          edtLieu,
                          mmoObjet,
                          mmoMoyens,
                          dtpDateDebut,
                          dtpDateFin->checkBox(),
                          dtpDateFin->editor(),
                          dtpHeureDebut,
                          dtpHeureFin->checkBox(),
                          dtpHeureFin->editor(),
                          DBGrid1};
    // The buttons close the chain, in the order buttons() returns them.
    for (QPushButton* b : buttons()) order << b;
    return order;
}

// StatusBar1Panel2 is the third of the three panels set in frame, the one given width 50.
void TFormMISSION::letTheModePanelRunOn() {
    // The last panel runs on to the end of the line, so "Mode: Consultation" shows whole.
    if (auto* mode = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel2"))) {
        // The width of 50 stays as a floor; only the ceiling is removed.
        mode->setMinimumWidth(50);
        mode->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// Wires the controls to their handlers; the pickers' four signals go through the m_filling check.
void TFormMISSION::connectHandlers() {
    connect(btnPrint, &QPushButton::clicked, this, &TFormMISSION::btnPrintClick);
    connect(Button1, &QPushButton::clicked, this, &TFormMISSION::Button1Click);
    connect(btnMatricule, &QPushButton::clicked, this, &TFormMISSION::btnMatriculeClick);
    // Only changes the user makes: the program fills the pickers under m_filling.
    auto user = [this](void (TFormMISSION::*handler)()) {
        return [this, handler] {
            if (m_filling == 0) (this->*handler)();
        };
    };
    connect(dtpDateDebut, &QDateTimeEdit::dateChanged, this, user(&TFormMISSION::dtpDateDebutChange));
    connect(dtpDateFin, &TickedDateEdit::changed, this, user(&TFormMISSION::dtpDateFinChange));
    connect(dtpHeureDebut, &QDateTimeEdit::timeChanged, this, user(&TFormMISSION::dtpHeureDebutChange));
    connect(dtpHeureFin, &TickedDateEdit::changed, this, user(&TFormMISSION::dtpHeureFinChange));
    // Only when missions() gives a dataset; each move of the current row rewrites the position in
    // the status line, and the row number is not used.
    if (Dataset* ds = missions())
        connect(ds, &Dataset::currentRowChanged, this, [this](int) { writePosition(); });
}
