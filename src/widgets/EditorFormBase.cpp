/*
 * Base dialog of the editor windows. The constructor makes the search box, the grid and the record
 * buttons from an EditorFrame. buildLayout runs once the entry panel exists: it stacks the banner,
 * search strip, body, button bar and optional status line, then binds the grid to the dataset and
 * wires the grid and search box. The Tab order and entry mode both come from entryControls(), and
 * a row chosen by mouse or by key calls DBGrid1CellClick alike. With key preview on, key presses
 * on the dialog and its children pass through FormKeyDown first.
 */
#include "widgets/EditorFormBase.h"
#include "widgets/DatasetGrid.h"
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>

EditorFormBase::EditorFormBase(EditorFrame frameSetup, QWidget* parent)
    : QDialog(parent), m_frame(std::move(frameSetup)), m_ds(m_frame.dataset) {
    setWindowTitle(m_frame.caption);
    edtSearch = EditorChrome::makeEdit(this, "edtSearch", m_frame.searchHint);
    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    createButtons(this, m_frame.buttonCaptions);
}

EditorFormBase::~EditorFormBase() = default;

// An extra button joins the bar and the Tab order only if it is added before buildLayout.
QPushButton* EditorFormBase::addBarButton(const char* name, const QString& caption) {
    return addExtraButton(this, name, caption);
}

QWidget* EditorFormBase::buildBody(QWidget* entryPanel) {
    entryPanel->setObjectName(QStringLiteral("pnlEntry"));
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(m_frame.bodyMargins);
    row->setSpacing(8);
    // A positive entryPanelWidth gives a fixed-width panel with the grid taking the rest;
    // otherwise a splitter lets the user move the boundary.
    if (m_frame.entryPanelWidth > 0) {
        entryPanel->setFixedWidth(m_frame.entryPanelWidth);
        row->addWidget(entryPanel);
        row->addWidget(DBGrid1, 1);
        return body;
    }
    auto* splitter = new QSplitter(Qt::Horizontal, body);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(entryPanel);
    splitter->addWidget(DBGrid1);
    // Only the grid grows when the window widens.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    row->addWidget(splitter);
    return body;
}

void EditorFormBase::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // One fixed-width label per entry of statusPanels, whose value is its width in pixels; the
    // labels are found again by index.
    for (int i = 0; i < m_frame.statusPanels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFixedWidth(m_frame.statusPanels[i]);
        StatusBar1->addWidget(panel);
        m_statusPanels << panel;
    }
}

void EditorFormBase::buildLayout(QWidget* entryPanel, const QList<QWidget*>& besideSearch) {
    // Kept for tabOrder and for setEntryMode, which disables these controls while entering.
    m_besideSearch = besideSearch;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // An empty banner text shows the window caption instead.
    pnlTitle = EditorChrome::makeBanner(this, m_frame.banner.isEmpty() ? m_frame.caption : m_frame.banner);
    root->addWidget(pnlTitle);

    const EditorChrome::SearchStrip strip = EditorChrome::makeSearchStrip(this, edtSearch, besideSearch);
    lblSearch = strip.caption;
    // A height of zero or less leaves the strip's height to the layout, as it does for the button
    // bar below.
    if (m_frame.searchStripHeight > 0) strip.panel->setFixedHeight(m_frame.searchStripHeight);
    root->addWidget(strip.panel);

    root->addWidget(buildBody(entryPanel), 1);

    const QList<QPushButton*> all = buttons();
    // Each button is at least 85 pixels wide, or its text width plus 24: a text 100 pixels wide
    // gives 124.
    for (QPushButton* b : all) b->setMinimumWidth(std::max(85, b->fontMetrics().horizontalAdvance(b->text()) + 24));
    QWidget* bar = buildButtonBar(this, m_frame.buttonBarMargins);
    if (m_frame.buttonBarHeight > 0) bar->setFixedHeight(m_frame.buttonBarHeight);
    if (!m_frame.statusPanels.isEmpty()) buildStatusBar();
    // The status line goes above or below the button bar, as the frame says.
    if (StatusBar1 && m_frame.statusLineAboveButtons) root->addWidget(StatusBar1);
    root->addWidget(bar);
    if (StatusBar1 && !m_frame.statusLineAboveButtons) root->addWidget(StatusBar1);

    const QList<QWidget*> order = tabOrder();
    // Each widget is chained to the next: search box, controls beside it, entry controls, grid,
    // then the buttons in bar order.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // This must come before the yes/no texts, which go to the display model setDataset creates.
    // Without a dataset those texts are dropped and column fitting is only remembered.
    if (m_ds) DBGrid1->setDataset(m_ds, m_frame.columns);
    for (const EditorFrame::YesNoColumn& c : m_frame.yesNoColumns) DBGrid1->setYesNoTexts(c.field, c.yes, c.no);
    DBGrid1->setFitColumnsToWidth(m_frame.fitColumnsToList);
    DBGrid1->setAccessibleName(m_frame.listName);
    // The keyboard chooses a row as the mouse does: the window loads it the same way.
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &EditorFormBase::DBGrid1CellClick);
    connect(DBGrid1, &DatasetGrid::rowChosenByKey, this, &EditorFormBase::DBGrid1CellClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &EditorFormBase::edtSearchChange);
    connectButtons(this);
    resize(m_frame.clientSize);
}

