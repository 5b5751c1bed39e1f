#pragma once
// Public interface of libHalvoranLink.so: the link to a Halvoran intruder-alarm control panel.
//
// Every export is a plain C function. A program links with the library (-lHalvoranLink, which
// pkg-config's halvoranlink and CMake's HalvoranLink::HalvoranLink give), or loads it at run
// time by its SONAME, libHalvoranLink.so.1, and looks the exports up by name (dlopen/dlsym);
// the number in each comment is the export's ordinal, kept so that the interface can be listed
// in one order.
// Results: 1 for success and 0 for failure or a missing answer unless the comment says more;
// the last error (code and text) is read with GetErrorString, -1 meaning none. A success sets
// no error: ConnectToCP and the upgrades begin with -1, the other exports set the last error
// only where they fail, so after a 1 it holds what it held before. The last error is one for
// the process, and the library's own threads set it too (a picture's 187 to 190 and 226, a
// lost link's 208, a log's 211): between a call and its read another thread can replace it, so
// that a connect's 1 reads with the 212 of a waiting export called in the callback meanwhile,
// or an upgrade's 1 with a picture's 190. Read it right after the call; it is the call's own
// only while no other thread calls and no picture, link loss or log is due.
//
// One connection per process: a ConnectToCP while a link stands is refused (215).
//
// Threads: any thread of the program may call the exports, several at once. An export marked
// "Waits" blocks its thread until the panel's answer, its time, a lost link (208) or a
// DisconnectCP on any thread (216) ends it, running the pump of SetMessagePumpFunction on that
// thread meanwhile. Inside the callback (on a thread of the library, which would have to
// receive the answer) such an export returns at once with 212. The others do not wait for
// the panel and work everywhere, inside the callback too.
//
// Callback: called from the library's receive thread, and from its clock thread for
// PANEL_EVENT_CONFIG_REJECTED (a request whose wait ran out), PANEL_EVENT_LOG_INCOMPLETE and
// the PANEL_EVENT_PICTURE_DONE of a picture whose parts stopped coming (error 226).
// Two calls can run at once, one on each thread. No lock of the library is held during a
// call. Its text lives until the call returns (copy it to keep it); for events 6 to 8 it is no
// string: the zone number is (int)(intptr_t)text.

#if defined(__GNUC__)
#define HALVORANLINK_VISIBLE __attribute__((visibility("default")))
#else
#define HALVORANLINK_VISIBLE
#endif

#ifdef __cplusplus
#define HALVORANLINK_API extern "C" HALVORANLINK_VISIBLE
#else
#define HALVORANLINK_API extern HALVORANLINK_VISIBLE
#endif

