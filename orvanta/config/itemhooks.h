#pragma once
// The hooks that items name for their changes: the rule on the types of active report
// channels, the labels of channels, the panel's delinquency alarm of an area, and the requests
// that the panel refresh its network, IP address or CAN bus after the configuration is
// written. They work on the program's own data model and reach the panel through the link
// library; the file commands call the last three directly after a load.

// The LanguageTexts number of the name of channel 0-7's type (50 "TCP-IP", 679 "GPRS", ...),
// 0 for a channel without a known type.
int GetChannelTypeTextId(int channel);
// 661 ("Channel %2 server address") for a TCP/IP channel, else 49 ("Channel %2 phone number").
int GetChannelAddressTextId(int channel);
// The change check of the channel type choices and of "Channel %2 is active": TCP/IP and GPRS,
// or Contact ID GSM and GPRS, may not be active on two channels at once. Reads the item being
// stored from CurrentConfigItem; a refusal warns, clears a just-set active bit and returns 0.
int CheckChannelTypeRule(int channel);
// After an area's delinquency delay is stored: a delay other than 0 sets the area's
// delinquency alarm on the panel. Returns 1.
int OnDelinquencyItemChanged(int area);
// After the CAN-bus option is stored: tells the panel its CAN bus changed. Returns 1.
int OnCanBusItemChanged(int ignored);
// After a network setting is stored: asks the panel, once, to restart its network after the
// configuration is written, and marks that in the program's STAT. Returns 1.
int OnNetworkItemChanged(int ignored);
// The same for the panel's IP address. Returns 1.
int OnIpItemChanged(int ignored);
// Accepts every change.
int AcceptItemChange(int ignored);
