/*
 * Builds seven settings dialogs for radio zone devices out of constant tables. An option list
 * gives a box its texts, a table row ties that box and its label to a record field, and a
 * constructor hands one table to the dialog base with a template and a title. The base keeps only
 * a span over the table, so tables and lists are namespace-scope constants that outlive the
 * dialogs. Two of the dialogs also pass the user's choices through OnSelChange, which adjusts the
 * other switch boxes.
 */
#include "orvanta/config/devices/radiozonedlgs.h"

#include <QComboBox>

namespace {

using Options = const char* const[];

// The position of a text is the value stored for it, so these lists must keep their order: in
// kSupervision " 7 min" stores 0 and " 1 min" stores 1. A text inserted in the middle would change
// the meaning of records already stored.
constexpr Options kOnOff = {" Disabled", " Enabled"};
constexpr Options kPulses = {"1 pulse count", "2 pulse count", "3 pulse count",
                             "1 pulse w/o filtering"};
constexpr Options kPet = {" Off", " On"};
constexpr Options kGain = {" 0 - lowest level", " 1", " 2", " 3", " 4 - highest level"};
constexpr Options kPictures = {" 1", " 2", " 3", " 4", " 5"};
constexpr Options kJpegMode = {" Regular JPEG", " Differential JPEG"};
constexpr Options kJpegRatio = {" Low", " High"};
constexpr Options kPictureRate = {" 0.3 sec", " 0.5 sec", " 1 sec", " 1.4 sec", " 2 sec", " 5 sec"};
constexpr Options kHoldOff = {"30 sec",   " 45 sec",  " 60 sec", " 75 sec",
                              " 90 sec", " 105 sec", " 120 sec"};
constexpr Options kContrast = {"OFF", " ON (Auto)"};
constexpr Options kSharpness = {"OFF", " ON"};
constexpr Options kQuality = {" 20 %", " 30 %", " 40 %", " 50 %", " 60 %", " 70 %", " 80 %", " 90 %"};
constexpr Options kColour = {" QVGA B&W (320x240)", " VGA B&W (640x480)", " QVGA Color (320x240)",
                             " VGA Color (640x480)"};
// The supervision list begins with 7 minutes.
constexpr Options kSupervision = {" 7 min",  " 1 min",  " 2 min",  " 4 min",
                                  " 10 min", " 15 min", " 20 min", " 30 min"};
constexpr Options kLogic = {" Logical <OR>", " Logical <AND>"};
// Index 0 is Disabled here as in kOnOff, which lets the switch rules test either kind of input
// list for 0; index 1 is Magnet where kOnOff has Enabled.
constexpr Options kTfmInput = {" Disabled", " Magnet", " Temperature prob", " Flood prob"};
constexpr Options kSensitivity = {" Disabled", " Low sensitivity", " Mid sensitivity",
                                  " High sensitivity"};
constexpr Options kAgc = {" 0%", " 25%", " 50%", " 75%"};

constexpr RadioSetting kLeds = {1096, 1082, 560, "LED(s) are Enable", 0, kOnOff};
constexpr RadioSetting kSupervisionBox = {1098, 1084, 802, "Supervision", 2, kSupervision};

constexpr RadioSetting kCamPir[] = {
    kLeds,
    {1098, 1084, 744, "Camera enabled", 1, kOnOff},
    {1099, 1085, 561, "Num pulses", 13, kPulses},
    {1100, 1086, 562, "Pet Immunity", 5, kPet},
    {1101, 1087, 563, "Gain level", 9, kGain},
    {1102, 1088, 742, "Pict in 1 set", 14, kPictures},
    {1103, 1089, 743, "JPEG mode", 15, kJpegMode},
    {1104, 1090, 850, "Diff JPEG ratio", 16, kJpegRatio},
    {1105, 1091, 745, "Pict Rate (sec)", 17, kPictureRate},
    {1106, 1092, 746, "Hold off (sec)", 18, kHoldOff},
    {1107, 1093, 783, "Contrast", 19, kContrast},
    {1108, 1094, 784, "Sharpness", 20, kSharpness},
    {1109, 1095, 785, "Quality", 21, kQuality},
    {1110, 1097, 848, "Color & Resolut.", 22, kColour},
};

constexpr RadioSetting kPir[] = {
    kLeds,
    kSupervisionBox,
    {1099, 1085, 561, "Num pulses", 13, kPulses},
    {1100, 1086, 562, "Pet Immunity", 5, kPet},
    {1101, 1087, 563, "Gain level", 9, kGain},
};

constexpr RadioSetting kMagnet[] = {
    kLeds,
    kSupervisionBox,
    {1099, 1085, 770, "Internal switch", 3, kOnOff},
    {1100, 1086, 771, "External switch", 7, kOnOff},
    {1101, 1087, 772, "Two swt for signal", 11, kLogic},
};

// Uses the box numbers of kMagnet but other fields, for example 4 instead of 3 for the internal
// switch; the shared numbers let one OnSelChange serve both dialogs.
constexpr RadioSetting kTfm[] = {
    kLeds,
    kSupervisionBox,
    {1099, 1085, 770, "Internal switch", 4, kOnOff},
    {1100, 1086, 771, "External switch", 8, kTfmInput},
    {1101, 1087, 772, "Two swt for signal", 12, kLogic},
};

constexpr RadioSetting kGlassBreak[] = {
    kLeds,
    kSupervisionBox,
    {1099, 1085, 844, "Glass-break sens", 31, kSensitivity},
    {1100, 1086, 845, "GBD AGC", 32, kAgc, true},
    {1101, 1087, 846, "MEMS Fall sensor", 33, kSensitivity, true},
    {1102, 1088, 847, "MEMS Vibrat sens", 34, kSensitivity, true},
    {1103, 1089, 843, "All sens for sign", 35, kLogic, true},
};

constexpr RadioSetting kLedsAndSupervision[] = {kLeds, kSupervisionBox};

constexpr int kInternalSwitch = 1099;
constexpr int kExternalSwitch = 1100;
constexpr int kSwitchLogic = 1101;

}  // namespace

