#include "orvanta/configfile/sendconfig.h"

void SendConfigToPanel(QWidget*) {}
