// The buzzers' messages on their own: every field a phone sends is checked,
// nicknames are cleaned, PINs compare whole.
#include "buzzers/BuzzerProtocol.h"

#include <QtTest>

using namespace pryx::buzzers;

// The tables below keep a column of this enum, and QtTest stores columns by their Qt meta type.
// The declaration therefore has to stand before any use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(ClientMessageType)

class BuzzProtocolTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot with the one of the same name ending in _data: the table is filled
    // first, then the test runs once per row.
    void messages_data();
    void messages();
    void nicknames_data();
    void nicknames();
    void pins();
    void pinFromDraw();
    void tokens();
};

// Each row holds the raw bytes and the expected type, PIN and team. Refused rows expect an empty
// PIN and team 0, so a parser that hands back a half-filled message fails too.
void BuzzProtocolTest::messages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ClientMessageType>("type");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("team");
    using T = ClientMessageType;
    // The PIN travels as text, which keeps its leading zero; as a number, 0427 would become 427.
    QTest::newRow("pin") << QByteArray(R"({"type":"pin","pin":"0427"})") << T::Pin << "0427" << 0;
    // Team 3 is the highest allowed here, because messages() parses with three teams. The rows for
    // team 0 and team 4 stand just outside both ends.
    QTest::newRow("join") << QByteArray(R"({"type":"join","team":3,"nickname":"Ada"})") << T::Join << "" << 3;
    QTest::newRow("join without nickname") << QByteArray(R"({"type":"join","team":1})") << T::Join << "" << 1;
    QTest::newRow("buzz, extra fields ignored") << QByteArray(R"({"type":"buzz","score":1000})") << T::Buzz << "" << 0;
    QTest::newRow("ping") << QByteArray(R"({"type":"ping"})") << T::Ping << "" << 0;
    // Sixteen bytes are 128 bits, which take 22 base64 characters of six bits each. The columns
    // check only the type; tokens() compares the token's content.
    QTest::newRow("token") << QByteArray(R"({"type":"token","token":"AAECAwQFBgcICQoLDA0ODw"})") << T::Token << "" << 0;
    QTest::newRow("token too short") << QByteArray(R"({"type":"token","token":"AAECAwQFBgcICQoLDA0OD"})") << T::Invalid
                                     << "" << 0;
    QTest::newRow("token with padding") << QByteArray(R"({"type":"token","token":"AAECAwQFBgcICQoLDA0ODw=="})")
                                        << T::Invalid << "" << 0;
    // This one has the right length of 22, so the length cannot be what refuses it. The "+"
    // belongs to the ordinary base64 alphabet, while the URL-safe one uses "-" in its place.
    QTest::newRow("token of plain base64")
        << QByteArray(R"({"type":"token","token":"AAECAwQFBgcICQoLDA0OD+"})") << T::Invalid << "" << 0;
    QTest::newRow("token as a number") << QByteArray(R"({"type":"token","token":12})") << T::Invalid << "" << 0;
    QTest::newRow("not JSON") << QByteArray("{type: buzz") << T::Invalid << "" << 0;
    QTest::newRow("empty") << QByteArray() << T::Invalid << "" << 0;
    // The object inside would be a valid buzz, but the outermost value has to be an object itself.
    QTest::newRow("an array") << QByteArray(R"([{"type":"buzz"}])") << T::Invalid << "" << 0;
    QTest::newRow("no type") << QByteArray(R"({"pin":"1234"})") << T::Invalid << "" << 0;
    QTest::newRow("type not text") << QByteArray(R"({"type":7})") << T::Invalid << "" << 0;
    QTest::newRow("unknown type") << QByteArray(R"({"type":"score","team":1,"delta":500})") << T::Invalid << "" << 0;
    QTest::newRow("PIN of three digits") << QByteArray(R"({"type":"pin","pin":"123"})") << T::Invalid << "" << 0;
    QTest::newRow("PIN of five digits") << QByteArray(R"({"type":"pin","pin":"12345"})") << T::Invalid << "" << 0;
    QTest::newRow("PIN as a number") << QByteArray(R"({"type":"pin","pin":1234})") << T::Invalid << "" << 0;
    QTest::newRow("PIN with letters") << QByteArray(R"({"type":"pin","pin":"12a4"})") << T::Invalid << "" << 0;
    // The four characters are digits to Unicode, so a check for length and QChar::isDigit would
    // let them through. The bytes are escaped in a plain literal because a raw one would keep the
    // backslashes as text.
    QTest::newRow("PIN with Arabic digits")
        << QByteArray("{\"type\":\"pin\",\"pin\":\"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\"}") << T::Invalid << "" << 0;
    QTest::newRow("team 0") << QByteArray(R"({"type":"join","team":0})") << T::Invalid << "" << 0;
    QTest::newRow("team beyond the game") << QByteArray(R"({"type":"join","team":4})") << T::Invalid << "" << 0;
    QTest::newRow("team as text") << QByteArray(R"({"type":"join","team":"2"})") << T::Invalid << "" << 0;
    // Cut to a whole number this would be team 1, a valid team, so the fraction has to be noticed
    // before any conversion.
    QTest::newRow("team not whole") << QByteArray(R"({"type":"join","team":1.5})") << T::Invalid << "" << 0;
    // Valid JSON, but far beyond an int. The range must be checked on the floating-point value,
    // since converting one that does not fit is undefined in C++.
    QTest::newRow("team huge") << QByteArray(R"({"type":"join","team":1e300})") << T::Invalid << "" << 0;
    QTest::newRow("nickname not text") << QByteArray(R"({"type":"join","team":1,"nickname":{"a":1}})") << T::Invalid
                                       << "" << 0;
    // Apart from its size this is a well-formed ping; the 1100 filler bytes alone exceed 1024.
    QTest::newRow("longer than 1 KiB") << (QByteArray(R"({"type":"ping","pad":")") + QByteArray(1100, 'x') + "\"}")
                                       << T::Invalid << "" << 0;
    // At 800 bytes this stays under the size limit of the row above, so the length is not what
    // refuses it.
    QTest::newRow("deeply nested") << (QByteArray(400, '[') + QByteArray(400, ']')) << T::Invalid << "" << 0;
}

