/*
 * Runs the test classes of the PDF area one after another in a single process and turns the sum of
 * their failures into the exit code. Each object lives in its own block, so it is destroyed before
 * the next one is built.
 */
#include "font_faces_test.h"
#include "invoice_builder_test.h"
#include "invoice_layout_cases_test.h"
#include "invoice_templates_test.h"
#include "layout_engine_test.h"
#include "pdf_images_test.h"
#include "render_command_test.h"
#include "text_shaping_test.h"

#include <QGuiApplication>
#include <QtTest>

// One program for the PDF area; each class covers one part of it.
int main(int argc, char** argv)
{
    // Qt's font handling needs a QGuiApplication, so it comes before the first test object.
    QGuiApplication app(argc, argv);
    int failures = 0;
    {
        TestLayoutEngine t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestInvoiceBuilder t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestInvoiceTemplates t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestInvoiceLayoutCases t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestRenderCommand t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestFontFaces t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestTextShaping t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestPdfImages t;
        failures += QTest::qExec(&t, argc, argv);
    }
    // The sum itself is no exit code: many systems keep only its low eight bits, so 256 failures
    // would read as 0.
    return failures == 0 ? 0 : 1;
}
