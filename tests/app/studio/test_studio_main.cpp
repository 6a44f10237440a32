// The Invoice Studio screen tests: one program, a file per area.
#include "studio_tests.h"

#include "core/theme/app_fonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("test_studio"));
    torv::loadAppFonts();
    prepareStudioTest();
    int failures = 0;
    failures += runStudioPageTests(argc, argv);
    failures += runEditorTests(argc, argv);
    failures += runLineItemTests(argc, argv);
    failures += runPreviewPrintTests(argc, argv);
    failures += runInvoicesPageTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
