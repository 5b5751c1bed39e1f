/*
 * Texts are fetched as bytes in the interface language's code page, filled in by search and
 * replace, and decoded to QString last. Without and WithNumber both rest on Substitute. The
 * language is asked for anew at each fetch and each decode, so bytes kept across a language change
 * would be decoded with the wrong code page.
 */
#include "orvanta/monitor/monitortexts.h"

#include <cstring>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace {

constexpr uint32_t kNameSize = 16;

int UiCodePage() {
    return CodePageForLanguage(int(GetInterfaceLanguage()));
}

}  // namespace

QByteArray PanelText(int number) {
    return QByteArray(paneldata::LanguageText(int(GetInterfaceLanguage()), number));
}

QByteArray UiText(int number) {
    return QByteArray(GetInterfaceText(number));
}

QByteArray TitleText(uint32_t number) {
    if (number & 0x80000000u)
        return UiText(int(number & 0x7FFFFFFFu));
    return PanelText(int(number));
}

QByteArray Substitute(QByteArray text, const char* placeholder, const QByteArray& with) {
    const qsizetype length = qsizetype(std::strlen(placeholder));
    // An empty placeholder matches at every position, so the loop below would not end.
    if (length == 0)
        return text;
    // The search resumes behind the inserted text, so a placeholder contained in with is not
    // replaced again.
    for (qsizetype at = text.indexOf(placeholder); at >= 0;
         at = text.indexOf(placeholder, at + with.size()))
        text.replace(at, length, with);
    return text;
}

QByteArray WithNumber(const QByteArray& text, int number) {
    return Substitute(text, "%d", QByteArray::number(number));
}

QByteArray Without(QByteArray text, const char* piece) {
    return Substitute(std::move(text), piece, QByteArray());
}

QByteArray CfgName(uint32_t offset) {
    if (!paneldata::CurrentCfg || offset + kNameSize > paneldata::kCfgSize)
        return {};
    const auto* field = reinterpret_cast<const char*>(paneldata::CurrentCfg + offset);
    // A name that fills all 16 bytes has no zero byte, hence the bounded length.
    return QByteArray(field, qsizetype(strnlen(field, kNameSize)));
}

QString DecodeUi(const QByteArray& text) {
    return DecodeCodePage(text, UiCodePage());
}

QByteArray EncodeUi(const QString& text) {
    return EncodeCodePage(text, UiCodePage());
}
