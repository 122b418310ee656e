// The commands of vistamo-cli. Each returns the exit status; engine failures
// leave as exceptions (EPixelGraphic and the stream errors).
#pragma once

#include "cli_options.h"

int RunInfo(TCliJob& job);
// `args`: the command line after the command word, parsed again for each file.
int RunConvert(TCliJob& job, const std::vector<std::string>& args);
// Thumbnail files of the pictures (cmd_thumbs.cpp) and a contact sheet of
// them (cmd_sheet.cpp).
int RunThumbs(TCliJob& job);
int RunSheet(TCliJob& job);
// A web photo album of the pictures (cmd_publish.cpp).
int RunPublish(TCliJob& job);
