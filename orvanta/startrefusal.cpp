/*
 * Puts a refusal's text on standard error in the local encoding, ended by exactly one newline and
 * flushed.
 */
#include "orvanta/startrefusal.h"

#include <cstdio>

void TellRefusedStart(const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    std::fprintf(stderr, "orvanta: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
