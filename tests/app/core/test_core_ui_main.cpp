// The GUI test program of the frame. It runs with a fontconfig that sees no system fonts,
// so a font that does not load from the app's own resources cannot hide behind an
// installed copy (Inter is installed system-wide on the build machines).
#include "core_ui_tests.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string makeIsolatedFontconfig()
{
    char pattern[] = "/tmp/torv-fontconfig-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return {};
    const std::string path = std::string(dir) + "/fonts.conf";
    std::ofstream conf(path);
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
         << "<fontconfig><cachedir>" << dir << "/cache</cachedir></fontconfig>\n";
    return conf ? path : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string conf = makeIsolatedFontconfig();
    if (conf.empty())
        return 3;
    qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(conf));
    QApplication app(argc, argv);
    int failures = 0;
    failures += runFontsThemeTests(argc, argv);
    failures += runComponentTests(argc, argv);
    failures += runBrandedPhotoTests(argc, argv);
    failures += runRootWindowTests(argc, argv);
    failures += runContrastTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
