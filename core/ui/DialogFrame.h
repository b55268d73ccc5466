#pragma once
// The frame of the program's dialogs: a title bar with a close button and nothing to minimise or
// maximise. CustomizeWindowHint stops the platform from adding its default buttons.
#include <Qt>

inline constexpr Qt::WindowFlags DialogFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
