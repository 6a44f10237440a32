#include "test_font_faces.h"
#include "test_invoice_builder.h"
#include "test_invoice_layout_cases.h"
#include "test_invoice_templates.h"
#include "test_layout_engine.h"
#include "test_pdf_images.h"
#include "test_render_command.h"
#include "test_text_shaping.h"

#include <QGuiApplication>
#include <QtTest>

// One program for the PDF area; each class covers one part of it.
int main(int argc, char** argv)
{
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
    return failures == 0 ? 0 : 1;
}
