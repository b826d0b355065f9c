/*
 * Checks the Sha256 class in two ways. One-shot Sha256::hash is compared with fixed hex digests
 * from a data table. Incremental addData calls are compared with Qt's own SHA-256 of the same
 * bytes. The second test makes a fresh Sha256 for each piece size, feeds it consecutive slices and
 * calls result() once at the end.
 */
#include "platform/crypto/sha256.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

class Sha256Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesPublishedDigests_data();
    void matchesPublishedDigests();
    void piecesGiveTheDigestOfTheWhole();
};

void Sha256Test::matchesPublishedDigests_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("hexDigest");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The million-byte row is far longer than one 64-byte block.
    QTest::newRow("a million a") << QByteArray(1'000'000, 'a')
                                 << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

void Sha256Test::matchesPublishedDigests()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, hexDigest);
    QCOMPARE(Sha256::hash(input).toHex(), hexDigest);
}

// A file is hashed chunk by chunk, and the last chunk is usually short: any split must give the whole's digest.
void Sha256Test::piecesGiveTheDigestOfTheWhole()
{
    QByteArray data(300'001, Qt::Uninitialized);
    // The fixed seed 61 makes the random input the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(61);
    for (char &byte : data)
        byte = char(random.bounded(256));
    const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Sha256);

    // The piece sizes sit around the 64-byte block: 63 is one byte short of a block and 65 is one
    // byte over, so a partial block has to carry across calls. 300001 bytes leaves a short last
    // piece for every size except 1: 33 bytes for 64, 58 for 63, 26 for 65 and 993 for 4096.
    for (const qsizetype piece : {qsizetype(1), qsizetype(63), qsizetype(64), qsizetype(65), qsizetype(4096)}) {
        Sha256 digest;
        for (qsizetype offset = 0; offset < data.size(); offset += piece)
            digest.addData(QByteArrayView(data).sliced(offset, qMin(piece, data.size() - offset)));
        QCOMPARE(digest.result(), expected);
    }
}

QTEST_GUILESS_MAIN(Sha256Test)
#include "sha256_test.moc"
