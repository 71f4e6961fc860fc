#pragma once
// A fresh test database with its three starting setups ("My Head", "My Carb",
// "My Map", all on one head) in a scratch DataRoot.
#include "common/TestSupport.h"
#include "core/db/Database.h"
#include "database/DBTestData.h"

#include <gtest/gtest.h>

namespace setuptest {

struct Fixture {
    testsupport::ScratchDataRoot root;
    QString path = testsupport::databaseLocation(root, "t.db");
    qint32 myHead = -1; // the id of the setup "My Head"
    Fixture()
    {
        parvane::database::Notices notices;
        EXPECT_TRUE(parvane::database::CreateNewDatabase(path, notices, &myHead));
    }
    int count(const QString& table)
    {
        parvane::db::Database db = parvane::db::Database::open(path, parvane::db::OpenMode::ReadOnly);
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }
    QVariant scalar(const QString& sql)
    {
        parvane::db::Database db = parvane::db::Database::open(path, parvane::db::OpenMode::ReadOnly);
        return db.scalar(sql);
    }
};

} // namespace setuptest
