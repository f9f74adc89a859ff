// orbeko-driver: the desktop program that configures the Orbeko K-Gaming mouse.

#include <QApplication>
#include <QCommandLineParser>

#include "app/CK410SDriverApp.h"

int main(int argc, char* argv[]) {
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
  parser.addOption(verbose);
  parser.process(qapp);

  orbeko::DriverOptions options;
  options.emulate = parser.isSet(emulate);
  options.traceHid = parser.isSet(traceHid);
  options.verbose = parser.isSet(verbose);
  orbeko::CK410SDriverApp app(options);
  return app.InitInstance();
}
