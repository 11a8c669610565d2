#include "support/TestDatabase.h"
#include "cli/DemoData.h"
#include "dm/DM.h"
#include "data/Schema.h"

TestDatabase::TestDatabase(Content content) {
    m_conn.createNew(path());
    Schema::create(m_conn);
    if (content == Demo) DemoData::fill(m_conn, demoDay());
}

TestDatabase::~TestDatabase() {
    m_dm.reset();
    m_conn.close();
}

QString TestDatabase::path() const { return m_dir.filePath(QStringLiteral("TOLVE.mdb")); }

TDataModule1& TestDatabase::openDataModule() {
    m_conn.close();
    m_dm = std::make_unique<TDataModule1>();
    return *m_dm;
}

void TestDatabase::closeDataModule() { m_dm.reset(); }
