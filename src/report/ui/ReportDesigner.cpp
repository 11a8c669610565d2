/*
 * Builds the report designer dialog: a toolbar, the scrollable DesignCanvas and a properties
 * panel, all working on the dialog's own TemplateEditor. buildLayout makes the toolbar and the
 * canvas, calls buildPanel for the panel's widgets, then sets the tab order across both and
 * connects the toolbar, shortcuts and canvas signals. The constructor connects the panel only
 * after both exist, and then fills the object list, panel and title from the editor. The canvas
 * and the dialog share the editor by reference, so the canvas's signals are how the panel learns
 * of mouse and key edits.
 */
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportToolButton.h"
#include "report/ui/DesignCanvas.h"
#include "data/Regional.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The zoom list in percent; a combo index is used directly as an index into this array, so both
// must stay in the same order.
const int kPercents[] = {50, 75, 100, 125, 150};

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A millimetre field from min up to 2000 mm in 0.5 mm steps. Without keyboard tracking, its value
// changes only when the typing is finished, not on each key.
QDoubleSpinBox* millimetres(const char* name, double min, QWidget* parent) {
    auto* s = named(new QDoubleSpinBox(parent), name);
    s->setRange(min, 2000);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    s->setLocale(Regional::locale());   // the decimal comma of the French settings
    return s;
}

} // namespace

// The order matters: buildLayout must create every widget before connectPanel wires them, and the
// refresh calls need both.
ReportDesigner::ReportDesigner(const ReportTemplate& reportTemplate, const ReportSources& sources, QWidget* parent)
    : QDialog(parent), m_editor(reportTemplate), m_sources(sources) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    buildLayout();
    connectPanel();
    resize(1280, 820);
    refreshObjects();
    refreshPanel();
    updateTitle();
    // The sheet starts with the focus, so the arrow keys and Delete work at once.
    canvas->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildLayout() {
    // The & in each caption makes the next letter its Alt mnemonic; the tooltip names the shortcut
    // key as well.
    btnAddText = reportToolButton(QStringLiteral("&Ajouter une zone"), QStringLiteral("btnAddText"), QStringLiteral("Ajouter une zone de texte (Inser)"), this);
    btnDeleteText = reportToolButton(QStringLiteral("&Supprimer la zone"), QStringLiteral("btnDeleteText"), QStringLiteral("Supprimer la zone choisie (Suppr)"), this);
    btnUndo = reportToolButton(QStringLiteral("Annu&ler"), QStringLiteral("btnUndo"), QStringLiteral("Annuler la dernière modification (Ctrl+Z)"), this);
    btnSave = reportToolButton(QStringLiteral("&Enregistrer"), QStringLiteral("btnSave"), QStringLiteral("Enregistrer le modèle (Ctrl+S)"), this);
    btnRestore = reportToolButton(QStringLiteral("Modèle d'origine"), QStringLiteral("btnRestore"),
                                  QStringLiteral("Revenir au modèle tel que le programme le crée"), this);
    btnRestore->setVisible(false);   // only for a template the program keeps in memory
    btnClose = reportToolButton(QStringLiteral("&Fermer"), QStringLiteral("btnClose"), QStringLiteral("Fermer le concepteur"), this);
    auto* lblZoom = new QLabel(QStringLiteral("Zoo&m :"), this);
    cbZoom = named(new QComboBox(this), "cbZoom");
    for (int p : kPercents) cbZoom->addItem(QStringLiteral("%1 %").arg(p), p);
    // Index 2 is 100 %, the canvas's starting zoom of 1.0.
    cbZoom->setCurrentIndex(2);
    lblZoom->setBuddy(cbZoom);

    // The canvas is given m_editor by reference, so both the canvas and the panel edit the same
    // template.
    canvas = new DesignCanvas(m_editor, this);
    scrollArea = named(new QScrollArea(this), "scrollArea");
    scrollArea->setWidget(canvas);
    scrollArea->setBackgroundRole(QPalette::Mid);
    // Clicks on the scroll area's bars never take the focus away from the sheet.
    scrollArea->setFocusPolicy(Qt::NoFocus);   // the sheet itself takes the focus
    lblStatus = named(new QLabel(this), "lblStatus");
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {btnAddText, btnDeleteText, btnUndo, btnSave, btnRestore}) bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(lblZoom);
    bar->addWidget(cbZoom);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto* body = new QHBoxLayout;
    body->addWidget(scrollArea, 1);
    // buildPanel runs here, before the tab order below, because that order refers to the panel's
    // widgets.
    body->addWidget(buildPanel());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
    layout->addWidget(lblStatus);

    // One focus path from the toolbar through the sheet to the panel. Hidden widgets such as
    // btnRestore are skipped by Tab, so it can stay in the list.
    QWidget* const order[] = {btnAddText, btnDeleteText, btnUndo, btnSave, btnRestore, cbZoom, btnClose, canvas, cbObject, edtName, mmoText,
                              cbSource, cbField, btnInsertField, cbFont, spnSize, chkBold, cbHAlign, cbVAlign,
                              chkRightToLeft, chkFrame, cbFill, spnLeft, spnTop, spnWidth, spnHeight};
    // Links each widget to the next; the i + 1 bound stops at the last pair.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    connect(btnAddText, &QPushButton::clicked, this, &ReportDesigner::addText);
    connect(btnDeleteText, &QPushButton::clicked, this, &ReportDesigner::deleteText);
    connect(btnUndo, &QPushButton::clicked, this, &ReportDesigner::undo);
    connect(btnSave, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(btnRestore, &QPushButton::clicked, this, &ReportDesigner::restoreOriginal);
    // Closing always accepts; the template is taken from reportTemplate() whatever the dialog's
    // result.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The combo's stored index picks the percent, which is turned into a scale factor, such as 125
    // → 1.25.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int i) { canvas->setZoom(kPercents[i] / 100.0); });
    // Creates a shortcut owned by the dialog and connects it to a member slot with no arguments.
    auto shortcut = [this](const QKeySequence& keys, void (ReportDesigner::*slot)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &ReportDesigner::undo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &ReportDesigner::save);
    shortcut(QKeySequence(Qt::Key_Insert), &ReportDesigner::addText);
    // The canvas reports selection and template edits here so the panel and title can follow;
    // Delete on the sheet ends up in the same deleteText as the button.
    connect(canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::selectionMoved);
    connect(canvas, &DesignCanvas::templateChanged, this, &ReportDesigner::templateChanged);
    connect(canvas, &DesignCanvas::deleteRequested, this, &ReportDesigner::deleteText);
}

