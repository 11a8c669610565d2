/*
 * Fills a database with a seeded random company for measurements. A single Mersenne Twister drives
 * every choice, so the draws happen in a fixed order and the same options give the same rows.
 * Reference tables are written first. Employees follow, and their matricules and leaving dates are
 * kept for the absence pass. That pass drops the schema's rules, inserts day by day, and restores
 * them, all inside one transaction.
 */
#include "cli/SyntheticData.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/AppError.h"
#include "data/SqlFunctions.h"
#include "data/SqlValue.h"
#include <QByteArray>
#include <QDate>
#include <algorithm>
#include <random>
#include <vector>

namespace SyntheticData {

namespace {

// One prepared INSERT, reused for every row (positional parameters from 1).
class Insert {
public:
    Insert(Connection& c, const char* sql) : m_q(c, sql) {}

    Insert& text(int i, const QByteArray& v) {
        m_q.bindText(i, v);
        return *this;
    }
    Insert& text(int i, const char* v) { return text(i, QByteArray(v)); }
    Insert& integer(int i, qint64 v) { m_q.bind(i, QVariant(v)); return *this; }
    Insert& real(int i, double v) { m_q.bind(i, QVariant(v)); return *this; }
    Insert& null(int i) { m_q.bind(i, QVariant()); return *this; }
    // Stepping to the end carries out the insert, then the reset readies the statement for the
    // next row. The absence loop binds the date once per day and rebinds only the other
    // parameters, so it relies on bindings staying across the reset.
    void run() {
        while (m_q.next()) {}
        m_q.reset();
    }

private:
    RowReader m_q;
};

// Dates are written as the date-time text at midnight, in the form SqlValue produces.
QByteArray dateText(const QDate& d) { return SqlValue::dateTimeText(QDateTime(d, QTime(0, 0))).toUtf8(); }

struct Centre { const char* code; const char* label; const char* labelA; };
const Centre kCentres[] = {
    {"100", "Direction générale", "المديرية العامة"}, {"110", "Finances et comptabilité", "المالية والمحاسبة"},
    {"120", "Ressources humaines", "الموارد البشرية"}, {"130", "Achats", "المشتريات"},
    {"200", "Production", "الإنتاج"},                 {"210", "Atelier mécanique", "الورشة الميكانيكية"},
    {"220", "Conditionnement", "التعبئة"},             {"300", "Maintenance", "الصيانة"},
    {"310", "Qualité", "الجودة"},                      {"400", "Logistique", "الإمداد"},
    {"410", "Transport", "النقل"},                     {"STC", "Sous-traitance", "المناولة"},
};

struct Name { const char* latin; const char* arabic; };
const Name kSurnames[] = {
    {"BENALI", "بن علي"}, {"HAMIDI", "حميدي"}, {"BOUZID", "بوزيد"}, {"MEZIANE", "مزيان"}, {"KHELIFI", "خليفي"},
    {"SAIDI", "سعيدي"}, {"BELKACEM", "بلقاسم"}, {"CHERIF", "شريف"}, {"BOUDIAF", "بوضياف"}, {"TOUATI", "تواتي"},
    {"ZERROUKI", "زروقي"}, {"AIT AHMED", "آيت أحمد"}, {"LARBI", "العربي"}, {"MANSOURI", "منصوري"},
    {"GHANEM", "غانم"}, {"BENSALEM", "بن سالم"}, {"ZITOUNI", "زيتوني"}, {"BRAHIMI", "براهيمي"},
    {"OULD ALI", "ولد علي"}, {"DJEBBAR", "جبار"}, {"HADDAD", "حداد"}, {"KACI", "قاسي"}, {"REZKI", "رزقي"},
    {"SLIMANI", "سليماني"}, {"FERHAT", "فرحات"}, {"BOUAZZA", "بوعزة"}, {"AMRANI", "عمراني"},
    {"NAIT SAID", "نايت سعيد"}, {"BEKKOUCHE", "بكوش"}, {"LAMRI", "لعمري"}, {"DERRADJI", "دراجي"},
    {"MEBARKI", "مباركي"}, {"CHAOUI", "شاوي"}, {"TAHRI", "طاهري"}, {"BENYAHIA", "بن يحيى"}, {"ABDELLI", "عبدلي"},
    {"GUERFI", "قرفي"}, {"MAHDI", "مهدي"}, {"ZEGHDOUD", "زغدود"}, {"HAMDANI", "حمداني"},
};
struct FirstName { const char* latin; const char* arabic; const char* sexe; };
// Each first name carries its sex, so an employee's SEXE always matches the drawn first name.
const FirstName kFirstNames[] = {
    {"Karim", "كريم", "M"}, {"Samira", "سميرة", "F"}, {"Yacine", "ياسين", "M"}, {"Nadia", "نادية", "F"},
    {"Mourad", "مراد", "M"}, {"Amina", "أمينة", "F"}, {"Rachid", "رشيد", "M"}, {"Lynda", "ليندة", "F"},
    {"Farid", "فريد", "M"}, {"Souad", "سعاد", "F"}, {"Nabil", "نبيل", "M"}, {"Kahina", "كهينة", "F"},
    {"Sofiane", "سفيان", "M"}, {"Leila", "ليلى", "F"}, {"Djamel", "جمال", "M"}, {"Houria", "حورية", "F"},
    {"Walid", "وليد", "M"}, {"Meriem", "مريم", "F"}, {"Hakim", "حكيم", "M"}, {"Fatiha", "فتيحة", "F"},
    {"Omar", "عمر", "M"}, {"Yasmine", "ياسمين", "F"}, {"Bilal", "بلال", "M"}, {"Dalila", "دليلة", "F"},
    {"Mohamed", "محمد", "M"}, {"Hanane", "حنان", "F"}, {"Tarek", "طارق", "M"}, {"Zohra", "زهرة", "F"},
    {"Adel", "عادل", "M"}, {"Sabrina", "صبرينة", "F"}, {"Hocine", "حسين", "M"}, {"Rym", "ريم", "F"},
    {"Noureddine", "نور الدين", "M"}, {"Ouarda", "وردة", "F"}, {"Saïd", "سعيد", "M"}, {"Imane", "إيمان", "F"},
};
struct Town { const char* latin; const char* arabic; };
const Town kTowns[] = {{"Alger", "الجزائر"}, {"Oran", "وهران"}, {"Constantine", "قسنطينة"},
                       {"Blida", "البليدة"}, {"Sétif", "سطيف"}, {"Béjaïa", "بجاية"}, {"Tlemcen", "تلمسان"}};

// How often each kind of absence is entered (out of 100), with its amounts.
struct AbsenceKind { const char* code; int weight; double amounts[3]; };
// The weights add up to exactly 100, which the draw from pick(100) needs so the weighted walk
// always stops inside the table. Each absence takes one of its three amounts at random; HA, for
// example, records 2, 4 or 3.
const AbsenceKind kAbsenceKinds[] = {
    {"CP", 29, {1, 1, 1}},  {"MAL", 12, {1, 1, 0.5}}, {"AT", 3, {1, 1, 1}},  {"AI", 6, {1, 1, 0.5}},
    {"GRV", 1, {1, 1, 0.5}}, {"CSS", 1, {1, 1, 1}},   {"AA", 7, {0.5, 1, 1}}, {"DEC", 1, {1, 1, 1}},
    {"MAR", 1, {1, 1, 1}},  {"NAI", 1, {1, 1, 1}},   {"RET", 15, {1, 2, 0.5}}, {"HA", 12, {2, 4, 3}},
    {"MIS", 7, {1, 1, 1}},  {"MAT", 1, {1, 1, 1}},
    {"FOR", 3, {1, 1, 1}},   // a training code that no nature describes
};

// Gives an array's length as int, used as the bound for pick.
template <typename T, size_t N>
constexpr int count(const T (&)[N]) { return int(N); }

} // namespace

Counts fill(Connection& c, const Options& o) {
    Counts counts;
    // mt19937's sequence is fixed by the C++ standard, and pick uses it directly with a modulo, so
    // the rows depend only on the seed. Adding or moving any draw shifts every row after it.
    std::mt19937 rng(o.seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomDate = [&](int firstYear, int years) {   // draws in a fixed order, unlike constructor arguments
        const int y = firstYear + pick(years);
        const int m = 1 + pick(12);
        // Days stop at 28 so any month is valid; randomDate(1962, 40) gives years 1962 to 2001.
        return QDate(y, m, 1 + pick(28));
    };

    inTransaction(c, [&] {
        Insert cf(c, "INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF, LIBELLE_CF_A) VALUES (?, ?, ?)");
        for (const Centre& ce : kCentres) { cf.text(1, ce.code).text(2, ce.label).text(3, ce.labelA).run(); }

        Insert fo(c, "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO, LIBELLE_FO_A) VALUES (?, ?, ?)");
        const char* functions[][2] = {{"Directeur", "مدير"}, {"Comptable", "محاسب"}, {"Technicien", "تقني"},
                                      {"Opérateur", "عامل تشغيل"}, {"Chauffeur", "سائق"}, {"Magasinier", "أمين مخزن"},
                                      {"Ingénieur", "مهندس"}, {"Agent d'accueil", "عون استقبال"}};
        // Function codes are the texts 1 to 8, the same range employees draw with 1 +
        // pick(count(functions)).
        for (int i = 0; i < count(functions); ++i)
            fo.text(1, QByteArray::number(i + 1)).text(2, functions[i][0]).text(3, functions[i][1]).run();

        Insert tc(c, "INSERT INTO TYPES_CONTRATS (CODE, LIBELLE, LIBELLE_A, DESCRIPTION) VALUES (?, ?, ?, ?)");
        tc.text(1, "CDI").text(2, "Contrat à durée indéterminée").text(3, "عقد غير محدد المدة").text(4, "Poste permanent").run();
        tc.text(1, "CDD").text(2, "Contrat à durée déterminée").text(3, "عقد محدد المدة").text(4, "Remplacement").run();
        tc.text(1, "STG").text(2, "Stage").text(3, "تربص").text(4, "Stage de fin d'études").run();

        Insert na(c, "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, "
                     "UNITE, EST_VRAI_ABSENCE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        auto nature = [&](const char* code, const char* label, const char* rub, int dup, int retire, float seuil,
                          const char* unit, int real) {
            na.text(1, code).text(2, label).text(3, rub).integer(4, dup).integer(5, retire).real(6, double(seuil))
                .text(7, unit).integer(8, real).run();
        };
        // A dozen payroll rubrics written the way PC PAIE names its items, one of them
        // with an apostrophe; paid leave and missions go to none.
        nature("AI", "Absence irrégulière", "Absence irrégulière(N050)", 1, 1, 1.0f, "Jours", 1);
        nature("AA", "Absence autorisée", "Absence autorisée(N051)", 1, 1, 0.5f, "Jours", 1);
        nature("CSS", "Congé sans solde", "Congé sans solde(N052)", 1, 1, 1.0f, "Jours", 1);
        nature("GRV", "Grève", "Grève(N053)", 1, 1, 0.5f, "Jours", 1);
        nature("MAL", "Maladie", "Maladie(N060)", 1, 1, 1.0f, "Jours", 1);
        nature("AT", "Accident de travail", "Accident de travail(N061)", 1, 1, 1.0f, "Jours", 1);
        nature("CP", "Congé payé", "", 1, 0, 0.0f, "Jours", 1);
        nature("RET", "Retard", "Retard(N070)", 1, 0, 0.0f, "Heures", 1);
        nature("HA", "Heures d'absence", "Heures d'absence(N071)", 1, 1, 4.0f, "Heures", 1);
        // MIS is the only nature written with the last column 0, all others with 1.
        nature("MIS", "Mission", "", 1, 0, 0.0f, "Jours", 0);
        nature("MAT", "Congé de maternité", "Congé de maternité(N080)", 0, 1, 1.0f, "Jours", 1);
        nature("DEC", "Congé de décès", "Congé de décès(N090)", 1, 0, 0.0f, "Jours", 1);
        nature("MAR", "Congé de mariage", "Congé de mariage(N091)", 0, 0, 0.0f, "Jours", 1);
        nature("NAI", "Congé de naissance", "Congé de naissance(N092)", 1, 0, 0.0f, "Jours", 1);

        Insert cfg(c, "INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, ?, ?)");
        // 173.33 is the 2080 annual hours spread over twelve months.
        cfg.real(1, 173.33).real(2, 2080.0).run();

        const QDate today = Clock::today();
        // Starts on the first day of the month o.months - 1 before the current one, so the period
        // spans o.months calendar months including the current one. With months = 1 it starts on
        // this month's first day.
        const QDate start = QDate(today.year(), today.month(), 1).addMonths(-(o.months - 1));
        // Repeated entries make some values likelier: Normal comes up in two of four draws, and
        // CDI in three of five.
        const char* regimes[] = {"Normal", "Normal", "Equipe", "Journée continue"};
        const char* sitFam[] = {"Célibataire", "Marié(e)", "Marié(e)", "Divorcé(e)"};
        const char* categories[] = {"Cadre", "Maîtrise", "Exécution", "Exécution"};
        const char* groups[] = {"A+", "O+", "B+", "AB+", "O-", "A-"};
        const char* contracts[] = {"CDI", "CDI", "CDI", "CDD", "STG"};

        Insert sa(c, "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, DATE_DE_NAISSANCE, "
                     "LIEU_DE_NAISSANCE, LIEU_DE_NAISSANCE_A, SEXE, ADRESSE, ADRESSE_A, VILLE, VILLE_A, DATE_ENTREE, "
                     "DATE_SORTIE, SIT_FAM, REGIME, CENTRE_DE_FRAIS, FONCTION, NBR_ENF_SCOLARISE, BLOCK, CATEGORIE, "
                     "GROUPE_SANGUIN, TYPE_CONTRAT) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        std::vector<QByteArray> matricules;
        std::vector<QDate> leftOn;   // invalid while still employed
        matricules.reserve(size_t(o.employees));
        leftOn.reserve(size_t(o.employees));
        for (int i = 0; i < o.employees; ++i) {
            // Matricules run from 10001 upward by index, so each employee's matricule is unique.
            const QByteArray mat = QByteArray::number(10001 + i);
            const Name& nom = kSurnames[pick(count(kSurnames))];
            const FirstName& prenom = kFirstNames[pick(count(kFirstNames))];
            const Town& born = kTowns[pick(count(kTowns))];
            const Town& lives = kTowns[pick(count(kTowns))];
            const QDate birth = randomDate(1962, 40);
            const QDate entry = randomDate(1995, 30);
            // About 5 employees in 100 have left.
            const bool departed = pick(100) < 5;
            // The leaving day falls between start and the day before today. std::max(1, ...) keeps
            // pick from taking a modulo by zero when start is today.
            const QDate left = departed ? start.addDays(pick(std::max(1, int(start.daysTo(today))))) : QDate();
            // Drawn once for the centre: 0 leaves it null, 1 gives the code "900", and 2 to 99
            // take a real centre with a further draw.
            const int centre = pick(100);
            sa.text(1, mat).text(2, nom.latin).text(3, prenom.latin).text(4, nom.arabic).text(5, prenom.arabic)
                .text(6, dateText(birth)).text(7, born.latin).text(8, born.arabic).text(9, prenom.sexe)
                .text(10, QByteArray::number(1 + pick(150)) + " rue des Oliviers")
                .text(11, QByteArray::number(1 + pick(150)) + " شارع الزيتون")
                .text(12, lives.latin).text(13, lives.arabic).text(14, dateText(entry));
            if (departed) sa.text(15, dateText(left)); else sa.null(15);
            sa.text(16, sitFam[pick(4)]).text(17, regimes[pick(4)]);
            // A few employees carry no cost centre, or the code "900" that has no centre row.
            if (centre == 0) sa.null(18);
            else if (centre == 1) sa.text(18, "900");
            else sa.text(18, kCentres[pick(count(kCentres))].code);
            // Employees get 0 to 3 schooled children, and BLOCK is 1 for about 3 in 100.
            sa.text(19, QByteArray::number(1 + pick(count(functions)))).integer(20, pick(4))
                .integer(21, pick(100) < 3 ? 1 : 0).text(22, categories[pick(4)]).text(23, groups[pick(6)])
                .text(24, contracts[pick(5)]).run();
            // Both vectors are filled in insertion order, so the absence pass finds each
            // employee's leaving date by the same index.
            matricules.push_back(mat);
            leftOn.push_back(left);
        }
        counts.employees = o.employees;

        // Day by day, as they are entered: one working day in ten per employee. Years of an
        // earlier program's history, where a nature held once may come back: the file's
        // rules hold what is written after it.
        c.exec(Schema::dropRulesSql());
        // The rules were dropped just before this pass and come back after it. Absences written
        // here, such as a repeated nature on one day, are not checked against them, while anything
        // written after the rules return is.
        Insert ab(c, "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)");
        for (QDate d = start; d <= today; d = d.addDays(1)) {
            // Days that SqlFunctions::weekday numbers 6 or above get no absence.
            if (SqlFunctions::weekday(d) >= 6) continue;
            const QByteArray day = dateText(d);
            // The date is bound once per day and stays bound for every employee's insert that day.
            ab.text(2, day);
            for (size_t e = 0; e < matricules.size(); ++e) {
                // pick(10) is evaluated before the leaving test, so each employee takes one draw
                // per day whether or not they have left. This keeps the later draws the same
                // either way.
                if (pick(10) != 0 || (leftOn[e].isValid() && d > leftOn[e])) continue;
                int w = pick(100);
                const AbsenceKind* kind = kAbsenceKinds;
                while (w >= kind->weight) w -= (kind++)->weight;
                ab.text(1, matricules[e]).text(3, kind->code).real(4, kind->amounts[pick(3)]).run();
                ++counts.absences;
            }
        }
        // The rules are restored before the transaction ends, so the finished file enforces them
        // on later writes.
        c.exec(Schema::rulesSql());
    });
    return counts;
}

} // namespace SyntheticData
