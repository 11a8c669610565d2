/*
 * Implements TFormonig, the working-hours dialog. Construction builds the layout and registers the
 * first instance in the global Formonig, which its destructor clears. A show requested by the
 * program loads the ID 1 row into the two boxes through WorkingHours. Key presses on the boxes
 * pass through eventFilter into the KeyPress slots, which null refused characters. Enregistrer
 * checks, writes and accepts, while Annuler rejects. The ShownNumber members remember loaded
 * values so a box left alone writes its stored value back.
 */
#include "core/ui/UConfig.h"
#include "core/WorkingHours.h"
#include "dm/DM.h"
#include "data/AppError.h"
#include "services/MessageService.h"
#include "widgets/DialogChrome.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Set only by the first instance constructed and cleared only by that instance's destructor.
TFormonig* Formonig = nullptr;

namespace {
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
    QPushButton* b = DialogChrome::button(parent, name, caption);
    // The geometry is relative to the parent strip, not to the dialog.
    b->setGeometry(geometry);
    return b;
}
}

TFormonig::TFormonig(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formonig"));
    setWindowTitle(QStringLiteral("Configuration des heures de travail"));
    // With the size fixed, the geometries set in buildLayout stay absolute within this 500 by 350
    // area.
    setFixedSize(500, 350);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    setFont(f);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    buildLayout();
    // A later instance leaves Formonig pointing at the first one.
    if (!Formonig) Formonig = this;
}

TFormonig::~TFormonig() {
    // Only the registered instance clears the pointer, so destroying another dialog keeps it.
    if (Formonig == this) Formonig = nullptr;
}

void TFormonig::buildLayout() {
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("PanelTitre"), DialogChrome::bannerGreen());
    banner->setGeometry(0, 0, 500, 70);
    QLabel* title = DialogChrome::bannerText(banner, QStringLiteral("LabelTitre"),
                                             QStringLiteral("CONFIGURATION\nHeures de travail mensuelles et annuelles"), 14);
    title->setGeometry(0, 0, 500, 70);

    auto* labelMonthly = new QLabel(QStringLiteral("Heures Mensuelles (h) :"), this);
    labelMonthly->setObjectName(QStringLiteral("LabelHeuresMensuelles"));
    labelMonthly->setGeometry(60, 104, 170, 24);
    EditHeuresMensuelles = new QLineEdit(this);
    EditHeuresMensuelles->setObjectName(QStringLiteral("EditHeuresMensuelles"));
    EditHeuresMensuelles->setGeometry(240, 102, 150, 28);
    labelMonthly->setBuddy(EditHeuresMensuelles);

    auto* labelYearly = new QLabel(QStringLiteral("Heures Annuelles (h) :"), this);
    labelYearly->setObjectName(QStringLiteral("LabelHeuresAnnuelles"));
    labelYearly->setGeometry(60, 154, 170, 24);
    EditHeuresAnnuelles = new QLineEdit(this);
    EditHeuresAnnuelles->setObjectName(QStringLiteral("EditHeuresAnnuelles"));
    EditHeuresAnnuelles->setGeometry(240, 152, 150, 28);
    labelYearly->setBuddy(EditHeuresAnnuelles);

    auto* note = new QLabel(QStringLiteral("Les valeurs doivent être supérieures à zéro"), this);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setGeometry(60, 204, 380, 24);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    note->setPalette(grey);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("PanelBoutons"), DialogChrome::stripGreen());
    strip->setGeometry(0, 280, 500, 70);
    BtnAnnuler = button(strip, QStringLiteral("BtnAnnuler"), QStringLiteral("Annuler"), QRect(40, 15, 110, 40));
    BtnEnregistrer = button(strip, QStringLiteral("BtnEnregistrer"), QStringLiteral("Enregistrer"), QRect(350, 15, 110, 40));
    connect(BtnAnnuler, &QPushButton::clicked, this, &TFormonig::BtnAnnulerClick);
    connect(BtnEnregistrer, &QPushButton::clicked, this, &TFormonig::BtnEnregistrerClick);

    // textEdited fires only on user edits, not on setText, so loading values does not mark the
    // boxes touched.
    connect(EditHeuresMensuelles, &QLineEdit::textEdited, this, [this] { m_shownMonthly.touch(); });
    connect(EditHeuresAnnuelles, &QLineEdit::textEdited, this, [this] { m_shownYearly.touch(); });
    // With the filter installed, eventFilter sees each key before the box does.
    EditHeuresMensuelles->installEventFilter(this);
    EditHeuresAnnuelles->installEventFilter(this);
    setTabOrder(EditHeuresMensuelles, EditHeuresAnnuelles);
    setTabOrder(EditHeuresAnnuelles, BtnAnnuler);
    setTabOrder(BtnAnnuler, BtnEnregistrer);
}

