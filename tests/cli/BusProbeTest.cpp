// The probe that asks the session bus whether anybody holds a name before sd-bus is loaded.
#include "cli/BusProbe.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using ctl::BusProbe;

// The bus is private to this test, so the name is free until the holder below requests it.
TEST(BusProbeTest, TellsAFreeNameFromAHeldOne) {
  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  const std::string name = "com.orbeko.ProbeTest";
  EXPECT_EQ(ctl::ProbeBusName(bus.address(), name).answer, BusProbe::Answer::kFree);

  sd_bus* holder = nullptr;
  ASSERT_GE(sd_bus_new(&holder), 0);
  sd_bus_set_address(holder, bus.address().c_str());
  // Marking the connection as a bus client makes sd_bus_start do the Hello handshake, which it
  // needs before it can request a name.
  sd_bus_set_bus_client(holder, 1);
  ASSERT_GE(sd_bus_start(holder), 0);
  ASSERT_GE(sd_bus_request_name(holder, name.c_str(), 0), 0);
  EXPECT_EQ(ctl::ProbeBusName(bus.address(), name).answer, BusProbe::Answer::kHeld);
  // Through the session's own address, as orbeko-ctl asks.
  EXPECT_EQ(ctl::ProbeSessionBusName(name).answer, BusProbe::Answer::kHeld);
  // Flushing and closing drops the connection and with it the name it held.
  sd_bus_flush_close_unref(holder);
}

TEST(BusProbeTest, LeavesWhatItCannotAskToSdBus) {
  test::TempDir dir;
  // The probe has to answer kUnsure for each of these: a socket path that does not exist, a TCP
  // address, and a list of two addresses joined by ';'.
  for (const std::string& address : {"unix:path=" + dir / "no-bus", std::string("tcp:host=localhost,port=1"),
                                     "unix:path=" + dir / "a;unix:path=" + dir / "b"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(ctl::ProbeBusName(address, "com.orbeko.ProbeTest").answer, BusProbe::Answer::kUnsure);
  }
  // ScopedEnv with std::nullopt unsets the variable until the end of the scope, so
  // ProbeSessionBusName has no address to try at all.
  test::ScopedEnv noAddress{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
  const BusProbe none = ctl::ProbeSessionBusName("com.orbeko.ProbeTest");
  EXPECT_EQ(none.answer, BusProbe::Answer::kNoBus);
  EXPECT_EQ(none.reason, "neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set");
}

}  // namespace
}  // namespace orbeko
