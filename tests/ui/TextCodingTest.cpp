// Texts between the window (Unicode) and the device link (code page 936).
#include <QtTest>

#include "ui/qt/GbkCodePage.h"

class TextCodingTest : public QObject {
    Q_OBJECT
private slots:
    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void theCodePageWithoutQtAgrees();
};

// Encode gives no result when any character lacks a code page 936 form; empty text encodes to
// empty bytes and still counts as encodable.
void TextCodingTest::encodes_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("encodable");
    QTest::newRow("ASCII unchanged") << "Marlin 3200" << QByteArray("Marlin 3200") << true;
    QTest::newRow("Chinese as double bytes") << "串口" << QByteArray("\xb4\xae\xbf\xda") << true;
    QTest::newRow("emoji has no form") << "a\U0001F600b" << QByteArray() << false;
    QTest::newRow("empty") << "" << QByteArray() << true;
    // clang-format on
}

void TextCodingTest::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, encodable);
    // The text goes in as UTF-8 and comes back as code page 936 bytes.
    const std::optional<std::string> encoded = CGbkCodePage().Encode(text.toStdString());
    QCOMPARE(encoded.has_value(), encodable);
    if (encoded)
        QCOMPARE(QByteArray::fromStdString(*encoded), bytes);
}

void TextCodingTest::decodes_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("reply with Chinese value") << QByteArray("QZ_DEVTYPE A \xb5\xe7\r\n")
                                              << "QZ_DEVTYPE A 电\r\n";
    // Only the lead byte is replaced, so the byte after it is read again as a character of its
    // own, here the space.
    QTest::newRow("bad trail byte replaced, rest kept") << QByteArray("A\x81\x20" "B\r\n")
                                                        << "A\uFFFD B\r\n";
    QTest::newRow("lone lead byte at the end replaced") << QByteArray("AB\xb4") << "AB\uFFFD";
    // clang-format on
}

void TextCodingTest::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(CGbkCodePage().Decode(bytes.toStdString())), text);
}

// vadire-cli converts through iconv instead of Qt: every GBK character and
// every character of the Basic Multilingual Plane go the same way, except
// the private-use characters that ICU maps to the user-defined areas.
void TextCodingTest::theCodePageWithoutQtAgrees()
{
    // The Qt-based code page is the reference, and the system one must match it.
    const CGbkCodePage dialog;
    const ICodePage& system = SystemCodePage936();
    // True when any character of the text lies in U+E000..U+F8FF, the private-use range skipped
    // below.
    const auto privateUse = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
                return true;
        return false;
    };
    // Covers 128 lead bytes times 256 trail bytes, 32768 pairs; the 'x' after each pair also
    // compares how each decoder carries on after it.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail), 'x'};
            const std::string expected = dialog.Decode(bytes);
            if (privateUse(QString::fromStdString(expected)))
                continue;
            // Compared in hex so that a mismatch shows the differing bytes.
            QCOMPARE(QByteArray::fromStdString(system.Decode(bytes)).toHex(),
                     QByteArray::fromStdString(expected).toHex());
        }
    }
    // Surrogate values are skipped because they are no character alone, and private-use ones as
    // stated above.
    for (char32_t code = 0x80; code <= 0xFFFF; ++code) {
        if ((code >= 0xD800 && code <= 0xDFFF) || (code >= 0xE000 && code <= 0xF8FF))
            continue;
        const std::string text = QString::fromUcs4(&code, 1).toStdString();
        const std::optional<std::string> expected = dialog.Encode(text);
        const std::optional<std::string> actual = system.Encode(text);
        // Both results are compared whole, so one giving no form where the other gives bytes fails
        // too; the message names the code point in hex.
        QVERIFY2(actual == expected, qPrintable(QString::number(code, 16)));
    }
}

QTEST_MAIN(TextCodingTest)
#include "TextCodingTest.moc"