QList<QWidget*> EditorFormBase::tabOrder() const {
    QList<QWidget*> order{edtSearch};
    // Controls beside the search box come before the entry controls.
    order << m_besideSearch << entryControls() << DBGrid1;
    for (QPushButton* b : buttons()) order << b;
    return order;
}

QWidget* EditorFormBase::keyControl() const {
    const QList<QWidget*> controls = entryControls();
    // This control gets the focus on entering when no other is given; it is null when there are no
    // entry controls.
    return controls.isEmpty() ? nullptr : controls.first();
}

void EditorFormBase::setEntryMode(bool on, QWidget* focus) {
    for (QWidget* w : entryControls()) w->setEnabled(on);
    btnSave->setEnabled(on);
    btnCancel->setEnabled(on);
    if (m_frame.lockNavigationWhileEntering) {
        // Add, Edit, Delete, the search box and the controls beside it are disabled while entering
        // and enabled again when entry ends.
        for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnEdit, btnDelete, edtSearch}) w->setEnabled(!on);
        for (QWidget* w : m_besideSearch) w->setEnabled(!on);
    }
    // Leaving entry mode moves no focus.
    if (!on) return;
    if (QWidget* target = focus ? focus : keyControl()) target->setFocus();
}

QString EditorFormBase::statusPanelText(int panel) const {
    // A panel out of range reads as empty, and setting it does nothing.
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

void EditorFormBase::setStatusPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < m_statusPanels.size()) m_statusPanels[panel]->setText(text);
}

void EditorFormBase::btnCloseClick() { close(); }

void EditorFormBase::showEvent(QShowEvent* event) {
    // The window is centred once, on the first show that is not maximised; a failed centring, with
    // no screen yet, is retried on the next show.
    if (!m_centred && !(windowState() & Qt::WindowMaximized)) m_centred = EditorChrome::centreOnScreen(this);
    QDialog::showEvent(event);
    // Only shows the program asks for call FormShow; a spontaneous show from the window system,
    // such as a restore, does not.
    if (!event->spontaneous()) FormShow();
}

void EditorFormBase::setKeyPreview(bool on) {
    if (on && !m_keyPreview) {
        // The dialog and the children that exist now get the filter; children created later do
        // not.
        installEventFilter(this);
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    }
    // Turning preview off leaves the filters installed, and eventFilter then passes every event
    // on.
    m_keyPreview = on;
}

bool EditorFormBase::FormKeyDown(QKeyEvent*) { return false; }

bool EditorFormBase::eventFilter(QObject* watched, QEvent* event) {
    // A key that FormKeyDown reports as handled reaches neither its target nor the dialog. The
    // default FormKeyDown above handles none.
    if (m_keyPreview && event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void EditorFormBase::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never reach QDialog, so no default button is pressed and Escape never
    // rejects; other keys keep QDialog's handling.
    if (!EditorChrome::handleEnterAndEscape(this, event, m_enterClicks)) QDialog::keyPressEvent(event);
}
