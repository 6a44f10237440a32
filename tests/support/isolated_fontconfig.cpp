// Part of the program that tests the theme's fonts: it runs with a fontconfig that sees no
// system fonts, so a font that does not load from the app's own resources cannot hide behind
// an installed copy (Inter is installed system-wide on the build machines).
#include "test_classes.h"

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

// Fontconfig reads FONTCONFIG_FILE once, as the application starts.
const TestProgramRegistration isolatedFontconfig({.beforeApplication = [] {
    const std::string conf = makeIsolatedFontconfig();
    if (conf.empty())
        return false;
    qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(conf));
    return true;
}});

} // namespace
