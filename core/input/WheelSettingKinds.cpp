#include "core/input/WheelSettingKinds.h"
