/*
 * Checks the data module's statement and totals datasets. Their rows are computed in code instead
 * of SQL, but they are opened, closed and given parameters like queries. The tests cover the
 * defaults applied when the module opens, reopening with the caller's parameters, seeing writes
 * made between openings, rejecting parameters that are not numbers, and opening with the
 * configuration table dropped.
 */
#include "StatementChecks.h"
#include "StatementFixture.h"
#include "dm/DM.h"
#include "data/AppError.h"
#include "monthly/StatementDatasets.h"
#include "support/FakeMessageService.h"
#include "support/TestEngines.h"

namespace {

// Absences in January, April and August 2026, so each month tested finds a row of its own.
void company(StatementFixture& f) {
    f.nature("CP", "Jours");
    f.nature("RET", "Heures");
    f.employee("1", "Durand");
    f.employee("2", "Martin");
    f.employee("3", "Bloqué", QVariant(), true);
    f.absence("1", "2026-01-05 00:00:00", "CP", 1);
    f.absence("3", "2026-08-03 00:00:00", "RET", 2);
    f.absence("1", "2026-04-06 00:00:00", "RET", 2.5);
}

TESTS_ON_BOTH_ENGINES(StatementDatasets);

TEST(StatementDatasets, OpenAtStartWithTheStoredDefaults) {
    FakeMessageService messages;
    StatementFixture f;
    company(f);
    TDataModule1& dm = f.database().openDataModule();
    // Opening the module must raise no message.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

    QueryDataset* q = dm.FDQuery_ETAT_MONSIEUL;
    EXPECT_EQ(q->paramNames(), (QStringList{"Month", "Year", "P_T"}));
    EXPECT_TRUE(q->sql().isEmpty()) << "computed in code: no SQL text it never runs";
    ASSERT_TRUE(q->active());
    // Two rows are expected. The totals dataset below shows August, so the two defaults differ.
    EXPECT_EQ(q->recordCount(), 2);   // January 2026, without the blocked employee
    const struct { const char* name; FieldType type; } types[] = {
        {"MATRICULE", FieldType::String}, {"ParamMonth", FieldType::String}, {"IsWeekend1", FieldType::Integer},
        {"IsWeekend31", FieldType::Integer}, {"ParamPT", FieldType::String}, {"J1", FieldType::String},
        {"J31", FieldType::String}, {"Total_Jours", FieldType::Float}, {"Taux_Presence_Pourcentage", FieldType::Float},
        {"PANIER_TRANSPORT", FieldType::String}, {"PANIER_RESTANT", FieldType::Float}, {"BLOCK", FieldType::Boolean}};
    for (const auto& t : types) EXPECT_EQ(q->fieldByName(t.name).type(), t.type) << t.name;
    // The same 81 columns as the command line output.
    EXPECT_EQ(q->fieldDefs().size(), 81);
    q->first();
    EXPECT_EQ(q->fieldByName("MATRICULE").asString(), "1");
    EXPECT_EQ(q->fieldByName("J5").asString(), "CP (1)");
    EXPECT_EQ(q->fieldByName("ParamMonth").asString(), "Janvier");
    // Durand's one CP day leaves the allowance of 22 whole.
    EXPECT_EQ(q->fieldByName("PANIER_RESTANT").asFloat(), 22.0);
    EXPECT_FALSE(q->fieldByName("BLOCK").asBoolean());

    QueryDataset* g = dm.FDQueryQ_Global_Absences;
    ASSERT_TRUE(g->active());
    ASSERT_EQ(g->recordCount(), 1);   // August 2026: the blocked employee's hours
    g->first();
    EXPECT_EQ(g->fieldByName("CODE_NA").asString(), "RET");
    EXPECT_EQ(g->fieldByName("Total_Absences").asFloat(), 2.0);
    EXPECT_EQ(g->fieldByName("Total_Absences").type(), FieldType::Float);
    EXPECT_EQ(g->fieldByName("UNITE").asString(), "Heures");
}

TEST(StatementDatasets, ReopenWithTheCallersParameters) {
    FakeMessageService messages;
    StatementFixture f;
    company(f);
    TDataModule1& dm = f.database().openDataModule();
    QueryDataset* q = dm.FDQuery_ETAT_MONSIEUL;
    // Parameters are set on a closed dataset, and open computes the rows again.
    q->close();
    q->setParam("Month", 4);
    q->setParam("Year", 2026);
    q->setParam("P_T", 20.5);
    q->open();
    q->first();
    EXPECT_EQ(q->fieldByName("J6").asString(), "5,5");
    EXPECT_EQ(q->fieldByName("ParamMonth").asString(), "Avril");
    EXPECT_EQ(q->fieldByName("PANIER_TRANSPORT").asString(), "20,5");
    EXPECT_EQ(q->fieldByName("Total_Heures").asFloat(), 2.5);

    QueryDataset* g = dm.FDQueryQ_Global_Absences;
    g->close();
    // Text parameters are accepted and read as numbers.
    g->setParam("Month", "1");
    g->setParam("Year", "2026");
    g->open();
    ASSERT_EQ(g->recordCount(), 1);
    EXPECT_EQ(g->fieldByName("CODE_NA").asString(), "CP");
}

// The dialog opens the statement and opens it again a moment later: the second opening
// shows what was written between, by this desk or another, and the same rows otherwise.
TEST(StatementDatasets, OpenedAgainItShowsWhatWasWrittenMeanwhile) {
    FakeMessageService messages;
    StatementFixture f;
    company(f);
    TDataModule1& dm = f.database().openDataModule();
    QueryDataset& statement = *dm.FDQuery_ETAT_MONSIEUL;
    // Walks from the first row, leaving the cursor moved, and returns "(absent)" when no row has
    // the matricule.
    const auto dayOf = [&](const char* matricule, const char* day) {
        for (statement.first(); !statement.eof(); statement.next())
            if (statement.fieldByName("MATRICULE").asString() == QLatin1String(matricule)) return statement.fieldByName(day).asString();
        return QStringLiteral("(absent)");
    };
    StatementDatasets::open(statement, *dm.FDQueryQ_Global_Absences, 1, 2026, 22);
    ASSERT_EQ(dayOf("1", "J5"), "CP (1)");

    // Reopening with the same parameters and no write in between must show the same cells.
    StatementDatasets::reopenStatement(statement, 1, 2026, 22);   // nothing written between
    EXPECT_EQ(dayOf("1", "J5"), "CP (1)");
    EXPECT_EQ(dayOf("2", "J6"), "");

    Connection other;   // another desk
    // A second connection to the same database stands for another desk writing.
    f.database().openAnother(other);
    other.exec(QStringLiteral("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('2', '2026-01-06 00:00:00', 'CP', 1)"));
    StatementDatasets::reopenStatement(statement, 1, 2026, 22);
    EXPECT_EQ(dayOf("2", "J6"), "CP (1)");

    // A write through the module's own connection must also show after reopening.
    dm.FDConnection1.exec(QStringLiteral("UPDATE ABSSENCES SET ABS = 0.5 WHERE MATRICULE_SA = '1' AND CODE_NA = 'CP'"));
    StatementDatasets::reopenStatement(statement, 1, 2026, 22);   // this desk's own write
    // Amounts show with a decimal comma.
    EXPECT_EQ(dayOf("1", "J5"), "CP (0,5)");

    // Another month, or another allowance, is computed for itself.
    StatementDatasets::reopenStatement(statement, 4, 2026, 22);
    EXPECT_EQ(dayOf("1", "J6"), "5,5");   // 2.5 hours of absence: 5.5 worked
    StatementDatasets::reopenStatement(statement, 4, 2026, 30);
    statement.first();
    EXPECT_EQ(statement.fieldByName("PANIER_TRANSPORT").asString(), "30");
}

TEST(StatementDatasets, AParameterThatIsNotANumberFailsTheOpening) {
    FakeMessageService messages;
    StatementFixture f;
    company(f);
    TDataModule1& dm = f.database().openDataModule();
    // Each round resets all three parameters to valid text, then spoils one; a null year counts as
    // not a number.
    for (const auto& [name, value] : std::vector<std::pair<QString, QVariant>>{{"Month", "abc"}, {"Year", QVariant()}, {"P_T", "x"}}) {
        QueryDataset* q = dm.FDQuery_ETAT_MONSIEUL;
        q->close();
        q->setParam("Month", "1");
        q->setParam("Year", "2026");
        q->setParam("P_T", "22");
        q->setParam(name, value);
        EXPECT_THROW(q->open(), AppError) << name.toStdString();
        // The failed open must leave the dataset closed.
        EXPECT_FALSE(q->active());
    }
}

TEST(StatementDatasets, WithoutTheConfigurationTableTheStatementStillOpens) {
    FakeMessageService messages;
    StatementFixture f;
    company(f);
    f.connection().exec("DROP TABLE configuration");
    TDataModule1& dm = f.database().openDataModule();
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('\n').toStdString();   // FDTableconfig only
    QueryDataset* q = dm.FDQuery_ETAT_MONSIEUL;
    ASSERT_TRUE(q->active());
    q->first();
    // Without configuration, the monthly hours stay null and presence is 0, with no error.
    EXPECT_TRUE(q->fieldByName("Heures_Mensuelles_Config").isNull());
    EXPECT_EQ(q->fieldByName("Taux_Presence_Pourcentage").asFloat(), 0.0);
}

} // namespace
