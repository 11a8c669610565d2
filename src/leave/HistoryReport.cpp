/*
 * Builds the individual statement from two halves: a template, the same for every employee, whose
 * text boxes refer to fields of four named sources, and four HistoryRows filled in the constructor
 * from an EmployeeHistory with text already formatted. The field names in buildTemplate must match
 * the column lists given to the rows, and both use the class's source names, so sources() hands
 * the engine rows under the names the template refers to. Absence rows put each year's months
 * first and then that year's totals by nature.
 */
#include "leave/HistoryReport.h"
#include "data/Regional.h"

using namespace Qt::StringLiterals;

namespace {

using HAlign = ReportText::HAlign;
using VAlign = ReportText::VAlign;
using Kind = ReportBand::Kind;

// Each table's columns add up to this width: absences 18+28+20+66+18+20+20, leave
// 24+26+26+28+28+28+30, missions 30+22+22+46+70, each 190.
constexpr double kWidth = 190;   // A4 inside 10 mm margins

// For example field("frxDBDatasetSALARIE", "MATRICULE") gives [frxDBDatasetSALARIE."MATRICULE"],
// the bracketed field reference placed inside a text.
QString field(const char* source, const char* name) { return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(source), QLatin1String(name)); }

// Defaults every text to 9 points, left aligned, vertically centred and word-wrapped, with
// shrinkTo set to 6.
ReportText box(const QString& name, double left, double top, double width, double height, const QString& text, double points = 9,
               HAlign h = HAlign::Left) {
    ReportText t = ReportText::at(name, left, top, width, height, text);
    t.font.pointSize = points;
    t.hAlign = h;
    t.vAlign = VAlign::Center;
    t.wordWrap = true;
    t.shrinkTo = 6;
    return t;
}

// Takes and returns a copy, so the helpers nest, as in cell(bold(box(…))).
ReportText bold(ReportText t) {
    t.font.bold = true;
    return t;
}

ReportText cell(ReportText t) {
    t.frame = true;
    return t;
}

// A band without a source (title, table header, footer) keeps its dataSource unset.
ReportBand band(Kind kind, const QString& name, double height, const char* source = nullptr) {
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    if (source) b.dataSource = QLatin1String(source);
    return b;
}

// A table: its title and column headings above its rows, each column one framed cell.
struct Column {
    const char* field;
    const char16_t* heading;
    double width;
    HAlign align;
};

// The header band is 14 high: the title at 2 with height 6, the headings at 9 with height 5. The
// row band is 5 high, one per record of the source. Object names join a prefix, the table's name
// and the field, such as "EnteteAbsencesANNEE", so fields shared between tables, like DU, still
// get distinct names.
void table(std::vector<ReportBand>& bands, const QString& name, const QString& title, const char* source,
           std::initializer_list<Column> columns) {
    ReportBand header = band(Kind::Header, QStringLiteral("Header") + name, 14);
    header.objects.push_back(bold(box(QStringLiteral("Titre") + name, 0, 2, kWidth, 6, title, 11)));
    ReportBand rows = band(Kind::MasterData, QStringLiteral("MasterData") + name, 5, source);
    double left = 0;
    for (const Column& c : columns) {
        const QString id = name + QLatin1String(c.field);
        ReportText h = cell(bold(box(QStringLiteral("Entete") + id, left, 9, c.width, 5, QString::fromUtf16(c.heading), 8, HAlign::Center)));
        // Headings get a light grey fill; rows keep only their frame.
        h.fill = QColor(230, 230, 230);
        header.objects.push_back(h);
        rows.objects.push_back(cell(box(QStringLiteral("Memo") + id, left, 0, c.width, 5, field(source, c.field), 8, c.align)));
        left += c.width;
    }
    bands.push_back(header);
    bands.push_back(rows);
}

// An invalid date prints as empty text.
QString dateText(const QDate& d) { return d.isValid() ? Regional::shortDate(d) : QString(); }

} // namespace

// At most two decimals, with no trailing zeros: 3 gives "3", 2.5 gives "2.5" and 1.256 gives
// "1.26", using the regional separator.
QString HistoryReport::amount(double value) { return Regional::formatFloat(QStringLiteral("0.##"), value); }

