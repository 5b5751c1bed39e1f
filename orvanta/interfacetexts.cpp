/*
 * Turns a text number into a string of the interface language and fills its placeholders.
 * GetInterfaceText picks the table by the language kept in g_nLanguage, which is read from the
 * profile when first needed; InterfaceText decodes the bytes found there, and FillTextArguments
 * then works on the decoded string. The profile therefore has to be usable before the first text
 * is asked for. Callers refer to texts by position, so a text keeps its number for good and a new
 * one belongs at the end, together with a higher kInterfaceTextCount.
 */
#include "orvanta/interfacetexts.h"

#include <atomic>

#include "orvanta/platform/codepage.h"
#include "orvanta/platform/profile.h"

namespace {

// English. Every other language shows these texts until its translation is added.
const char* const kEnglish[kInterfaceTextCount] = {
    /*   0 */ "Please enter installer password",
    /*   1 */ "Please enter user password",
    /*   2 */ "Please enter password for memory view",
    /*   3 */ "Please enter password for bypass zone",
    /*   4 */ "Password for remote access",
    /*   5 */ "Please enter the password",
    /*   6 */ "Upload firmware to the control panel.\nPlease wait...",
    /*   7 */ "Please select firmware binary file for upgrade",
    /*   8 */ "Please select configuration file",
    /*   9 */ "Please define configuration file for saving",
    /*  10 */ "Send configuration to the control panel.\nPlease wait...",
    /*  11 */ "Error!",
    /*  12 */ "Warning!",
    /*  13 */ "CFG version is not equal!",
    /*  14 */ "For password suitable characters '0...9,B,C,D,E' only!",
    /*  15 */ "Remote monitoring and control after successful login only!",
    /*  16 */
    "Selected configuration file has invalid format. Applications turns to default values...",
    /*  17 */ "Date/Time",
    /*  18 */ "Description",
    /*  19 */ "  Value  ",
    /*  20 */ "Upgrade firmware",
    /*  21 */ "Send config",
    /*  22 */ "Do you wish to update control panel's configuration?",
    /*  23 */ "Upgrade successfully completed!",
    /*  24 */ "Upgrading Critical Error!",
    /*  25 */ "\nNow the control panel will disconnected...",
    /*  26 */ "Update configuration successfully completed!",
    /*  27 */ "Update configuration Critical Error!",
    /*  28 */ "Cannot connect to the control panel\n(error 0x%X)!",
    /*  29 */ "Monitoring and Control",
    /*  30 */ "System status and Control",
    /*  31 */ "Show Memory Log",
    /*  32 */ "Erasing flash memory on the control panel.\nPlease wait...",
    /*  33 */ "Firmware file verification.\nPlease wait...",
    /*  34 */ "Define command for buttons\nof pendant #%d",
    /*  35 */ "Please enter the unique radio device identifier\nfor zone #%d",
    /*  36 */ "Please enter the unique pendant identifier\nfor user #%d",
    /*  37 */ "Please enter the unique radio device identifier\nfor output #%d",
    /*  38 */ "Please enter the access tag identifier\nfor user #%d",
    /*  39 */ "Do you really wish to delete wireless detector for zone #%d?",
    /*  40 */ "Do you really wish to delete wireless device for output #%d?",
    /*  41 */ "Do you really wish to delete pendant of user #%d?",
    /*  42 */ "Do you really wish to delete access tag of user #%d?",
    /*  43 */ "Define commands of control menu\nfor keypad #%d",
    /*  44 */ "Define functional buttons command\nfor keypad #%d",
    /*  45 */ "Radio Zone #%d\nDevice configuration",
    /*  46 */ "Zone %d tamper alarm",
    /*  47 */ "Zone %d sensor watch alarm",
    /*  48 */ "Zone %d 24H Alarm",
    /*  49 */ "Zone %d Supervision Fail",
    /*  50 */ "Zone %d low battery",
    /*  51 */ "Zone %d confirmed alarm",
    /*  52 */ "Keypad %d tamper fail",
    /*  53 */ "Keypad %d supervision fail",
    /*  54 */ "Keypad %d low battery",
    /*  55 */ "Output %d ON",
    /*  56 */ "Output %d OFF",
    /*  57 */ "Monitor output %d fail",
    /*  58 */ "Output %d tamper fail",
    /*  59 */ "Output %d low battery",
    /*  60 */ "User's %d pendant low battery",
    /*  61 */ "Upload voice map to the control panel.\nPlease wait...",
    /*  62 */ "Please select voice map file for upgrade",
    /*  63 */ "Voice Upgrade",
    /*  64 */ "Voice Upgrade successfully completed!",
    /*  65 */ "Voice Upgrading Critical Error!",
    /*  66 */ "System cannot enter to the programming mode now!",
    /*  67 */ "Cannot define TCP/IP and GPRS active channels at same time!",
    /*  68 */ "Cannot define CID-GSM and GPRS active channels at same time!",
    /*  69 */ "Do You wish to disarm area %d?",
    /*  70 */ "Do You wish to arm area %d?",
    /*  71 */ "Do You wish to remove bypass mode for zone %d?",
    /*  72 */ "Do You wish to set bypass mode for zone %d?",
    /*  73 */ "Do You wish to set output %d state to OFF?",
    /*  74 */ "Do You wish to set output %d state to ON?",
    /*  75 */ "Do You wish to toggle chime state?",
    /*  76 */ "Confirmation",
    /*  77 */ "Connect",
    /*  78 */ "Disconnect",
    /*  79 */ "Do you really wish to restart the connected control panel?",
    /*  80 */ "Sent command to the panel for restart",
    /*  81 */ "Unknown type of radio device!",
    /*  82 */ "Unfortunately this option does not implemented yet!",
    /*  83 */ "Cannot create file\n%s!",
    /*  84 */ "Requires the correct password for using the program!",
    /*  85 */ "Type of communication has not been selected! Please select it in <Preferences>.",
    /*  86 */ "Cannot open communication module!",
    /*  87 */ "No answer for <ATH> command!",
    /*  88 */ "No answer for <+++> request!",
    /*  89 */ "Modem not answers!",
    /*  90 */ "No answer for <AT+MS v90> request!",
    /*  91 */ "Cannot connect to unit via phone number <%s>!",
    /*  92 */ "Non-valid firmware file!",
    /*  93 */
    "One instance of application already runs.\nPlease close it before start the new one...",
    /*  94 */ "Cannot open file\n%s!",
    /*  95 */ "Default Configuration",
    /*  96 */ "Open Saved Configuration",
    /*  97 */ "Save Configuration",
    /*  98 */ "Save Configuration As...",
    /*  99 */ "Change user",
    /* 100 */ "Exit",
    /* 101 */ "Options",
    /* 102 */ "Restart Panel",
    /* 103 */ "Refresh Status Window",
    /* 104 */ "Upload Configuration to Panel",
    /* 105 */ "Upgrade Control Panel",
    /* 106 */ "Upgrade Voice Messages",
    /* 107 */ "Upgrade Wired Keypad",
    /* 108 */ "Upgrade Wireless Keypad",
    /* 109 */ "Preferences",
    /* 110 */ "Help",
    /* 111 */ "About...",
    /* 112 */ "Application Log In",
    /* 113 */ "User Type",
    /* 114 */ "Password",
    /* 115 */ "Change password",
    /* 116 */ "New password",
    /* 117 */ "Retype new password",
    /* 118 */ "Up",
    /* 119 */ "Down",
    /* 120 */ "Send command",
    /* 121 */ "Please enter the phone number",
    /* 122 */ "Interface Language",
    /* 123 */ "Configuration",
    /* 124 */ "Reset general alarms",
    /* 125 */ "Reset alarms for area %d",
    /* 126 */ "Do You wish to reset all general alarms?",
    /* 127 */ "Do You wish to reset area %d alarms?",
    /* 128 */ "Do You wish to stay arm area %d?",
    /* 129 */ "Connection error! Is remote access password correct?",
    /* 130 */ "Connect to Control Panel",
    /* 131 */ "Disconnect Control Panel",
    /* 132 */ "Change Configuration",
    /* 133 */
    ("The version of application and CP firmware is not equal.\nYou have limited access to the "
     "control panel!"),
    /* 134 */ "connected to control panel%s via %s",
    /* 135 */ "Do You wish to set bypass mode for defined group of zones?",
    /* 136 */ "Filter for log",
    /* 137 */ "Remove filter",
    /* 138 */ "Upgrade Wired Extender",
    /* 139 */ "Upgrade Wireless Extender",
    /* 140 */ "Received from Control Panel",
    /* 141 */ "Play/Pause",
    /* 142 */ "First frame",
    /* 143 */ "Previous frame",
    /* 144 */ "Next frame",
    /* 145 */ "Last frame",
    /* 146 */ "Get picture from Camera PIR",
    /* 147 */ "Connect in progress. Please wait...",
    /* 148 */ "Disconnect in progress. Please wait...",
    /* 149 */ "Request in progress. Please wait...",
    /* 150 */ "Waiting for picture %d...",
    /* 151 */ "USB/Serial adaptor on port",
    /* 152 */ "PSTN Modem on port",
    /* 153 */ "dial unit's phone number",
    /* 154 */ "Answering System Defeat",
    /* 155 */ "Ethernet TCP/IP using address",
    /* 156 */ "TCP port",
    /* 157 */ "Please enter the unique radio device identifier\nfor keypad #%d",
    /* 158 */ "Do you really wish to delete wireless keypad #%d?",
    /* 159 */ "Please define file name for memory log",
    /* 160 */ "Do you wish to clear this value?",
    /* 161 */ "Upgrade impossible when system in ARM or STAY!",
    /* 162 */ "Get Full Panel Information",
    /* 163 */ "Check all",
    /* 164 */ "Uncheck all",
    /* 165 */ "Upgrade RF module",
    /* 166 */ "Radio Output #%d\nDevice configuration",
    /* 167 */ "Wireless Camera PIR Configuration",
    /* 168 */ "Wireless Flood Detector Configuration",
    /* 169 */ "Wireless Gas Detector Configuration",
    /* 170 */ "Wireless Magnet Configuration",
    /* 171 */ "Wireless PIR Configuration",
    /* 172 */ "Wireless Siren Configuration",
    /* 173 */ "Wireless Smoke Detector Configuration",
    /* 174 */ "Wireless TFM Detector Configuration",
    /* 175 */ "Wireless Relay Board Configuration",
    /* 176 */ "Receiving pictures timeout!",
    /* 177 */ "The waiting time for receiving pictures from Camera PIR has exceeded the expected.",
    /* 178 */ "Pictures from Camera PIR (%s)",
    /* 179 */ "Error password definition - try again!",
    /* 180 */
    "Password should contains alphanumeric characters only (0...9,A...Z,a...z) - try again!",
    /* 181 */ "Wireless Glass-break Detector Configuration",
    /* 182 */ "Incompatible version of firmware!",
    /* 183 */ "Do you wish to continue anyway?",
    /* 184 */ "Camera PIR is busy now! Please try again later...",
    /* 185 */ "Device %d ID",
    /* 186 */ "Received picture have incorrect CRC!",
    /* 187 */ "Cannot create file!",
    /* 188 */ "Received incorrect length of picture!",
    /* 189 */ "Received picture have incorrect CRC!",
    /* 190 */ "Receiving file from Camera-PIR SUCCEEDED!",
    /* 191 */ "Check-sum error in received configuration!",
    /* 192 */ "Cannot connect to control panel at ARM or STAY state!",
    /* 193 */ "Cannot connect when the control panel is in Programming Mode!",
    /* 194 */ "Configuration and states of control panel didn't received!",
    /* 195 */ "Unknown upgrade type",
    /* 196 */ "Cannot open file!",
    /* 197 */ "Process in progress...",
    /* 198 */ "Cannot open serial port!",
    /* 199 */ "Communication error: cannot send!",
    /* 200 */ "Cannot connect via modem!",
    /* 201 */ "Cannot make call with defeat for auto-answering system!",
    /* 202 */ "Cannot create socket!",
    /* 203 */ "IP Address undefined!",
    /* 204 */ "IP Port undefined!",
    /* 205 */ "Administrator",
    /* 206 */ "Technician",
    /* 207 */ "Log In",
    /* 208 */ "Ethernet using MAC address",
    /* 209 */ "Invalid MAC address structure",
    /* 210 */ "Fail to connect panel",
    /* 211 */ "Control panel does not answer!",
};

// The language in use, or -1 while the profile has not been read. After the first read it holds 0
// to 14, which lets GetInterfaceText index the tables with it directly. Being atomic, it can be
// read and set from several threads without a data race; two first callers may both read the
// profile, and each then stores a checked value.
std::atomic<int> g_nLanguage{-1};

}  // namespace

