// What the host's test program does before its tests: the app's own start-up, with the
// window's preferences and the single-instance socket in test folders, not the user's.
#include "test_classes.h"

#include "main/app_main.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

const TestProgramRegistration hostTestSetup({.prepare = [] {
    QStandardPaths::setTestModeEnabled(true);
    // A running app, or another test's, is not this test's instance. The folder lives as
    // long as the program.
    static const auto runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
    torv::prepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    return true;
}});

} // namespace
