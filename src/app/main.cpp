// orbeko-driver: the desktop program that configures the Orbeko K-Gaming mouse.

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

#include "app/CK410SDriverApp.h"
#include "support/FirmwareHandOff.h"

int main(int argc, char* argv[]) {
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