#ifdef __cplusplus
extern "C" {
#endif

// How the panel is reached. Any other value is taken as LINK_LAN.
typedef enum LinkType {
    LINK_SERIAL = 0,  // RS-232 or USB serial; port = entry of the serial port table (1 = first)
    LINK_LAN = 1,     // TCP through the Pontrel relay; address = relay host, port = TCP port
    LINK_PSTN = 2     // modem on a serial port; port + 1000 asks for the answering-machine defeat
} LinkType;

// Event types of PanelEventCallback with what the text and value arguments carry.
typedef enum PanelEventType {
    PANEL_EVENT_LOG_RECORD = 0,         // text: formatted log line; value: flags
    PANEL_EVENT_NEW_EVENT = 1,          // text: formatted event line; value: flags
    PANEL_EVENT_STATE_CHANGED = 2,      // after every frame that was handled; 0, 0
    PANEL_EVENT_CONFIG_ENABLED = 3,     // the panel enabled configuration mode; 0, 0
    PANEL_EVENT_CONFIG_REJECTED = 4,    // the panel refused configuration mode, or did not
                                        // answer keypad 8's request within the link's answer
                                        // wait (see EnterConfigMode); 0, 0
    PANEL_EVENT_CONNECTION_LOST = 5,    // the link broke, the modem said "NO CARRIER", or the
                                        // connected panel answered nothing for 45 s; 0, 0; the
                                        // last error is then 208, naming the cause; each wait
                                        // the loss ends, and each information request or
                                        // upgrade made after it, leaves that same error
    PANEL_EVENT_CAMERA_BUSY = 6,        // zone (int)(intptr_t)text; 0
    PANEL_EVENT_PICTURE_CRC_ERROR = 7,  // zone (int)(intptr_t)text; 0
    PANEL_EVENT_PICTURE_DONE = 8,       // zone (int)(intptr_t)text; outcome in last error
    PANEL_EVENT_LOG_INCOMPLETE = 9      // the event log did not come whole (error 211); 0, 0
} PanelEventType;

// Codes of the last error. GetErrorString gives the text that goes with the code.
typedef enum LinkError {
    LINK_ERROR_NONE = -1,
    LINK_ERROR_RELAY_REFUSED = 11,           // relay refused, or named another port
    LINK_ERROR_LIMITED_ACCESS = 13,          // configuration versions differ: limited access
    LINK_ERROR_MODEM_NO_ANSWER = 89,
    LINK_ERROR_MODEM_NO_MS_ANSWER = 90,
    LINK_ERROR_MODEM_CANNOT_CONNECT = 91,
    LINK_ERROR_FIRMWARE_INVALID = 92,
    LINK_ERROR_UPGRADE_WHEN_ARMED = 161,
    LINK_ERROR_FIRMWARE_UNSUITABLE = 182,
    LINK_ERROR_PICTURE_CRC = 186,
    LINK_ERROR_PICTURE_FILE = 187,
    LINK_ERROR_PICTURE_LENGTH = 188,
    LINK_ERROR_PICTURE_CRC_VALUES = 189,
    LINK_ERROR_PICTURE_SUCCEEDED = 190,      // reports success of a picture transfer
    LINK_ERROR_CONFIG_CRC = 191,
    LINK_ERROR_PANEL_ARMED = 192,
    LINK_ERROR_PANEL_PROGRAMMING = 193,
    LINK_ERROR_NO_CONFIG_OR_STATES = 194,
    LINK_ERROR_UNKNOWN_UPGRADE = 195,
    LINK_ERROR_CANNOT_OPEN_FILE = 196,
    LINK_ERROR_SERIAL_OPEN = 198,
    LINK_ERROR_SEND = 199,
    LINK_ERROR_MODEM_PORT = 200,
    LINK_ERROR_MODEM_DEFEAT = 201,
    LINK_ERROR_LAN = 202,
    LINK_ERROR_HOST_INVALID = 203,
    LINK_ERROR_PORT_UNDEFINED = 204,
    LINK_ERROR_PASSWORD_REFUSED = 205,       // the password cannot be a panel's access code
    LINK_ERROR_NO_LOGIN_ANSWER = 206,        // the panel did not answer the log-in
    LINK_ERROR_LOGIN_REFUSED = 207,          // the panel refused the log-in with another code
    LINK_ERROR_LINK_LOST = 208,              // the link was lost (its cause, where known, after)
    LINK_ERROR_THREAD = 209,                 // the receive thread could not be started
    LINK_ERROR_CONFIG_NOT_CONFIRMED = 210,   // no acknowledgement of the configuration came
    LINK_ERROR_LOG_INCOMPLETE = 211,         // the event log did not come whole, asked three times
    LINK_ERROR_LIBRARY_THREAD = 212,         // a waiting export called on a library thread
    LINK_ERROR_REQUEST_BUSY = 213,           // another information request waits
    LINK_ERROR_NO_ANSWER = 214,              // the panel did not answer the request in time
    LINK_ERROR_ALREADY_CONNECTED = 215,      // ConnectToCP while a connection is up
    LINK_ERROR_DISCONNECTED = 216,           // DisconnectCP ended the wait
    LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED = 220,  // an upload's part got no ACK in three tries
    LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED = 221,   // an upload's closing check-sum got no ACK
    LINK_ERROR_LIST_NOT_CONFIRMED = 222,     // no echo of a device list came
    LINK_ERROR_LIST_DIFFERS = 223,           // the panel's echo holds another device list
    LINK_ERROR_PICTURE_INCOMPLETE = 226            // a picture's next part did not come in time
} LinkError;

// type: a PanelEventType; the result is ignored.
typedef int (*PanelEventCallback)(unsigned type, const char* text, int value);
// phase 0: reading the header (total = bytes searched); 1: first part sent; 2: following parts.
// The result is ignored: it cannot stop the upgrade (a DisconnectCP ends it: 3, error 216).
typedef int (*UpgradeProgressProc)(int position, int total, int phase);

// ---- Connection ----------------------------------------------------------------------------

// (1) Resets the mirror, opens the link, logs in with password (decimal digits) and waits for
// the configuration and the states. Returns 0 failed, 1 connected, 2 connected with limited
// access (error 13). Errors: 191, 192, 193, 194, 198, 199 and the LAN and modem codes; 205 at
// once for a password the panel cannot hold (more than eight keys, a character other than
// 0-9 and B-E, or 00000000); 208 when the link broke while waiting for the states; 212 at
// once inside the callback; 215 at once while a link stands (a lost one gives way); 216 when
// a DisconnectCP ended it.
// Waits: up to three opening tries a second apart (the relay's dialogue takes 4 s, a modem's
// call up to 60 s), then 10 s for the log-in's answer and 10 s for the configuration and
// states (120 s each over the modem); a refused or unanswered log-in pauses 3 s more.
// A ConnectToCP on another thread meanwhile waits for this one to end, for as long as these
// waits take (13 s for a panel that does not answer the log-in), without running its pump;
// then it returns 0 with 215 when this one connected, or else connects itself.
// A serial or modem port is used alone (an exclusive flock and TIOCEXCL) until the link
// closes, which puts back the line settings found at open. The texts of 198 and 200 name the
// device and the cause, e.g. "Cannot open serial port 1! (/dev/ttyUSB0: in use by another
// program)"; no permission, not a terminal and no such port end the attempts at once.
// Over the modem the address is the telephone number: only digits, blanks and
// * # , W P T + - ( ); any other (an empty one too) gives 91 at once, before the port opens,
// and nothing reaches the modem. Outside text in an error text (a relay's reply, such a
// number) is escaped: \xHH for a byte outside printable ASCII, \\ for the backslash.
HALVORANLINK_API int ConnectToCP(int linkType, int port, const char* address, const char* password,
                                 const char* mac);
// (2) Logs out and closes the link; 0 at once when not connected. Any thread, the callback too.
// It raises no PANEL_EVENT_CONNECTION_LOST.
// Ends every wait at once, with 216. It pauses 200 ms after the log-out, and waits for a
// callback running on the library's other thread (at most 5 s). Inside the callback while
// another thread connects, it ends that connect (216) and returns 1 at once; while another
// thread disconnects, 0 at once.
HALVORANLINK_API int DisconnectCP(void);
// (3) Always 0.
HALVORANLINK_API int IsSomethigChanged(void);
// (4) Copies the last error text (cut to size - 1, terminated) when buffer is not NULL and
// size > 0; returns the last error code (-1 = none).
HALVORANLINK_API int GetErrorString(char* buffer, int size);
// (5) Copies the description of the last frame received, as GetErrorString does.
HALVORANLINK_API int GetLastMessage(char* buffer, int size);
// (6) Keeps callback (NULL = none) for every later event. Once it returns, the callback it
// replaced runs on no other thread and is never called again: it waits for a call in progress
// on another thread, but not for one on its own (a callback may replace itself). A callback
// must therefore not wait for the thread that replaces it.
HALVORANLINK_API void SetCallbackFunction(PanelEventCallback callback);

// Exports (3) to (39), (41) to (46), (54) and (60) do not wait for the panel: they read the
// mirror or write a frame. Without a link the commands and setters that return nothing send
// nothing, set no error and report nothing later; a ConnectToCP starts from a reset mirror.

// ---- Memory log and states -----------------------------------------------------------------

// (7) Sets the event-text language (one outside the panel's tables is taken as English) and
// asks the panel for its event log; the lines arrive through the callback as
// PANEL_EVENT_LOG_RECORD, in a row on the receive thread, newest first, in the language of the
// latest call, once the whole log has come. A call while a log is on its way (from the request
// until that log has come or failed; a request that no part answers, for 10 s, 120 s over the
// modem) sends nothing: that log answers it, once. A later call asks anew, and lines of an
// earlier log not yet reported by then are not reported (a call on another thread while the
// callback takes a line of it returns once that callback has returned). A log that stops before its last
// part, or that shows a part missing (the newest record beyond those received, or a frame the
// line broke meanwhile), is asked for again, three times in all; when none comes whole, no
// line is reported, the last error becomes 211 and PANEL_EVENT_LOG_INCOMPLETE follows.
// It does not wait: the panel sends the log in parts at its own pace.
HALVORANLINK_API void GetMemoryLog(int language);
// (8) to (15): state words from the mirror, each the OR of the bits below; 0 for a number out
// of range or limited access.
//   Zone: 0x1 open, 0x2 tamper, 0x4 sensor watch alarm, 0x8 24-hour alarm, 0x10 radio
//     supervision alarm, 0x20 radio battery low, 0x40 confirmed alarm, 0x80 in alarm, 0x100
//     bypassed, 0x200 not active (not in use).
//   Output: 0x1 monitor alarm, 0x2 tamper, 0x4 battery low, 0x8 on.
//   Area: its state, one of 0x1 arming, 0x2 stay arming, 0x4 armed, 0x8 stay armed, 0x200
//     empty, 0x40 disarmed (with 0x10 ready to arm, 0x20 ready to stay arm); besides it 0x80
//     a zone in alarm, 0x100 a 24-hour zone in alarm.
//   Keypad: 0x1 missing, 0x2 tamper, 0x4 battery low, 0x8 not active.
//   User: 0x1 pendant battery low, 0x2 not active.
//   Module: 1 module alarm.
//   Extender: 0x1 missing, 0x2 tamper, 0x4 not active.
//   General alarms: 0x1 fire, 0x2 medical, 0x4 panic, 0x8 code attempts, 0x10 mains failure,
//     0x20 panel battery low, 0x40 fuse failure, 0x80 phone line, 0x100 Ethernet line, 0x200
//     GSM line, 0x400 CAN bus, 0x800 jamming, 0x1000 chime off, 0x2000 clock not set, 0x4000
//     panel tamper, 0x8000 duress, 0x10000 GPRS line.
// On a line that breaks or loses frames the library reads the panel's states again, so that a
// command's change is right within 2 s of the moment the panel's frame for it was due (an
// arm's armed step: the area's exit delay of the configuration after the arm), and any other
// change of the panel within 10 s: the states are read 9 s after the last request for them
// (9.5 s over the modem), at most 2 % of the line's time, not while an export waits for the
// panel or the memory log or a picture is on its way.
HALVORANLINK_API int GetZoneState(int zone);          // (8) zone 0-31
HALVORANLINK_API int GetOutputState(int output);      // (9) output 0-15
HALVORANLINK_API int GetAreaState(int area);          // (10) area 0-3
HALVORANLINK_API int GetKeypadState(int keypad);      // (11) keypad 0-8
HALVORANLINK_API int GetUserState(int user);          // (12) user 0-31
HALVORANLINK_API int GetModuleState(int module);      // (13) module 0 only
HALVORANLINK_API int GetExtenderState(int extender);  // (14) extender 0-7
HALVORANLINK_API int GetGeneralAlarms(void);          // (15)

// ---- Commands (sent as keypad 8; nothing with limited access) ------------------------------

HALVORANLINK_API void BypassZone(int zone);        // (16) zone 0-31
HALVORANLINK_API void ToggleOutput(int output);    // (17) output 0-15
// (18) to (20) send only when the mirror says so; else they ask for the panel's states.
HALVORANLINK_API void ArmArea(int area);           // (18) only when disarmed and ready to arm
HALVORANLINK_API void StayArmArea(int area);       // (19) only when disarmed and ready to stay
HALVORANLINK_API void DisarmArea(int area);        // (20) only when armed, stay or arming
HALVORANLINK_API void ResetAreaAlarms(int area);   // (21)
HALVORANLINK_API void ResetGeneralAlarms(void);    // (22)

// ---- Device lists --------------------------------------------------------------------------

// (23) to (28): copy min(size, list size) bytes of a list from the mirror; nonzero result
// (1 with limited access, when nothing is copied).
HALVORANLINK_API int GetRadioZonesConfig(void* buffer, int size);    // (23) 160 bytes
HALVORANLINK_API int GetRadioOutputsConfig(void* buffer, int size);  // (24) 80 bytes
HALVORANLINK_API int GetRadioZoneIDsList(void* buffer, int size);    // (25) 96 bytes
HALVORANLINK_API int GetRadioOutputIDsList(void* buffer, int size);  // (26) 48 bytes
HALVORANLINK_API int GetKeypadIDsList(void* buffer, int size);       // (27) 72 bytes
HALVORANLINK_API int GetPendantIDsList(void* buffer, int size);      // (28) 96 bytes
// (29) to (34): send a whole list and wait for the panel's echo (the list sent back as the
// panel now holds it); 1 when the echo holds the list sent. The library's list (the getters)
// follows the panel's echoes only, never the list passed. While no echo came the list is sent
// again each time 0.6 s (over the relay 1 s, over the modem 2 s) and its line time passed, as
// long as the rest of the wait holds another such round: at most 16 sends (over the relay 9,
// over the modem 59). 0 with limited access; 0 with error 199 without a link or when a write
// failed, 222 when no echo came, 223 when the panel's echo held another list (now the
// library's), 208 when the link was lost, 216 after a DisconnectCP; 0 at once with 212 inside
// the callback.
// Waits: up to 10 s (over the modem 120 s) from the first send.
HALVORANLINK_API int SetRadioZonesConfig(const void* list);    // (29)
HALVORANLINK_API int SetRadioOutputsConfig(const void* list);  // (30)
HALVORANLINK_API int SetRadioZoneIDsList(const void* list);    // (31)
HALVORANLINK_API int SetRadioOutputIDsList(const void* list);  // (32)
HALVORANLINK_API int SetKeypadIDsList(const void* list);       // (33)
HALVORANLINK_API int SetPendantIDsList(const void* list);      // (34)

// ---- Configuration -------------------------------------------------------------------------

HALVORANLINK_API void SetRestartNetworkAfterConfig(void);  // (35)
HALVORANLINK_API void SetUpdateIPAfterConfig(void);        // (36)
HALVORANLINK_API void SetUpdateCanBusAfterConfig(int unused);  // (37)
HALVORANLINK_API void SetAreaDelinquencyAlarm(int area);   // (38) area 0-3
// (39) Copies min(size, 10680) bytes of the configuration image; nonzero result.
HALVORANLINK_API int GetConfiguration(void* buffer, unsigned size);
// (40) Sends a 10680-byte image (the library stores its CRC) and waits for the panel's
// acknowledgement; 1 when it came. Only then does the image become the library's copy (what
// GetConfiguration copies and the event texts take their names from): after a failure the copy
// is still the panel's. While no acknowledgement came the image is sent again each time its
// line time (0.93 s at 115200 baud, over the modem 5.6 s) and 0.6 s (over the relay 1 s, over
// the modem 2 s) passed, as long as the rest of the wait holds another such round: at most 6
// sends (over the relay 5, over the modem 15). Errors 199, 208, 210 (no acknowledgement), 212,
// 216. Waits: 200 ms, then up to 10 s (over the modem 120 s) from the first send.
HALVORANLINK_API int SetConfiguration(const void* image);
// (41) Keys the codes in as keypad 8; 1 when the panel was asked for configuration mode. The
// answer comes as PANEL_EVENT_CONFIG_ENABLED or PANEL_EVENT_CONFIG_REJECTED; when none comes
// within the link's answer wait, as long as the log-in's (10 s, over the modem 120 s), the
// request ends with PANEL_EVENT_CONFIG_REJECTED, and an answer that comes after it is still
// reported. 0, with nothing asked and no event to follow, without a link, with limited
// access, while keypad 8 is in a configuration mode, and when its prompts do not take the
// codes (an empty one, say); the last error stays as it was.
HALVORANLINK_API int EnterConfigMode(const char* installerCode, const char* userCode);
HALVORANLINK_API void ExitConfigMode(void);  // (42)

// ---- More commands -------------------------------------------------------------------------

HALVORANLINK_API void BypassGroup(void);  // (43)
// (44) Asks the panel to restart, then disconnects as DisconnectCP does: it waits as that one
// waits (200 ms after the log-out, a running callback at most 5 s) and ends every wait (216).
HALVORANLINK_API void RestartCP(void);
// (45) Asks a camera PIR zone for its pictures, written to "<folder><prefix>temp.jpg" (the
// temporary folder and "~MIVO_" when empty: that folder and name are shared by the machine's
// users, so on a machine of several users a caller names a folder of its own); 0 when the zone
// is no camera or the prefix holds a '/'. Each picture is reported by PANEL_EVENT_PICTURE_DONE
// with error 187 to 190, or 226 when, once its first part came, no part came for 10 s (within
// a second more; its unfinished file is removed). A request ends a transfer still under way,
// without an event, and its unfinished file goes.
HALVORANLINK_API int ReqPictsFromCamPIR(int zone, const char* folder, const char* prefix);
// (46) Cancels a picture transfer; 0 when the zone is no camera.
HALVORANLINK_API int CancelPictsReqCPIR(int zone);

// ---- Upgrades: 0 for success, 1 to 8 for failures (last error 92, 161, 182, 195, 196, 199,
// 208, 220, 221):
//   1 the file holds no firmware header of the target (its PLATFORM string): error 92;
//   2 the file cannot be opened or read (an empty name, no regular file): error 196, or -1
//     with the system's message for a folder or a failed read;
//   3 not done: no link (199), a failed write (199), a lost link (208), a part or the closing
//     check-sum not acknowledged (220, 221), an unknown target (195), inside the callback
//     (212), ended by DisconnectCP (216);
//   4 the panel refused the upload, being armed or in stay: error 161;
//   5 to 8, the header does not suit the target (error 182): 5 its "SWversion=" is missing or
//     outside the target's range, 6 a hardware version ("MinHWversion=", "MaxHWversion=") is
//     missing, unreadable or the lowest above the highest, 7 its FAMILY is missing or
//     another target's, 8 its PRODUCT is another product's or no key follows the PLATFORM.
//     With skipHeaderCheck nonzero only another target's FAMILY (7) or PRODUCT (8) refuses it.
// Without a link each returns 3 with error 199 before the file is read; a link
// lost before or during the upload gives 3 with error 208, and so does a line on which nothing
// came for 45 s while a part waited ("(nothing received for 45 s)", after
// PANEL_EVENT_CONNECTION_LOST). A part that got no ACK in three tries of 20 s gives 3 with
// error 220, which names it ("Control panel did not acknowledge part 2 of 9!", or "refused
// part 2 of 9! (code N)" after a NAK); the closing check-sum, sent once, 221. The last progress
// call reports what the panel acknowledged.
// Waits: up to 20 s for the answer to each part of 8183 bytes, three tries a part (the closing
// check-sum one); progress is called on the calling thread. 3 at once with 212 inside the
// callback, 3 with 216 after a DisconnectCP. One upgrade at a time.

HALVORANLINK_API int UpgradeCP(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);        // (47)
HALVORANLINK_API int UpgradeWRKeypad(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);  // (48)
HALVORANLINK_API int UpgradeWLKeypad(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);  // (49)
HALVORANLINK_API int UpgradeWRExtender(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);  // (50)
HALVORANLINK_API int UpgradeWLExtender(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);  // (51)
HALVORANLINK_API int UpgradeVoice(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);     // (52)
HALVORANLINK_API int UpgradeRFModule(const char* file, int skipHeaderCheck, UpgradeProgressProc progress);  // (53)

HALVORANLINK_API void ToggleChime(void);  // (54)

// ---- Information requests: 1 when the answer came within timeoutSeconds --------------------
// Waits: up to timeoutSeconds each. 0 at once with error 199 without a link, 212 inside the
// callback, 213 while another request waits (they share one answer); after the wait 214 when
// the panel did not answer, 208 when the link was lost, 216 after a DisconnectCP. On 0 the
// buffer is not written. A text too long for the buffer is cut to size - 1 characters and
// terminated (the record of (59) to its first size bytes), with the result 1. A NULL buffer
// or a size below 1 gives 0 at once, nothing sent and the last error as it was. A timeout of
// 0 or less sends the request and returns 0 with 214 at once.

HALVORANLINK_API int GetBatteryVoltage(char* buffer, int size, int timeoutSeconds);   // (55)
HALVORANLINK_API int GetRFModuleVersion(char* buffer, int size, int timeoutSeconds);  // (56)
HALVORANLINK_API int GetGSMModuleInfo(char* buffer, int size, int timeoutSeconds);    // (57)
HALVORANLINK_API int GetEthernetInfo(char* buffer, int size, int timeoutSeconds);     // (58)
// (59) Copies min(size, 48) bytes of the panel information record.
HALVORANLINK_API int GetFullPanelInfo(void* buffer, unsigned size, int timeoutSeconds);

// (60) Sends one frame built from the arguments unchanged; 1 when written.
HALVORANLINK_API int SendCustomInfo(int structure, int offset, int length, const void* data, int count);

// ---- Linux only ----------------------------------------------------------------------------

// Registers what one turn of a waiting export dispatches (the program passes one round of its
// event loop's event processing), called on the waiting thread only, never on one of the
// library's. With none registered a wait only sleeps. NULL removes it.
HALVORANLINK_API void SetMessagePumpFunction(void (*pump)(void));
// The device path of serial port number port (1 = the first entry of the serial port table)
// copied into buffer as GetErrorString copies its text; 1 when the entry exists, 0 when there
// is none (nothing is copied).
HALVORANLINK_API int GetSerialPortPath(int port, char* buffer, int size);

#ifdef __cplusplus
}
#endif
