// The commands of vistamo-cli. Each returns the exit status; engine failures
// leave as exceptions (EPixelGraphic and the stream errors).
#pragma once

#include "cli_options.h"

int RunInfo(TCliJob& job);
int RunConvert(TCliJob& job);
