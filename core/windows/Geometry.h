#pragma once
// The geometry types moved to core/foundation so that the platform layer can speak in them too.
#include "core/foundation/Geometry.h"
