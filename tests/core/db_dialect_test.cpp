#include "core/db/Dialect.h"

#include <gtest/gtest.h>

using namespace parvane::db;

TEST(Dialect, ServerLocationsAreToldFromFiles)
{
    const struct {
        const char* location;
        bool server;
    } cases[] = {
        { "postgresql://dbserver/parvane", true },
        { "postgres://parvane@dbserver:5433/parvane?sslmode=verify-full", true },
        { "service=workshop", true },
        { "host=/tmp/sock dbname=parvane", true },
        { "/home/op/Parvane/PV Tests.mdb", false },
        { "PV Tests.mdb", false },
        { "a=b.db", false }, // '=' in a file name, no known option
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isServerLocation(c.location), c.server) << c.location;
}

TEST(Dialect, AConnectionTextIsCheckedBeforeUseAndNeverHoldsAPassword)
{
    EXPECT_EQ(
        connectionTextProblem("postgresql://dbserver/parvane?sslmode=require&sslrootcert=/etc/ca.pem"), "");
    EXPECT_EQ(connectionTextProblem("service=workshop"), "");
    EXPECT_TRUE(connectionTextProblem("postgresql://op:secret@dbserver/parvane").contains("password"));
    EXPECT_TRUE(connectionTextProblem("host=dbserver dbname=parvane password=secret").contains("password"));
    EXPECT_FALSE(connectionTextProblem("host=dbserver dbname=parvane password=secret").contains("secret"));
    EXPECT_TRUE(connectionTextProblem("host=dbserver").contains("names no database"));
    EXPECT_TRUE(connectionTextProblem("host=dbserver dbname=parvane bogus=1").contains("bogus"));
    EXPECT_FALSE(connectionTextProblem("").isEmpty());
}

TEST(Dialect, TheStatusBarNamesServerAndDatabaseOnly)
{
    EXPECT_EQ(describeLocation("postgresql://op@dbserver/parvane?sslmode=require"), "dbserver / parvane");
    EXPECT_EQ(describeLocation("host=dbserver port=5433 dbname=shop"), "dbserver:5433 / shop");
    EXPECT_EQ(describeLocation("service=workshop"), "service workshop");
    EXPECT_EQ(describeLocation("/data/PV Tests.mdb"), "/data/PV Tests.mdb");
}

TEST(Dialect, SqliteSqlIsTranslatedOutsideLiteralsOnly)
{
    const struct {
        const char* sqlite;
        const char* server;
        int parameters;
    } cases[] = {
        { "SELECT * FROM TblTest WHERE ID = ? AND Name = ?",
            "SELECT * FROM TblTest WHERE ID = $1 AND Name = $2", 2 },
        { "SELECT ?2, ?1, ?", "SELECT $2, $1, $3", 3 },
        { "SELECT 'a?b', \"Odd?Name\" FROM t WHERE x = ?", "SELECT 'a?b', \"odd?name\" FROM t WHERE x = $1",
            1 },
        { "SELECT 'O''Brien?' WHERE a = ?", "SELECT 'O''Brien?' WHERE a = $1", 1 },
        { "CREATE TABLE t (a VARCHAR(5) COLLATE NOCASE)", "CREATE TABLE t (a VARCHAR(5))", 0 },
        { "BEGIN IMMEDIATE", "BEGIN", 0 },
        { "SELECT 1 -- what?\n", "SELECT 1 \n", 0 },
    };
    for (const auto& c : cases) {
        int n = -1;
        EXPECT_EQ(translateForServer(c.sqlite, &n), c.server) << c.sqlite;
        EXPECT_EQ(n, c.parameters) << c.sqlite;
    }
}
