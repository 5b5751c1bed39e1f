#pragma once
// Plain pieces of the main window's connect and disconnect road: how the link and the panel
// are described in the caption, and which text a failure of the link library shows.

#include <QString>
#include <cstdint>

// The link part of the caption: "COM<n>" for the serial link (type 0), "Modem (COM<n>)" for
// the modem (type 2, the port taken modulo 1000), the relay host for any other type.
QString LinkDescription(int commType, int port, const QString& relayHost);

// The TCP port ConnectToCP gets for a LAN link: the relay's port RELAY_LAN_PORT unless a test
// set another.
int RelayLanPort();
// For tests in the program's process: a relay of their own on a free port.
void SetRelayLanPort(int port);

// The panel part of the caption: " <name>" with at most the first 15 characters of the
// panel's title in the configuration image, or a single space when it has none.
QString PanelDescription(const uint8_t* cfg, int language);

// The caption of a connected main window.
QString ConnectedCaption(const QString& version, const QString& panel, const QString& link);

// What the library's text adds after the code's own text: the causes and the other holders of
// the port that it names in parentheses at its end (" (/dev/ttyUSB0 is also open in cat,
// process 4242)", " (the relay closed the connection)"), with the space before them; empty
// when it adds nothing. A parenthesis of the code's own text that starts a line of it
// ("\n(calculated 0x..., received 0x...)") is no addition.
QString LibraryAddition(const QString& text);

// The message for the library's last error: the interface text of its code where the code is
// one of the program's error texts with one meaning and no placeholder, followed by what the
// library's text adds after the code's own text (a cause, or the other holders of the port, in
// parentheses at its end); the library's own (filled) text where the program's text has a
// placeholder, where the code stands for several failures, where it names the cause of a port
// that did not open (198, 200), and for the codes beyond the program's error texts (the
// numbers 205 to 209 name other things in the program's table); fallbackText when the library
// reports no error. A placeholder the library left no text for is dropped, never shown.
QString LinkErrorMessage(int fallbackText);

// Reads the device lists (the radio zone and output settings, the radio zone, radio output and
// pendant identifiers and, when asked, the keypad identifiers) into the program's STAT image at
// their offsets, then the configuration into the image CurrentCfg points at. The results are
// not tested: a list the library refuses leaves the program's copy as it was.
void ReadPanelDeviceListsAndConfiguration(bool withKeypadList);
