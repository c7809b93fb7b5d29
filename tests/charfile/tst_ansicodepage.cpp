// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/ansicodepage.h"
#include "tests/support/testlayout.h"

#include <QTest>

class TestAnsiCodePage : public QObject {
    Q_OBJECT

private slots:
    void everyNonZeroByteHasItsOwnWindows1252Character();
    void textsWithAByteForEachCharacterEncodeInOrder();
    void aCharacterWithoutAByteIsReportedWithItsPosition_data();
    void aCharacterWithoutAByteIsReportedWithItsPosition();
};

// Each byte 1 to 255 decodes to its Windows-1252 character alone and encodes back to itself.
void TestAnsiCodePage::everyNonZeroByteHasItsOwnWindows1252Character()
{
    for (int value = 1; value <= 255; ++value) {
        const QByteArray byte(1, char(value));
        const QString text = quenfar::decodeAnsi(byte);
        QVERIFY2(text.size() == 1, qPrintable(QStringLiteral("byte %1").arg(value)));
        QVERIFY2(text.at(0) == fixture::windows1252(static_cast<unsigned char>(value)),
                 qPrintable(QStringLiteral("byte %1 decoded as U+%2")
                                .arg(value)
                                .arg(text.at(0).unicode(), 4, 16, QLatin1Char('0'))));
        const quenfar::AnsiEncoding encoded = quenfar::encodeAnsi(text);
        QCOMPARE(encoded.unencodableAt, -1);
        QCOMPARE(encoded.bytes, byte);
    }
}

// A whole name of mixed bytes decodes character by character and encodes back to the same bytes.
void TestAnsiCodePage::textsWithAByteForEachCharacterEncodeInOrder()
{
    const QByteArray stored("Z\x80\x9F\xA0\xFF\x81 a\x8A", 9);
    const QString text = quenfar::decodeAnsi(stored);
    QCOMPARE(text, QStringLiteral("Z\u20AC\u0178\u00A0\u00FF\u0081 a\u0160"));
    QCOMPARE(quenfar::encodeAnsi(text).bytes, stored);
    QCOMPARE(quenfar::decodeAnsi(QByteArray()), QString());
}

// The first character that has no Windows-1252 byte, the zero character included, is named by its
// position and no bytes come back.
void TestAnsiCodePage::aCharacterWithoutAByteIsReportedWithItsPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");

    QTest::newRow("Polish L with stroke") << QStringLiteral("ab\u0141c") << qsizetype(2);
    QTest::newRow("CJK first") << QStringLiteral("\u4E2D") << qsizetype(0);
    QTest::newRow("zero character") << QString(QChar(u'\0')) + QStringLiteral("x") << qsizetype(0);
    QTest::newRow("zero character last") << QStringLiteral("Bob") + QChar(u'\0') << qsizetype(3);
    QTest::newRow("emoji surrogate pair") << QStringLiteral("Al\U0001F600") << qsizetype(2);
    QTest::newRow("first of two") << QStringLiteral("\u20AC\u0141\u4E2D") << qsizetype(1);
    QTest::newRow("Latin-1 control U+0080") << QStringLiteral("x\u0080") << qsizetype(1);
}

void TestAnsiCodePage::aCharacterWithoutAByteIsReportedWithItsPosition()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);

    const quenfar::AnsiEncoding encoded = quenfar::encodeAnsi(text);
    QCOMPARE(encoded.unencodableAt, position);
    QVERIFY(encoded.bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TestAnsiCodePage)
#include "tst_ansicodepage.moc"
