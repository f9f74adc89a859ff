#pragma once

#include <string>

namespace orbeko::ctl {

// Whether anybody holds a name on the session bus, asked without sd-bus in one round trip: the
// authentication, Hello and NameHasOwner go out in one write and only the answer is waited for. Most
// commands find nobody (or no bus at all) and then never load sd-bus; anything this small client does not
// understand is kUnsure, and the caller asks through sd-bus as it would have anyway.
struct BusProbe {
  enum class Answer {
    kHeld,
    kFree,
    kNoBus,  // no address to try: `reason` says why, in the words sd-bus uses
    kUnsure,
  };
  Answer answer = Answer::kUnsure;
  std::string reason;
};

BusProbe ProbeSessionBusName(const std::string& name);

// The probe against the bus at `address` (a D-Bus address such as "unix:path=/run/user/1000/bus").
BusProbe ProbeBusName(const std::string& address, const std::string& name);

}  // namespace orbeko::ctl
