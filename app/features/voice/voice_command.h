#pragma once

#include "core/app_export.h"

#include <QString>

namespace torv {

// What a spoken phrase asks the teardown page to do.
struct VoiceCommand {
    enum class Kind { None, Next, Back, Repeat, GoToStep, WhatTools, StopReading, Ask };
    Kind kind = Kind::None;
    int step = 0;     // GoToStep: the step number as said (1 is the first step)
    QString question; // Ask: the rest of the phrase, as heard
    friend bool operator==(const VoiceCommand&, const VoiceCommand&) = default;
};

// Turns a recognizer's transcript into a command. Recognizers add punctuation, capitals and
// filler ("okay, next step please."), so the text is normalised first; anything that is not
// one of the page's commands is Kind::None and does nothing.
TORV_APP_EXPORT VoiceCommand parseVoiceCommand(const QString& transcript);

} // namespace torv