QWidget* ReportDesigner::buildPanel() {
    auto* panel = named(new QWidget(this), "pnlProperties");
    panel->setFixedWidth(330);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    // Each row's label is the buddy of its field, so the caption's & mnemonic moves the focus to
    // that field.
    auto row = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    cbObject = named(new QComboBox(panel), "cbObject");
    row(QStringLiteral("&Zone :"), cbObject);
    edtName = named(new QLineEdit(panel), "edtName");
    row(QStringLiteral("Nom :"), edtName);
    mmoText = named(new QPlainTextEdit(panel), "mmoText");
    mmoText->setTabChangesFocus(true);   // Tab leaves the box, as everywhere else
    mmoText->setFixedHeight(90);
    row(QStringLiteral("Te&xte :"), mmoText);
    cbSource = named(new QComboBox(panel), "cbSource");
    // Sources are listed in the order ReportSources::all gives them.
    for (const ReportDataSource* s : m_sources.all()) cbSource->addItem(s->name());
    row(QStringLiteral("Source de &données :"), cbSource);
    cbField = named(new QComboBox(panel), "cbField");
    row(QStringLiteral("&Champ :"), cbField);
    btnInsertField = reportToolButton(QStringLiteral("&Insérer le champ"), QStringLiteral("btnInsertField"),
                            QStringLiteral("Insérer le champ choisi dans le texte"), panel);
    // An empty caption keeps the button in the field column, lined up with the fields above.
    form->addRow(QString(), btnInsertField);
    cbFont = named(new QComboBox(panel), "cbFont");
    // An editable list accepts any font name, while NoInsert keeps typed names out of the list.
    cbFont->setEditable(true);
    cbFont->setInsertPolicy(QComboBox::NoInsert);
    cbFont->addItems({u"Arial"_s, u"Times New Roman"_s, u"Courier New"_s, u"Noto Naskh Arabic"_s, u"Noto Sans Arabic"_s, u"DejaVu Sans"_s});
    row(QStringLiteral("&Police :"), cbFont);
    spnSize = named(new QDoubleSpinBox(panel), "spnSize");
    spnSize->setRange(1, 200);
    spnSize->setDecimals(1);
    spnSize->setSuffix(QStringLiteral(" pt"));
    spnSize->setKeyboardTracking(false);
    spnSize->setLocale(Regional::locale());
    row(QStringLiteral("&Taille :"), spnSize);
    chkBold = named(new QCheckBox(QStringLiteral("&Gras"), panel), "chkBold");
    form->addRow(QString(), chkBold);
    cbHAlign = named(new QComboBox(panel), "cbHAlign");
    cbHAlign->addItems({QStringLiteral("Gauche"), QStringLiteral("Centre"), QStringLiteral("Droite")});
    row(QStringLiteral("Alignement ho&rizontal :"), cbHAlign);
    cbVAlign = named(new QComboBox(panel), "cbVAlign");
    cbVAlign->addItems({QStringLiteral("Haut"), QStringLiteral("Milieu"), QStringLiteral("Bas")});
    row(QStringLiteral("Alignement &vertical :"), cbVAlign);
    chkRightToLeft = named(new QCheckBox(QStringLiteral("De dr&oite à gauche"), panel), "chkRightToLeft");
    form->addRow(QString(), chkRightToLeft);
    chkFrame = named(new QCheckBox(QStringLiteral("E&ncadrement"), panel), "chkFrame");
    form->addRow(QString(), chkFrame);
    cbFill = named(new QComboBox(panel), "cbFill");
    // Each entry stores its colour as item data; "Aucun" stores an invalid QColor, which stands
    // for no fill.
    const std::pair<const char*, QColor> fills[] = {
        {"Aucun", QColor()}, {"Blanc", QColor(Qt::white)}, {"Gris clair", QColor(216, 216, 216)},
        {"Jaune pâle", QColor(255, 255, 200)}, {"Bleu pâle", QColor(220, 230, 255)}, {"Vert pâle", QColor(220, 255, 220)},
        {"Rose pâle", QColor(255, 220, 230)}};
    for (const auto& [name, color] : fills) cbFill->addItem(QString::fromUtf8(name), color);
    row(QStringLiteral("Co&uleur de fond :"), cbFill);
    // Left and top may go down to -1000 mm.
    spnLeft = millimetres("spnLeft", -1000, panel);
    row(QStringLiteral("Gauc&he :"), spnLeft);
    spnTop = millimetres("spnTop", -1000, panel);
    row(QStringLiteral("Haut :"), spnTop);
    // Width and height cannot go below TemplateEditor::kMinSize.
    spnWidth = millimetres("spnWidth", TemplateEditor::kMinSize, panel);
    row(QStringLiteral("Largeur :"), spnWidth);
    spnHeight = millimetres("spnHeight", TemplateEditor::kMinSize, panel);
    row(QStringLiteral("Hauteur :"), spnHeight);
    return panel;
}
