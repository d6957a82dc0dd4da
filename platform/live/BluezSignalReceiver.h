#pragma once
// The Qt object through which the bus delivers the Bluetooth daemon's signals to BluezDevices: the
// one the live services on D-Bus share.

#include "platform/live/DBusSignalReceiver.h"

namespace corvane::live {

using BluezSignalReceiver = DBusSignalReceiver;

}  // namespace corvane::live
