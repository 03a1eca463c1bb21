// The command line that turns the phone buzzers on.
#include "app/Program.h"

#include <QtTest>

// Runs command-line argument lists through ParseProgramArguments and checks whether the buzzers
// are on and at which port. Qt Test calls arguments() once for each row of arguments_data, which
// holds one list with its expected outcome. Accepted lists have both options compared; refused
// ones must leave an error text.
class BuzzerOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
};

void BuzzerOptionsTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("buzzers");
    QTest::addColumn<int>("port");
    // The port is 8765 even with buzzers off, so the default does not depend on the switch.
    QTest::newRow("nothing: off") << QStringList() << true << false << 8765;
    QTest::newRow("on, the usual port") << QStringList{"--buzzers"} << true << true << 8765;
    QTest::newRow("on, a port") << QStringList{"--buzzers=9000"} << true << true << 9000;
    QTest::newRow("the highest port") << QStringList{"--buzzers=65535"} << true << true << 65535;
    // In refused rows the last two columns are fillers that are never compared.
    QTest::newRow("port 0") << QStringList{"--buzzers=0"} << false << false << 0;
    QTest::newRow("port too high") << QStringList{"--buzzers=65536"} << false << false << 0;
    QTest::newRow("port not a number") << QStringList{"--buzzers=http"} << false << false << 0;
    QTest::newRow("no port after =") << QStringList{"--buzzers="} << false << false << 0;
    QTest::newRow("unknown") << QStringList{"--buzzer"} << false << false << 0;
}

void BuzzerOptionsTest::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(bool, buzzers);
    QFETCH(int, port);
    QString error;
    const auto options = pryx::ParseProgramArguments(arguments, &error);
    QCOMPARE(options.has_value(), valid);
    // A refused list gives an empty optional, which must not be dereferenced below.
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(options->buzzers, buzzers);
    QCOMPARE(int(options->buzzerPort), port);
}

QTEST_GUILESS_MAIN(BuzzerOptionsTest)
#include "tst_buzzeroptions.moc"
