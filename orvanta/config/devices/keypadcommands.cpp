/*
 * Fetches a command's name into a local buffer and decodes it with the code page of the interface
 * language.
 */
#include "orvanta/config/devices/keypadcommands.h"

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/uiservices.h"

QString KeypadCommandName(int code) {
    char name[128];
    if (!GetKeypadCommandName(code, name, sizeof name))
        return {};
    return DecodeCodePage(name, CodePageForLanguage(int(GetInterfaceLanguage())));
}