// All fifteen entries point to the English table, so each valid language finds a text. To add a
// translation, replace the pointer at its language's index with a table of the same length and
// numbering, its bytes in the code page that CodePageForLanguage gives for that index. Too short a
// list still compiles, but the remaining entries become null pointers, and GetInterfaceText would
// crash or hand out garbage for those languages.
const char* const* const InterfaceTexts[kInterfaceLanguageCount] = {
    kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kEnglish,
    kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kEnglish, kEnglish,
};

// Goes to the profile at each call and replaces the kept value, so texts fetched afterwards follow
// the new language, while strings already fetched or set in a control stay as they were.
unsigned ReadInterfaceLanguage() {
    int language = GetProfileInt(kProfileSection, QStringLiteral("Language"), 0);
    // This is the only range check on the language; the table lookup relies on it. A stored 14 is
    // kept, while 15 or -3 becomes 0.
    if (language < 0 || language >= kInterfaceLanguageCount)
        language = 0;
    // Stored after the check, so other callers never see a value outside the range, and -1 does
    // not come back once a language has been read.
    g_nLanguage = language;
    return unsigned(language);
}

unsigned GetInterfaceLanguage() {
    // Copied once, so the test and the returned value come from the same load even if another
    // thread sets the language in between.
    const int language = g_nLanguage;
    // A negative value means that nothing has been read yet; later calls return the kept number
    // without touching the profile.
    return language < 0 ? ReadInterfaceLanguage() : unsigned(language);
}

