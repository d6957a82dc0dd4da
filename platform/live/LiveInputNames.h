#pragma once
// How the program's own virtual devices are named, so that it never reads them back and other
// programs find a device's mirror.

#include <string>

namespace corvane::live {

// Names of the program's own virtual devices begin with it.
inline constexpr const char* kVirtualDevicePrefix = "Corvane ";

// The program's mirror of the input device eventN named `name`, as the kernel keeps it: its
// name (cut to the 79 bytes a virtual device's name holds) and its physical path, which names
// the device's node, so that the mirrors of two devices alike are told apart. Other programs
// find a device's mirror by them.
std::string mirrorName(const std::string& name);
std::string mirrorPhys(int number);

}  // namespace corvane::live
