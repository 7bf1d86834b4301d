/*
 * Checks the page-key derivation. pbkdf2HmacSha1 is compared against fixed derived keys given in
 * hex. rawPageKey is checked to take its salt from the first sixteen bytes of a file head and to
 * format the derived key as an x'…' blob literal in upper-case hex.
 */
#include <QStringBuilder>
#include <QTest>

#include "store/page_key.h"

class PageKeyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // RFC 6070's vectors, with a password longer than a SHA-1 block (hashed first) and SQLCipher's rounds.
    void derivesTheKnownKeys_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("one round") << QByteArray("password") << QByteArray("salt") << 1
                                   << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
        QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                     << QByteArray("4b007901b765489abead49d926f721d065a429c1");
        QTest::newRow("two blocks") << QByteArray("passwordPASSWORDpassword")
                                    << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
                                    << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
        // The explicit lengths keep the inner zero bytes; built from a plain literal, a QByteArray
        // would stop at the first one.
        QTest::newRow("inner zero bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                                          << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
        // A 100-byte password is longer than SHA-1's 64-byte block, so HMAC hashes it first. 64000
        // is the round count that rawPageKey is shown to use in the next slot.
        QTest::newRow("long password") << QByteArray(100, 'x') << QByteArray("0123456789abcdef") << 64000
                                       << QByteArray(
                                              "caef8f684ea067cb379bd76ed426c13ab6d664a015a0ff2f58015cae3938defc");
    }
    void derivesTheKnownKeys() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(QByteArray, key);
        // The requested length in bytes is half the hex length. For example, 40 hex characters ask
        // for 20 bytes, and the 50-character row asks for 25, which is more than one 20-byte SHA-1
        // output.
        QCOMPARE(store::pbkdf2HmacSha1(password, salt, rounds, static_cast<int>(key.size() / 2)).toHex(), key);
    }

    void rawKeyTakesTheFirstSixteenBytesAsSalt() {
        // Only the first sixteen bytes serve as salt, so the 1008 filler bytes must not change the
        // result. The expected key equals the long-password row's key.
        const QByteArray head = QByteArray("0123456789abcdef") + QByteArray(1008, '\xA5');
        QCOMPARE(store::rawPageKey(QByteArray(100, 'x'), head),
                 QByteArrayLiteral("x'") + QByteArray("caef8f684ea067cb379bd76ed426c13ab6d664a015a0ff2f58015cae3938defc").toUpper() + "'");
        // A head shorter than sixteen bytes gives an empty key instead of a key derived from a
        // shorter salt.
        QVERIFY(store::rawPageKey("password", "short").isEmpty());
    }
};

QTEST_GUILESS_MAIN(PageKeyTest)
#include "page_key_test.moc"
