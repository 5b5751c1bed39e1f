/*
 * Fetches panel or interface texts and decodes them with the interface language's code page. A
 * number is inserted while the text is still in code page bytes, so decoding comes last.
 */
#include "orvanta/config/devices/paneltext.h"

#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/uiservices.h"

namespace {

QString Decode(const QByteArray& text) {
    return DecodeCodePage(text, CodePageForLanguage(int(GetInterfaceLanguage())));
}

}  // namespace

QString PanelString(int number) {
    return Decode(PanelText(number));
}

QString PanelStringWithNumber(int number, int value) {
    return Decode(FormatNumberText(PanelText(number).constData(), value));
}

QString InterfaceTextWithNumber(int number, int value) {
    return Decode(FormatNumberText(GetInterfaceText(number), value));
}
