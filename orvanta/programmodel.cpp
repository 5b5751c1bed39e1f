/*
 * Brings the panel data model to its defaults, with or without names in a chosen language. Both
 * resets hold ModelLock throughout and rebuild the default image before copying it over CFG.
 */
#include "orvanta/programmodel.h"

#include <cstring>
#include <mutex>

#include "orvanta/uiservices.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace {

constexpr uint32_t kNameField = 16;

void WriteNames(int language, int text, uint32_t offset, int count) {
    const char* format = paneldata::LanguageText(language, text);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = FormatNumberText(format, i + 1);
        // Fields lie 16 bytes apart: i = 2 writes name number 3 at offset + 32.
        uint8_t* field = paneldata::CurrentCfg + offset + uint32_t(i) * kNameField;
        std::memset(field, 0, kNameField);
        // At most 15 bytes are copied over the cleared field, so a 20-byte name loses its last
        // five and the closing 0 stays.
        std::memcpy(field, name.constData(), std::min<size_t>(kNameField - 1, size_t(name.size())));
    }
}

}  // namespace

// Takes no lock itself; ResetProgramModel calls it with ModelLock held.
void WriteDefaultNames(int language) {
    namespace cfg = paneldata::cfg;
    WriteNames(language, 96, cfg::user_name, int(cfg::user_name_Count));
    WriteNames(language, 95, cfg::zone_name, int(cfg::zone_name_Count));
    WriteNames(language, 89, cfg::output_name, int(cfg::output_name_Count));
    WriteNames(language, 94, cfg::area_name, int(cfg::area_name_Count));
}

void ResetProgramModel(int language) {
    std::lock_guard lock(paneldata::ModelLock());
    paneldata::ResetConfigToDefaults();
    WriteDefaultNames(language);
    // Copied after the names are written, so that those in the default image go along.
    std::memcpy(paneldata::CFG, paneldata::DefaultCfgImage, paneldata::kCfgSize);
    paneldata::WriteU32(paneldata::kLSTAT, paneldata::lstat::This_Keypad_Number, 8);
    paneldata::ResetPanelStates();
}

void ResetProgramModelToDefaults() {
    std::lock_guard lock(paneldata::ModelLock());
    paneldata::ResetConfigToDefaults();
    std::memcpy(paneldata::CFG, paneldata::DefaultCfgImage, paneldata::kCfgSize);
    paneldata::CurrentCfg = paneldata::CFG;
    paneldata::ResetPanelStates();
}
