#include "orvanta/config/deviceactions.h"

int LearnPendant(int) {
    return 1;
}
int DeletePendant(int) {
    return 1;
}
int LearnRadioOutput(int) {
    return 1;
}
int DeleteRadioOutput(int) {
    return 1;
}
int LearnRadioZone(int) {
    return 1;
}
int DeleteRadioZone(int) {
    return 1;
}
int PairKeypad(int) {
    return 1;
}
int RemoveKeypad(int) {
    return 1;
}
int LearnAccessTag(int) {
    return 1;
}
int DeleteAccessTag(int) {
    return 1;
}
int EditZoneDevice(int) {
    return 1;
}
int EditOutputDevice(int) {
    return 1;
}
int EditControlMenu(int) {
    return 1;
}
int EditFunctionButtons(int) {
    return 1;
}
int EditPendantButtons(int) {
    return 1;
}
int EditVoiceMessage(int) {
    return 1;
}
