#include "data/QueryDataset.h"
#include "report/DatasetReportSource.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(DatasetReportSource, ReadsTheDatasetInPlaceByFieldNamesWithoutCase) {
    TestDatabase db;
    db.exec("INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_DB, HEURE_DB) VALUES "
            "('1', 'A', '2026-04-12 00:00:00', '1899-12-30 08:00:00'), ('2', 'B', NULL, NULL)");
    QueryDataset q(&db.connection(), "FDQueryMISSION", "SELECT N_MISSION, DATE_DB, HEURE_DB AS heure_DB FROM MISSION_ORDERS ORDER BY N_MISSION");
    DatasetReportSource link("frxDBDatasetMISSION", &q);
    EXPECT_FALSE(link.isOpen());
    q.open();
    ASSERT_TRUE(link.isOpen());
    // The designer offers these, as the query names them.
    EXPECT_EQ(link.fieldNames(), (QStringList{"N_MISSION", "DATE_DB", "heure_DB"}));
    EXPECT_EQ(link.name(), "frxDBDatasetMISSION");
    // A template's HEURE_DB finds the column heure_DB.
    const int hour = link.fieldIndex("HEURE_DB");
    EXPECT_EQ(hour, 2);
    EXPECT_EQ(link.fieldIndex("n_mission"), 0);
    EXPECT_EQ(link.fieldIndex("ABSENT"), -1);
    link.first();
    EXPECT_EQ(link.value(0).toString(), "1");
    // Date-times come as dates, for the templates' date patterns.
    EXPECT_EQ(link.value(1).toDateTime(), QDateTime(QDate(2026, 4, 12), QTime(0, 0)));
    EXPECT_EQ(link.value(hour).toDateTime().time(), QTime(8, 0));
    link.next();
    EXPECT_TRUE(link.value(1).isNull());
    link.next();
    EXPECT_TRUE(link.eof());
    EXPECT_TRUE(q.active());   // a link never closes its dataset
}

} // namespace