CCamPIRCfgDlg::CCamPIRCfgDlg(QWidget* parent) : CRadioDeviceDlg(1111, 167, kCamPir, parent) {}

CPIRCfgDlg::CPIRCfgDlg(QWidget* parent) : CRadioDeviceDlg(1116, 171, kPir, parent) {}

CMagCfgDlg::CMagCfgDlg(QWidget* parent) : CSwitchDeviceDlg(1117, 170, kMagnet, parent) {}

CTFMCfgDlg::CTFMCfgDlg(QWidget* parent) : CSwitchDeviceDlg(1125, 174, kTfm, parent) {}

CGBDCfgDlg::CGBDCfgDlg(QWidget* parent) : CRadioDeviceDlg(1127, 181, kGlassBreak, parent) {}

CGasCfgDlg::CGasCfgDlg(QWidget* parent)
    : CRadioDeviceDlg(1119, 169, kLedsAndSupervision, parent) {}

CFloodCfgDlg::CFloodCfgDlg(QWidget* parent)
    : CRadioDeviceDlg(1126, 168, kLedsAndSupervision, parent) {}

// Runs once the box has taken the user's choice and corrects the other two. With AND logic chosen
// and the internal switch then set to Disabled, the external switch goes to index 1 and the logic
// back to OR. Choosing OR or enabling an input matches no branch. The setCurrentIndex calls do not
// lead back here, as program selections are not reported. The boxes are used without a null check,
// so a table for this class needs 1099, 1100 and 1101.
void CSwitchDeviceDlg::OnSelChange(int box) {
    QComboBox* internal = Box(kInternalSwitch);
    QComboBox* external = Box(kExternalSwitch);
    QComboBox* logic = Box(kSwitchLogic);
    if (box == kInternalSwitch && internal->currentIndex() == 0) {
        external->setCurrentIndex(1);
        logic->setCurrentIndex(0);
    } else if (box == kExternalSwitch && external->currentIndex() == 0) {
        internal->setCurrentIndex(1);
        logic->setCurrentIndex(0);
    } else if (box == kSwitchLogic && logic->currentIndex() == 1) {
        internal->setCurrentIndex(1);
        external->setCurrentIndex(1);
    }
}