void BuzzProtocolTest::messages()
{
    QFETCH(QByteArray, text);
    QFETCH(ClientMessageType, type);
    QFETCH(QString, pin);
    QFETCH(int, team);
    const ClientMessage message = ParseClientMessage(text, 3);
    QCOMPARE(message.type, type);
    QCOMPARE(message.pin, pin);
    QCOMPARE(message.team, team);
    // A refusal must come with a text saying what was wrong.
    if (type == ClientMessageType::Invalid)
        QVERIFY(!message.problem.isEmpty());
}

void BuzzProtocolTest::nicknames_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("clean");
    QTest::newRow("trimmed") << "   Ada  "
                             << "Ada";
    QTest::newRow("inner blanks kept, runs made one") << "Ada   Lovelace"
                                                      << "Ada Lovelace";
    QTest::newRow("cut to 20") << "abcdefghijklmnopqrstuvwxyz"
                               << "abcdefghijklmnopqrst";
    QTest::newRow("markup stays text") << "<b>Bob</b>"
                                       << "<b>Bob</b>";
    // The line feed becomes one blank, the carriage return and tab together become one more, and
    // the bell at the end leaves nothing.
    QTest::newRow("line breaks and controls go") << QString::fromUtf8("A\nB\r\tC\x07") << "A B C";
    QTest::newRow("direction overrides go") << QString::fromUtf8("\u202eevil\u202c") << "evil";
    // Each emoji takes two UTF-16 units, so the 21 given are 42 units and the 20 expected are 40.
    // A cut at 20 units would leave ten.
    QTest::newRow("emoji count as one each")
        << QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                             "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                             "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")
        << QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                             "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                             "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600");
    QTest::newRow("a lone surrogate goes") << (QStringLiteral("Zo") + QChar(0xd800) + QStringLiteral("e")) << "Zoe";
    QTest::newRow("only blanks") << "    "
                                 << "";
}

void BuzzProtocolTest::nicknames()
{
    QFETCH(QString, raw);
    QFETCH(QString, clean);
    QCOMPARE(CleanNickname(raw), clean);
}

void BuzzProtocolTest::pins()
{
    QVERIFY(PinsEqual(QStringLiteral("0427"), QStringLiteral("0427")));
    QVERIFY(!PinsEqual(QStringLiteral("0428"), QStringLiteral("0427")));
    // A shorter and a longer PIN that agree as far as they go must both fail, so a comparison over
    // the common length is not enough.
    QVERIFY(!PinsEqual(QStringLiteral("042"), QStringLiteral("0427")));
    QVERIFY(!PinsEqual(QStringLiteral("04270"), QStringLiteral("0427")));
    QVERIFY(!PinsEqual(QString(), QString())); // no PIN: nobody gets in
}

void BuzzProtocolTest::pinFromDraw()
{
    // The draw is scaled to 10,000, cut to a whole number and padded to four digits: 0.04271 gives
    // 427.1, then 427, then "0427".
    QCOMPARE(PinFromDraw(0.0), QStringLiteral("0000"));
    QCOMPARE(PinFromDraw(0.04271), QStringLiteral("0427"));
    // This scales to 9999.9999; rounding instead of cutting would give 10000, a PIN of five
    // digits.
    QCOMPARE(PinFromDraw(0.99999999), QStringLiteral("9999"));
    // A draw of exactly 1 would also give 10000, so the result is held at the last PIN.
    QCOMPARE(PinFromDraw(1.0), QStringLiteral("9999"));
}

void BuzzProtocolTest::tokens()
{
    // The bits are written highest byte first, first word before second, giving the bytes 0 to 15
    // in order.
    const QByteArray token = TokenFromBits(0x0001020304050607ull, 0x08090a0b0c0d0e0full);
    QCOMPARE(token, QByteArray("AAECAwQFBgcICQoLDA0ODw"));
    // The first 21 characters use 126 of the 128 one bits. The last holds the remaining two
    // followed by four zero bits, 110000 or 48, which is "w".
    QCOMPARE(TokenFromBits(~0ull, ~0ull), QByteArray("_____________________w"));
    // What the generator writes, the parser must accept and return unchanged.
    const ClientMessage message = ParseClientMessage(R"({"type":"token","token":")" + token + "\"}", 3);
    QCOMPARE(message.type, ClientMessageType::Token);
    QCOMPARE(message.token, token);
    const QByteArray joined = JoinedMessage(7, 2, QStringLiteral("Ada"), token);
    QVERIFY(joined.contains(R"("token":"AAECAwQFBgcICQoLDA0ODw")"));
    QVERIFY(joined.contains(R"("player":7)"));
}

QTEST_GUILESS_MAIN(BuzzProtocolTest)
#include "tst_buzzprotocol.moc"
