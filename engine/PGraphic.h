// The image engine's chief header: the image, palettes, geometry, messages,
// streams and the format registry.
#pragma once

#include "file_format.h"
#include "pg_messages.h"
#include "pg_stream.h"
#include "pg_types.h"
#include "pixel_graphic.h"
