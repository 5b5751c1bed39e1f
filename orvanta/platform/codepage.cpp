/*
 * Converts between 8-bit text and QString through Qt's "windows-N" codecs, N being the number a
 * caller first gets for a language or a font character set. When Qt has no codec of that name,
 * both directions fall back to Latin-1 instead of failing.
 */
#include "orvanta/platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

int CodePageForLanguage(int language) {
    switch (language) {
        case 2:
            return 1255;
        case 4:
            return 1251;
        case 8:
            return 1253;
        case 9:
            return 1254;
        case 12:
        case 13:
        case 14:
            return 1250;
        default:
            return 1252;
    }
}

int CodePageForCharset(int charset) {
    switch (charset) {
        case 177:
            return 1255;
        case 204:
            return 1251;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 238:
            return 1250;
        default:
            return 1252;
    }
}

namespace {

QByteArray CodecName(int codePage) {
    return "windows-" + QByteArray::number(codePage);
}

}  // namespace

QString DecodeCodePage(QByteArrayView bytes, int codePage) {
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    QStringDecoder decoder(CodecName(codePage).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray EncodeCodePage(const QString& text, int codePage) {
    QStringEncoder encoder(CodecName(codePage).constData());
    if (!encoder.isValid())
        return text.toLatin1();
    // The whole text is tried in one pass first; the slow loop below runs only when that pass met
    // an error.
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError())
        return whole;
    // Some character is not in the code page: encode one character at a time and put '?'
    // where one fails.
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as two units together, so it gives one '?' and not two. A high
        // surrogate that ends the text is taken alone, which keeps the slice inside it.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A new encoder each time: an error stays set in the old one and would turn later good
        // characters into '?'.
        QStringEncoder one(CodecName(codePage).constData());
        const QByteArray bytes = one.encode(QStringView(text).sliced(i, n));
        out += one.hasError() || bytes.isEmpty() ? QByteArray("?") : bytes;
        i += n;
    }
    return out;
}