void TFormonig::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // so data reloads only when the program shows the dialog.
    if (!event->spontaneous()) FormShow();
}

void TFormonig::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window; only the buttons and the title bar do.
    if (event->key() == Qt::Key_Escape) {
        // Accepting here keeps QDialog::keyPressEvent from calling reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormonig::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the two boxes are filtered; everything else passes straight on.
    if (event->type() == QEvent::KeyPress && (watched == EditHeuresMensuelles || watched == EditHeuresAnnuelles)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type no character (arrows, Delete, Tab...) are not filtered.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab || text.isEmpty())
            return QDialog::eventFilter(watched, event);
        // Only the first character of the key's text is judged.
        QChar c = text.at(0);
        if (watched == EditHeuresMensuelles) EditHeuresMensuellesKeyPress(c);
        else EditHeuresAnnuellesKeyPress(c);
        // Returning true swallows the key so the box never sees it; an accepted character goes on
        // to the box.
        if (c.isNull()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormonig::filterKey(QLineEdit* edit, QChar& key) {
    if (key == QChar(u'\b')) return;
    // A refusal is marked by the null character, which eventFilter checks. With "12,5" in the box,
    // "," is refused while "." is accepted.
    if (!WorkingHours::acceptsCharacter(edit->text(), key)) key = QChar();
}

void TFormonig::EditHeuresMensuellesKeyPress(QChar& key) { filterKey(EditHeuresMensuelles, key); }
void TFormonig::EditHeuresAnnuellesKeyPress(QChar& key) { filterKey(EditHeuresAnnuelles, key); }

void TFormonig::FormShow() { LoadConfiguration(); }

void TFormonig::LoadConfiguration() {
    // Without the data module nothing is read and the boxes keep their text.
    if (!DataModule1) return;
    // Forgetting first keeps an earlier load's values from being reused when this load fails or
    // finds no row.
    m_shownMonthly.forget();
    m_shownYearly.forget();
    try {
        const auto hours = WorkingHours::read(*DataModule1->FDTableconfig);
        // A missing row shows the default texts with nothing remembered, so a save writes the
        // parsed defaults.
        EditHeuresMensuelles->setText(hours ? WorkingHours::formatHours(hours->monthly) : WorkingHours::defaultMonthly());
        EditHeuresAnnuelles->setText(hours ? WorkingHours::formatHours(hours->yearly) : WorkingHours::defaultYearly());
        if (hours) {
            // The value is kept with the exact text shown: a stored 173.3333 appears as "173,33"
            // where the separator is a comma, and is written back as 173.3333 if the box is left
            // alone.
            m_shownMonthly.show(hours->monthly, EditHeuresMensuelles->text());
            m_shownYearly.show(hours->yearly, EditHeuresAnnuelles->text());
        }
    } catch (const AppError& e) {
        // The error is shown first, then the defaults; the remembered values were already
        // forgotten.
        Msg::show(QStringLiteral("Erreur lors du chargement: ") + e.text());
        EditHeuresMensuelles->setText(WorkingHours::defaultMonthly());
        EditHeuresAnnuelles->setText(WorkingHours::defaultYearly());
    }
}

void TFormonig::SaveConfiguration() {
    // Without the data module nothing is checked or saved, and the dialog stays open.
    if (!DataModule1) return;
    const WorkingHours::Check check = WorkingHours::check(EditHeuresMensuelles->text(), EditHeuresAnnuelles->text());
    if (!check.ok()) {
        Msg::show(check.message);
        (check.field == WorkingHours::Check::Monthly ? EditHeuresMensuelles : EditHeuresAnnuelles)->setFocus();
        return;
    }
    // A value left as it was shown is written back as stored, not as its two-decimal text.
    const double monthly = m_shownMonthly.untouched(EditHeuresMensuelles->text()).value_or(check.monthly);
    const double yearly = m_shownYearly.untouched(EditHeuresAnnuelles->text()).value_or(check.yearly);
    try {
        WorkingHours::write(*DataModule1->FDTableconfig, {monthly, yearly});
    } catch (const AppError& e) {
        // The dialog stays open with the typed text; write has already cancelled the pending
        // change.
        Msg::show(QStringLiteral("Erreur lors de l'enregistrement: ") + e.text());
        return;
    }
    Msg::show(QStringLiteral("Configuration enregistrée avec succès !"));
    // The dialog closes as accepted only after a successful write.
    accept();
}

void TFormonig::BtnEnregistrerClick() { SaveConfiguration(); }
// Closes without saving anything.
void TFormonig::BtnAnnulerClick() { reject(); }