// Returns a pointer into static storage, or to an empty literal, never null for a number outside
// the table; the caller must not free or change it. The bytes are still undecoded, so text meant
// for display comes from InterfaceText instead.
const char* GetInterfaceText(int number) {
    // The conversion to unsigned makes one upper bound enough for negative numbers too. For
    // example, 0x40000053 loses its bit 30 and becomes 0x53, which is text 83; -1 becomes
    // 0x3FFFFFFF, far past the table, and gives the empty text.
    const unsigned index = unsigned(number) & 0x3FFFFFFFu;
    // Number 211 is the last one with a text; 212 already ends here.
    if (index >= unsigned(kInterfaceTextCount))
        return "";
    return InterfaceTexts[GetInterfaceLanguage()][index];
}

// Decodes anew at each call and keeps nothing, so a language read again by ReadInterfaceLanguage
// shows at the next call. Table and code page are both chosen by the same language, which must
// stay so: bytes decoded with another language's page would show wrong letters. Placeholders such
// as %s and %d come through as ordinary characters for the caller to fill.
QString InterfaceText(int number) {
    return DecodeCodePage(GetInterfaceText(number),
                          CodePageForLanguage(int(GetInterfaceLanguage())));
}

// Replaces one %s per argument, from left to right. Text 134, "connected to control panel%s via
// %s", with " A" and "USB" has its first placeholder at 26; the search resumes at 28, finds the
// next at 33, and the result is "connected to control panel A via USB". Other placeholders, such
// as the %d of text 34 or the %X of text 28, are not matched and stay in the text.
QString FillTextArguments(const QString& format, const QStringList& arguments) {
    QString text = format;
    // An offset into the text as filled so far, not into the format, since each replacement can
    // change the length.
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        // No placeholder is left, so the surplus arguments are dropped.
        if (at < 0)
            break;
        text.replace(at, 2, argument);
        // Skips what was just inserted. A path that itself contains %s is therefore kept as it is,
        // and the next argument goes to the format's own next placeholder. An empty argument just
        // removes its placeholder.
        from = at + argument.size();
    }
    return text;
}
