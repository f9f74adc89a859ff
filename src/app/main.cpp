// orbeko-driver: the desktop program that configures the Orbeko K-Gaming mouse.

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>
#include <memory>
#include <thread>

#include "app/CK410SDriverApp.h"
#include "platform/Autostart.h"
#include "platform/SingleInstance.h"
#include "support/FirmwareHandOff.h"

namespace {

bool HasArgument(int argc, char* argv[], const char* argument) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], argument) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The user unit's start condition on plug: the answer of the "Start with the desktop" box (its autostart
  // entry), before any Qt object, so it needs no display and takes no time.
  if (argc == 2 && std::strcmp(argv[1], "--autostart-enabled") == 0) {
    return orbeko::Autostart(std::string()).IsEnabled() ? 0 : 1;
  }
  // A hidden start (the log-in's autostart entry, the plug's unit) while a copy runs has nothing to do:
  // handing over as a second start does would bring that copy's window up unasked.
  if (HasArgument(argc, argv, orbeko::Autostart::kHiddenOption) && orbeko::SingleInstance::OwnCopyRuns()) return 0;
  // The system's font set is read on the other core while Qt connects to the display: the first page's
  // text field needs it before the window can show.
  const std::jthread fonts([] { FcInit(); });
  // The first look for a mouse in firmware-update mode comes before anything else, so the half second
  // until the second look passes while the program connects to the desktop and builds its window.
  auto firmwareLooks = std::make_shared<orbeko::FirmwareModeLooks>(orbeko::FirmwareModeLooks::OfThisSystem());
  firmwareLooks->LookFirst();
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orbeko-driver"));
  QApplication::setApplicationVersion(QStringLiteral(ORBEKO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("orbeko-driver"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Configures the Orbeko K-Gaming USB mouse."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption emulate(QStringLiteral("emulate"),
                                   QStringLiteral("Use the emulated mouse instead of the real one."));
  const QCommandLineOption traceHid(QStringLiteral("trace-hid"),
                                    QStringLiteral("Print every HID transfer to standard error."));
  const QCommandLineOption verbose(QStringLiteral("verbose"),
                                   QStringLiteral("Say which input backend the hooks use and why."));
  parser.addOption(emulate);
  parser.addOption(traceHid);
  const QCommandLineOption hidden(
      QStringLiteral("hidden"),
      QStringLiteral("Start hidden in the system tray (minimised where the desktop has no tray)."));
  parser.addOption(verbose);
  parser.addOption(hidden);
  parser.process(qapp);

  orbeko::DriverOptions options;
  options.emulate = parser.isSet(emulate);
  options.traceHid = parser.isSet(traceHid);
  options.verbose = parser.isSet(verbose);
  options.hidden = parser.isSet(hidden);
  options.firmwareLooks = firmwareLooks;
  orbeko::CK410SDriverApp app(options);
  return app.InitInstance();
}
