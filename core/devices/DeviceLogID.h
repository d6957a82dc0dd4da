#pragma once
// Device ids as log lines show them. A stored device id ("V:P:serial:S") carries the device's
// serial number, and the device log can be copied and sent: a line names the device by its ids
// with the serial number replaced by a short stable hash, and never by its product name.

#include <string>
#include <string_view>
#include <vector>

namespace corvane::DeviceLogID {

// "1133:45091:serial:C0FFEE42" gives "1133:45091:serial#" and eight hex digits of a hash of the
// serial number (all of it, whatever it holds); a receiver slot's logical id ("…-serial:S")
// likewise; an id without a serial number is returned as it is.
std::string of(std::string_view deviceID);
// Every id with a serial number inside a line, rewritten as `of` does, so that one device has
// one hash whatever surrounds its id. The ids in `known` are found whole, whatever their serial
// numbers hold (spaces, punctuation, any script), also inside a longer id (before "/" or ":");
// in any other the serial number runs to the
// next white space, less the punctuation that ends a phrase (",;)]}>'\"" and a final ".").
std::string redacted(std::string_view line, const std::vector<std::string>& known = {});

}  // namespace corvane::DeviceLogID