QString HistoryReport::monthName(int month) {
    static const char16_t* names[] = {u"Total", u"Janvier", u"Février", u"Mars", u"Avril", u"Mai", u"Juin", u"Juillet",
                                      u"Août", u"Septembre", u"Octobre", u"Novembre", u"Décembre"};
    // Index 0 is "Total" and 1 to 12 are the months. Any other value gives an empty string.
    return month >= 0 && month <= 12 ? QString::fromUtf16(names[month]) : QString();
}

ReportTemplate HistoryReport::buildTemplate() {
    ReportTemplate t;
    t.name = QStringLiteral("frxReportHISTORIQUE");
    ReportPage page;   // A4 portrait, 10 mm margins
    const char* e = kEmployeeSource;

    // The title band is 44 high; its lowest box, the dates, runs from 34 to 40.
    ReportBand title = band(Kind::ReportTitle, QStringLiteral("ReportTitle1"), 44);
    title.objects = {
        bold(box(QStringLiteral("MemoTitre"), 0, 0, kWidth, 10, QString::fromUtf16(u"Relevé individuel"), 16, HAlign::Center)),
        box(QStringLiteral("MemoEdition"), 130, 10, 60, 5, QString::fromUtf16(u"Édité le ") + field(e, "EDITION"), 8, HAlign::Right),
        bold(box(QStringLiteral("MemoMatricule"), 0, 16, 95, 6, QStringLiteral("Matricule : ") + field(e, "MATRICULE"), 10)),
        bold(box(QStringLiteral("MemoNom"), 0, 22, 95, 6, QString::fromUtf16(u"Nom et prénom : ") + field(e, "NOM_COMPLET"), 10)),
        box(QStringLiteral("MemoFonction"), 0, 28, 95, 6, QStringLiteral("Fonction : ") + field(e, "FONCTION"), 9),
        box(QStringLiteral("MemoDates"), 0, 34, 130, 6, QString::fromUtf16(u"Entrée : ") + field(e, "ENTREE") +
                                                             QString::fromUtf16(u"    Sortie : ") + field(e, "SORTIE"), 9),
    };
    // The Arabic names, read from the right: the label at the right end, the value before it.
    ReportText nameA = bold(box(QStringLiteral("MemoNomA"), 95, 22, 95, 6, field(e, "NOM_COMPLET_A"), 11, HAlign::Right));
    // Right-to-left with right alignment makes the Arabic text start at the box's right edge.
    nameA.rightToLeft = true;
    ReportText functionA = box(QStringLiteral("MemoFonctionA"), 95, 28, 95, 6, field(e, "FONCTION_A"), 10, HAlign::Right);
    functionA.rightToLeft = true;
    title.objects.push_back(nameA);
    title.objects.push_back(functionA);
    page.bands.push_back(title);

    table(page.bands, QStringLiteral("Absences"), QStringLiteral("Absences par année et par mois"), kAbsenceSource,
          {{"ANNEE", u"Année", 18, HAlign::Center}, {"MOIS", u"Mois", 28, HAlign::Left}, {"CODE", u"Nature", 20, HAlign::Center},
           {"LIBELLE", u"Libellé", 66, HAlign::Left}, {"NOMBRE", u"Absences", 18, HAlign::Right},
           {"TOTAL", u"Total", 20, HAlign::Right}, {"UNITE", u"Unité", 20, HAlign::Center}});
    table(page.bands, QStringLiteral("Conges"), QStringLiteral("Congés annuels par période de référence"), kLeaveSource,
          {{"PERIODE", u"Période", 24, HAlign::Center}, {"DU", u"Du", 26, HAlign::Center}, {"AU", u"Au", 26, HAlign::Center},
           {"REPORT", u"Solde reporté", 28, HAlign::Right}, {"DROITS", u"Droits acquis", 28, HAlign::Right},
           {"PRIS", u"Jours pris", 28, HAlign::Right}, {"SOLDE", u"Solde", 30, HAlign::Right}});
    table(page.bands, QStringLiteral("Missions"), QStringLiteral("Ordres de mission"), kMissionSource,
          {{"NUMERO", u"N° de mission", 30, HAlign::Left}, {"DU", u"Du", 22, HAlign::Center}, {"AU", u"Au", 22, HAlign::Center},
           {"LIEU", u"Lieu", 46, HAlign::Left}, {"OBJET", u"Objet", 70, HAlign::Left}});

    // [Page] in the footer text is the page number.
    ReportBand footer = band(Kind::PageFooter, QStringLiteral("PageFooter1"), 6);
    footer.objects.push_back(box(QStringLiteral("MemoPage"), 0, 0, kWidth, 6,
                                 QString::fromUtf16(u"Relevé individuel — ") + field(e, "MATRICULE") + QStringLiteral(" — Page [Page]"), 8,
                                 HAlign::Center));
    page.bands.push_back(footer);
    t.pages.push_back(std::move(page));
    return t;
}

