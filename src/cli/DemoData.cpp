/*
 * Fills a freshly created database with a demonstration company: reference codes, configuration,
 * forty salaried people, about three months of absences, five mission orders and the year's
 * holidays. Everything runs inside one inTransaction call. Every pseudo-random value comes from
 * one std::mt19937 with a fixed seed, so the same build and reference day give the same data.
 * Reference rows are inserted before the rows that name their codes. Dates derive from
 * referenceDay, except births, entries and a few fixed values.
 */
#include "cli/DemoData.h"
#include "data/Connection.h"
#include "data/SqlFunctions.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "holidays/HolidayStore.h"
#include <random>

namespace DemoData {

namespace {

// Binds the values to positions 1, 2 and so on in list order, then executes. Each list must
// therefore match the placeholders of its SQL.
void insert(Connection& c, const QString& sql, const QVariantList& values) {
    SqlQuery q(c, sql);
    for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
    q.exec();
}

// One demo person: Latin and Arabic surname and first name, plus the SEXE code, in the order the
// SALARIES insert uses them.
struct Person {
    const char* nom; const char* prenom; const char* nomA; const char* prenomA; const char* sexe;
};

// There are forty entries; their count, taken with sizeof, sets the number of salaried rows and
// the matricules 1001 to 1040.
const Person kPeople[] = {
    {"BENALI", "Karim", "بن علي", "كريم", "M"},        {"HAMIDI", "Samira", "حميدي", "سميرة", "F"},
    {"BOUZID", "Yacine", "بوزيد", "ياسين", "M"},       {"MEZIANE", "Nadia", "مزيان", "نادية", "F"},
    {"KHELIFI", "Mourad", "خليفي", "مراد", "M"},       {"SAIDI", "Amina", "سعيدي", "أمينة", "F"},
    {"BELKACEM", "Rachid", "بلقاسم", "رشيد", "M"},     {"CHERIF", "Lynda", "شريف", "ليندة", "F"},
    {"BOUDIAF", "Farid", "بوضياف", "فريد", "M"},       {"TOUATI", "Souad", "تواتي", "سعاد", "F"},
    {"ZERROUKI", "Nabil", "زروقي", "نبيل", "M"},       {"AIT AHMED", "Kahina", "آيت أحمد", "كهينة", "F"},
    {"LARBI", "Sofiane", "العربي", "سفيان", "M"},      {"MANSOURI", "Leila", "منصوري", "ليلى", "F"},
    {"GHANEM", "Djamel", "غانم", "جمال", "M"},         {"BENSALEM", "Houria", "بن سالم", "حورية", "F"},
    {"ZITOUNI", "Walid", "زيتوني", "وليد", "M"},       {"BRAHIMI", "Meriem", "براهيمي", "مريم", "F"},
    {"OULD ALI", "Hakim", "ولد علي", "حكيم", "M"},     {"DJEBBAR", "Fatiha", "جبار", "فتيحة", "F"},
    {"HADDAD", "Omar", "حداد", "عمر", "M"},            {"KACI", "Yasmine", "قاسي", "ياسمين", "F"},
    {"REZKI", "Bilal", "رزقي", "بلال", "M"},           {"SLIMANI", "Dalila", "سليماني", "دليلة", "F"},
    {"FERHAT", "Mohamed", "فرحات", "محمد", "M"},       {"BOUAZZA", "Hanane", "بوعزة", "حنان", "F"},
    {"AMRANI", "Tarek", "عمراني", "طارق", "M"},        {"NAIT SAID", "Zohra", "نايت سعيد", "زهرة", "F"},
    {"BEKKOUCHE", "Adel", "بكوش", "عادل", "M"},        {"LAMRI", "Sabrina", "لعمري", "صبرينة", "F"},
    {"O'HARA", "Patrick", "أوهارا", "باتريك", "M"},     {"DERRADJI", "Malika", "دراجي", "مليكة", "F"},
    {"MEBARKI", "Hocine", "مباركي", "حسين", "M"},      {"CHAOUI", "Rym", "شاوي", "ريم", "F"},
    {"TAHRI", "Noureddine", "طاهري", "نور الدين", "M"}, {"BENYAHIA", "Ouarda", "بن يحيى", "وردة", "F"},
    {"ABDELLI", "Said", "عبدلي", "سعيد", "M"},         {"GUERFI", "Imane", "قرفي", "إيمان", "F"},
    {"MAHDI", "Lotfi", "مهدي", "لطفي", "M"},           {"ZEGHDOUD", "Nawel", "زغدود", "نوال", "F"},
};

// Town pairs, Latin then Arabic; pick(6) below relies on there being six of them.
const char* kTowns[][2] = {{"Alger", "الجزائر"}, {"Oran", "وهران"}, {"Constantine", "قسنطينة"},
                           {"Blida", "البليدة"}, {"Sétif", "سطيف"}, {"Béjaïa", "بجاية"}};

} // namespace

// The reference day sets the absence window, the mission order dates and the holiday year.
void fill(Connection& c, const QDate& referenceDay) {
    inTransaction(c, [&] {
        const QString cf = "INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF, LIBELLE_CF_A) VALUES (?, ?, ?)";
        insert(c, cf, {"100", "Administration", "الإدارة"});
        insert(c, cf, {"200", "Production", "الإنتاج"});
        insert(c, cf, {"300", "Maintenance", "الصيانة"});
        insert(c, cf, {"STC", "Sous-traitance", "المناولة"});

        // Six function codes, 1 to 6, matching the FONCTION values drawn below with 1 + pick(6).
        const QString fo = "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO, LIBELLE_FO_A) VALUES (?, ?, ?)";
        insert(c, fo, {"1", "Directeur", "مدير"});
        insert(c, fo, {"2", "Comptable", "محاسب"});
        insert(c, fo, {"3", "Technicien", "تقني"});
        insert(c, fo, {"4", "Opérateur", "عامل تشغيل"});
        insert(c, fo, {"5", "Chauffeur", "سائق"});
        insert(c, fo, {"6", "Agent d'accueil", "عون استقبال"});

        const QString tc = "INSERT INTO TYPES_CONTRATS (CODE, LIBELLE, LIBELLE_A, DESCRIPTION) VALUES (?, ?, ?, ?)";
        insert(c, tc, {"CDI", "Contrat à durée indéterminée", "عقد غير محدد المدة", "Poste permanent"});
        insert(c, tc, {"CDD", "Contrat à durée déterminée", "عقد محدد المدة", "Remplacement ou surcroît d'activité"});
        insert(c, tc, {"STG", "Stage", "تربص", "Stage de fin d'études"});

        const QString na = "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, DUPLICATE, RETIRE_PANIER, "
                           "SEUIL_PANIER, UNITE, EST_VRAI_ABSENCE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        // Thresholds pass through float first, so the single-precision value is stored; 1, 0.5, 0
        // and 4 are exact either way.
        insert(c, na, {"AI", "Absence irrégulière", "N050", 1, 1, double(float(1)), "Jours", 1});
        insert(c, na, {"AA", "Absence autorisée", "N051", 1, 1, double(float(0.5)), "Jours", 1});
        insert(c, na, {"MAL", "Maladie", "N060", 1, 1, double(float(1)), "Jours", 1});
        insert(c, na, {"CP", "Congé payé", "", 1, 0, double(float(0)), "Jours", 1});
        insert(c, na, {"RET", "Retard", "N070", 1, 0, double(float(0)), "Heures", 1});
        insert(c, na, {"HA", "Heures d'absence", "N071", 1, 1, double(float(4)), "Heures", 1});
        insert(c, na, {"MIS", "Mission", "", 1, 0, double(float(0)), "Jours", 0});
        insert(c, na, {"MAT", "Congé de maternité", "N080", 0, 1, double(float(1)), "Jours", 1});

        insert(c, "INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, ?, ?)", {173.33, 2080.0});

        // With a fixed seed, the sequence of draws, and so the generated data, repeats from run to
        // run.
        std::mt19937 rng(20260112);
        // Returns 0 to n-1 from the remainder of the next draw. Each call advances the shared
        // generator, so adding or moving a call changes every value after it.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        // Cost centres are assigned by position with i % 7, not drawn; 200 fills three of the
        // seven slots.
        const char* centres[] = {"100", "200", "200", "200", "300", "300", "STC"};
        const char* sitFam[] = {"Célibataire", "Marié(e)", "Marié(e)", "Divorcé(e)"};
        const char* regimes[] = {"8", "8", "2X8", "3X8"};
        const char* categories[] = {"003 - CADRE MOYEN", "004 - MAITRISE", "005 - EXECUTANT", "005 - EXECUTANT"};
        const char* groups[] = {"A+", "O+", "B+", "AB+", "O-", "A-"};
        const char* contracts[] = {"CDI", "CDI", "CDI", "CDD", "STG"};
        const QString sa = "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, DATE_DE_NAISSANCE, "
                           "LIEU_DE_NAISSANCE, LIEU_DE_NAISSANCE_A, SEXE, ADRESSE, ADRESSE_A, VILLE, VILLE_A, "
                           "DATE_ENTREE, DATE_SORTIE, SIT_FAM, REGIME, CENTRE_DE_FRAIS, FONCTION, NBR_ENF_SCOLARISE, "
                           "BLOCK, CATEGORIE, GROUPE_SANGUIN, TYPE_CONTRAT) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        QStringList matricules;
        // Counts kPeople, forty here, so the list can grow without changing the loop.
        const int people = int(sizeof(kPeople) / sizeof(kPeople[0]));
        for (int i = 0; i < people; ++i) {
            const Person& p = kPeople[i];
            const QString mat = QString::number(1001 + i);
            matricules << mat;
            const auto* town = kTowns[pick(6)];
            // Days stop at 28 so every month gives a valid date. Births fall from 1965 to 1999 and
            // entries from 2005 to 2024.
            const QDate birth(1965 + pick(35), 1 + pick(12), 1 + pick(28));
            const QDate entry(2005 + pick(20), 1 + pick(12), 1 + pick(28));
            // With forty people, indices 12, 25 and 38 are departed, and indices 16 and 33 are
            // blocked.
            const bool departed = i % 13 == 12;
            const bool blocked = i % 17 == 16;
            // The braced list evaluates its elements left to right, so the draws inside it happen
            // in the order written.
            insert(c, sa, {mat, p.nom, p.prenom, p.nomA, p.prenomA, SqlValue::dateTimeText(QDateTime(birth, QTime(0, 0))),
                           town[0], town[1], p.sexe, QStringLiteral("%1 rue des Oliviers").arg(1 + pick(120)),
                           QStringLiteral("%1 شارع الزيتون").arg(1 + pick(120)), town[0], town[1],
                           SqlValue::dateTimeText(QDateTime(entry, QTime(0, 0))),
                           departed ? QVariant(SqlValue::dateTimeText(QDateTime(QDate(2026, 6, 30), QTime(0, 0)))) : QVariant(),
                           sitFam[pick(4)], regimes[pick(4)], centres[i % 7], QString::number(1 + pick(6)), pick(4),
                           blocked ? 1 : 0, categories[pick(4)], groups[pick(6)], contracts[pick(5)]});
        }

        // Absences on about one working day in twelve over the three months up to this one.
        const char* dayNatures[] = {"AI", "AA", "MAL", "CP", "CP", "MIS", "MAL"};
        const char* hourNatures[] = {"RET", "HA"};
        const QString ab = "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)";
        const QDate today = referenceDay;
        // The window starts on the first day of the month two months back; for example, a
        // reference day of 15 March starts on 1 January.
        const QDate start = QDate(today.year(), today.month(), 1).addMonths(-2);
        for (const QString& mat : matricules) {
            for (QDate d = start; d <= today; d = d.addDays(1)) {
                // Days whose weekday number is 6 or more are skipped before any draw. pick(12) is
                // called only on the other days, and it keeps one day in twelve.
                if (SqlFunctions::weekday(d) >= 6 || pick(12) != 0) continue;
                const QString day = SqlValue::dateTimeText(QDateTime(d, QTime(0, 0)));
                // One kept day in four becomes an hour-based nature of 1 to 4 hours. Otherwise it
                // is a day-based nature, half a day once in five draws.
                if (pick(4) == 0) insert(c, ab, {mat, day, hourNatures[pick(2)], double(1 + pick(4))});
                else insert(c, ab, {mat, day, dayNatures[pick(7)], pick(5) == 0 ? 0.5 : 1.0});
            }
        }

        const QString mo = "INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_CREATION, DATE_DB, DATE_FN, "
                           "LIEU_MISSION, OBJET_MISSION, MOYENS_DISPOSTION, HEURE_DB, HEURE_FN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const char* places[] = {"وهران", "قسنطينة", "عنابة", "ورقلة"};
        const char* purposes[] = {"اجتماع تنسيقي", "تكوين", "صيانة التجهيزات", "تدقيق الحسابات"};
        const char* means[] = {"سيارة المصلحة", "القطار", "الطائرة"};
        for (int i = 0; i < 5; ++i) {
            // Five orders, created 50, 40, 30, 20 and 10 days before the reference day.
            const QDate created = today.addDays(-10 * (5 - i));
            // The number reads year/month/day/sequence, with month and day unpadded and the
            // sequence padded to three digits, such as 001 for the first.
            const QString num = QStringLiteral("%1/%2/%3/%4").arg(created.year()).arg(created.month()).arg(created.day())
                                    .arg(i + 1, 3, 10, QLatin1Char('0'));
            // Each mission runs from two to four days after its creation.
            const QDateTime from(created.addDays(2), QTime(0, 0)), to(created.addDays(4), QTime(0, 0));
            // These are indices 0, 7, 14, 21 and 28 of the forty matricules.
            insert(c, mo, {num, matricules[(i * 7) % matricules.size()],
                           SqlValue::dateTimeText(QDateTime(created, QTime(9, 30))), SqlValue::dateTimeText(from),
                           SqlValue::dateTimeText(to), places[i % 4], purposes[i % 4], means[i % 3],
                           SqlValue::dateTimeText(QDateTime(QDate(1899, 12, 30), QTime(8, 0))),
                           SqlValue::dateTimeText(QDateTime(QDate(1899, 12, 30), QTime(16, 30)))});
        }

        // The year's public holidays as proposed; the religious ones already past confirmed.
        HolidayStore holidays(c);
        // Holidays the proposal already marks as confirmed, or dated after the reference day, are
        // left alone; each other one is updated to confirmed.
        for (const Holiday& h : holidays.propose(today.year())) {
            if (h.confirmed || h.date > today) continue;
            Holiday seen = h;
            seen.confirmed = true;
            holidays.update(h, seen);
        }
    });
}

} // namespace DemoData
