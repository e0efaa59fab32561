#pragma once
// The two-page help window, laid over the screen and taken away again on F1.

#include "screen/text_screen.h"

void showHelp(TextScreen& screen);