// Each column list's order is the order of the values passed to add() below for that source.
HistoryReport::HistoryReport(const EmployeeHistory& h, const QDate& printedOn)
    : m_employee(QLatin1String(kEmployeeSource),
                 {u"MATRICULE"_s, u"NOM_COMPLET"_s, u"NOM_COMPLET_A"_s, u"FONCTION"_s, u"FONCTION_A"_s, u"ENTREE"_s, u"SORTIE"_s,
                  u"EDITION"_s}),
      m_absences(QLatin1String(kAbsenceSource), {u"ANNEE"_s, u"MOIS"_s, u"CODE"_s, u"LIBELLE"_s, u"NOMBRE"_s, u"TOTAL"_s, u"UNITE"_s}),
      m_leave(QLatin1String(kLeaveSource), {u"PERIODE"_s, u"DU"_s, u"AU"_s, u"REPORT"_s, u"DROITS"_s, u"PRIS"_s, u"SOLDE"_s}),
      m_missions(QLatin1String(kMissionSource), {u"NUMERO"_s, u"DU"_s, u"AU"_s, u"LIEU"_s, u"OBJET"_s}),
      m_template(buildTemplate()) {
    const EmployeeHistory::Employee& e = h.employee;
    // Names are joined with a space and then trimmed, so a missing first name leaves no trailing
    // space.
    m_employee.add({e.matricule, QStringList({e.nom, e.prenom}).join(u' ').trimmed(), QStringList({e.nomA, e.prenomA}).join(u' ').trimmed(),
                    e.fonction, e.fonctionA, dateText(e.entry), dateText(e.exit), dateText(printedOn)});
    // Each year's months, then its totals by nature.
    size_t m = 0;
    // Walks months and years together; both are sorted by year first, and y only advances in the
    // inner loop. For example, months (2022,3), (2023,1) and (2023,2) with totals for 2022 and
    // 2023 give the rows 2022 Mars, Total 2022, 2023 Janvier, 2023 Février, Total 2023.
    for (size_t y = 0; y < h.years.size();) {
        const int year = h.years[y].year;
        for (; m < h.months.size() && h.months[m].year == year; ++m) {
            const EmployeeHistory::Total& t = h.months[m];
            const EmployeeHistory::Nature& n = h.nature(t.code);
            m_absences.add({QString::number(t.year), monthName(t.month), t.code, n.label, t.count, amount(t.total), n.unit()});
        }
        for (; y < h.years.size() && h.years[y].year == year; ++y) {
            const EmployeeHistory::Total& t = h.years[y];
            const EmployeeHistory::Nature& n = h.nature(t.code);
            m_absences.add({QString::number(t.year), QStringLiteral("Total %1").arg(t.year), t.code, n.label, t.count, amount(t.total),
                            n.unit()});
        }
    }
    // Leave periods print in the order the history holds them, with every amount formatted by
    // amount().
    for (const LeaveBalance::Period& p : h.leave)
        m_leave.add({LeaveBalance::label(p), dateText(p.start), dateText(p.end), amount(p.opening), amount(p.rights), amount(p.taken),
                     amount(p.closing)});
    for (const EmployeeHistory::Mission& s : h.missions)
        m_missions.add({s.number, dateText(s.start), dateText(s.end), s.place, s.purpose});
}

// The pointers point into this object. Copying is deleted, so they cannot be carried into a copy,
// but they are only valid while this report lives.
ReportSources HistoryReport::sources() { return {&m_employee, &m_absences, &m_leave, &m_missions}; }
