#include "tests/library/LibraryFixture.h"

#include "common/Errors.h"
#include "library/ConnectionFailure.h"
#include "library/LibraryConnection.h"

#include <QTest>

namespace {
bool OnServer()
{
    QFETCH_GLOBAL(bool, server);
    return server;
}
} // namespace

class TestLibraryConnection final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The table cases run on a file and, where the test server is there, on the server.
    void initTestCase_data() { AddEngineRows(); }

    void dataSourceIsFixedUpBeforeConnect()
    {
        if (OnServer())
            QSKIP("a file library's own case");
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("pastewise.mdb"))).open(QIODevice::WriteOnly);
        TLibraryConnection connection;
        QCOMPARE(connection.DataSource(), QStringLiteral("pastewise.mdb"));
        int calls = 0;
        connection.SetBeforeConnect([&](TLibraryConnection& con) {
            ++calls;
            if (con.DataSource() == QLatin1String("pastewise.mdb"))
                con.SetDataSource(dir.filePath(QStringLiteral("pastewise.mdb")));
        });
        connection.Open();
        QVERIFY(connection.Connected());
        connection.Open(); // already connected: no second connect
        QCOMPARE(calls, 1);
        connection.Close();
        QVERIFY(!connection.Connected());
        connection.Open();
        QCOMPARE(calls, 2);
        QCOMPARE(connection.DataSource(), dir.filePath(QStringLiteral("pastewise.mdb")));
    }

    void openFailuresNameTheFileAndCreateNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("unable to open database file");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringLiteral("file is not a database");
    }

    void openFailuresNameTheFileAndCreateNothing()
    {
        if (OnServer())
            QSKIP("a file library's own case");
        QFETCH(QByteArray, content);
        QFETCH(QString, engineText);
        QTemporaryDir dir;
        // Characters that mean something in a URI must still name the file itself.
        const QString path = dir.filePath(QStringLiteral("my lib?#%20.mdb"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TLibraryConnection connection;
        connection.SetDataSource(path);
        try {
            connection.Open();
            QFAIL("the open succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QVERIFY2(error.message().contains(engineText), qPrintable(error.message()));
        }
        QVERIFY(!connection.Connected());
        QCOMPARE(QFile::exists(path), !content.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), content.isEmpty() ? 0 : 1);
    }

    void pathWithUriCharactersOpensThatFile()
    {
        if (OnServer())
            QSKIP("a file library's own case");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a b?c#d%41é.mdb"));
        QFile(path).open(QIODevice::WriteOnly);
        TLibraryConnection connection;
        connection.SetDataSource(path);
        connection.Open();
        connection.CreateTable(QStringLiteral("T"));
        connection.Close();
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QFileInfo(path).fileName()});
    }

    void listsTablesAndViewsInCatalogueOrder()
    {
        LibraryFixture lib(OnServer());
        lib.connection.CreateTable(QStringLiteral("zeta"));
        lib.connection.CreateTable(QStringLiteral("Alpha"));
        QCOMPARE(lib.Other(QStringLiteral("CREATE VIEW \"Mixed View\" AS SELECT * FROM zeta")), QString());
        lib.connection.CreateTable(QStringLiteral("beta"));
        // Indexes are not tables; the engine's own tables are left out.
        QCOMPARE(lib.Other(QStringLiteral("CREATE INDEX idx ON beta(value)")), QString());
        QCOMPARE(
            lib.Other(lib.Server() ? QStringLiteral("CREATE TABLE t1 (a serial PRIMARY KEY)")
                                   : QStringLiteral("CREATE TABLE t1 (a INTEGER PRIMARY KEY AUTOINCREMENT)")),
            QString());
        QCOMPARE(lib.connection.TableNames(), (QStringList {"zeta", "Alpha", "Mixed View", "beta", "t1"}));
    }

    void tableSqlTreatsEveryNameAsOneIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("space") << QStringLiteral("My Table");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("brackets") << QStringLiteral("[value]");
        QTest::newRow("keyword") << QStringLiteral("select");
        QTest::newRow("injection") << QStringLiteral("x\" (a); DROP TABLE keep; --");
        QTest::newRow("semicolon") << QStringLiteral("a;b");
        QTest::newRow("non-ascii") << QStringLiteral("Grüße");
    }

    void tableSqlTreatsEveryNameAsOneIdentifier()
    {
        QFETCH(QString, name);
        LibraryFixture lib(OnServer());
        lib.connection.CreateTable(QStringLiteral("keep"));
        lib.AddEntries(QStringLiteral("keep"), {QStringLiteral("k")});

        lib.connection.CreateTable(name);
        QCOMPARE(lib.connection.TableNames(), (QStringList {"keep", name}));
        const QString renamed = name + QStringLiteral(" 2\"");
        lib.connection.RenameTable(name, renamed);
        QCOMPARE(lib.connection.TableNames(), (QStringList {"keep", renamed}));
        lib.connection.DropTable(renamed);
        QCOMPARE(lib.connection.TableNames(), QStringList {"keep"});
        QCOMPARE(lib.Column(QStringLiteral("SELECT name FROM keep")), QStringList {"k"});
    }

    void newTableHasTheEntrySchema()
    {
        LibraryFixture lib(OnServer());
        lib.connection.CreateTable(QStringLiteral("T"));
        const auto insert = [&](const QVariant& name) {
            return lib.Other(QStringLiteral("INSERT INTO \"T\" (name, value) VALUES (?, '007')"), {name});
        };
        QCOMPARE(insert(QStringLiteral("Abc")), QString());
        QVERIFY(insert(QStringLiteral("aBC")).contains(QLatin1String("UNIQUE")));
        QVERIFY(insert(QVariant(QMetaType::fromType<QString>())).contains(QLatin1String("NOT NULL")));
        QVERIFY(insert(QStringLiteral("")).contains(QLatin1String("CHECK")));
        QVERIFY(insert(QString(256, QLatin1Char('n'))).contains(QLatin1String("CHECK")));
        QCOMPARE(insert(QString(255, QChar(0x00e9))), QString());
        QCOMPARE(
            lib.Column(lib.Server()
                    ? QStringLiteral(
                        "SELECT pg_typeof(value)::text || ':' || value FROM \"T\" WHERE name = 'Abc'")
                    : QStringLiteral("SELECT typeof(value) || ':' || value FROM \"T\" WHERE name = 'abc'")),
            QStringList {"text:007"});
    }

    void engineRefusalsChangeNothing()
    {
        LibraryFixture lib(OnServer());
        lib.connection.CreateTable(QStringLiteral("General"));
        lib.connection.CreateTable(QStringLiteral("Other"));
        const QStringList before = lib.connection.TableNames();
        const auto refused = [&](auto&& action, const char* engineText) {
            try {
                action();
                QFAIL("the engine accepted it");
            } catch (const DatabaseError& error) {
                QVERIFY2(error.message().contains(QLatin1String(engineText)), qPrintable(error.message()));
            }
            QCOMPARE(lib.connection.TableNames(), before);
        };
        refused([&] { lib.connection.CreateTable(QStringLiteral("general")); }, "already exists");
        refused([&] { lib.connection.RenameTable(QStringLiteral("General"), QStringLiteral("OTHER")); },
            "there is already another table");
        refused([&] { lib.connection.DropTable(QStringLiteral("Missing")); }, "no such table");
        if (lib.Server())
            return;
        // The file engine's own names.
        refused(
            [&] { lib.connection.CreateTable(QStringLiteral("sqlite_mine")); }, "reserved for internal use");
        refused([&] { lib.connection.RenameTable(QStringLiteral("General"), QStringLiteral("sqlite_x")); },
            "reserved for internal use");
        refused([&] { lib.connection.DropTable(QStringLiteral("sqlite_schema")); }, "may not be dropped");
    }

    void dropsAViewListedAsATable()
    {
        LibraryFixture lib(OnServer());
        lib.connection.CreateTable(QStringLiteral("T"));
        QCOMPARE(lib.Other(QStringLiteral("CREATE VIEW V AS SELECT * FROM \"T\"")), QString());
        lib.connection.DropTable(QStringLiteral("v"));
        QCOMPARE(lib.connection.TableNames(), QStringList {"T"});
    }

    void serverAddressSaysWhatIsWrong_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("message");
        QTest::newRow("password") << "postgresql://ann:secret@db.example/team"
                                  << "put the password in ~/.pgpass";
        QTest::newRow("password option") << "postgresql://db.example/team?password=secret"
                                         << "put the password in ~/.pgpass";
        QTest::newRow("no database") << "postgresql://db.example"
                                     << "names no database";
        QTest::newRow("option smuggling") << "postgresql://db.example/team?sslmode=disable%20host%3Devil"
                                          << "must be one word";
        QTest::newRow("unknown option") << "postgresql://db.example/team?options=-c%20x"
                                        << "is not known";
    }

    void serverAddressSaysWhatIsWrong()
    {
        QFETCH(QString, uri);
        QFETCH(QString, message);
        if (OnServer())
            QSKIP("needs no server");
        TLibraryConnection connection;
        connection.SetDataSource(uri);
        try {
            connection.Open();
            QFAIL("the open succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void serverWithoutTheSchemaSaysSo()
    {
        if (!OnServer())
            QSKIP("a server library's own case");
        TLibraryConnection connection;
        connection.SetDataSource(TestServer() + QStringLiteral("&schema=absent"));
        try {
            connection.Open();
            QFAIL("the open succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(QLatin1String("has no schema \"absent\"")),
                qPrintable(error.message()));
        }
        QVERIFY(!connection.Connected());
    }

    // The cause a user can act on, read from what the engines really answer.
    void openFailuresAreNamedPlainly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<ConnectionFailure>("failure");
        QTest::newRow("missing file")
            << QStringLiteral("/nonexistent/pastewise.mdb") << ConnectionFailure::NotALibraryFile;
        QTest::newRow("password in address") << QStringLiteral("postgresql://ann:secret@db.example/team")
                                             << ConnectionFailure::AddressUnusable;
        const QString server = TestServer();
        if (server.isEmpty())
            return;
        QTest::newRow("no schema") << server + QStringLiteral("&schema=absent")
                                   << ConnectionFailure::NoSuchSchema;
        QTest::newRow("no database") << QString(server).replace(
            QStringLiteral("/pastewise_test?"), QStringLiteral("/absent_db?"))
                                     << ConnectionFailure::NoSuchDatabase;
        QTest::newRow("unknown user")
            << QString(server).replace(QStringLiteral("pastewise@"), QStringLiteral("absent_role@"))
            << ConnectionFailure::Authentication;
        QTest::newRow("no server on the socket")
            << server + QStringLiteral("&host=/nonexistent") << ConnectionFailure::HostUnreachable;
        QTest::newRow("port closed") << server + QStringLiteral("&host=127.0.0.1&port=1")
                                     << ConnectionFailure::HostUnreachable;
    }

    void openFailuresAreNamedPlainly()
    {
        QFETCH(QString, source);
        QFETCH(ConnectionFailure, failure);
        if (OnServer())
            QSKIP("every engine is among the rows");
        TLibraryConnection connection;
        connection.SetDataSource(source);
        try {
            connection.Open();
            QFAIL("the open succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(ClassifyConnectionFailure(error.message()) == failure, qPrintable(error.message()));
        }
    }

    // What a server with password logins says, which the test server (trusting every local
    // user) cannot.
    void passwordRefusalsAreAuthentication()
    {
        for (const char* said : {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  "
                                 "password authentication failed for user \"ann\"",
                 "connection to server at \"db\" (10.0.0.5), port 5432 failed: fe_sendauth: no password "
                 "supplied"})
            QCOMPARE(ClassifyConnectionFailure(QString::fromUtf8(said)), ConnectionFailure::Authentication);
    }

    void closedConnectionRefusesWork()
    {
        TLibraryConnection connection;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.TableNames());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.CreateTable(QStringLiteral("T")));
    }
};

QTEST_GUILESS_MAIN(TestLibraryConnection)
#include "tst_library_connection.moc"
