#include "core/vocabulary/WheelSettingKinds.h"
