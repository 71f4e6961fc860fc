// A file built under a temporary name: in place whole, or not at all.
#include "core/db/BuildThenRename.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane::db;

namespace {

// Leaves a journal beside the temporary file, as a creation cut short does.
void startTable(const QString& part)
{
    Database db = Database::create(part);
    db.exec("CREATE TABLE T (A INTEGER)");
    db.close();
    QFile journal(part + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("left over");
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(BuildThenRename, NothingIsLeftWhenTheBuildFailsOrThrows)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("new.db");
    EXPECT_FALSE(buildThenRename(target, [](const QString& part) {
        startTable(part);
        return false;
    }));
    EXPECT_TRUE(filesIn(dir).isEmpty()) << filesIn(dir).join(", ").toStdString();

    EXPECT_THROW(buildThenRename(target,
                     [](const QString& part) -> bool {
                         startTable(part);
                         throw DbError(3044, "disk full");
                     }),
        DbError);
    EXPECT_TRUE(filesIn(dir).isEmpty()) << filesIn(dir).join(", ").toStdString();
}

TEST(BuildThenRename, AFinishedFileReplacesTheTargetAndALeftoverGoesFirst)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.db");
    QFile leftover(target + ".part");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("an interrupted build");
    leftover.close();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous copy");
    old.close();

    EXPECT_TRUE(buildThenRename(target, [](const QString& part) {
        EXPECT_FALSE(QFile::exists(part));
        Database db = Database::create(part);
        db.exec("CREATE TABLE T (A INTEGER)");
        db.close();
        return true;
    }));
    EXPECT_EQ(filesIn(dir), QStringList { "copy.db" });
    Database db = Database::open(target);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}
